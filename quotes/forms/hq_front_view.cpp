#include "quotes/forms/hq_front_view.h"

#include <QApplication>

#include "quotes/forms/frm_hq.h"
#include "store/window_state.h"

namespace velmo::quotes {

int HqFrontView::VisibleRows() const { return hq_.Env().view.VisibleRows; }
int HqFrontView::ShownTop() const { return hq_.Env().view.ShownTop; }
int HqFrontView::ShownCount() const { return hq_.Env().view.ShownCount; }

int HqFrontView::ShownListRow(int position) const {
  const auto& list = hq_.Env().view.ShownList;
  if (position < 0 || position >= static_cast<int>(list.size())) return 0;
  return list[static_cast<std::size_t>(position)];
}

int HqFrontView::SelectedRow() const { return hq_.Env().view.SelectedRow; }
void HqFrontView::hqonecls(int pageRow) { hq_.hqonecls(pageRow); }
void HqFrontView::hqonecls1(int pageRow) { hq_.hqonecls1(pageRow); }
void HqFrontView::hqdspone(int pageRow) { hq_.hqdspone(pageRow); }
// The row painters have marked the row's band for repainting (the canvas tells
// the picture box what it drew); the window shows it once the receive tick is
// over, together with every other band the tick changed.  Nothing to do here.
void HqFrontView::HqPicRefresh() {}
void HqFrontView::hqalldsp() { hq_.hqalldsp(); }
void HqFrontView::hqdisp() { hq_.hqdisp(); }

int HqFrontView::IndexStripRow(int line) const {
  if (line < 0 || line >= kIndexStripSlots) return 0;
  return hq_.Strip().IndexStripRows[static_cast<std::size_t>(line)];
}

void HqFrontView::ZsOneDsp(int line) { hq_.ZsOneDsp(line); }

void HqFrontView::TakeStripFocus(int activeView) {
  if (QApplication::activeModalWidget() || activeView != store::ActiveViewOf::kQuoteTable) return;
  hq_.activateWindow();
  hq_.FocusTable();
}

}  // namespace velmo::quotes
