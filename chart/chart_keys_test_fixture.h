/*
 * Gives chart tests a ready quote table, bar count, view and list, and fills the command hooks
 * with lambdas that write to the Calls log. Commands_ joins these parts into the environment the
 * handler takes. Most hooks only log; the redraw, the cursor move and the hiding of the minute
 * cursor also change state, so a test can follow a chain of steps. Tests set fields directly,
 * press a key and then read the log and the fields.
 */
#pragma once
// The chart's commands over fakes: the chart fixture's logged neighbours, a
// K-line view whose full redraw and cursor behave as the renderer's do (the
// redraw keeps LastBar, derives FirstBar and drops the selection unless pan
// mode keeps it; the cursor steps within the range), a current list, and the
// window's own steps logged.
#include <string>
#include <vector>

#include "chart/chart_commands.h"
#include "chart/chart_test_fixture.h"
#include "store/quote_rec.h"

namespace velmo::chart::testing_support {

// The hooks capture this, so a fixture has to stay where it was built: a copy would carry hooks
// that still write to the first object.
struct CommandFixture : ChartFixture {
  explicit CommandFixture(int rows = 6, int bars = 300) {
    Market.QuoteTable.Create(rows + 2);
    for (int r = 1; r <= rows; ++r) {
      // Codes and slots follow from the row, so a test can tell which record was taken: row 3 has
      // code 600003 and slot 103.
      store::QuoteRec& q = Market.QuoteTable[r];
      q.Code = 600000 + r;
      q.MarketCode = store::MarketCode::kShA;
      q.Slot = static_cast<std::int16_t>(100 + r);
    }
    Market.QuoteCount = Market.SortedCount = rows;
    Market.Kline.BarCount = bars;
    // 96 bars up to the newest one; with 300 bars this is 205..300.
    View.VisibleRange = {static_cast<std::int16_t>(bars - 95), static_cast<std::int16_t>(bars)};
    Kline.OnDraw = [this] {
      Calls.push_back("DrawKlineWindow");
      VisibleRange& r = View.VisibleRange;
      if (Windows.PanMode != 0 && r.LastBar > Market.Kline.BarCount)
        r.LastBar = static_cast<std::int16_t>(Market.Kline.BarCount);
      if (Windows.PanMode == 0) View.CursorBar = -1;
      // LastBar leads and FirstBar follows: 246 with 96 visible bars gives 151, while a LastBar of
      // 60 would give -35 and is held at 1.
      r.FirstBar = static_cast<std::int16_t>(std::max(1, r.LastBar - Chart.VisibleBars + 1));
    };
    Kline.OnMoveCursor = [this](int mode) {
      Calls.push_back("MoveKlineCursor " + std::to_string(mode));
      const VisibleRange r = View.VisibleRange;
      std::int16_t& c = View.CursorBar;
      if (c <= 0) {
        // Only mode 0 starts at the right end; the other modes, 3 included, start at FirstBar.
        c = mode == 0 ? r.LastBar : r.FirstBar;
        return;
      }
      // The kept bar is pulled into the range before the step, so a bar left outside by a scroll
      // first lands on the edge. The steps below stop at both ends.
      c = std::clamp(c, r.FirstBar, r.LastBar);
      if ((mode == 1 || mode == 4) && c < r.LastBar) ++c;
      if ((mode == 0 || mode == 3) && c > r.FirstBar) --c;
    };
    Kline.OnHideCursor = [this] { Calls.push_back("HideKlineCursor"); };
    Kline.OnCyclePeriod = [this](int d) { Calls.push_back("CyclePeriod " + std::to_string(d)); };
    Kline.OnDrawTitles = [this](int p) { Calls.push_back("DrawChartTitles " + std::to_string(p)); };
    Kline.OnPaintSideList = [this] { Calls.push_back("PaintSideList"); };
    Seams.Minute.HideMinuteCursor = [this] {
      Calls.push_back("HideMinuteCursor");
      // Clearing the flag makes MinuteCursorShown answer false from here on.
      MinuteCursor = false;
    };
    Seams.Minute.MoveMinuteCursor = [this](int d) { Calls.push_back("MoveMinuteCursor " + std::to_string(d)); };
    Seams.Minute.DrawSidePanel = [this] { Calls.push_back("DrawSidePanel"); };
    Seams.Windows.ShowF10Text = [this] { Calls.push_back("ShowF10Text"); };
    Seams.Quotes.OpenKeyWizard = [this](int key) { Calls.push_back("OpenKeyWizard " + std::to_string(key)); };
    Seams.Trades.ShowDayBigTrades = [this](int bar) { Calls.push_back("ShowDayBigTrades " + std::to_string(bar)); };
    Seams.Store.SelectByCodeText = [this] { Calls.push_back("SelectByCodeText"); };

    Cmd.ShowChartMode = [this](int flag) { Calls.push_back("ShowChartMode " + std::to_string(flag)); };
    // The log text differs from the hook's name here, and tests compare the text.
    Cmd.LayoutKline = [this] { Calls.push_back("f_init"); };
    Cmd.CloseChart = [this] { Calls.push_back("CloseChart"); };
    Cmd.HideF10Text = [this] { Calls.push_back("HideF10Text"); };
    Seams.Minute.MinuteCursorShown = [this] { return MinuteCursor; };
    Seams.Minute.StepSmallIndicator = [this](bool f) {
      Calls.push_back(f ? "SmallIndicator on" : "SmallIndicator back");
    };
    Seams.Trades.ClearBigTradeList = [this] { Calls.push_back("ClearBigTradeList"); };
    Cmd.LoadLines = [this] { Calls.push_back("LoadLines"); };
    Cmd.DrawFloatChips = [this](int bar) { Calls.push_back("DrawFloatChips " + std::to_string(bar)); };
    Cmd.DrawHexagramPanel = [this](int bar) { Calls.push_back("DrawHexagramPanel " + std::to_string(bar)); };
    Cmd.EraseIndicatorCursorLines = [this] { Calls.push_back("EraseIndicatorCursorLines"); };
    Cmd.InputBox = [this](std::string_view) { return Answer; };
    Cmd.OpenPeriodCycleEditor = [this] { Calls.push_back("FrmCyc"); };
  }

