#include "chart/kline_window.h"

#include <algorithm>

#include "chart/kline_geometry.h"
#include "platform/gbk.h"
#include "store/rights.h"

namespace velmo::chart {
namespace {

constexpr std::int16_t kLastPeriod = store::ChartPeriod::kYear;
constexpr int kCycleSearched = 12;  // positions 0..12; 13 is never matched

bool On(std::int16_t minusOneSwitch) { return minusOneSwitch == -1; }
bool OnAt1(std::int16_t oneSwitch) { return oneSwitch == 1; }

const store::PriceAvgLines* PriceLinesOf(const store::Settings& s, std::int16_t slot) {
  if (slot < 0 || slot >= store::kAvgLinePeriodSlots) return nullptr;
  return &s.AvgLineTable[static_cast<std::size_t>(slot)];
}
const store::VolAvgLines* VolLinesOf(const store::Settings& s, std::int16_t slot) {
  if (slot < 0 || slot >= store::kAvgLinePeriodSlots) return nullptr;
  return &s.VolAvgLineTable[static_cast<std::size_t>(slot)];
}

KlinePaint PaintOf(KlineWindow& w, const KlineBarOptions& o) {
  return KlinePaint{w.View, w.Market.Kline, w.Panes, w.Market.Settings.ColorTable, o};
}

void PriceAverageLines(KlineWindow& w) {
  const store::PriceAvgLines* t = PriceLinesOf(w.Market.Settings, w.View.DrawPeriod);
  if (t == nullptr) return;
  const VisibleRange r = w.View.VisibleRange;
  const int count = std::min<int>(t->Count, kMaValueLastRow);
  for (int n = 1; n <= count; ++n) {
    const store::AvgLine& line = t->Lines[static_cast<std::size_t>(n)];
    w.View.AvgLineNo = static_cast<std::int16_t>(n);
    w.Hooks.DrawPriceAverages(r.FirstBar, r.LastBar, line.Days, line.Color);
  }
}

void VolumeAverageLines(KlineWindow& w) {
  const store::VolAvgLines* t = VolLinesOf(w.Market.Settings, w.View.DrawPeriod);
  if (t == nullptr) return;
  const VisibleRange r = w.View.VisibleRange;
  const int count = std::min<int>(t->Count, kVolMaValueLastRow);
  for (int n = 1; n <= count; ++n) {
    const store::AvgLine& line = t->Lines[static_cast<std::size_t>(n)];
    w.View.VolAvgLineNo = static_cast<std::int16_t>(n);
    w.Hooks.DrawVolumeAverages(r.FirstBar, r.LastBar, line.Days, line.Color);
  }
}

}  // namespace

std::string KlineCaption(const store::Market& m) {
  std::string c(kChartCaptionPrefix);
  c.append(10, ' ');
  std::string name(store::kQuoteNameSize, ' ');
  if (const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx)) {
    name = GbkToUtf8Lossy(std::string_view(r->Name.data(), r->Name.size()));
  }
  if (!store::IsIndexMarket(m.CurMarket)) c.append(m.CurCode).append("  ");
  return c.append(name);
}

KlineBarOptions BarOptionsOf(const KlineWindow& w) {
  KlineBarOptions o;
  o.ChartStyle = w.Vars.ChartStyle;
  o.CurPeriod = w.Market.Settings.CurPeriod;
  o.BottomSignalSwitch = w.Vars.BottomSignalSwitch;
  o.RiskWarningSwitch = w.Vars.RiskWarningSwitch;
  o.BottomSignals = w.BottomSignals;
  o.RiskWarnings = w.RiskWarnings;
  o.DrawBottomGlyph = w.Hooks.DrawBottomGlyph;
  return o;
}

void DrawWindowTitles(KlineWindow& w, std::int16_t& position) {
  const store::Settings& s = w.Market.Settings;
  KlineTitleInputs in{w.Buffers,
                      PriceLinesOf(s, w.View.DrawPeriod),
                      VolLinesOf(s, w.View.DrawPeriod),
                      w.View.VisibleRange,
                      s.IndicatorWindows,
                      w.Hooks.PaneLineValue};
  KlineTitlePanes panes{w.Panes.picK, w.Panes.picN, w.picA};
  DrawChartTitles(in, panes, position);
}

