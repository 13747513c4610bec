/*
 * Carries the chart window through its life: loading, layout, switching between the minute chart
 * and the K-line view, repainting, minimising and unloading. Form_Load repairs the stored fields,
 * prepares the controls and lays the window out, but draws no chart. The first paint of picK or
 * DynaP marks the chart as drawn, and from then on a resize goes through ShowChartMode, which lays
 * out, loads and draws again. Layout depends on text sizes, so fonts are set before anything is
 * measured. Loading and drawing themselves are done by the seams and e.kline.
 */
#include "chart/chart_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chart/chart_switches.h"
#include "chart/chart_system_menu.h"
#include "chart/kline_window.h"
#include "platform/canvas.h"
#include "platform/palette.h"
#include "platform/vkeys.h"
#include "store/settings_rec.h"

namespace velmo::chart {

namespace {

constexpr std::int16_t kDefaultVisibleBars = 96;
constexpr int kLastPeriod = 12;

// The last entry of the indicator table that exists in memory.
int LastIndicator(const ChartData& e) {
  // The smaller of the declared last index and what the table holds: IndicatorLast 40 with 30
  // entries gives 29. An empty table gives -1, so loops up to it do not run and no id passes as
  // valid.
  return std::min(e.indicators.IndicatorLast, static_cast<int>(e.indicators.Entries.size()) - 1);
}

// Each window is asked whether it is loaded before it is closed, so a call with none of them open
// does nothing. Both Form_QueryUnload and Form_Unload rely on this.
void ClosePopups(const ChartEnv& e) {
  const OverlaySeam& o = e.seams.Overlays;
  if (o.RegionStatsLoaded()) o.CloseRegionStats();
  if (o.DayInfoLoaded()) o.CloseDayInfo();
  const TradeSeam& t = e.seams.Trades;
  if (t.BigTradeListLoaded()) t.CloseBigTradeList();
}

void SetKlinePaneFonts(const ChartEnv& e, ChartForm& f) {
  const store::Settings& s = e.m.Settings;
  f.SetFontName(Control::picD, s.TableFontName);
  f.SetFontSize(Control::picD, s.TableFontSize);
  for (Control c : {Control::picK, Control::picN}) {
    f.SetFontSize(c, 9);
    f.SetFontBold(c, true);
  }
  // IndicatorWindows is the index of the last window, not a count: 2 covers windows 0 to 2, and -1
  // covers none. The cap at 3 keeps the index within the four indicator panes.
  for (int i = 0; i <= std::min<int>(s.IndicatorWindows, 3); ++i) {
    f.SetFontSize(IndicatorWindow(i), 9);
    f.SetFontBold(IndicatorWindow(i), true);
  }
  f.SetFontName(Control::picJ, s.TableFontName);
  f.SetFontSize(Control::picJ, s.TableFontSize);
  f.SetFontBold(Control::picJ, false);
}

// The quote panel is as wide as `letters` widths of "A" in its font (none:
// its width does not follow the font) and 19.8 text heights high; from the
// table font, a size smaller while it would take more than half the window's
// width or more than two thirds of its height, so that at every font size
// the panel stands whole beside the price pane with the side panel under it.
// The side panel takes the same size; the size is returned.
double FitQuotePanelFont(const ChartEnv& e, ChartForm& f, float letters) {
  constexpr double kMostOfWidth = 0.5, kMostOfHeight = 2.0 / 3.0;
  const double W = f.ScaleWidth(), Hs = f.ScaleHeight();
  // With a screen class below 2 and a window 600 high, the limit is 400: a text height of 20 needs
  // 20 * 19.8 * 1.02 + 5 = 408.9 and is refused, while 19 needs 388.7 and fits.
  const double factor = e.ScreenClass < 2 ? 1.02 : 1.2;
  // The two callbacks work as a pair: the first puts a candidate size on picD, the second measures
  // picD under it. With letters at 0 the width test holds at once and only the height decides.
  const double size = FitFontSize(
      e.m.Settings.TableFontSize, store::kMinTableFontSize,
      [&f](double points) { f.SetFontSize(Control::picD, points); },
      [&] {
        return letters * f.TextWidth(Control::picD, "A") <= kMostOfWidth * W &&
               f.TextHeight(Control::picD, "银帆") * 19.8 * factor + 5 <= kMostOfHeight * Hs;
      });
  f.SetFontSize(Control::picJ, size);
  return size;
}

// Both layouts give the side list the table font before measuring it.
void SetSideListFont(const ChartEnv& e, ChartForm& f) {
  if (e.chart().SideListOn == 0) return;
  f.SetFontName(Control::selPic, e.m.Settings.TableFontName);
  f.SetFontSize(Control::selPic, e.m.Settings.TableFontSize);
}

}  // namespace

// Brings stored values back into the ranges the rest of the window counts on. Form_Load runs it
// before anything else, since later steps use these values as indexes and switches.
void ValidateChartFields(const ChartEnv& e) {
  store::Settings& s = e.m.Settings;
  // -1 is a legal value, meaning no indicator window, and must survive this check.
  if (s.IndicatorWindows < -1 || s.IndicatorWindows > 3) s.IndicatorWindows = 0;
  if (s.CurPeriod < 0 || s.CurPeriod > kLastPeriod) s.CurPeriod = 0;
  // The reference writes the correction back into the settings. With an empty table the ids still
  // become 0, which is no valid entry then, so readers go through PaneIndicatorId.
  for (std::int16_t& id : s.PaneIndicator)
    if (id < 0 || id > LastIndicator(e)) id = 0;
  store::ChartState& c = e.chart();
  if (c.VisibleBars < 5) c.VisibleBars = kDefaultVisibleBars;
  // 0 is kept as a value of its own outside the range 10 to 1000: 9 and 1001 both become 0, while
  // 10 and 1000 stay.
  if (c.AnalysisDays != 0 && (c.AnalysisDays < 10 || c.AnalysisDays > 1000)) c.AnalysisDays = 0;
  if (c.SidePanelMode < 0 || c.SidePanelMode > 4) c.SidePanelMode = 0;
  if (c.CurPane < 0 || c.CurPane > 4) c.CurPane = 1;
  if (c.MinuteWindowKind != 0 && c.MinuteWindowKind != 1) c.MinuteWindowKind = 0;
}

// Returns -1 for a slot outside the array and for an id the table does not hold, so a caller has
// one value to test and no bad index gets through.
int PaneIndicatorId(const ChartData& e, int slot) {
  const auto& slots = e.m.Settings.PaneIndicator;
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return -1;
  const int id = slots[static_cast<std::size_t>(slot)];
  return id >= 0 && id <= LastIndicator(e) ? id : -1;
}

void Form_Load(const ChartEnv& e, ChartForm& f) {
  ValidateChartFields(e);
  store::ChartState& c = e.chart();
  // 1 (and 9: DrawPeriod) the K-line view's own values; the window is up.
  e.kline.ResetAtLoad();
  e.windows.ChartWindowShown = 1;
  // 2, 3
  f.SetCaption(kChartCaption);
  e.windows.KeyWizardState = 1;
  e.windows.ChartTextEditing = 0;
  c.CurAvgLine = 1;
  c.CurVolAvgLine = 1;
  // 4
  f.SetFontSize(Control::PakPic, 11);
  f.SetVisible(Control::F10Txt, false);
  c.TextViewOn = 0;
  for (Control h : {Control::PakPic, Control::Toolb, Control::labtm, Control::FrmeChg, Control::gPic})
    f.SetVisible(h, false);
  // 5, 6
  for (Control p : kChartPanes) f.SetAutoRedraw(p, false);
  f.SetFontName(Control::picJ, e.m.Settings.TableFontName);
  // 7, 8
  ChartCommandState& cmd = e.commands();
  cmd.SetChecked("Kmenu_cdp", e.chart().CdpOn == 1);
  // The toolbar was hidden with the other controls above; it comes back only when its switch is 1.
  // f_init measures and places it later, so this has to be settled first.
  f.SetVisible(Control::Toolb, e.chart().ToolbarOn == 1);
  cmd.SetChecked("Kmenu_ToolBar", e.chart().ToolbarOn == 1);
  // 10, 11
  const std::int32_t back = e.m.Settings.ColorTable.KBackColor;
  for (Control p : kChartPanes) f.SetBackColor(p, back);
  f.SetBackColor(Control::Picscale, back);
  f.SetBackColor(Control::selPic, back);
  for (Control p : {Control::DynaP, Control::DynaN, Control::DynaA}) f.SetVisible(p, false);
  // 12
  SetCheckMarksAtLoad(e);
  // 13: KmPop(k) stands for entry k - 1.
  std::vector<std::string> captions;
  for (int i = 0; i <= LastIndicator(e); ++i) {
    const store::IndicatorDef& d = e.indicators.Entries[static_cast<std::size_t>(i)];
    captions.push_back(IndicatorPopupCaption(d.Code, d.Description));
  }
  f.FillIndicatorPopup(captions);
  // Entry 0 sits at KmPop(1), so KmPop(0) stands for no indicator and must not be offered.
  cmd.SetVisible("KmPop(0)", false);
  // 14, 15
  ShowWindowItemsAvailable(cmd, e.seams.Windows);
  ToolBarCheck(e);
  // The check marks and visibility set above live in cmd until this call hands them to the form,
  // so further changes to cmd belong before it.
  f.ShowCommandState(cmd);
  f_init(e, f);
}

// Text sizes are read under the fonts the controls have at this moment, so callers set the fonts
// first. Metrics.aD22 is not filled here; dyna_init adds it.
LayoutInputs MeasureLayoutInputs(const ChartEnv& e, const ChartForm& f) {
  LayoutInputs in;
  in.W = f.ScaleWidth();
  in.Hs = f.ScaleHeight();
  in.ToolbarWidth = f.ControlWidth(Control::Toolb);
  in.ScrollBarWidth = f.ControlWidth(Control::selVSc);
  in.ScreenClass = e.ScreenClass;
  in.ToolbarOn = e.chart().ToolbarOn;
  in.WideViewOn = e.chart().WideViewOn;
  in.SideListOn = e.chart().SideListOn;
  in.IndicatorWindows = e.m.Settings.IndicatorWindows;
  in.MinuteWindowKind = e.chart().MinuteWindowKind;
  LayoutMetrics& mt = in.Metrics;
  mt.aSel = f.TextWidth(Control::selPic, "A");
  mt.aD = f.TextWidth(Control::picD, "A");
  // The same sample text as in FitQuotePanelFont, so the layout works with the height the font was
  // fitted to.
  mt.hD = f.TextHeight(Control::picD, "银帆");
  mt.tK = f.TextHeight(Control::picK, "A");
  mt.tJ = f.TextHeight(Control::picJ, "A");
  return in;
}

// Lays out the K-line view. The order matters: the window is placed first because its inner size
// limits the quote font, then the fonts are set, then the text is measured, and only then are the
// controls placed.
void f_init(const ChartEnv& e, ChartForm& f) {
  const store::Settings& s = e.m.Settings;
  f.PlaceWindow(ChartWindowPlace(f.ScreenWidthTwips(), f.ScreenHeightTwips(), e.seams.Receive.StripHeight(),
                                 s.HideTaskBar));
  SetKlinePaneFonts(e, f);
  (void)FitQuotePanelFont(e, f, e.ScreenClass < 2 ? 21.0f : 25.0f);
  SetSideListFont(e, f);
  // This is the overload that works on plain values: it takes the measurements, the present
  // geometry and the old row count, and returns the new geometry and row count without touching
  // the form.
  const KlineLayout out = f_init(MeasureLayoutInputs(e, f), f.Geometry(), e.chart().SidePanelRows);
  f.ApplyGeometry(out.Geometry);
  e.chart().SidePanelRows = out.SidePanelRows;
  // The trade loader fills the side panel's list with as many of the day's
  // newest trades as it has rows; without them a chart opens on an empty list.
  e.m.Trades.SideTradeRows = out.SidePanelRows;
  f.SetBackColor(Control::labtm, QBColor(1));
  f.SetForeColor(Control::labtm, QBColor(15));
  // The flag is cleared even when the window is no longer loaded, so a stale 1 does not outlast a
  // new layout.
  if (e.windows.DayInfoShown == 1) {
    if (e.seams.Overlays.DayInfoLoaded()) e.seams.Overlays.CloseDayInfo();
    e.windows.DayInfoShown = 0;
  }
  if (e.chart().BigTradeListShown == 1 && e.seams.Trades.BigTradeListLoaded()) e.seams.Trades.CloseBigTradeList();
}

// Lays out the minute chart. The quote font is fitted with 0 letters, so here only the window's
// height can make it smaller.
void dyna_init(const ChartEnv& e, ChartForm& f) {
  for (Control p : {Control::DynaP, Control::DynaN, Control::DynaA}) f.SetFontSize(p, 9);
  SetSideListFont(e, f);
  const double size = FitQuotePanelFont(e, f, 0);
  LayoutInputs in = MeasureLayoutInputs(e, f);
  // The font goes to 22 just long enough to measure one letter, then back to the fitted size. The
  // other metrics must be taken before this line, or they would describe the wrong font.
  f.SetFontSize(Control::picD, 22);
  in.Metrics.aD22 = f.TextWidth(Control::picD, "A");
  f.SetFontSize(Control::picD, size);
  f.ApplyGeometry(dyna_init(in, f.Geometry()));
}

// A flag of -1 shows the minute chart, any other value the K-line view. The flag is not stored
// here: a caller that switches modes keeps MinuteChartFlag in step, or the next resize brings the
// old mode back.
void ShowChartMode(const ChartEnv& e, ChartForm& f, int flag) {
  ChartCommandState& cmd = e.commands();
  if (flag == -1) {
    for (Control c : {Control::picK, Control::picN, Control::picA0, Control::picA1, Control::picA2, Control::picA3})
      f.SetVisible(c, false);
    if (e.sw().VolAccumOn == -1) f.SetVisible(Control::PicOX, false);
    for (Control c : {Control::DynaP, Control::DynaN, Control::DynaA}) f.SetVisible(c, true);
    // Panes are placed before the data is loaded and drawn, so the drawing finds their new sizes.
    dyna_init(e, f);
    e.seams.Store.LoadMinuteLine();
    e.seams.Minute.DrawMinuteChart();
  } else {
    f.SetVisible(Control::picK, true);
    f.SetVisible(Control::picN, true);
    for (Control c : {Control::DynaP, Control::DynaN, Control::DynaA}) f.SetVisible(c, false);
    if (cmd.Checked("Kmenu_MoveP") && e.windows.PanMode == 0) cmd.SetChecked("Kmenu_MoveP", false);
    // Reset before the bars are loaded, so a factor left by an earlier adjustment, say 0.5, is not
    // carried over to the fresh bars.
    e.m.Kline.RightsFactor = 1.0f;
    e.seams.Store.LoadKline();
    f_init(e, f);
    e.kline.Draw();
  }
  if (e.chart().SideListOn == 1) e.kline.ShowSideList();
  f.ShowCommandState(cmd);
}

void Pane_Paint(const ChartEnv& e, ChartForm& f, Control pane) {
  switch (pane) {
    case Control::picK:
      if (e.windows.ChartDrawn == 0) {
        // Set before the full draw, so that a paint of picK arriving during it takes the other
        // branch and repaints the pane instead of starting a second full draw.
        e.windows.ChartDrawn = 1;
        ShowChartMode(e, f, e.windows.MinuteChartFlag);
      } else {
        e.kline.PaintPane(1);
      }
      return;
    case Control::picN: e.kline.PaintPane(2); return;
    case Control::picA0:
    case Control::picA1:
    case Control::picA2:
    case Control::picA3: {
      // Relies on picA0 to picA3 being consecutive in Control. For picA2 this gives window 2, and
      // so CurPane 3 and indicator slot 3 below.
      const int i = static_cast<int>(pane) - static_cast<int>(Control::picA0);
      const std::int16_t before = e.chart().CurPane;
      // CurPane names the window being painted only while it is drawn; the old value is put back
      // below, so a repaint does not change the pane the user has selected.
      e.chart().CurPane = static_cast<std::int16_t>(i + 1);
      e.seams.Indicators.DrawIndicator(i, PaneIndicatorId(e, i + 1));
      // The titles at the selected bar, or the last visible one without.
      e.kline.With([](KlineWindow& w) {
        const KlineViewState& v = w.View;
        // The place of the selected bar among the visible ones, counted from 1: bar 250 with a
        // first visible bar of 201 gives 50. No selection gives -1.
        std::int16_t position =
            v.CursorBar > 0 ? static_cast<std::int16_t>(v.CursorBar - v.VisibleRange.FirstBar + 1) : std::int16_t{-1};
        DrawWindowTitles(w, position);
      });
      e.chart().CurPane = before;
      return;
    }
    // Marks the chart as drawn too, so a window that opens on the minute chart also answers later
    // resizes.
    case Control::DynaP:
      e.seams.Minute.DrawMinuteChart();
      e.windows.ChartDrawn = 1;
      return;
    case Control::picD: e.seams.Minute.DrawQuotePanel(); return;
    case Control::picJ: e.seams.Minute.DrawSidePanel(); return;
    case Control::selPic:
      if (e.chart().SideListOn == 1) e.kline.PaintSideList();
      return;
    default: return;
  }
}

// Lays out and draws the bars already in memory; unlike ShowChartMode it neither loads them again
// nor resets RightsFactor, so an adjustment stays in force.
void reKline(const ChartEnv& e, ChartForm& f) {
  f_init(e, f);
  e.kline.Draw();
}

// Tells three events apart by ChartWindowShown: minimising clears it, the first resize after that
// is the restore and only brings the other windows back, and any further one is a real change of
// size.
void Form_Resize(const ChartEnv& e, ChartForm& f, bool minimised) {
  store::WindowState& l = e.windows;
  const ReceiveSeam& r = e.seams.Receive;
  if (minimised) {
    l.ChartWindowShown = 0;
    r.ShowTaskbarWindow();
    r.ShowStatusStrip(false);
    if (l.QuoteWindowShown == 1) e.seams.Quotes.ShowQuoteWindow(false);
  } else if (l.ChartWindowShown == 0) {
    l.ChartWindowShown = 1;
    r.HideTaskbarWindow();
    if (l.QuoteWindowShown == 1) e.seams.Quotes.ShowQuoteWindow(true);
    // Nothing is laid out or drawn on a restore.
    r.ShowStatusStrip(true);
  } else if (l.ChartDrawn == 1) {
    // Before the first paint ChartDrawn is 0 and a resize does nothing, so no data is loaded for a
    // chart that has not appeared yet.
    ShowChartMode(e, f, l.MinuteChartFlag);
  }
}

void Form_QueryUnload(const ChartEnv& e) { ClosePopups(e); }

void Form_Unload(const ChartEnv& e, ChartForm& f) {
  e.windows.ActiveView = store::ActiveViewOf::kQuoteTable;
  // The panel's three switches are cleared together with hiding PicOX; left on, they would claim a
  // panel that is no longer shown.
  if (e.windows.ChartTextEditing == 1) {
    f.SetVisible(Control::PicOX, false);
    e.sw().NClockOn = 0;
    e.sw().OXChartOn = 0;
    e.sw().VolAccumOn = 0;
    e.windows.ChartTextEditing = 0;
    f.SetVisible(Control::Picscale, true);
  }
  ClosePopups(e);
  // Comes last, when ActiveView already names the quote table and the chart's popups have been
  // closed.
  e.seams.Quotes.hqdisp();
}

// Escape goes to the chart even while the box has the focus; other keys go to the box only while
// it has it.
bool KeyGoesToInputBox(bool inputBoxHasFocus, int keyCode) { return inputBoxHasFocus && keyCode != vbKeyEscape; }

}  // namespace velmo::chart
