#include "store/minute_line.h"

#include <algorithm>
#include <array>
#include <span>

#include "store/market.h"
#include "store/minute_store.h"
#include "store/trade_file.h"

namespace velmo::store {

namespace {

using Flags = std::array<bool, kMinutesPerSlot + 1>;

struct Quote {
  const QuoteRec& r;
  bool isIndex() const { return r.MarketCode == MarketCode::kIndex; }
  bool inRange(std::int32_t price) const { return r.Low <= price && price <= r.High; }
};

// Which records a series shows: the chart series (the minute chart, the
// multi-stock panes) ChartMinuteRecord's at each position, the bar series the
// store's own minute.
enum class Source { Chart, Bars };

const MinuteRec* recordAt(const MinuteStore& s, int slot, int k, Source from) {
  return from == Source::Chart ? ChartMinuteRecord(s, slot, k) : RecordedMinute(s, slot, k);
}

// Whether the record of each position 0..n is there.
Flags recordedFlags(const MinuteStore& s, int slot, int n, Source from) {
  Flags fl{};
  for (int k = 0; k <= n; ++k) fl[static_cast<std::size_t>(k)] = recordAt(s, slot, k, from) != nullptr;
  return fl;
}

// The copy pass from position `from` (0 or 1): a recorded position's record
// becomes the current entry (a chart series': with the position as its
// MinuteIndex); the
// current entry is used when its price is in range, else the position before
// repeats with its MinuteIndex one higher.  For position 0 the "position
// before" is the start entry in line[0].
void copyPass(std::span<MinuteRec> line, const MinuteStore& s, int slot, const Flags& fl, int from, int n,
              const Quote& q, Source source) {
  const MinuteRec start = line[0];
  MinuteRec prev = start;
  for (int k = from; k <= n; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    if (fl[uk]) {
      prev = *recordAt(s, slot, k, source);
      if (source == Source::Chart) prev.MinuteIndex = static_cast<std::int16_t>(k);
    }
    if (q.inRange(prev.Price)) {
      line[uk] = prev;
      if (q.isIndex()) line[uk].CumVolume = line[uk].CumAmount;
    } else if (k == 0) {
      line[0] = start;
    } else {
      line[uk] = line[uk - 1];
      line[uk].MinuteIndex = static_cast<std::int16_t>(line[uk].MinuteIndex + 1);
    }
  }
}

void putLive(MinuteRec& e, const Quote& q) { TakeLiveFigures(e, q.r); }

// Spreads every closed run of unrecorded minutes from `from` to n: volume and
// amount climb in equal steps to the minute that ends the run, whose price the
// run takes.  A run that starts at minute 0 starts from nothing.  When
// `maxRise` is given it collects the largest one-minute rise from minute 1 on.
void spreadGaps(std::span<MinuteRec> line, const Flags& fl, int from, int n, float* maxRise) {
  int g = -1;
  for (int k = from; k <= n; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    if (!fl[uk] && g < 0) {
      g = k;
    } else if (fl[uk] && g >= 0) {
      const auto ug = static_cast<std::size_t>(g);
      const float steps = static_cast<float>(k - g + 1);
      const float dv = (line[uk].CumVolume - line[ug].CumVolume) / steps;
      const float da = (line[uk].CumAmount - line[ug].CumAmount) / steps;
      for (std::size_t j = ug; j < uk; ++j) {
        if (j == 0) {
          line[0].CumVolume = dv;
          line[0].CumAmount = da;
        } else {
          line[j].CumVolume = line[j - 1].CumVolume + dv;
          line[j].CumAmount = line[j - 1].CumAmount + da;
          line[j].MinuteIndex = static_cast<std::int16_t>(line[j - 1].MinuteIndex + 1);
        }
        line[j].Price = line[uk].Price;
      }
      g = -1;
    }
    if (maxRise && k >= 1) {
      const float rise = line[uk].CumVolume - line[uk - 1].CumVolume;
      if (rise > *maxRise) *maxRise = rise;
    }
  }
}

// The raw series of the pane and bar-building loaders.  `maxRise` also
// counts minute 0's own volume, which the pane draws as its first bar
// (unless minute 0 is the live minute).
void rawSeries(std::span<MinuteRec> line, const MinuteStore& s, int slot, int n, const Quote& q, Source source,
               float* maxRise) {
  const Flags fl = recordedFlags(s, slot, n, source);
  line[0] = MinuteRec{0, q.r.PrevClose, 0.0f, 0.0f};
  copyPass(line, s, slot, fl, 0, n, q, source);
  spreadGaps(line, fl, 0, n, maxRise);
  if (maxRise && n > 0 && line[0].CumVolume > *maxRise) *maxRise = line[0].CumVolume;
  putLive(line[static_cast<std::size_t>(n)], q);
}

}  // namespace

void SpreadMinuteGaps(std::span<MinuteRec> line, const MinuteFlagSet& flags, int from, int n) {
  if (n >= static_cast<int>(line.size())) n = static_cast<int>(line.size()) - 1;
  spreadGaps(line, flags, std::max(from, 0), n, nullptr);
}

namespace {

int lastMinute(const Market& m) { return TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes); }

}  // namespace

