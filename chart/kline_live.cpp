#include "chart/kline_live.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/kline_cursor.h"
#include "chart/kline_window.h"
#include "platform/rounding.h"
#include "store/minute_store.h"

namespace velmo::chart {
namespace {

using store::BarRec;
using store::PriceReceived;
namespace CP = store::ChartPeriod;

float Yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

std::int32_t ClampI32(double v) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return RoundHalfEven(std::clamp(v, lo, hi));
}

std::int32_t MinutesOfDay(std::int32_t hhmm) { return (hhmm / 100) * 60 + hhmm % 100; }

// A bar the view can draw: finite prices, high not below low, a volume of 0
// or more.
bool Sound(const BarRec& b) {
  const bool finite = std::isfinite(b.Open) && std::isfinite(b.High) && std::isfinite(b.Low) &&
                      std::isfinite(b.Close) && std::isfinite(b.Average);
  return finite && b.High >= b.Low && b.Volume >= 0;
}

void Widen(BarRec& b, float p) {
  if (p > b.High) b.High = p;
  if (p < b.Low || b.Low <= 0.0f) b.Low = p;
}

LiveMergeResult Refused(const LiveMergeInput& in) {
  LiveMergeResult r;
  r.Bar = in.LastBar;
  r.BarCount = in.BarCount;
  r.Live = in.Live;
  return r;
}

LiveMergeResult Accepted(const LiveMergeInput& in, LiveMergeResult r) {
  if (!Sound(r.Bar)) return Refused(in);
  r.Merged = true;
  return r;
}

LiveMergeResult MergeDay(const LiveMergeInput& in, float F) {
  const store::QuoteRec& q = in.Quote;
  LiveMergeResult r = Refused(in);
  if (in.BarCount < 1 || in.LastBar.Date > in.DataDate) return r;
  // A quote of a new trading day never overwrites the day before.
  if (in.LastBar.Date < in.DataDate) {
    if (in.BarCount + 1 > in.HighestPosition) return r;
    r.Begun = true;
    r.BarCount = in.BarCount + 1;
  }
  const bool missing =
      !PriceReceived(q.Open) || !PriceReceived(q.High) || !PriceReceived(q.Low) || !PriceReceived(q.Last);
  if (missing && !PriceReceived(q.PrevClose)) return Refused(in);
  const auto price = [&](std::int32_t v) { return Yuan(PriceReceived(v) ? v : q.PrevClose) * F; };
  BarRec b = r.Begun ? BarRec{} : in.LastBar;
  b.Date = in.DataDate;
  b.Open = price(q.Open);
  b.Close = price(q.Last);
  if (!PriceReceived(q.Last))
    b.Volume = 0;
  else
    b.Volume = in.Index ? ClampI32(static_cast<double>(q.Amount) / 100.0) : q.Volume;
  b.High = std::max({price(q.High), b.Open, b.Close});
  b.Low = std::min({price(q.Low), b.Open, b.Close});
  if (!in.Index && b.Volume > 0 && q.Volume > 0)
    b.Average = static_cast<float>(static_cast<double>(q.Amount) / q.Volume) * F;
  else
    b.Average = b.Close;
  r.Bar = b;
  return Accepted(in, r);
}

LiveMergeResult MergeMultiDay(const LiveMergeInput& in, float F) {
  const store::QuoteRec& q = in.Quote;
  LiveMergeResult r = Refused(in);
  if (in.BarCount < 1) return r;
  BarRec& b = r.Bar;
  b.Date = in.DataDate;
  if (PriceReceived(q.High) && Yuan(q.High) * F > b.High) b.High = Yuan(q.High) * F;
  if (PriceReceived(q.Low) && (Yuan(q.Low) * F < b.Low || b.Low <= 0.0f)) b.Low = Yuan(q.Low) * F;
  if (PriceReceived(q.Last)) {
    b.Close = Yuan(q.Last) * F;
    Widen(b, b.Close);
  }
  // The volume counts on from the part of today already in the bar; what a
  // rounding leaves over stays in the base for the next quote.
  const double D = in.Period == CP::kYear ? 10000.0 : 100.0;
  const double unit = in.Index ? 100.0 * D : D;
  const double cum = in.Index ? static_cast<double>(q.Amount) : static_cast<double>(q.Volume);
  const double base = in.Live.LiveBase;
  if (cum < base) return Refused(in);
  const std::int32_t gain = ClampI32((cum - base) / unit);
  b.Volume = ClampI32(static_cast<double>(b.Volume) + gain);
  r.Live.LiveBase = static_cast<float>(base + gain * unit);
  return Accepted(in, r);
}

LiveMergeResult MergeIntraday(const LiveMergeInput& in, float F) {
  const store::QuoteRec& q = in.Quote;
  LiveMergeResult r = Refused(in);
  const int n = BarMinutesOf(in.Period);
  if (n <= 0) return r;
  // The quote trades in the minute the next minute tick stores.
  const int j = std::clamp<int>(store::TimeToMinuteIndex(in.LastMinuteTime) + 1, 1, store::kChartMinutes);
  const int group = (j - 1) / n;
  const std::int32_t day = (in.DataDate % 10000) * 10000;
  const bool lastToday = in.BarCount >= 1 && in.LastBar.Date / 10000 == in.DataDate % 10000;
  const int lastGroup =
      lastToday ? (std::max<int>(store::TimeToMinuteIndex(in.LastBar.Date % 10000), 1) - 1) / n : -1;
  const double cum = in.Index ? static_cast<double>(q.Amount) / 100.0 : static_cast<double>(q.Volume);
  const double before = in.Index ? static_cast<double>(in.Before.Amount) / 100.0 : static_cast<double>(in.Before.Volume);
  if (!std::isfinite(cum) || !std::isfinite(before)) return r;

  BarRec& b = r.Bar;
  if (!lastToday || group > lastGroup) {
    const bool room = in.BarCount + 1 <= in.HighestPosition;
    if (!PriceReceived(q.Last)) return r;  // nothing to open the bar at yet
    if (!room && !lastToday) return r;     // never into a bar of another day
    if (room) {
      r.Begun = true;
      r.BarCount = in.BarCount + 1;
      b = BarRec{};
      b.Open = b.High = b.Low = b.Close = Yuan(q.Last) * F;
      b.Date = day + store::MinIdxToTime(j);
      // The volume since the quote before belongs to this bar.
      r.Live.BarStartVolume = ClampI32(std::min(before, cum));
      r.Live.BarStartMinute = MinutesOfDay(store::MinIdxToTime(group * n + 1));
    }
  }
  if (!r.Begun && group >= lastGroup && lastToday) {
    const std::int32_t date = day + store::MinIdxToTime(j);
    if (date > b.Date) b.Date = date;
  }
  if (PriceReceived(q.Last)) {
    b.Close = Yuan(q.Last) * F;
    Widen(b, b.Close);
  }
  if (cum < r.Live.BarStartVolume) return Refused(in);
  b.Volume = ClampI32(cum - r.Live.BarStartVolume);
  // The day's running average, as the loader gives today's bars.
  if (q.Volume > 0 && std::isfinite(q.Amount))
    b.Average = static_cast<float>(static_cast<double>(q.Amount) / q.Volume) * F;
  else if (r.Begun)
    b.Average = b.Close;
  return Accepted(in, r);
}

bool Checked(const KlineWindow& w, std::string_view item) { return w.Commands.Checked(item); }

// The newest bar lies outside the price or volume scale the view was drawn
// with: only a full redraw can show it.
bool BeyondScale(const store::BarSet& k, const BarRec& b) {
  return b.High > k.RangeHigh || b.Low < k.RangeLow || b.Volume > k.RangeMaxVolume;
}

void IndicatorWindows(KlineWindow& w, KlineCursorMarks& marks) {
  const int windows = std::min<int>(w.Settings.IndicatorWindows, kIndicatorPanes - 1);
  const std::int16_t saved = w.Chart.CurPane;
  for (int i = 0; i <= windows; ++i) {
    w.Chart.CurPane = static_cast<std::int16_t>(i + 1);
    marks.Forget(i + 2);  // the repaint clears the window
    w.Hooks.DrawIndicator(i, w.Settings.PaneIndicator[static_cast<std::size_t>(i + 1)]);
  }
  w.Chart.CurPane = saved;
}

bool OnScreen(const VisibleRange& r, int bar) { return bar > 0 && bar >= r.FirstBar && bar <= r.LastBar; }

}  // namespace