  // A method named Commands would hide the inherited member of that name, which tests use to check
  // menu items.
  ChartCommandEnv Commands_() {
    return ChartCommandEnv{Env(), View, ShownListRef{List, ShownCount, ShownPos, ShownTop}, Cmd};
  }
  // The list positions 1..n holding the given rows.
  void SetList(std::vector<std::int16_t> rows) {
    // Index 0 is a filler: rows 3, 5, 2 give the list 0, 3, 5, 2 and ShownCount 3. ShownPos is
    // left for the test to set.
    List.assign(1, 0);
    List.insert(List.end(), rows.begin(), rows.end());
    ShownCount = static_cast<int>(rows.size());
  }
  // Sets the four fields together so that they name the same record; row must be one of the filled
  // rows.
  void SetCurrent(int row) {
    Market.CurIdx = row;
    Market.CurMarket = Market.QuoteTable[row].MarketCode;
    Market.CurCode = store::CodeText(Market.QuoteTable[row].Code);
    Market.CurSlot = Market.QuoteTable[row].Slot;
  }
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> c;
    c.swap(Calls);
    return c;
  }

  KlineViewState View;
  std::vector<std::int16_t> List = std::vector<std::int16_t>(1, 0);
  int ShownCount = 0;
  int ShownPos = 1;
  int ShownTop = 0;
  bool MinuteCursor = false;
  // Without a value until a test sets one; InputBox returns it as it is.
  std::optional<std::string> Answer;
  ChartCommandSeam Cmd;
};

}  // namespace velmo::chart::testing_support
