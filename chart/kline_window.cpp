/*
 * Runs the full redraw of a K-line window and the smaller redraws of its overlays and titles, and
 * picks the next period of the cycle. The full redraw first settles pitch, visible range and price
 * extremes, each needed by the next, and then paints frame, bars, overlays and titles by them.
 * Overlay rows are painted in stretches of their order, with hook calls placed between the
 * stretches. Pitch, range and period stay in the view state, where the later partial redraws read
 * them.
 */
#include "chart/kline_window.h"

#include <algorithm>

#include "chart/kline_cursor.h"
#include "chart/kline_geometry.h"
#include "chart/kline_glyphs.h"
#include "platform/gbk.h"
#include "store/rights.h"

namespace velmo::chart {
namespace {

constexpr std::int16_t kLastPeriod = store::ChartPeriod::kYear;
// Stopping at 12 also keeps the look at the following position inside the 14 entries.
constexpr int kCycleSearched = 12;  // positions 0..12; 13 is never matched

// These switches hold -1 for on; a 1 counts as off here, unlike TextViewOn, which is tested
// against 1.
bool On(std::int16_t minusOneSwitch) { return minusOneSwitch == -1; }
bool Checked(const KlineWindow& w, std::string_view item) { return w.Commands.Checked(item); }

// A period without a slot in the table yields nullptr rather than an index past its end.
const store::PriceAvgLines* PriceLinesOf(const store::Settings& s, std::int16_t slot) {
  if (slot < 0 || slot >= store::kAvgLinePeriodSlots) return nullptr;
  return &s.AvgLineTable[static_cast<std::size_t>(slot)];
}
const store::VolAvgLines* VolLinesOf(const store::Settings& s, std::int16_t slot) {
  if (slot < 0 || slot >= store::kAvgLinePeriodSlots) return nullptr;
  return &s.VolAvgLineTable[static_cast<std::size_t>(slot)];
}

KlinePaint PaintOf(KlineWindow& w, const KlineBarOptions& o) {
  return KlinePaint{w.View, w.Bars, w.Panes, w.Settings.ColorTable, o};
}

// Paints the rows from `from` up to, but not including, `to`, so neighbouring calls can share a
// bound without painting a row twice.
void Overlays(KlineWindow& w, int from, int to) {
  PaintOverlays(w.Overlays, OverlayFrameOf(w, w.View.VisibleRange.LastBar), w.Commands, from, to);
}

}  // namespace

KlineSecurity KlineSecurityOf(const store::Market& m) {
  // The name starts as blanks of the field's full width and keeps them when CurIdx has no row.
  KlineSecurity s{m.CurMarket, m.CurCode, std::string(store::kQuoteNameSize, ' ')};
  if (const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx)) {
    s.Name = GbkToUtf8Lossy(std::string_view(r->Name.data(), r->Name.size()));
  }
  return s;
}

std::string KlineCaption(const KlineSecurity& s) {
  std::string c(kChartCaptionPrefix);
  c.append(10, ' ');
  if (!store::IsIndexMarket(s.Market)) c.append(s.Code).append("  ");
  return c.append(s.Name);
}

OverlayFrame OverlayFrameOf(const KlineWindow& w, std::int16_t bar) {
  return OverlayFrame{w.Panes, w.View, w.Bars, w.Chart, w.Settings, w.Buffers, bar};
}

KlineBarOptions BarOptionsOf(const KlineWindow& w) {
  KlineBarOptions o;
  o.ChartStyle = w.Chart.ChartStyle;
  o.CurPeriod = w.Period;
  // Only the day chart of a security shows the signal marks; the bar painter
  // draws the risk marker itself, so its switch is off elsewhere.
  const bool marks = ShowsSignalMarks(w.Security.Market, w.Period);
  o.BottomSignalSwitch = marks ? w.Chart.BottomSignalOn : 0;
  o.RiskWarningSwitch = marks ? w.Chart.RiskWarningOn : std::int16_t{0};
  o.BottomSignals = w.BottomSignals;
  o.RiskWarnings = w.RiskWarnings;
  o.DrawBottomGlyph = w.Hooks.DrawBottomGlyph;
  return o;
}

