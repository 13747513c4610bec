#pragma once
// HqFrontView: the quote window as the receive loop sees it
// (receive::QuoteTableView).  It forwards to a FrmHq: its display list, page
// rows, row routines and index strip.  The loop redraws it only while
// WindowState::ActiveView names the quote table.
#include "receive/front_views.h"

namespace velmo::quotes {

class FrmHq;

class HqFrontView : public receive::QuoteTableView {
 public:
  explicit HqFrontView(FrmHq& hq) : hq_(hq) {}

  int VisibleRows() const override;
  int ShownTop() const override;
  int ShownCount() const override;
  int ShownListRow(int position) const override;
  int SelectedRow() const override;
  void hqonecls(int pageRow) override;
  void hqonecls1(int pageRow) override;
  void hqdspone(int pageRow) override;
  void HqPicRefresh() override;
  void hqalldsp() override;
  void hqdisp() override;
  int IndexStripRow(int line) const override;
  void ZsOneDsp(int line) override;

  // The status strip gives the focus back: to the table while the quote
  // table is in front (ActiveView), unless a message box is up, which keeps
  // the keyboard (its answer must not go to a window it blocks).
  void TakeStripFocus(int activeView);

 private:
  FrmHq& hq_;
};

}  // namespace velmo::quotes
