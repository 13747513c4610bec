#include "app/hook_census.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <type_traits>

#include "app/wiring.h"
#include "chart/chart_menu.h"
#include "chart/chart_system_menu.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/connected.h"
#include "quotes/forms/frm_hq.h"

// The seam structs' member lists.
#include "hook_members.inc"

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

// Every function member of the seam struct `type` held by `object`, under
// `group`: the members come from the struct's own header (hook_members.inc,
// made at build time), so a hook added to the struct is here with no edit.
#define VELMO_SEAM(group, object, type)                                                    \
  do {                                                                                      \
    const auto& now = (object);                                                             \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(now)>, VELMO_TYPE_##type>);  \
    const VELMO_TYPE_##type fresh{};                                                        \
    const std::string prefix = std::string(group) + ".";                                    \
    VELMO_HOOKS_##type(VELMO_SEAM_MEMBER)                                                   \
  } while (false)
#define VELMO_SEAM_MEMBER(member) c.Add(prefix + #member, now.member, fresh.member);

std::vector<HookState> HookCensus(const Wiring& w) {
  Census c;
  // The receive loop.
  c.AddPointer("front.QuoteTable", w.front.QuoteTable);
  c.AddPointer("front.Chart", w.front.Chart);
  c.AddPointer("front.Detail", w.front.Detail);
  c.AddPointer("front.MultiStock", w.front.MultiStock);
  VELMO_SEAM("receiveHooks", w.receiveHooks, ReceiveHooks);
  c.Add("recordBigTrade", w.recordBigTrade, ticks::RecordBigTradeFn{});
  c.AddPointer("tradeHooks.Snapshot", w.tradeHooks.Snapshot);
  c.Add("tradeHooks.LimitReached", w.tradeHooks.LimitReached, store::TradeHooks{}.LimitReached);
  VELMO_SEAM("snapshotHooks", w.snapshotHooks, SnapshotHooks);
  // The start-up.
  VELMO_SEAM("startHooks", w.startHooks, StartupHooks);
  VELMO_SEAM("startHooks.Definitions", w.startHooks.Definitions, DefinitionHooks);
  VELMO_SEAM("startHooks.Settings", w.startHooks.Settings, SettingsHooks);
  // The indicator engine's neighbours.
  VELMO_SEAM("klineView", w.klineView, KlineViewHooks);
  VELMO_SEAM("indicatorHooks", w.indicatorHooks, IndicatorHooks);
  // The status strip and the day jobs.
  VELMO_SEAM("stripEvents", w.stripEvents, StripEventHooks);
  VELMO_SEAM("timerHooks", w.timerHooks, ReceiveTimerHooks);
  VELMO_SEAM("dayHooks", w.dayHooks, DayHooks);
  // The chart window's neighbours.
  const chart::ChartSeams& cs = w.chartSeams;
  VELMO_SEAM("chartSeams.Store", cs.Store, StoreSeam);
  VELMO_SEAM("chartSeams.Receive", cs.Receive, ReceiveSeam);
  VELMO_SEAM("chartSeams.Quotes", cs.Quotes, QuoteSeam);
  VELMO_SEAM("chartSeams.Indicators", cs.Indicators, IndicatorSeam);
  VELMO_SEAM("chartSeams.Minute", cs.Minute, MinuteSeam);
  VELMO_SEAM("chartSeams.Overlays", cs.Overlays, OverlaySeam);
  VELMO_SEAM("chartSeams.Trades", cs.Trades, TradeSeam);
  VELMO_SEAM("chartSeams.Windows", cs.Windows, WindowSeam);
  // The K-line redraw's neighbours (the chart's K-line view holds them).
  const chart::KlineWindowHooks fallback;
  const chart::KlineWindowHooks& kh = w.chartHost != nullptr ? w.chartHost->Kline.Hooks : fallback;
  VELMO_SEAM("klineWindow", kh, KlineWindowHooks);
  // The price pane's pointer and the kept drawings.
  VELMO_SEAM("drawing", w.drawing, DrawingSeam);
  VELMO_SEAM("klineSignals", w.klineSignals, KlineSignalHooks);
  VELMO_SEAM("selectionHooks", w.selectionHooks, SelDialogHooks);
  VELMO_SEAM("panelHooks", w.panelHooks, PanelHooks);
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
  VELMO_SEAM("toolSeams", w.toolSeams, ToolSeams);
  // The quote window's neighbours.
  VELMO_SEAM("chart", w.chart, ChartHooks);
  VELMO_SEAM("reports", w.reports, ReportHooks);
  VELMO_SEAM("combinedPages", w.combinedPages, CombinedPageHooks);
  VELMO_SEAM("kline", w.kline, KlineHooks);
  VELMO_SEAM("wizardHooks", w.wizardHooks, KeyWizardHooks);
  // The quote window's own handlers and calls, filled by its connect step.
  if (w.hq) {
    VELMO_SEAM("hq.Hooks", w.hq->Hooks, FrmHqHooks);
    VELMO_SEAM("hq.ViewHooks", w.hq->ViewHooks, QuoteViewHooks);
  }
  return std::move(c.hooks);
}

#undef VELMO_SEAM_MEMBER
#undef VELMO_SEAM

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

// Every filled hook has a caller.
std::span<const EmptyHook> HooksWithoutCaller() { return {}; }

namespace {

// The menu items that have no command: disabled or never shown.
constexpr EmptyHook kCommandsWithoutRow[] = {
    {"Kmenu_ZqdD", "动态多方强度: disabled at load, no command"},
    {"Kmenu_ZqdK", "动态空方强度: disabled at load, no command"},
    {"Kmenu_highlow", "目标位预测: disabled at load, no command"},
    {"RightParaPro", "指标用法说明: never shown, no action"},
    {"MhqOpenBKB0", "the block menu's design item 自选股: hidden once the block index is loaded, no command"},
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
    items.push_back({"frmKline", std::string(e.Name), std::string(owner)});
  }
  // The quote window's items are what its menus hold: an item its builder
  // did not bind runs nothing, whatever the table holds.
  if (w.hq) {
    for (const QAction* a : w.hq->findChildren<QAction*>()) {
      if (a->isSeparator() || a->menu() != nullptr || qobject_cast<const QMenu*>(a->parent()) == nullptr) continue;
      const std::string item = a->objectName().toStdString();
      const std::string_view owner = w.hq->Menus->Bound(a) ? w.hq->Commands.Owner(item) : std::string_view{};
      items.push_back({"FrmHq", item, std::string(owner)});
    }
  }
  return items;
}

std::vector<std::string> RefusedRows(const Wiring& w) {
  std::vector<std::string> rows = w.windows.Refused();
  if (w.chartHost) rows.insert(rows.end(), w.chartHost->Commands.Refused().begin(), w.chartHost->Commands.Refused().end());
  if (w.hq) rows.insert(rows.end(), w.hq->Commands.Refused().begin(), w.hq->Commands.Refused().end());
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