std::int16_t BarMinutesOf(std::int16_t period) {
  switch (period) {
    case CP::kMin5: return 5;
    case CP::kMin10: return 10;
    case CP::kMin15: return 15;
    case CP::kMin30: return 30;
    case CP::kMin45: return 45;
    case CP::kMin60: return 60;
    case CP::kMin120: return 120;
    default: return 0;
  }
}

LiveMergeResult MergeLiveBar(const LiveMergeInput& in) {
  const store::QuoteRec& q = in.Quote;
  const float F = in.RightsMode != 0 ? in.RightsFactor : 1.0f;
  if (!std::isfinite(F) || F <= 0.0f) return Refused(in);
  if (q.Volume < 0 || !std::isfinite(q.Amount) || q.Amount < 0.0f) return Refused(in);
  switch (in.Period) {
    case CP::kDay: return MergeDay(in, F);
    case CP::kWeek:
    case CP::kMonth:
    case CP::kDay2:
    case CP::kDay3:
    case CP::kYear: return MergeMultiDay(in, F);
    default:
      if (BarMinutesOf(in.Period) > 0) return MergeIntraday(in, F);
      return Refused(in);
  }
}

LiveMergeResult MergeLiveBar(store::Market& m, VisibleRange& range, std::uint8_t rightsMode) {
  const store::QuoteRec* row = m.QuoteTable.Row(m.CurIdx);
  if (row == nullptr) return {};
  const store::QuoteRec before = m.CurQuote;
  m.CurQuote = *row;
  store::BarSet& k = m.Kline;
  if (k.LiveMergeHeld) return {};  // the day editor's pending edits
  const bool followed = range.LastBar == k.BarCount;
  const std::int64_t highest = static_cast<std::int64_t>(k.Bars.size()) - 1;
  if (k.BarCount < 0 || k.BarCount > highest) return {};
  const LiveMergeInput in{m.CurQuote,      before,           m.Settings.CurPeriod,
                          store::IsIndexMarket(m.CurMarket), rightsMode,
                          k.RightsFactor,  m.DataDate,       m.LastMinuteTime,
                          k.Bars[static_cast<std::size_t>(k.BarCount)],
                          k.BarCount,      highest,          k.Live};
  const LiveMergeResult r = MergeLiveBar(in);
  if (r.Merged) {
    k.Bars[static_cast<std::size_t>(r.BarCount)] = r.Bar;
    k.BarCount = r.BarCount;
    k.Live = r.Live;
  }
  if (followed) range.LastBar = ClampToI16(k.BarCount);
  return r;
}

