/*
 * Runs the command of a clicked toolbar button. ToolbarButtonTaken checks the number,
 * ToolbarButtonClick picks the command, and the command changes switches and marks, then draws or
 * opens windows through the environment, the form and the seams. Longer commands are lists of
 * steps for RunSteps, so their order decides what remains when one fails. Several check buttons
 * first compare their new pressed state with the switch or mark, so that a click that changes
 * nothing draws nothing.
 */
#include "chart/chart_toolbar.h"

#include "chart/chart_overlay_menu.h"
#include "chart/chart_panels.h"
#include "chart/chart_switches.h"
#include "chart/chart_window.h"
#include "store/market.h"

namespace velmo::chart {

namespace {

using R = TwinRule;

// Row i must hold button i + 1, and the twin is empty exactly where the rule is None (7 and 11);
// the table test checks both. The array bound is fixed, so a dropped row would still compile and
// leave a row with number 0 at the end.
constexpr ToolbarCommand kCommands[kToolbarButtons] = {
    {1, "Kmenu_Grac", R::Differs},       {2, "Kmenu_date", R::Differs},     {3, "Kmenu_4stock", R::Differs},
    {4, "Kmenu_avg", R::Differs},        {5, "Kmenu_Endavg", R::Differs},   {6, "KdayPraSel", R::Differs},
    {7, "", R::None},                    {8, "KbuysellSet1", R::Same},      {9, "Kmenu_jsbEnd", R::Same},
    {10, "Kmenu_MoveP", R::Same},        {11, "", R::None},                 {12, "Kmenu_yffb", R::Differs},
    {13, "Kmenu_Cmfb", R::Differs},      {14, "Kmenu_StockSelect", R::Same}, {15, "Kmenu_byse", R::Same},
    {16, "Kmenu_Mbyse", R::Same},        {17, "Kmenu_LineA", R::Differs},   {18, "Kmenu_Pakopen", R::Differs},
    {19, "Kmenu_PAK", R::Same},          {20, "Kmenu_OXpic", R::Same},      {21, "Kmenu_Roll", R::Same},
    {22, "Kmenu_NClock", R::Same},       {23, "Kmenu_BuySelInd", R::Differs}, {24, "Kmenu_NewsRead", R::Same},
};

// Turns an action without a result into a step that succeeds. It catches nothing itself; in a step
// list it is RunSteps that makes a throw a false result.
bool Done(auto&& action) {
  action();
  return true;
}

// A view switch of buttons 1 and 2: the chart in front, the view shown.
bool SwitchView(const ToolsEnv& t, ChartForm& f, std::int16_t flag) {
  // ShowChartMode comes last, so it runs with the front view and MinuteChartFlag already set. The
  // steps capture by reference and so must run before this returns.
  return RunSteps({[&] { return Done([&] { t.e.windows.ActiveView = store::ActiveViewOf::kChart; }); },
                   [&] { return Done([&] { t.e.windows.MinuteChartFlag = flag; }); },
                   [&] { return Done([&] { ShowChartMode(t.e, f, flag); }); }});
}

bool Details(const ToolsEnv& t, int view) {
  // Leaves before ActiveView is touched: for an index the click counts as done and the current
  // view stays.
  if (store::IsIndexMarket(t.e.m.CurMarket)) return true;
  return RunSteps({[&] { return Done([&] { t.e.windows.ActiveView = view; }); },
                   [&] { return Done([&] { t.e.seams.Trades.ShowDetails(view); }); }});
}

}  // namespace

// The span refers to a static array and stays valid for the whole run.
std::span<const ToolbarCommand> ToolbarCommandTable() { return kCommands; }

bool ToolbarButtonTaken(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, int button) {
  // Checked here because ToolbarButtonClick answers false both for an unknown number and for a
  // failed step.
  if (button < 1 || button > kToolbarButtons) return false;
  (void)ToolbarButtonClick(t, f, tf, button);
  return true;
}

bool ToolbarButtonClick(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, int button) {
  const ChartEnv& e = t.e;
  store::ChartState& c = e.chart();
  ChartCommandState& cmd = e.commands();
  const bool pressed = cmd.Pressed(button);
  switch (button) {
    case 1:
      // MinuteChartFlag is -1 in the minute view and 0 in the K-line view. A click for the view
      // already shown opens a menu instead of drawing it again; button 2 mirrors this.
      if (e.windows.MinuteChartFlag == -1) return Done([&] { tf.PopupMenu("KdayWinG"); });
      return SwitchView(t, f, -1);
    case 2:
      if (e.windows.MinuteChartFlag != 0) return SwitchView(t, f, 0);
      return Done([&] { tf.PopupMenu("Kmenu_date"); });
    case 3:
      return RunSteps({[&] { return Done([&] { e.windows.ActiveView = store::ActiveViewOf::kMultiStock; }); },
                       [&] { return Done([&] { tf.CloseWindow(); }); },
                       [&] { return e.seams.Windows.Open("FrmDgpk"); }});
    case 4:
      if (pressed) {
        if (c.PriceAvgOn != 0) return true;
        // The lines go over the present picture, and the switch is set only after they are drawn,
        // so a failed drawing leaves it off.
        return RunSteps({[&] { return Done([&] { DrawPeriodAverages(t, false); }); },
                         [&] { return Done([&] { c.PriceAvgOn = -1; }); }});
      }
      // 股价移动平均线's mark is the switch's.
      if (c.PriceAvgOn == 0) return true;
      // Painted lines go away with a full redraw, which has to run after the switch is off.
      return RunSteps({[&] { return Done([&] { c.PriceAvgOn = 0; }); },
                       [&] { return Done([&] { e.kline.Draw(); }); }});
    case 5:
      // The mark is the state here. The same overlay call draws the line and takes it away, so it
      // runs only when the mark really changes.
      if (cmd.Checked("Kmenu_Endavg") == pressed) return true;
      return RunSteps({[&] { return Done([&] { cmd.SetChecked("Kmenu_Endavg", pressed); }); },
                       [&] { return Done([&] { t.kline.PaintOverlay(kOverlayDarkHorseLine, t.view.VisibleRange.LastBar); }); }});
    case 6:
      // The chart-mode switch shows the side list itself while it is on.
      if (pressed) {
        if (c.SideListOn != 0) return true;
        return RunSteps({[&] { return Done([&] { c.SideListOn = 1; }); },
                         [&] { return Done([&] { ShowChartMode(e, f, e.windows.MinuteChartFlag); }); }});
      }
      // On is 1 for this switch, not -1 as for PriceAvgOn.
      if (c.SideListOn != 1) return true;
      return RunSteps({[&] { return Done([&] { c.SideListOn = 0; }); },
                       [&] { return Done([&] { ShowChartMode(e, f, e.windows.MinuteChartFlag); }); }});
    case 7:
      // No early exit as in button 6: WideViewOn follows the button and the flag is forced to 0,
      // so a click in the minute view ends in the K-line view.
      return RunSteps({[&] { return Done([&] { c.WideViewOn = pressed ? 1 : 0; }); },
                       [&] { return Done([&] { e.windows.MinuteChartFlag = 0; }); },
                       [&] { return Done([&] { ShowChartMode(e, f, 0); }); }});
    case 8:
      // The menu click is not told the pressed state, so it runs only when button and switch
      // disagree. Pressed with BottomSignalOn already 1 changes nothing; released with it at 0
      // just clears a leftover mark.
      if (pressed == (c.BottomSignalOn != 0)) {
        if (!pressed) cmd.SetChecked("KbuysellSet1", false);
        return true;
      }
      return Done([&] { OverlayMenuClick(t, "KbuysellSet1"); });
    case 9: return Done([&] { e.seams.Trades.ShowBigTradeList(e.m.DataDate); });
    case 10:
      return Done([&] {
        e.windows.PanMode = pressed ? -1 : 0;
        cmd.SetChecked("Kmenu_MoveP", pressed);
      });
    case 11:
      // Decided by TextViewOn, not by the button. The flag is cleared last, so after a failed step
      // the next click tries to take the text away again.
      if (c.TextViewOn != 0)
        return RunSteps({[&] { return Done([&] { tf.ClearF10Text(); }); },
                         [&] { return Done([&] { f.SetVisible(Control::F10Txt, false); }); },
                         [&] { return Done([&] { c.TextViewOn = 0; }); }});
      return Done([&] { e.seams.Windows.ShowF10Text(); });
    case 12: return Done([&] { HexagramButton(t, f, tf, pressed); });
    case 13:
      // The two marks exclude each other. PlaceChipCursor must come before the painting, whose
      // step reads CursorBar only when it runs: with no bar selected the cursor is first placed,
      // on 300 in the test, and the chips are painted for that bar.
      if (pressed)
        return RunSteps({[&] { return Done([&] { cmd.SetChecked("Kmenu_Cmfb", true); }); },
                         [&] { return Done([&] { cmd.SetChecked("Kmenu_Cjfb", false); }); },
                         [&] { return Done([&] { PlaceChipCursor(t); }); },
                         [&] { return Done([&] { t.kline.PaintOverlay(kOverlayFloatChips, t.view.CursorBar); }); }});
      return RunSteps({[&] { return Done([&] { cmd.SetChecked("Kmenu_Cmfb", false); }); },
                       [&] { return Done([&] { e.seams.Minute.DrawQuotePanel(); }); }});
    case 14: return e.seams.Windows.Open("FrmSele");
    case 15: return Details(t, store::ActiveViewOf::kBidAsk);
    case 16: return Details(t, store::ActiveViewOf::kBook);
    case 17: return Done([&] { tf.PopupMenu("Kmenu_LineA"); });
    case 18:
      if (pressed)
        return Done([&] { e.m.Settings.PanelTrackOn = -1; });
      // 盘口跟踪开's mark is the switch's.
      return RunSteps({[&] { return Done([&] { e.m.Settings.PanelTrackOn = 0; }); },
                       [&] { return Done([&] { f.SetVisible(Control::PakPic, false); }); },
                       [&] {
                         return Done([&] {
                           if (e.seams.Trades.BigTradeListLoaded()) e.seams.Trades.CloseBigTradeList();
                         });
                       }});
    case 19: return Done([&] { e.seams.Trades.ShowPanelAnalysis(2); });
    case 20: return Done([&] { Kmenu_OXpic_Click(t, f, tf); });
    case 21: return Done([&] { Kmenu_Roll_Click(t, f, tf); });
    case 22: return Done([&] { Kmenu_NClock_Click(t, f, tf); });
    case 23:
      // As the menu item: the switch waits for a rule confirmed in the dialog.
      if (pressed) {
        // The mark is also a guard: while it is set, another press does not open the dialog again.
        if (cmd.Checked("Kmenu_BuySelInd")) return true;
        return RunSteps({[&] { return Done([&] { cmd.SetChecked("Kmenu_BuySelInd", true); }); },
                         [&] { return Done([&] { e.seams.Overlays.ShowIndicationDialog(); }); }});
      }
      if (!cmd.Checked("Kmenu_BuySelInd")) return true;
      // Switch and mark go off before the redraw, which therefore leaves the arrows out.
      return RunSteps({[&] { return Done([&] { c.IndicationSwitch = 0; }); },
                       [&] { return Done([&] { cmd.SetChecked("Kmenu_BuySelInd", false); }); },
                       [&] { return Done([&] { e.kline.Draw(); }); }});
    case 24:
      // Set before opening, so the window starts on category 0 whatever an earlier use left there.
      return RunSteps({[&] { return Done([&] { e.windows.NewsCategory = 0; }); },
                       [&] { return e.seams.Windows.Open("FrmF10"); }});
    default: return false;
  }
}

void Kmenu_ToolBar_Click(const ToolsEnv& t, ChartForm& f) {
  const ChartEnv& e = t.e;
  const bool shown = !e.commands().Checked("Kmenu_ToolBar");
  e.commands().SetChecked("Kmenu_ToolBar", shown);
  if (shown) {
    e.chart().ToolbarOn = 1;
    // Comes before SetVisible, so the toolbar does not appear with pressed states left from before
    // it was hidden.
    ToolBarCheck(e);
    f.SetVisible(Control::Toolb, true);
  } else {
    f.SetVisible(Control::Toolb, false);
    e.chart().ToolbarOn = 0;
  }
  ShowChartMode(e, f, e.windows.MinuteChartFlag);
}

}  // namespace velmo::chart
