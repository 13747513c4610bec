#include "chart/kline_live.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "chart/kline_cursor.h"
#include "chart/kline_window.h"
#include "platform/rounding.h"
#include "store/intraday_bars.h"
#include "store/minute_line.h"
#include "store/minute_store.h"

namespace velmo::chart {
namespace {

using store::BarRec;
using store::PriceReceived;
namespace CP = store::ChartPeriod;

float Yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

// Today's series as the merge works on it (minutes 0..245).
using TodayLine = std::array<store::MinuteRec, store::kMinutesPerSlot + 1>;

std::int32_t ClampI32(double v) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return RoundHalfEven(std::clamp(v, lo, hi));
}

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

void Scale(BarRec& b, float F) {
  b.Open *= F;
  b.High *= F;
  b.Low *= F;
  b.Close *= F;
  b.Average *= F;
}

LiveMergeResult MergeIntraday(const LiveMergeInput& in, float F) {
  const store::QuoteRec& q = in.Quote;
  LiveMergeResult r = Refused(in);
  const int n = BarMinutesOf(in.Period);
  if (n <= 0 || in.BarCount < 1) return r;
  BarRec& b = r.Bar;
  if (in.Today.empty() || in.Today.size() > std::tuple_size_v<TodayLine>) {
    // No bar of today's minutes: the quote lies over the last bar, as the
    // load put it there.
    if (!PriceReceived(q.Last)) return r;
    b.Close = Yuan(q.Last) * F;
    Widen(b, b.Close);
    return Accepted(in, r);
  }
  // The last bar made again from today's series with the quote's figures in
  // its last minute, as a reload of the same minutes makes it.  A quote
  // without a price, or with a day volume below the one the bar counts from,
  // changes nothing.
  if (!PriceReceived(q.Last)) return r;
  const std::size_t last = in.Today.size() - 1;
  const int first = store::IntradayBarFirstMinute(store::IntradayBarOf(static_cast<int>(last), n), n);
  const double base = first == 0 ? 0.0 : RoundHalfEven(in.Today[static_cast<std::size_t>(first) - 1].CumVolume);
  const std::optional<std::int64_t> dayVolume = store::IntradayDayVolume(q);
  const double cum = dayVolume ? static_cast<double>(*dayVolume) : static_cast<double>(q.Amount);
  if (cum < base) return r;
  TodayLine line;
  std::copy(in.Today.begin(), in.Today.end(), line.begin());
  store::TakeLiveFigures(line[last], q);
  b = store::LastIntradayBar(std::span(line).first(last + 1), in.DataDate, n, dayVolume);
  Scale(b, F);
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

namespace {

// The last minute of today's series of the security, as the loader finds it.
int TodayLast(const store::Market& m, const store::QuoteRec& row, const DataRoot* root) {
  int dayLast = -2;
  return store::TodaySeriesLast(m.Minutes, row.Slot, store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes), &m,
                                root, dayLast);
}

// Today's intraday bars no longer follow the store: a minute recorded for the
// security since they were built, a trade that moved the end of a series
// without one, or its first trade since the load.
bool TodayBarsStale(const store::Market& m, const store::QuoteRec& row, const DataRoot* root) {
  const store::BarSet& k = m.Kline;
  if (m.DayClosed != 0 || k.TodayFirstBar < 1) return false;
  if (!store::TradedToday(row)) return false;
  return k.TodayLastMinute < 0 || TodayLast(m, row, root) != k.TodayLastMinute;
}

// Today's bars built again from the store.  Begun when a bar before the last
// one changed or their count did: the view is drawn again whole.
LiveMergeResult RebuildToday(store::Market& m, std::uint8_t rightsMode, const DataRoot* root) {
  store::BarSet& k = m.Kline;
  constexpr std::size_t kKept = 64;  // more than a day's 48 five-minute bars
  std::array<BarRec, kKept> before{};
  const std::int64_t from = k.TodayFirstBar;
  const std::int64_t count = k.BarCount;
  const std::int64_t kept = std::clamp<std::int64_t>(count - from + 1, 0, static_cast<std::int64_t>(kKept));
  for (std::int64_t i = 0; i < kept; ++i) before[static_cast<std::size_t>(i)] = k.Bars[static_cast<std::size_t>(from + i)];
  store::RebuildTodayMinuteBars(k, store::CurrentSecurity(m), store::BarDayOf(m), BarMinutesOf(m.Settings.CurPeriod),
                                root);
  const float F = rightsMode != 0 && std::isfinite(k.RightsFactor) && k.RightsFactor > 0.0f ? k.RightsFactor : 1.0f;
  if (F != 1.0f)
    for (std::int64_t p = from; p <= k.BarCount; ++p) Scale(k.Bars[static_cast<std::size_t>(p)], F);
  LiveMergeResult r;
  r.Merged = true;
  r.BarCount = k.BarCount;
  r.Bar = k.Bars[static_cast<std::size_t>(std::max(k.BarCount, 0))];
  r.Live = k.Live;
  r.Begun = k.BarCount != count || count - from + 1 > static_cast<std::int64_t>(kKept);
  for (std::int64_t p = from; !r.Begun && p < k.BarCount; ++p)
    r.Begun = !(k.Bars[static_cast<std::size_t>(p)] == before[static_cast<std::size_t>(p - from)]);
  return r;
}

}  // namespace

LiveMergeResult MergeLiveBar(store::Market& m, VisibleRange& range, std::uint8_t rightsMode, const DataRoot* root) {
  const store::QuoteRec* row = m.QuoteTable.Row(m.CurIdx);
  if (row == nullptr) return {};
  m.CurQuote = *row;
  store::BarSet& k = m.Kline;
  if (k.LiveMergeHeld) return {};  // the day editor's pending edits
  const bool followed = range.LastBar == k.BarCount;
  const std::int64_t highest = static_cast<std::int64_t>(k.Bars.size()) - 1;
  if (k.BarCount < 0 || k.BarCount > highest) return {};
  const bool intraday = BarMinutesOf(m.Settings.CurPeriod) > 0;
  LiveMergeResult r;
  if (intraday && TodayBarsStale(m, *row, root)) {
    r = RebuildToday(m, rightsMode, root);
  } else {
    // Today's series as the bars were built from it, the quote going into its
    // last minute.
    TodayLine line;
    std::span<const store::MinuteRec> today;
    const std::int32_t last = k.TodayLastMinute;
    if (intraday && m.DayClosed == 0 && k.TodayFirstBar >= 1 && last >= 0 && last <= store::kChartMinutes) {
      store::RawMinuteSeries(line, m.Minutes, row->Slot, last, *row);
      today = std::span(line).first(static_cast<std::size_t>(last) + 1);
    }
    const LiveMergeInput in{m.CurQuote,      m.Settings.CurPeriod, store::IsIndexMarket(m.CurMarket),
                            rightsMode,      k.RightsFactor,       m.DataDate,
                            k.Bars[static_cast<std::size_t>(k.BarCount)],
                            k.BarCount,      highest,              k.Live,
                            today};
    r = MergeLiveBar(in);
    if (r.Merged) {
      k.Bars[static_cast<std::size_t>(r.BarCount)] = r.Bar;
      k.BarCount = r.BarCount;
      k.Live = r.Live;
    }
  }
  if (followed) range.LastBar = ClampToI16(k.BarCount);
  return r;
}

void RefreshKline(KlineWindow& w, store::Market& m, KlineCursorMarks& marks, const KlineCursorHooks* hooks,
                  const DataRoot* root) {
  KlineViewState& s = w.View;
  store::BarSet& k = w.Bars;
  const VisibleRange shown = s.VisibleRange;
  const LiveMergeResult r = MergeLiveBar(m, s.VisibleRange, w.Chart.RightsMode, root);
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