void RefreshKline(KlineWindow& w, store::Market& m, KlineCursorMarks& marks, const KlineCursorHooks* hooks) {
  KlineViewState& s = w.View;
  store::BarSet& k = w.Bars;
  const VisibleRange shown = s.VisibleRange;
  const LiveMergeResult r = MergeLiveBar(m, s.VisibleRange, w.Chart.RightsMode);
  if (!Checked(w, "Kmenu_Cmfb") && !Checked(w, "Kmenu_Cjfb")) w.Hooks.DrawQuotePanel();
  const std::int16_t cursor = s.CursorBar;
  const std::int16_t last = s.VisibleRange.LastBar;
  if (r.Merged && last == k.BarCount && last >= 1) {
    const bool full = r.Begun || shown.FirstBar >= shown.LastBar || BeyondScale(k, r.Bar);
    if (full) {
      // A new bar moves the whole view one bar on; a bar beyond the scale
      // needs the scale drawn again.
      DrawKlineWindow(w);
      marks.Forget(0);
      marks.Forget(1);
      s.CursorBar = cursor;
      if (OnScreen(s.VisibleRange, cursor)) DrawCursorLines(w, marks, cursor);
    } else {
      // The zero-width replace clears the bar's columns: the cursor line
      // goes first (whoever drew it) and comes back after.
      if (hooks != nullptr) hooks->ErasePointerLines();
      EraseCursorLine(w, marks, 0);
      EraseCursorLine(w, marks, 1);
      const KlineBarOptions options = BarOptionsOf(w);
      KlinePaint paint{s, k, w.Panes, w.Settings.ColorTable, options};
      DrawKChart(paint, last, last);
      PaintLiveOverlays(w.Overlays, OverlayFrameOf(w, last), w.Commands);  // the average lines' last segments
      IndicatorWindows(w, marks);
      if (OnScreen(s.VisibleRange, cursor)) DrawCursorLines(w, marks, cursor);
    }
  }
  s.CursorBar = cursor;
  w.Hooks.DrawSidePanel();
  std::int16_t position =
      cursor > 0 ? static_cast<std::int16_t>(cursor - s.VisibleRange.FirstBar + 1) : std::int16_t{-1};
  DrawWindowTitles(w, position);
}

}  // namespace velmo::chart
