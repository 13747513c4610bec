#include "app/hook_census.h"

#include <algorithm>
#include <type_traits>

#include "app/wiring.h"
#include "chart/chart_menu.h"
#include "chart/chart_system_menu.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/connected.h"
#include "quotes/forms/frm_hq.h"

namespace velmo {

namespace {

class Census {
 public:
  // A function hook is wired when it holds another callable than the one a
  // fresh struct gives it.
  template <class Fn>
  void Add(std::string name, const Fn& now, const Fn& fresh) {
    hooks.push_back({std::move(name), IsConnected(now, fresh)});
  }
  void AddPointer(std::string name, const void* p) { hooks.push_back({std::move(name), p != nullptr, true}); }
  std::vector<HookState> hooks;
};

}  // namespace

// One line per hook: the struct's place in the wiring, the object, the member.
#define VELMO_HOOK(group, object, member) \
  c.Add(group "." #member, (object).member, std::remove_cvref_t<decltype(object)>{}.member)

std::vector<HookState> HookCensus(const Wiring& w) {
  Census c;
  // The receive loop.
  c.AddPointer("front.QuoteTable", w.front.QuoteTable);
  c.AddPointer("front.Chart", w.front.Chart);
  c.AddPointer("front.Detail", w.front.Detail);
  c.AddPointer("front.MultiStock", w.front.MultiStock);
  VELMO_HOOK("receiveHooks", w.receiveHooks, PrintStatus);
  VELMO_HOOK("receiveHooks", w.receiveHooks, AnalyseTick);
  VELMO_HOOK("receiveHooks", w.receiveHooks, AutoOpenDay);
  VELMO_HOOK("receiveHooks", w.receiveHooks, LoadRecvDayFile);
  VELMO_HOOK("receiveHooks", w.receiveHooks, SaveRecvDayFile);
  VELMO_HOOK("receiveHooks", w.receiveHooks, MergeRecvDayBar);
  VELMO_HOOK("receiveHooks", w.receiveHooks, UpdateFinanceFromText);
  VELMO_HOOK("receiveHooks", w.receiveHooks, PacketsHandled);
  c.Add("recordBigTrade", w.recordBigTrade, ticks::RecordBigTradeFn{});
  c.AddPointer("tradeHooks.Snapshot", w.tradeHooks.Snapshot);
  VELMO_HOOK("snapshotHooks", w.snapshotHooks, FlushBigTrades);
  // The start-up.
  VELMO_HOOK("startHooks", w.startHooks, LoadQuoteWindow);
  VELMO_HOOK("startHooks", w.startHooks, ShowQuoteWindow);
  VELMO_HOOK("startHooks", w.startHooks, LayoutQuoteWindow);
  VELMO_HOOK("startHooks", w.startHooks, FocusQuoteWindow);
  VELMO_HOOK("startHooks", w.startHooks, LoadBigTradeBanner);
  VELMO_HOOK("startHooks", w.startHooks, LoadFunctionCatalogue);
  VELMO_HOOK("startHooks", w.startHooks, LoadHexagramTable);
  VELMO_HOOK("startHooks.Definitions", w.startHooks.Definitions, InitIndicatorTable);
  VELMO_HOOK("startHooks.Definitions", w.startHooks.Definitions, ListTunableIndicators);
  VELMO_HOOK("startHooks.Definitions", w.startHooks.Definitions, SetIndicatorScaleKind);
  VELMO_HOOK("startHooks.Definitions", w.startHooks.Definitions, RepairBuiltInEntries);
  // The indicator engine's neighbours.
  VELMO_HOOK("klineView", w.klineView, KlineView);
  VELMO_HOOK("indicatorHooks", w.indicatorHooks, RunUserFormula);
  VELMO_HOOK("indicatorHooks", w.indicatorHooks, DrawPanelStrength);
  VELMO_HOOK("indicatorHooks", w.indicatorHooks, DrawPanelBigTrades);
  VELMO_HOOK("startHooks.Settings", w.startHooks.Settings, LoadHqFmt);
  VELMO_HOOK("startHooks.Settings", w.startHooks.Settings, SaveHqFmt);
  // The status strip and the day jobs.
  VELMO_HOOK("stripEvents", w.stripEvents, ActiveView);
  VELMO_HOOK("stripEvents", w.stripEvents, FocusWindow);
  VELMO_HOOK("stripEvents", w.stripEvents, OpenKeyWizard);
  VELMO_HOOK("stripEvents", w.stripEvents, MayCloseAtOnce);
  VELMO_HOOK("timerHooks", w.timerHooks, Enabled);
  VELMO_HOOK("timerHooks", w.timerHooks, Stop);
  VELMO_HOOK("timerHooks", w.timerHooks, Start);
  VELMO_HOOK("dayHooks", w.dayHooks, hqdisp);
  VELMO_HOOK("dayHooks", w.dayHooks, ResetNewCodeCounter);
  // The chart window's neighbours.
  VELMO_HOOK("chartSeams.Store", w.chartSeams.Store, LoadKline);
  VELMO_HOOK("chartSeams.Store", w.chartSeams.Store, LoadMinuteLine);
  VELMO_HOOK("chartSeams.Store", w.chartSeams.Store, AdjustRights);
  VELMO_HOOK("chartSeams.Store", w.chartSeams.Store, SelectByCodeText);
  VELMO_HOOK("chartSeams.Receive", w.chartSeams.Receive, HideTaskbarWindow);
  VELMO_HOOK("chartSeams.Receive", w.chartSeams.Receive, ShowTaskbarWindow);
  VELMO_HOOK("chartSeams.Receive", w.chartSeams.Receive, ShowStatusStrip);
  VELMO_HOOK("chartSeams.Receive", w.chartSeams.Receive, StripHeight);
  VELMO_HOOK("chartSeams.Quotes", w.chartSeams.Quotes, hqdisp);
  VELMO_HOOK("chartSeams.Quotes", w.chartSeams.Quotes, ShowQuoteWindow);
  VELMO_HOOK("chartSeams.Quotes", w.chartSeams.Quotes, OpenKeyWizard);
  VELMO_HOOK("chartSeams.Quotes", w.chartSeams.Quotes, ShowStockChooser);
  VELMO_HOOK("chartSeams.Quotes", w.chartSeams.Quotes, CloseQuoteWindow);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, DrawKlineWindow);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, PaintPane);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, RepaintKChart);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, MoveKlineCursor);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, HideKlineCursor);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, CyclePeriod);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, ShowSideList);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, PaintSideList);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, RefreshKline);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, SideListRows);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, UpdateSideListRow);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, DrawChartTitles);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, RedrawOverlay);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, ResetAtLoad);
  VELMO_HOOK("chartSeams.Kline", w.chartSeams.Kline, WithWindow);
  VELMO_HOOK("chartSeams.Indicators", w.chartSeams.Indicators, DrawIndicator);
  VELMO_HOOK("chartSeams.Indicators", w.chartSeams.Indicators, DrawOverlayIndicator);
  VELMO_HOOK("chartSeams.Indicators", w.chartSeams.Indicators, DrawBuySellMarks);
  VELMO_HOOK("chartSeams.Indicators", w.chartSeams.Indicators, DrawSmallIndicator);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, DrawMinuteChart);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, UpdateMinuteChart);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, DrawMinutePriceVolume);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, MinuteCursorAtX);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, MoveMinuteCursor);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, HideMinuteCursor);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, MinuteCursorShown);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, StepSmallIndicator);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, DrawQuotePanel);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, DrawSidePanel);
  VELMO_HOOK("chartSeams.Minute", w.chartSeams.Minute, StepSidePanel);
  VELMO_HOOK("chartSeams.Overlays", w.chartSeams.Overlays, DayInfoLoaded);
  VELMO_HOOK("chartSeams.Overlays", w.chartSeams.Overlays, CloseDayInfo);
  VELMO_HOOK("chartSeams.Overlays", w.chartSeams.Overlays, RegionStatsLoaded);
  VELMO_HOOK("chartSeams.Overlays", w.chartSeams.Overlays, CloseRegionStats);
  VELMO_HOOK("chartSeams.Overlays", w.chartSeams.Overlays, ShowDayInfo);
  VELMO_HOOK("chartSeams.Overlays", w.chartSeams.Overlays, ShowIndicationDialog);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, BigTradeListLoaded);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, CloseBigTradeList);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, ShowDetails);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, ShowPanelAnalysis);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, DrawPanelTrack);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, ShowDayBigTrades);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, ClearBigTradeList);
  VELMO_HOOK("chartSeams.Trades", w.chartSeams.Trades, ShowBigTradeList);
  VELMO_HOOK("chartSeams.Windows", w.chartSeams.Windows, ShowF10Text);
  VELMO_HOOK("chartSeams.Windows", w.chartSeams.Windows, ShowPickResult);
  // The K-line redraw's neighbours (the chart's K-line view holds them).
  const chart::KlineWindowHooks fallback;
  const chart::KlineWindowHooks& kh = w.chartHost != nullptr ? w.chartHost->Kline.Hooks : fallback;
  VELMO_HOOK("klineWindow", kh, ShowPicOX);
  VELMO_HOOK("klineWindow", kh, HidePanelTracker);
  VELMO_HOOK("klineWindow", kh, UnloadRegionStats);
  VELMO_HOOK("klineWindow", kh, ClearF10Text);
  VELMO_HOOK("klineWindow", kh, HideDataWindow);
  VELMO_HOOK("klineWindow", kh, LostMousemove);
  VELMO_HOOK("klineWindow", kh, SetCaption);
  VELMO_HOOK("klineWindow", kh, AfterRedraw);
  // The price pane's pointer and the kept drawings.
  VELMO_HOOK("drawing", w.drawing, ShowRegionStats);
  VELMO_HOOK("drawing", w.drawing, escline);
  VELMO_HOOK("drawing", w.drawing, DrawAngleFan);
  VELMO_HOOK("klineWindow", kh, DrawQuotePanel);
  VELMO_HOOK("klineWindow", kh, DrawSidePanel);
  VELMO_HOOK("klineWindow", kh, SizePaneLineValues);
  VELMO_HOOK("klineWindow", kh, DrawIndicator);
  VELMO_HOOK("klineWindow", kh, DrawOverlayIndicator);
  VELMO_HOOK("klineWindow", kh, PaneLineValue);
  VELMO_HOOK("klineWindow", kh, DrawPriceAverages);
  VELMO_HOOK("klineWindow", kh, DrawVolumeAverages);
  VELMO_HOOK("klineWindow", kh, DrawBottomGlyph);
  VELMO_HOOK("klineSignals", w.klineSignals, BottomSignals);
  VELMO_HOOK("klineSignals", w.klineSignals, RiskWarnings);
  VELMO_HOOK("klineSignals", w.klineSignals, DrawArrowMark);
  VELMO_HOOK("selectionHooks", w.selectionHooks, HexagramNames);
  VELMO_HOOK("selectionHooks", w.selectionHooks, DispSel);
  VELMO_HOOK("panelHooks", w.panelHooks, DispSel1);
  VELMO_HOOK("selectionHooks", w.selectionHooks, ShowResult);
  VELMO_HOOK("selectionHooks", w.selectionHooks, OpenCondSets);
  // The K-line redraw's overlay rows: a place the chart keeps is wired once a
  // subsystem has added its row; a row of a later subsystem's own is listed
  // as wired.
  if (w.chartHost != nullptr) {
    const chart::KlineOverlayTable& t = w.chartHost->Kline.Overlays;
    for (const chart::OverlayPlace& place : chart::OverlayPlaces())
      c.AddPointer("overlays." + std::string(place.Name), t.Find(place.Name));
    for (const chart::KlineOverlay& row : t.Rows()) {
      const auto places = chart::OverlayPlaces();
      if (std::none_of(places.begin(), places.end(), [&](const chart::OverlayPlace& p) { return p.Name == row.Name; }))
        c.AddPointer("overlays." + row.Name, &row);
    }
  }
  // The toolbar's, the analysis menu's and the panels' own neighbours.
  VELMO_HOOK("toolSeams", w.toolSeams, PaintOXChart);
  VELMO_HOOK("toolSeams", w.toolSeams, SpiralForecast);
  VELMO_HOOK("toolSeams", w.toolSeams, InqCaption);
  VELMO_HOOK("toolSeams", w.toolSeams, DrawBottomSignals);
  VELMO_HOOK("toolSeams", w.toolSeams, DrawRiskWarnings);
  VELMO_HOOK("toolSeams", w.toolSeams, DrawCursorLine);
  VELMO_HOOK("toolSeams", w.toolSeams, CalcBottomSignals);
  VELMO_HOOK("toolSeams", w.toolSeams, CalcRiskWarning);
  VELMO_HOOK("toolSeams", w.toolSeams, ShowAvgSet);
  // The quote window's neighbours.
  VELMO_HOOK("chart", w.chart, Show);
  VELMO_HOOK("chart", w.chart, Close);
  VELMO_HOOK("chart", w.chart, ShowChartMode);
  VELMO_HOOK("chart", w.chart, DrawKlineWindow);
  VELMO_HOOK("chart", w.chart, DrawIndicator);
  VELMO_HOOK("chart", w.chart, CloseDayInfo);
  VELMO_HOOK("reports", w.reports, InsProc);
  VELMO_HOOK("reports", w.reports, zhbd);
  VELMO_HOOK("reports", w.reports, ShowPickResult);
  VELMO_HOOK("reports", w.reports, ShowF10Text);
  VELMO_HOOK("reports", w.reports, ShowNewsFile);
  VELMO_HOOK("combinedPages", w.combinedPages, BuildCombinedPage);
  VELMO_HOOK("kline", w.kline, SetLastVisibleBar);
  VELMO_HOOK("kline", w.kline, BottomSignalSwitch);
  VELMO_HOOK("kline", w.kline, RiskWarningSwitch);
  VELMO_HOOK("kline", w.kline, KeepLinesSwitch);
  VELMO_HOOK("kline", w.kline, CalcBottomSignalA);
  VELMO_HOOK("kline", w.kline, CalcBottomSignalB);
  VELMO_HOOK("kline", w.kline, CalcBottomSignalC);
  VELMO_HOOK("kline", w.kline, CalcBottomSignalD);
  VELMO_HOOK("kline", w.kline, CalcRiskWarning);
  VELMO_HOOK("kline", w.kline, LoadLines);
  VELMO_HOOK("wizardHooks", w.wizardHooks, ReleasePanButton);
  VELMO_HOOK("wizardHooks", w.wizardHooks, CloseMultiStock);
  VELMO_HOOK("wizardHooks", w.wizardHooks, gPic_lab);
  VELMO_HOOK("wizardHooks", w.wizardHooks, dgDynaP);
  VELMO_HOOK("wizardHooks", w.wizardHooks, dgKline);
  // The quote window's own handlers and calls, filled by its connect step.
  if (w.hq) {
    const quotes::FrmHqHooks& h = w.hq->Hooks;
    VELMO_HOOK("hq.Hooks", h, KeyDown);
    VELMO_HOOK("hq.Hooks", h, KeyPress);
    VELMO_HOOK("hq.Hooks", h, HqPic_MouseDown);
    VELMO_HOOK("hq.Hooks", h, HqPic_MouseUp);
    VELMO_HOOK("hq.Hooks", h, HqPic_DblClick);
    VELMO_HOOK("hq.Hooks", h, HqLab_Click);
    VELMO_HOOK("hq.Hooks", h, PicCmd_Click);
    VELMO_HOOK("hq.Hooks", h, QueryUnload);
    VELMO_HOOK("hq.Hooks", h, Form_Unload);
    VELMO_HOOK("hq.Hooks", h, ShowStatusStrip);
    VELMO_HOOK("hq.Hooks", h, SetSystemMenuChecks);
    const quotes::QuoteViewHooks& v = w.hq->ViewHooks;
    VELMO_HOOK("hq.ViewHooks", v, iteminit);
    VELMO_HOOK("hq.ViewHooks", v, hqdisp);
    VELMO_HOOK("hq.ViewHooks", v, FocusTable);
    VELMO_HOOK("hq.ViewHooks", v, hqonecls);
    VELMO_HOOK("hq.ViewHooks", v, hqonecls1);
    VELMO_HOOK("hq.ViewHooks", v, hqdspone);
    VELMO_HOOK("hq.ViewHooks", v, HqPicRefresh);
    VELMO_HOOK("hq.ViewHooks", v, hqalldsp);
    VELMO_HOOK("hq.ViewHooks", v, OpenKeyWizard);
    VELMO_HOOK("hq.ViewHooks", v, chgSellx);
    VELMO_HOOK("hq.ViewHooks", v, chgtmpSellx);
    VELMO_HOOK("hq.ViewHooks", v, RefreshBlockMenu);
    VELMO_HOOK("hq.ViewHooks", v, PopupOwnListMenu);
    VELMO_HOOK("hq.ViewHooks", v, PopupBlockMenu);
  }
  return std::move(c.hooks);
}