void LoadMinuteLine(Market& m, int slot, const DataRoot& root) {
  const int n = lastMinute(m);
  m.CurMinute = n;
  const QuoteRec* r = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
  if (r) {
    const Quote q{*r};
    std::span<MinuteRec> line(m.Minutes.MinuteLine);
    Flags fl = recordedFlags(m.Minutes, slot, n, Source::Chart);

    // Minute 0 is the opening auction and the first minute's trades, as the
    // tick at 09:31 recorded them; unrecorded, the open without volume.
    line[0] = MinuteRec{0, r->Open < 1 ? r->PrevClose : r->Open, 0.0f, 0.0f};
    copyPass(line, m.Minutes, slot, fl, 0, n, q, Source::Chart);

    // The last minute is live and counts as recorded.
    const auto un = static_cast<std::size_t>(n);
    putLive(line[un], q);
    fl[un] = true;

    // Every unrecorded minute repeats the last recorded one before it.
    MinuteRec prev = line[0];
    for (std::size_t k = 1; k <= un; ++k) {
      if (fl[k]) prev = line[k];
      else line[k] = prev;
    }

    // A cumulative volume never falls: remove a spike before the fall, or the
    // falling minute itself (after minute 0, which has none before it to
    // tell a spike by, always the falling minute).
    for (std::size_t k = 1; k <= un; ++k) {
      if (line[k].CumVolume < line[k - 1].CumVolume) {
        const bool spike = k >= 2 && line[k - 1].CumVolume > 100.0f * line[k - 2].CumVolume &&
                           line[k].CumVolume > line[k - 2].CumVolume;
        if (spike) line[k - 1] = line[k - 2];
        else line[k] = line[k - 1];
      }
    }

    spreadGaps(line, fl, 1, n, nullptr);
  }
  LoadTradeDetail(m, 1, root);
}

void LoadPaneMinuteLine(Market& m, int pane) {
  if (pane < 0 || pane >= kPaneSlots) return;
  PaneState& p = m.Panes;
  const auto up = static_cast<std::size_t>(pane);
  const int n = lastMinute(m);
  p.PaneLength[up] = n;
  p.PaneMinuteLine.fill(MinuteRec{});
  const int row = p.PaneQuoteIdx[up];
  const QuoteRec* r = row >= 1 ? m.QuoteTable.Row(row) : nullptr;
  if (!r) return;
  float maxRise = 1.0f;
  rawSeries(p.PaneMinuteLine, m.Minutes, p.PaneSlot[up], n, Quote{*r}, Source::Chart, &maxRise);
  p.PaneHigh[up] = static_cast<float>(r->High);
  p.PaneLow[up] = static_cast<float>(r->Low);
  p.PaneMaxVolume[up] = maxRise;
}

void LoadMinuteSeries(Market& m, int slot) {
  const int n = lastMinute(m);
  m.CurMinute = n;
  const QuoteRec* r = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
  if (!r) return;
  RawMinuteSeries(m.Minutes.MinuteLine, m.Minutes, slot, n, *r);
}

const MinuteRec* ChartMinuteRecord(const MinuteStore& s, int slot, int position) {
  if (position < 0 || position >= kChartMinutes) return nullptr;
  return RecordedMinute(s, slot, position + 1);
}

void TakeLiveFigures(MinuteRec& e, const QuoteRec& r) {
  e.Price = r.Last;
  e.CumAmount = r.Amount;
  e.CumVolume = r.MarketCode == MarketCode::kIndex ? r.Amount : static_cast<float>(r.Volume);
}

void RawMinuteSeries(std::span<MinuteRec> line, const MinuteStore& s, int slot, int n, const QuoteRec& r) {
  rawSeries(line, s, slot, n, Quote{r}, Source::Bars, nullptr);
}

}  // namespace velmo::store
