/*
 * Checks when and in what order the panels are painted, without a window or an event loop. Rig
 * records paints as letters and holds posted functions until a test runs them, which stands for
 * the tick's handler having returned. InnerChart sends its requests to the same LivePanels that
 * LiveChartView wraps around it, so its requests fall inside the live refresh.
 */
#include "chart/live_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace live_panels_test {
namespace {

using namespace velmo;
using chart::LivePanels;
using Panel = LivePanels::Panel;

struct Rig {
  std::string painted;  // "Q" and "S" in the order painted
  std::vector<std::function<void()>> posted;
  LivePanels panels{[this] { painted += "Q"; }, [this] { painted += "S"; },
                    [this](std::function<void()> f) { posted.push_back(std::move(f)); }};
  void RunPosted() {
    // The list is moved out first, so a function posted while these run waits for the next call
    // and does not change the vector being walked.
    auto due = std::move(posted);
    posted.clear();
    for (auto& f : due) f();
  }
};

// A chart whose refreshes ask for the panels the way the chart's own do.
class InnerChart final : public receive::ChartView {
 public:
  explicit InnerChart(LivePanels& p) : p_(p) {}
  bool chip = false;
  bool ChipDistributionChecked() const override { return chip; }
  void DrawQuotePanel() override { p_.Request(Panel::kQuote); }
  void UpdateMinuteChart() override {
    p_.Request(Panel::kQuote);
    p_.Request(Panel::kSide);
  }
  // Asks for the side panel only. A Q after a K-line refresh therefore comes from LiveChartView's
  // own request.
  void RefreshKline() override { p_.Request(Panel::kSide); }
  bool SideListOn() const override { return false; }
  int SideListRows() const override { return 0; }
  void UpdateSideListRow(int) override {}
  void CatchUp() override {}

 private:
  LivePanels& p_;
};

TEST(LivePanels, OutsideALiveRefreshAPanelIsPaintedAtOnce) {
  Rig r;
  r.panels.Request(Panel::kSide);
  r.panels.Request(Panel::kQuote);
  // Direct paints follow the order of the calls, unlike a flush, which paints the quote panel
  // first.
  EXPECT_EQ(r.painted, "SQ");
  EXPECT_TRUE(r.posted.empty());
}

TEST(LivePanels, ATicksRefreshesPaintEachPanelOnceAfterTheTick) {
  struct Case {
    const char* name;
    bool chip;
    void (*tick)(receive::ChartView&);
    const char* painted;
  } cases[] = {
      {"three quotes of the minute view",
       false,
       [](receive::ChartView& v) {
         // Three updates make six requests, yet only one function may be posted.
         for (int i = 0; i < 3; ++i) v.UpdateMinuteChart();
       },
       "QS"},
      {"the quote panel alone", false, [](receive::ChartView& v) { v.DrawQuotePanel(); }, "Q"},
      {"the K-line refresh", false, [](receive::ChartView& v) { v.RefreshKline(); }, "QS"},
      {"the K-line refresh under a chip distribution", true, [](receive::ChartView& v) { v.RefreshKline(); },
       "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    InnerChart inner(r.panels);
    inner.chip = c.chip;
    chart::LiveChartView live(r.panels, inner);
    c.tick(live);
    EXPECT_EQ(r.painted, "");
    EXPECT_EQ(r.posted.size(), 1u);
    r.RunPosted();
    EXPECT_EQ(r.painted, c.painted);
    // Nothing is posted any more, so a second run must add no paint.
    r.RunPosted();
    EXPECT_EQ(r.painted, c.painted);
  }
}

// A Paint between the tick and the flush paints the panel; the flush then
// paints only what is still due.
TEST(LivePanels, APanelPaintedBeforeTheFlushIsNotPaintedAgain) {
  Rig r;
  InnerChart inner(r.panels);
  chart::LiveChartView live(r.panels, inner);
  live.UpdateMinuteChart();
  // Made outside a live refresh, this paints at once and clears the quote panel's due mark,
  // leaving only S for the flush.
  r.panels.Request(Panel::kQuote);
  EXPECT_EQ(r.painted, "Q");
  r.RunPosted();
  EXPECT_EQ(r.painted, "QS");
  // The next tick posts a flush of its own.
  live.DrawQuotePanel();
  ASSERT_EQ(r.posted.size(), 1u);
  r.RunPosted();
  EXPECT_EQ(r.painted, "QSQ");
}

}  // namespace
}  // namespace live_panels_test