#undef VELMO_HOOK

std::vector<std::string> UnwiredHooks(const Wiring& w) {
  std::vector<std::string> names;
  for (const HookState& h : HookCensus(w))
    if (!h.Wired) names.push_back(h.Name);
  return names;
}

namespace {

// Events of the quote window that have nothing more to do than the window's
// own handling.
constexpr EmptyHook kEmptyOnPurpose[] = {
    {"hq.Hooks.KeyPress", "the keys are handled at KeyDown"},
    {"hq.Hooks.HqPic_MouseDown", "the table acts on the button's release"},
    {"hq.Hooks.PicCmd_Click", "the window hides the overview panel itself"},
};

}  // namespace

// Every hook's subsystem is built.
std::span<const AwaitingHook> HooksAwaitingSubsystems() { return {}; }

namespace {

constexpr EmptyHook kWithoutCaller[] = {
    {"chartSeams.Kline.RepaintKChart", "the K-line view's seam, which goes when the chart holds the view itself"},
    {"drawing.escline", "offered to the chart's commands; only the drawing session test takes the line off with it"},
};

}  // namespace

std::span<const EmptyHook> HooksWithoutCaller() { return kWithoutCaller; }

namespace {

// The chart's menu items that have no command: disabled or never shown.
constexpr EmptyHook kCommandsWithoutRow[] = {
    {"Kmenu_ZqdD", "动态多方强度: disabled at load, no command"},
    {"Kmenu_ZqdK", "动态空方强度: disabled at load, no command"},
    {"Kmenu_highlow", "目标位预测: disabled at load, no command"},
    {"RightParaPro", "指标用法说明: never shown, no action"},
};

}  // namespace