void DrawWindowTitles(KlineWindow& w, std::int16_t& position) {
  const store::Settings& s = w.Settings;
  KlineTitleInputs in{w.Buffers,
                      PriceLinesOf(s, w.View.DrawPeriod),
                      VolLinesOf(s, w.View.DrawPeriod),
                      w.View.VisibleRange,
                      s.IndicatorWindows,
                      w.Hooks.PaneLineValue,
                      QuotedInThousandths(w.Security.Market, w.Security.Code),
                      w.Hooks.PaneLineValued};
  KlineTitlePanes panes{w.Panes.picK, w.Panes.picN, w.picA};
  DrawChartTitles(in, panes, position);
}

void DrawKlineWindow(KlineWindow& w) {
  const KlineWindowHooks& h = w.Hooks;
  store::ChartState& c = w.Chart;
  KlineViewState& s = w.View;
  store::BarSet& k = w.Bars;

  h.HidePanelTracker();                                     // 1
  h.UnloadRegionStats();                                    // 2
  if (c.TextViewOn == 1) {                                  // 3
    h.ClearF10Text();
    c.TextViewOn = 0;
  }
  if (Canvas* K = w.Panes.picK) {                           // 4, 5
    // The pitch comes before the range because it can change VisibleBars: a request for 3 bars
    // comes back as 5, and the range is then cut to 5.
    const PitchResult pitch = BarPitchFor(K->ScaleWidth(), K->TextWidth("A"), c.VisibleBars, c.AnalysisDays);
    s.BarPitch = pitch.BarPitch;
    c.VisibleBars = pitch.VisibleBars;
  } else {
    // Without a price pane there is no width to derive a pitch from, but the range below still
    // needs a count within bounds.
    c.VisibleBars = ClampVisibleBars(c.VisibleBars);
  }
  s.DrawPeriod = w.Period;                                  // 6
  c.PanDragged = 0;
  h.HideDataWindow();
  const RangeResult range =                                 // 7
      VisibleRangeFor(s.VisibleRange.LastBar, k.BarCount, c.VisibleBars, w.Windows.PanMode != 0, s.CursorBar);
  s.VisibleRange = range.VisibleRange;
  s.CursorBar = range.CursorBar;
  const std::int16_t first = s.VisibleRange.FirstBar, last = s.VisibleRange.LastBar;
  // The cross-hair has to come off while the old picture is still there, before the frame clears
  // the panes.
  h.LostMousemove();                                        // 8
  if (first > last) {                                       // 9
    // No bars: an empty scale rather than the previous security's.
    k.RangeHigh = k.RangeLow = 0.0f;
    k.RangeMaxVolume = 0;
  } else {
    store::RangeExtremes(k, first, last);
    // Overlays may push the low and high further out, so this must be done before the frame and
    // bars are drawn to that range.
    WidenPriceRange(w.Overlays, OverlayFrameOf(w, last), w.Commands, k.RangeLow, k.RangeHigh);
  }
  const KlineBarOptions options = BarOptionsOf(w);
  KlinePaint paint = PaintOf(w, options);
  DrawKlineFrame(paint, w.Security.Market);                 // 10
  // The lines went with the old picture; a record kept past this point would describe lines no
  // longer on screen.
  if (w.CursorMarks != nullptr) w.CursorMarks->ForgetAll();
  h.SetCaption(KlineCaption(w.Security));                   // 11
  PaintKRange(paint, first, last);                          // 12
  Overlays(w, 0, OverlayOrder::kQuotePanel);                // 13
  const bool floatChips = Checked(w, "Kmenu_Cmfb"), tradeChips = Checked(w, "Kmenu_Cjfb");
  if (!floatChips && !tradeChips) h.DrawQuotePanel();       // 14
  // Bars 201..300 give 99 + kSparePositions + 1. The max keeps an empty range, 1..0, from making
  // the size one smaller.
  const int lastPosition = std::max(0, last - first) + kSparePositions + 1;
  h.SizePaneLineValues(lastPosition,                        // 15
                       std::max<int>(5, w.Settings.IndicatorWindows + 2));
  // Sized here because the average-line rows of the next stretch use these buffers.
  w.Buffers.MaValues.Recreate(kMaValueLastRow, lastPosition);        // 16
  w.Buffers.VolMaValues.Recreate(kVolMaValueLastRow, lastPosition);
  Overlays(w, OverlayOrder::kQuotePanel, OverlayOrder::kIndicators);  // 17..19
  // IndicatorWindows is the last window's index, not a count: 1 draws windows 0 and 1.
  const int windows = std::min<int>(w.Settings.IndicatorWindows, kIndicatorPanes - 1);
  for (int i = 0; i <= windows; ++i) {                      // 20
    const std::int16_t saved = c.CurPane;
    c.CurPane = static_cast<std::int16_t>(i + 1);
    // Entry 0 of PaneIndicator belongs to the overlay indicator, so window i takes entry i + 1,
    // the same number CurPane holds during the call.
    h.DrawIndicator(i, w.Settings.PaneIndicator[static_cast<std::size_t>(i + 1)]);
    c.CurPane = saved;
  }
  h.DrawSidePanel();                                        // 21
  Overlays(w, OverlayOrder::kIndicators, OverlayOrder::kVolumeAccumulationPanel);  // 22..25
  if (On(c.VolAccumOn)) h.ShowPicOX();                      // 26
  Overlays(w, OverlayOrder::kVolumeAccumulationPanel, OverlayOrder::kOverlayIndicator);  // 26..35
  if (On(c.IndOverlayOn)) RedrawOverlay(w);                 // 36
  Overlays(w, OverlayOrder::kOverlayIndicator, OverlayOrder::kEnd);
  // The last bar's position counted from 1: 100 for 201..300, 0 when there are no bars.
  std::int16_t position = static_cast<std::int16_t>(last - first + 1);  // 37
  DrawWindowTitles(w, position);
  c.DragAnchorX = c.DragAnchorY = -1.0f;                    // 38
  c.DragBoxMark = 0;
  h.AfterRedraw();
}

