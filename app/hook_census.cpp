#include "app/hook_census.h"

#include <type_traits>

#include "app/wiring.h"
#include "quotes/forms/frm_hq.h"

namespace velmo {

namespace {

class Census {
 public:
  // A function hook is wired when it holds another callable than the one a
  // fresh struct gives it.
  template <class Fn>
  void Add(std::string name, const Fn& now, const Fn& fresh) {
    hooks.push_back({std::move(name), now.target_type() != fresh.target_type()});
  }
  void AddPointer(std::string name, const void* p) { hooks.push_back({std::move(name), p != nullptr}); }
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
  VELMO_HOOK("reports", w.reports, OpenWindow);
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

// Grouped by the subsystem that connects them; that subsystem's connect step
// takes its lines out.
constexpr AwaitingHook kAwaiting[] = {
    // The chart window and K-line rendering.
    {"front.Chart", "chart"},
    {"chart.Close", "chart"},
    {"chart.ShowChartMode", "chart"},
    {"chart.DrawKlineWindow", "chart"},
    {"chart.DrawIndicator", "chart"},
    {"kline.SetLastVisibleBar", "chart"},
    {"kline.BottomSignalSwitch", "chart"},
    {"kline.RiskWarningSwitch", "chart"},
    {"kline.KeepLinesSwitch", "chart"},
    {"kline.LoadLines", "chart"},
    {"wizardHooks.ReleasePanButton", "chart"},
    // The indicator engine: the built-in entries of the definition tables.
    {"startHooks.Definitions.InitIndicatorTable", "indicators"},
    {"startHooks.Definitions.ListTunableIndicators", "indicators"},
    {"startHooks.Definitions.SetIndicatorScaleKind", "indicators"},
    // The formula language.
    {"startHooks.LoadFunctionCatalogue", "formula"},
    // Overlays and classic analyses.
    {"chart.CloseDayInfo", "analysis"},
    {"kline.CalcBottomSignalA", "analysis"},
    {"kline.CalcBottomSignalB", "analysis"},
    {"kline.CalcBottomSignalC", "analysis"},
    {"kline.CalcBottomSignalD", "analysis"},
    {"kline.CalcRiskWarning", "analysis"},
    {"startHooks.LoadHexagramTable", "analysis"},
    // Trade details: the detail window and the big-trade recorder (big trades
    // are counted in their rows, but neither written to the day's big-trade
    // file nor announced until it is connected).
    {"front.Detail", "ticks"},
    {"recordBigTrade", "ticks"},
    {"tradeHooks.Snapshot", "ticks"},
    {"snapshotHooks.FlushBigTrades", "ticks"},
    {"startHooks.LoadBigTradeBanner", "ticks"},
    // Market reports, news and F10.
    {"reports.zhbd", "reports"},
    {"reports.ShowF10Text", "reports"},
    {"reports.ShowNewsFile", "reports"},
    {"reports.OpenWindow", "reports, selection, multistock, accounts"},
    // The selection engine.
    {"reports.ShowPickResult", "selection"},
    // The multi-stock view.
    {"front.MultiStock", "multistock"},
    {"wizardHooks.CloseMultiStock", "multistock"},
    {"wizardHooks.gPic_lab", "multistock"},
    {"wizardHooks.dgDynaP", "multistock"},
    {"wizardHooks.dgKline", "multistock"},
};

// Events of the quote window that have nothing more to do than the window's
// own handling.
constexpr EmptyHook kEmptyOnPurpose[] = {
    {"hq.Hooks.KeyPress", "the keys are handled at KeyDown"},
    {"hq.Hooks.HqPic_MouseDown", "the table acts on the button's release"},
    {"hq.Hooks.PicCmd_Click", "the window hides the overview panel itself"},
};

}  // namespace

std::span<const AwaitingHook> HooksAwaitingSubsystems() { return kAwaiting; }
std::span<const EmptyHook> HooksEmptyOnPurpose() { return kEmptyOnPurpose; }

}  // namespace velmo
