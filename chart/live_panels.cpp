/*
 * Gathers the panel paints asked for during live refreshes. LiveChartView runs a refresh inside
 * Live, which raises the depth; Request then sets a due flag and posts one Flush for all of them.
 * At depth 0 it paints directly and clears the flag.
 */
#include "chart/live_panels.h"

#include <utility>

namespace velmo::chart {

LivePanels::LivePanels(std::function<void()> paintQuote, std::function<void()> paintSide,
                       std::function<void(std::function<void()>)> post)
    : paintQuote_(std::move(paintQuote)), paintSide_(std::move(paintSide)), post_(std::move(post)) {}

void LivePanels::Request(Panel panel) {
  if (depth_ == 0) {
    Due(panel) = false;
    Paint(panel);
    return;
  }
  Due(panel) = true;
  if (flushPosted_) return;
  flushPosted_ = true;
  post_([this] { Flush(); });
}

void LivePanels::Flush() {
  // Cleared before painting, so that a live refresh started by a painter can post another flush.
  flushPosted_ = false;
  if (quoteDue_) {
    quoteDue_ = false;
    paintQuote_();
  }
  if (sideDue_) {
    sideDue_ = false;
    paintSide_();
  }
}

void LiveChartView::DrawQuotePanel() {
  panels_.Live([this] { inner_.DrawQuotePanel(); });
}
void LiveChartView::UpdateMinuteChart() {
  panels_.Live([this] { inner_.UpdateMinuteChart(); });
}
void LiveChartView::RefreshKline() {
  panels_.Live([this] {
    inner_.RefreshKline();
    if (!inner_.ChipDistributionChecked()) panels_.Request(LivePanels::Panel::kQuote);
    panels_.Request(LivePanels::Panel::kSide);
  });
}

}  // namespace velmo::chart