void DrawPriceOverlays(KlineWindow& w, int from) {
  const OverlayFrame frame = OverlayFrameOf(w, w.View.VisibleRange.LastBar);
  PaintPaneOverlays(w.Overlays, frame, w.Commands, OverlayPane::Price, from, OverlayOrder::kOverlayIndicator);
  if (On(w.Chart.IndOverlayOn) && from <= OverlayOrder::kOverlayIndicator) RedrawOverlay(w);
  // When `from` lies beyond the overlay indicator, the first stretch is empty, the indicator is
  // skipped, and the max makes this stretch begin at `from`.
  PaintPaneOverlays(w.Overlays, frame, w.Commands, OverlayPane::Price, std::max(from, OverlayOrder::kOverlayIndicator),
                    OverlayOrder::kEnd);
}

void DrawVolumeOverlays(KlineWindow& w) {
  PaintPaneOverlays(w.Overlays, OverlayFrameOf(w, w.View.VisibleRange.LastBar), w.Commands, OverlayPane::Volume, 0,
                    OverlayOrder::kEnd);
}

std::int16_t CycledPeriod(std::int16_t cur, const std::array<std::int16_t, 14>& cycle,
                          std::int16_t direction) {
  int found = -1;
  for (int i = 0; i <= kCycleSearched; ++i) {
    // The first match wins, so a period listed twice goes on from its earlier place.
    if (cycle[static_cast<std::size_t>(i)] == cur) {
      found = i;
      break;
    }
  }
  std::int16_t next = cur;
  if (found >= 0) {
    if (direction == 0) {
      const std::int16_t e = cycle[static_cast<std::size_t>(found + 1)];
      next = e < 0 ? cycle[0] : e;
    } else if (found == 0) {
      // Going back from the first entry takes the last filled one, even beyond a gap: in 0, 1, 2,
      // -1, 5 it is 5, which going forward from 2 does not reach.
      for (int i = kCycleSearched; i >= 1; --i) {
        if (cycle[static_cast<std::size_t>(i)] >= 0) {
          next = cycle[static_cast<std::size_t>(i)];
          break;
        }
      }
    } else {
      const std::int16_t e = cycle[static_cast<std::size_t>(found - 1)];
      next = e < 0 ? cycle[0] : e;
    }
  }
  // Also catches a current period of -1, which matches an unused entry above.
  if (next < 0 || next > kLastPeriod) next = store::ChartPeriod::kDay;
  return next;
}

void RedrawOverlay(KlineWindow& w) {
  Canvas* K = w.Panes.picK;
  // In XOR mode a second identical drawing takes the figure away again, so the call both shows and
  // removes the indicator.
  if (K != nullptr) K->SetDrawMode(DrawMode::Xor);
  const std::int16_t saved = w.Chart.CurPane;
  w.Chart.CurPane = 0;
  w.Hooks.DrawOverlayIndicator(w.Settings.PaneIndicator[0]);
  if (K != nullptr) K->SetDrawMode(DrawMode::Copy);
  w.Chart.CurPane = saved;
}

}  // namespace velmo::chart
