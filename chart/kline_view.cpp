/*
 * Joins the K-line painters and cursor code to the rest of the chart. The view keeps the lasting
 * state (range and geometry, value buffers, overlays, cursor), and drawing and cursor work go
 * through With, which assembles a short-lived window over that state and the current panes, or
 * does nothing when there are none. The painters reach back through the hooks set in the
 * constructor, either to the neighbours' seams or to the view itself.
 */
#include "chart/kline_view.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_window.h"
#include "chart/kline_live.h"
#include "chart/pane_paint.h"
#include "indicators/pane_painter.h"
#include "platform/gbk.h"
#include "platform/rounding.h"
#include "platform/vkeys.h"

namespace velmo::chart {
namespace {

constexpr int kSideListButton = 6;

}  // namespace

// The hooks keep this and a reference to the seams, so they are bound to this very object: hooks
// copied into another view would still call into the first one.
KlineView::KlineView(ChartData env) : SideList(env.m.QuoteTable, env.m.Settings, env.ScreenClass), env_(env) {
  // The redraw's and the cursor's steps that the chart's own seams serve
  // (looked up at each call: the neighbours connect after the view is made).
  const ChartSeams& seams = env_.seams;
  Hooks.UnloadRegionStats = [&seams] {
    if (seams.Overlays.RegionStatsLoaded()) seams.Overlays.CloseRegionStats();
  };
  Hooks.DrawQuotePanel = [&seams] { seams.Minute.DrawQuotePanel(); };
  Hooks.DrawSidePanel = [&seams] { seams.Minute.DrawSidePanel(); };
  // Indicator ids as the chart window validates them (-1: frame only).
  Hooks.DrawIndicator = [this](int window, std::int16_t) {
    env_.seams.Indicators.DrawIndicator(window, PaneIndicatorId(env_, window + 1));
  };
  Hooks.DrawOverlayIndicator = [this](std::int16_t) {
    env_.seams.Indicators.DrawOverlayIndicator(PaneIndicatorId(env_, 0));
  };
  // The indicator lines' values as the calculators leave them in the chart
  // state (lines 1..4, panes 0..5, positions 0..150); outside: no value.
  Hooks.PaneLineValue = [this](int line, int position, int pane) -> float {
    // The hook takes position before pane and the store takes pane before position; all are ints,
    // so a swap would still compile.
    return env_.state.PaneLineValues.Get(line, pane, position);
  };
  Hooks.PaneLineValued = [this](int line, int position, int pane) {
    return env_.state.PaneLineValues.Valued(line, pane, position);
  };
  Hooks.SizePaneLineValues = [this](int lastPosition, int) { env_.state.PaneLineValues.EnsurePositions(lastPosition); };
  CursorHooks.ShowDayInfo = [&seams](std::int16_t bar) { seams.Overlays.ShowDayInfo(bar); };
  CursorHooks.HideDayInfo = [&seams] {
    if (seams.Overlays.DayInfoLoaded()) seams.Overlays.CloseDayInfo();
  };
  CursorHooks.DrawPanelTrack = [&seams] { seams.Trades.DrawPanelTrack(); };
  // The bar painter's bottom-signal glyphs, on the view as it stands.
  Hooks.DrawBottomGlyph = [this](float x, std::int16_t bar, int kind) {
    With([&](KlineWindow& w) { chart::DrawBottomGlyph(w, x, bar, kind); });
  };
}

// An index without a row is cached as row -1 with a name of blanks. The raw name bytes are
// compared as well as the row, so a row renamed in place is converted again. The returned
// reference is to a member that the next call updates.
const KlineSecurity& KlineView::Security() {
  const store::Market& m = env_.m;
  security_.Market = m.CurMarket;
  security_.Code.assign(m.CurCode);
  const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx);
  const std::array<char, store::kQuoteNameSize> blank{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const std::array<char, store::kQuoteNameSize>& field = r != nullptr ? r->Name : blank;
  const int row = r != nullptr ? m.CurIdx : -1;
  // The live refresh runs on every received quote: the name is converted
  // only when the row or its name changed.
  if (row != nameRow_ || field != nameField_ || security_.Name.empty()) {
    nameRow_ = row;
    nameField_ = field;
    security_.Name = r != nullptr ? GbkToUtf8Lossy(std::string_view(field.data(), field.size()))
                                  : std::string(store::kQuoteNameSize, ' ');
  }
  return security_;
}

// When Surfaces fails, step never runs and the result is false. The window and the surfaces are
// locals, so step must not keep a pointer to them.
bool KlineView::With(const std::function<void(KlineWindow&)>& step) {
  KlineSurfaces s;
  if (!Surfaces(s)) return false;
  store::Market& m = env_.m;
  std::span<const std::uint8_t> bottom, risk;
  if (Signals != nullptr) {
    bottom = Signals->BottomSignals();
    risk = Signals->RiskWarnings();
  }
  KlineWindow w{m.Kline,     Security(), m.Settings.CurPeriod, m.Settings, env_.state, env_.windows, env_.cmds,
                State,       Buffers,    Hooks,                Overlays,   s.Panes,    s.picA,       bottom,
                risk,        &Cursor};
  step(w);
  return true;
}

void KlineView::Draw() {
  With([](KlineWindow& w) { DrawKlineWindow(w); });
}

void KlineView::PaintPane(int pane) {
  With([pane](KlineWindow& w) { pane == 1 ? PaintPricePane(w) : PaintVolumePane(w); });
}

void KlineView::DrawTitles(int position) {
  With([position](KlineWindow& w) {
    std::int16_t at = ClampToI16(position);
    DrawWindowTitles(w, at);
  });
}

void KlineView::RedrawOverlay() {
  With([](KlineWindow& w) { chart::RedrawOverlay(w); });
}

void KlineView::CyclePeriod(int direction) {
  store::Settings& s = env_.m.Settings;
  // With serves as the gate here: without surfaces neither the period nor the bars change. Draw
  // comes after it so that its window is built once the new period and bars are in place.
  With([&](KlineWindow&) {
    s.CurPeriod = CycledPeriod(s.CurPeriod, s.PeriodCycle, ClampToI16(direction));
    env_.seams.Store.LoadKline();
  });
  Draw();
}

void KlineView::ResetAtLoad() {
  State.BarPitch = 5.0f;
  State.DrawPeriod = 0;
}

void KlineView::Refresh() {
  With([this](KlineWindow& w) { RefreshKline(w, env_.m, Cursor, &CursorHooks, Root); });
}

void KlineView::MoveCursor(int code) {
  With([&](KlineWindow& w) { MoveKlineCursor(w, Cursor, CursorHooks, ClampToI16(code)); });
}

void KlineView::HideCursor() {
  With([this](KlineWindow& w) { HideKlineCursor(w, Cursor, CursorHooks); });
}

// Picks the bar nearest to x: with pitch 5, half width 2 and FirstBar 100, x = 23 gives (23 - 2 -
// 1) / 5 = 4, so bar 104. A point beyond either end takes the end bar.
void KlineView::PlaceCursor(double x) {
  With([&](KlineWindow& w) {
    const VisibleRange r = State.VisibleRange;
    // std::clamp needs its bounds in order, and the negated test refuses a NaN pitch as well as 0.
    if (r.FirstBar > r.LastBar || !(State.BarPitch > 0.0f)) return;
    const double at = (x - State.BodyHalfWidth - 1.0) / State.BarPitch;
    if (!std::isfinite(at)) return;
    const int bar = std::clamp<int>(r.FirstBar + RoundHalfEven(at), r.FirstBar, r.LastBar);
    // The old lines are erased while CursorBar still names the old bar; the new index is set only
    // afterwards.
    EraseCursorLines(w, Cursor);
    State.CursorBar = static_cast<std::int16_t>(bar);
    MoveKlineCursor(w, Cursor, CursorHooks, -1);
  });
}

// True means the key was used. Left on the first visible bar, Right on the last and Escape with no
// bar selected return false. With no selection CursorBar is -1, which matches neither end of a
// shown range, so the first arrow key is taken.
bool KlineView::KeyDown(int keyCode, int shift) {
  if (env_.windows.MinuteChartFlag != 0 || env_.state.TextViewOn != 0 || shift != 0) return false;
  bool handled = false;
  With([&](KlineWindow& w) {
    const VisibleRange r = State.VisibleRange;
    if (keyCode == vbKeyLeft && State.CursorBar != r.FirstBar) {
      MoveKlineCursor(w, Cursor, CursorHooks, 0);
      handled = true;
    } else if (keyCode == vbKeyRight && State.CursorBar != r.LastBar) {
      MoveKlineCursor(w, Cursor, CursorHooks, 1);
      handled = true;
    } else if (keyCode == vbKeyEscape && State.CursorBar > 0) {
      HideKlineCursor(w, Cursor, CursorHooks);
      // Reset only after hiding, which still sees the selected bar; from here
      // SelectedTitlePosition gives -1, the last visible bar.
      State.CursorBar = -1;
      handled = true;
    }
  });
  return handled;
}

void KlineView::PriceMouseUp(int button, double x) {
  if (button == 1 && env_.windows.MinuteChartFlag == 0) PlaceCursor(x);
}

bool KlineView::SideListButton(int button) {
  if (button != kSideListButton) return false;
  store::ChartState& c = env_.state;
  env_.cmds.SetChecked("Kmenu_MoveP", false);
  // Any value but 1 counts as off and turns the list on; the menu check and the button then follow
  // the new flag.
  c.SideListOn = c.SideListOn == 1 ? 0 : 1;
  env_.cmds.SetChecked("KdayPraSel", c.SideListOn == 1);
  env_.cmds.SetPressed(kSideListButton, c.SideListOn == 1);
  return true;
}

void KlineView::PaintOverlay(std::string_view name, std::int16_t bar) {
  With([&](KlineWindow& w) { (void)chart::PaintOverlay(Overlays, name, OverlayFrameOf(w, bar)); });
}

// A fresh state holds the range 1 to 0 and so reports false.
bool KlineView::HasShownRange() const {
  return State.VisibleRange.LastBar > 0 && State.VisibleRange.FirstBar <= State.VisibleRange.LastBar;
}

// On false v is left as it was. A CursorBar of 0 is passed on as -1, so the receiver has one mark
// for no selection.
bool KlineView::IndicatorView(indicators::ChartView& v) const {
  if (!HasShownRange()) return false;
  v.FirstBar = State.VisibleRange.FirstBar;
  v.LastBar = State.VisibleRange.LastBar;
  v.CursorBar = State.CursorBar > 0 ? State.CursorBar : -1;
  v.DrawPeriod = State.DrawPeriod;
  v.Geometry.BarPitch = State.BarPitch;
  v.Geometry.BodyHalfWidth = State.BodyHalfWidth;
  v.Geometry.PaneTitleHeight = State.PaneTitleHeight;
  v.Geometry.PriceAxisBottom = State.PriceAxisBottom;
  v.Geometry.RangeSpan = State.RangeSpan;
  return true;
}

}  // namespace velmo::chart