void ShowChartMode(KlineWindow& w, std::int16_t flag) {
  const KlineWindowHooks& h = w.Hooks;
  if (flag == -1) {
    h.ShowViewPanes(false);
    if (On(w.Vars.VolAccumSwitch)) h.HidePicOX();
    h.dyna_init();
    h.LoadMinuteLine();
    h.DrawMinuteChart();
    if (OnAt1(w.Vars.SideListSwitch)) h.ShowSideList();
    return;
  }
  h.ShowViewPanes(true);
  if (w.Vars.Checks.MoveP && w.Vars.PanSwitch == 0) w.Vars.Checks.MoveP = false;
  w.Market.Kline.RightsFactor = 1.0f;
  h.LoadKline();
  h.f_init();
  DrawKlineWindow(w);
  if (OnAt1(w.Vars.SideListSwitch)) h.ShowSideList();
}

void DrawKlineWindow(KlineWindow& w) {
  const KlineWindowHooks& h = w.Hooks;
  KlineChartVars& v = w.Vars;
  KlineViewState& s = w.View;
  store::Market& m = w.Market;
  store::BarSet& k = m.Kline;

  h.HidePanelTracker();                                     // 1
  if (v.RegionStatsOpen == 1) {                             // 2
    h.UnloadRegionStats();
    v.RegionStatsOpen = 0;
  }
  if (v.F10TextShown == 1) {                                // 3
    h.ClearF10Text();
    v.F10TextShown = 0;
  }
  if (Canvas* K = w.Panes.picK) {                           // 4, 5
    const PitchResult pitch = BarPitchFor(K->ScaleWidth(), K->TextWidth("A"), v.VisibleBars, v.AnalysisDays);
    s.BarPitch = pitch.BarPitch;
    v.VisibleBars = pitch.VisibleBars;
  } else {
    v.VisibleBars = ClampVisibleBars(v.VisibleBars);
  }
  s.DrawPeriod = m.Settings.CurPeriod;                      // 6
  v.PanDragged = 0;
  h.HideDataWindow();
  const RangeResult range =                                 // 7
      VisibleRangeFor(s.VisibleRange.LastBar, k.BarCount, v.VisibleBars, v.PanSwitch != 0, s.CursorBar);
  s.VisibleRange = range.VisibleRange;
  s.CursorBar = range.CursorBar;
  const std::int16_t first = s.VisibleRange.FirstBar, last = s.VisibleRange.LastBar;
  if (v.CrossHairX >= 0 || v.CrossHairY >= 0) h.LostMousemove();  // 8
  if (first > last) {                                       // 9
    // No bars: an empty scale rather than the previous security's.
    k.RangeHigh = k.RangeLow = 0.0f;
    k.RangeMaxVolume = 0;
  } else {
    store::RangeExtremes(k, first, last);
  }
  const KlineBarOptions options = BarOptionsOf(w);
  KlinePaint paint = PaintOf(w, options);
  DrawKlineFrame(paint, m.CurMarket);                       // 10
  h.SetCaption(KlineCaption(m));                            // 11
  PaintKRange(paint, first, last);                          // 12
  if (OnAt1(v.KeepLinesSwitch)) h.DrawKeptLines();          // 13
  if (!v.Checks.Cmfb && !v.Checks.Cjfb) h.DrawQuotePanel(); // 14
  const int lastPosition = std::max(0, last - first) + kSparePositions + 1;
  h.SizePaneLineValues(lastPosition,                        // 15
                       std::max<int>(5, m.Settings.IndicatorWindows + 2));
  w.Buffers.MaValues.Recreate(kMaValueLastRow, lastPosition);        // 16
  w.Buffers.VolMaValues.Recreate(kVolMaValueLastRow, lastPosition);
  if (On(v.PriceAvgSwitch)) PriceAverageLines(w);           // 17
  if (On(v.VolAvgSwitch)) VolumeAverageLines(w);            // 18
  if (On(v.LifeLineSwitch)) h.DrawMainLifeLine(first, last);  // 19
  const int windows = std::min<int>(m.Settings.IndicatorWindows, kIndicatorPanes - 1);
  for (int i = 0; i <= windows; ++i) {                      // 20
    const std::int16_t saved = v.CurPane;
    v.CurPane = static_cast<std::int16_t>(i + 1);
    h.DrawIndicator(i, m.Settings.PaneIndicator[static_cast<std::size_t>(i + 1)]);
    v.CurPane = saved;
  }
  h.DrawSidePanel();                                        // 21
  if (On(v.IndicationSwitch)) h.DrawBuySellMarks(v.IndicationRuleNo);  // 22
  if (On(v.SupportPressureSwitch)) h.DrawPriceVolumeBands();           // 23
  if (On(v.HexagramPanelSwitch)) h.DrawHexagramPanel(s.CursorBar > 0 ? s.CursorBar : last);  // 24
  if (On(v.NClockSwitch)) h.DrawNClock(v.NClockDays);       // 25
  if (On(v.VolAccumSwitch)) {                               // 26
    h.ShowPicOX();
    h.DrawVolumeAccumulation();
  }
  if (On(v.OXChartSwitch)) h.DrawOXChart(v.OXReversal);     // 27
  if (v.Checks.Cmfb) h.DrawFloatChips(last);                // 28
  if (v.Checks.Cjfb) h.DrawTradeChips(last);                // 29
  if (v.Checks.RsiAdd) h.DrawDivergenceOverlay();           // 30
  if (v.Checks.Boll) h.DrawBollOverlay();                   // 31
  if (v.Checks.JCfx) h.DrawBasisLine();                     // 32
  if (v.Checks.tarn) h.DrawChannelOverlay();                // 33
  if (v.Checks.Endavg) h.DrawDarkHorseLine();               // 34
  if (On(v.IndicatorOverlaySwitch)) RedrawOverlay(w);       // 35
  const std::int16_t brand[6] = {v.CostLineSwitch, v.WaterfallSwitch, v.TrendLinesSwitch,  // 36
                                 v.BrandLifeSwitch, v.DivideLineSwitch, v.XiolSwitch};
  for (int kind = 1; kind <= 6; ++kind) {
    if (OnAt1(brand[kind - 1])) h.DrawBrandLine(kind, first, last);
  }
  std::int16_t position = static_cast<std::int16_t>(last - first + 1);  // 37
  DrawWindowTitles(w, position);
  v.DragAnchorX = v.DragAnchorY = -1.0f;                    // 38
  v.DragBoxMark = 0;
}

std::int16_t CycledPeriod(std::int16_t cur, const std::array<std::int16_t, 14>& cycle,
                          std::int16_t direction) {
  int found = -1;
  for (int i = 0; i <= kCycleSearched; ++i) {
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
  if (next < 0 || next > kLastPeriod) next = store::ChartPeriod::kDay;
  return next;
}

void CyclePeriod(KlineWindow& w, std::int16_t direction) {
  store::Settings& s = w.Market.Settings;
  s.CurPeriod = CycledPeriod(s.CurPeriod, s.PeriodCycle, direction);
  w.Hooks.LoadKline();
  DrawKlineWindow(w);
}

void RedrawOverlay(KlineWindow& w) {
  Canvas* K = w.Panes.picK;
  if (K != nullptr) K->SetDrawMode(DrawMode::Xor);
  const std::int16_t saved = w.Vars.CurPane;
  w.Vars.CurPane = 0;
  w.Hooks.DrawOverlayIndicator(w.Market.Settings.PaneIndicator[0]);
  if (K != nullptr) K->SetDrawMode(DrawMode::Copy);
  w.Vars.CurPane = saved;
}

}  // namespace velmo::chart