std::span<const EmptyHook> CommandsWithoutRow() { return kCommandsWithoutRow; }
// Every form the menus open is built.
std::span<const AwaitingHook> WindowsAwaitingSubsystems() { return {}; }

std::vector<CommandState> CommandCensus(const Wiring& w) {
  std::vector<CommandState> items;
  for (const chart::MenuEntry& e : chart::ChartMenuTable()) {
    if (e.Kind != chart::EntryKind::Item) continue;
    const std::string_view owner = w.chartHost ? w.chartHost->Commands.Owner(e.Name) : std::string_view{};
    items.push_back({std::string(e.Name), std::string(owner)});
  }
  return items;
}

std::vector<std::string> RefusedRows(const Wiring& w) {
  std::vector<std::string> rows = w.windows.Refused();
  if (w.chartHost) rows.insert(rows.end(), w.chartHost->Commands.Refused().begin(), w.chartHost->Commands.Refused().end());
  return rows;
}

namespace {

// The quote window's help and statistics menus open these two.
constexpr std::string_view kQuoteWindowForms[] = {"FrmSrh", "FrmSx"};

std::vector<std::string_view> MenuForms() {
  std::vector<std::string_view> forms = chart::WindowItemForms();
  for (std::string_view f : kQuoteWindowForms)
    if (std::find(forms.begin(), forms.end(), f) == forms.end()) forms.push_back(f);
  return forms;
}

}  // namespace

std::vector<HookState> WindowCensus(const Wiring& w) {
  std::vector<HookState> forms;
  for (std::string_view f : MenuForms()) forms.push_back({std::string(f), w.windows.Exists(f)});
  return forms;
}

std::vector<std::string> UnknownForms(const Wiring& w) {
  const std::vector<std::string_view> named = MenuForms();
  std::vector<std::string> unknown;
  for (const WindowRegistry::Row& r : w.windows.Rows())
    if (std::find(named.begin(), named.end(), r.Form) == named.end()) unknown.push_back(r.Form);
  return unknown;
}
std::span<const EmptyHook> HooksEmptyOnPurpose() { return kEmptyOnPurpose; }

}  // namespace velmo
