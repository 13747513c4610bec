#pragma once
// The quote panel and the side panel while the receive loop refreshes the
// chart.  One tick may bring several quotes of the shown security; during
// the chart's live refresh (the live minute update, the live K-line refresh,
// the quote panel alone) the two panels are only marked due, and painted once
// after the tick's handler has returned.  Every other caller (a Paint, a full
// redraw, a key) has them painted at once.
#include <functional>

#include "receive/front_views.h"

namespace velmo::chart {

class LivePanels {
 public:
  enum class Panel { kQuote, kSide };
  // `paintQuote` and `paintSide` paint a panel now; `post` runs a function
  // once the event in hand has returned (at most one is waiting at a time).
  LivePanels(std::function<void()> paintQuote, std::function<void()> paintSide,
             std::function<void(std::function<void()>)> post);

  // The panel painted now, or marked due while a live refresh runs (a panel
  // painted now is no longer due).
  void Request(Panel panel);
  // The due panels painted, the quote panel first.
  void Flush();

  // Runs `f` as a live refresh.
  template <class F>
  void Live(F&& f) {
    ++depth_;
    f();
    --depth_;
  }

 private:
  bool& Due(Panel panel) { return panel == Panel::kQuote ? quoteDue_ : sideDue_; }
  void Paint(Panel panel) { (panel == Panel::kQuote ? paintQuote_ : paintSide_)(); }

  std::function<void()> paintQuote_;
  std::function<void()> paintSide_;
  std::function<void(std::function<void()>)> post_;
  int depth_ = 0;
  bool quoteDue_ = false;
  bool sideDue_ = false;
  bool flushPosted_ = false;
};

// The chart as the receive loop sees it: `inner`, each live refresh run
// through `panels`.  The K-line view's live refresh draws both panels (the
// quote panel unless a chip distribution holds its box); they are asked for
// here as well, so they follow the feed whatever the refresh draws itself,
// and are painted once.
class LiveChartView final : public receive::ChartView {
 public:
  LiveChartView(LivePanels& panels, receive::ChartView& inner) : panels_(panels), inner_(inner) {}
  bool ChipDistributionChecked() const override { return inner_.ChipDistributionChecked(); }
  void DrawQuotePanel() override;
  void UpdateMinuteChart() override;
  void RefreshKline() override;
  bool SideListOn() const override { return inner_.SideListOn(); }
  int SideListRows() const override { return inner_.SideListRows(); }
  void UpdateSideListRow(int row) override { inner_.UpdateSideListRow(row); }
  // Not a receive tick: the panels it draws are painted at once.
  void CatchUp() override { inner_.CatchUp(); }

 private:
  LivePanels& panels_;
  receive::ChartView& inner_;
};

}  // namespace velmo::chart
