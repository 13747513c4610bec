#include "tools/demo_data/demo_history.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/rounding.h"
#include "store/bars.h"

namespace velmo::demo {

namespace MC = store::MarketCode;

namespace {

bool isFund(const store::QuoteRec& q) {
  return (q.MarketCode == MC::kShA && q.Code >= 500000 && q.Code < 600000) ||
         (q.MarketCode == MC::kSzA && q.Code >= 180000 && q.Code < 190000);
}

struct Walk {
  double Sigma;        // daily standard deviation of the log close
  double Trend;        // yearly standard deviation of the level's drift (log)
  double LateListing;  // chance of a listing during the period
};

Walk walkOf(const store::QuoteRec& q) {
  if (q.MarketCode == MC::kIndex) return {0.012, 0.12, 0};
  if (isFund(q)) return {0.012, 0.08, 0};
  switch (q.MarketCode) {
    case MC::kShOther:
    case MC::kSzOther: return {0.004, 0.02, 0};
    case MC::kGrowth: return {0.03, 0.25, 0.35};
    case MC::kShB:
    case MC::kSzB: return {0.02, 0.15, 0.05};
    default: return {0.022, 0.2, 0.12};
  }
}

std::int32_t onTick(double thousandths, std::int32_t tick) { return RoundHalfEven(thousandths / tick) * tick; }
std::int64_t wholeNumber(double v) { return static_cast<std::int64_t>(RoundHalfEvenDouble(v)); }
float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

// The store's ex-rights rule between bars a (older) and b.
bool rightsGap(const store::BarRec& a, const store::BarRec& b) {
  return a.Close > 0 && b.Close > 0 && a.Close * 0.899f > b.Close && b.High < a.Low;
}

constexpr double kLimit = 0.095;  // largest daily move drawn, below the 10 % limit
constexpr double kFactors[] = {1.3, 1.5, 2.0};  // 10 for 3, 5 or 10 bonus shares

}  // namespace

std::int32_t DemoPriceTick(const store::QuoteRec& q) {
  if (q.MarketCode == MC::kIndex || q.MarketCode == MC::kShB || isFund(q)) return 1;
  return 10;
}

bool DemoIsShare(const store::QuoteRec& q) {
  switch (q.MarketCode) {
    case MC::kShA:
    case MC::kSzA: return !isFund(q);
    case MC::kShB:
    case MC::kSzB:
    case MC::kGrowth: return true;
    default: return false;
  }
}

std::vector<std::int32_t> DemoTradingDays(std::int32_t dataDate, int years) {
  std::vector<std::int32_t> days;
  if (years >= 1) {
    std::int32_t md = dataDate % 10000;
    if (md == 229) md = 228;
    const std::int64_t from = DaysFromDate((dataDate / 10000 - years) * 10000 + md);
    const std::int64_t to = DaysFromDate(dataDate);
    days.reserve(static_cast<std::size_t>((to - from) * 5 / 7 + 2));
    for (std::int64_t d = from + 1; d < to; ++d) {
      const std::int32_t date = DateFromDays(d);
      const int wd = WeekdayOf(date);  // 1 Sunday .. 7 Saturday
      if (wd != 1 && wd != 7) days.push_back(date);
    }
  }
  days.push_back(dataDate);
  return days;
}

DemoDayFigures DemoTodayFigures(const store::QuoteRec& q, std::int32_t date) {
  const auto price = [&](std::int32_t v) { return v < 1 ? q.PrevClose : v; };
  return {date, q.PrevClose, price(q.Open), price(q.High), price(q.Low), price(q.Last),
          static_cast<double>(q.Volume), static_cast<double>(q.Amount)};
}

int DemoTradeCount(const store::QuoteRec& q) {
  if (q.MarketCode == MC::kIndex) return store::kChartMinutes;
  return std::clamp<int>(q.TickCount, 3, store::kChartMinutes);
}

int DemoTradeCount(const DemoDayFigures& f, bool index) {
  if (index) return store::kChartMinutes;
  return static_cast<int>(std::clamp<std::int64_t>(wholeNumber(f.Volume / 100.0 / 20.0), 3, store::kChartMinutes));
}

DemoHistory MakeDemoHistory(const store::QuoteRec& q, std::span<const std::int32_t> allDays, DemoRng& rng) {
  DemoHistory h;
  if (allDays.empty()) return h;
  const Walk w = walkOf(q);
  const bool index = q.MarketCode == MC::kIndex;
  const std::int32_t tick = DemoPriceTick(q);

  std::span<const std::int32_t> days = allDays;
  if (w.LateListing > 0 && days.size() > 60 && rng.uniform() < w.LateListing)
    days = days.subspan(static_cast<std::size_t>(rng.between(1, static_cast<std::int64_t>(days.size()) - 40)));
  const std::size_t n = days.size();

  // Bonus issues: the factor of the gap between day i - 1 and day i.
  std::vector<double> factor(n, 1.0);
  if (DemoIsShare(q) && n >= 60) {
    const double u = rng.uniform();
    const int gaps = u < 0.05 ? 2 : u < 0.35 ? 1 : 0;
    for (int g = 0; g < gaps; ++g) {
      const auto at = static_cast<std::size_t>(rng.between(10, static_cast<std::int64_t>(n) - 10));
      bool nearOther = false;
      for (std::size_t j = (at > 20 ? at - 20 : 0); j < std::min(n, at + 21); ++j)
        nearOther = nearOther || factor[j] > 1;
      if (!nearOther) factor[at] = kFactors[rng.between(0, 2)];
    }
  }

  // Closes backwards.  Day n - 1 is the quote's; its reference is the
  // previous close, which is day n - 2's close.
  std::vector<std::int32_t> close(n);
  std::vector<double> reference(n);
  close[n - 1] = q.Last >= 1 ? q.Last : q.PrevClose;
  reference[n - 1] = q.PrevClose;
  if (n >= 2) close[n - 2] = q.PrevClose;
  const double drift = std::clamp(rng.normal(), -1.5, 1.5) * w.Trend / 250.0;  // of the level, per day
  double level = std::log(std::max(q.PrevClose, 1));
  for (std::size_t i = n - 1; i-- > 0;) {
    level -= drift;
    const double off = std::log(static_cast<double>(close[i])) - level;
    const double r = std::clamp(w.Sigma * rng.normal() + 0.02 * off, -kLimit, kLimit);
    reference[i] = close[i] * std::exp(-r);
    if (i >= 1) {
      close[i - 1] = std::max(onTick(reference[i] * factor[i], tick), 10 * tick);
      reference[i] = close[i - 1] / factor[i];
      level += std::log(factor[i]);
    }
  }

  // Older volumes count fewer shares: before each bonus issue, by its factor.
  std::vector<double> shares(n, 1.0);
  for (std::size_t i = n - 1; i-- > 0;) shares[i] = shares[i + 1] / factor[i + 1];

  const double lotSize = index ? 1.0 : 100.0;
  const double baseLots = std::max(q.Volume / lotSize, 10.0);
  h.Figures.resize(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::int32_t c = close[i];
    const double ref = reference[i];
    const std::int32_t o = onTick(ref * (1.0 + std::clamp(0.006 * rng.normal(), -0.03, 0.03)), tick);
    const std::int32_t top = std::max(o, c), bottom = std::min(o, c);
    const std::int32_t hi = std::clamp(onTick(top * (1.0 + rng.uniform(0.0, 0.02)), tick), top,
                                       std::max(top, onTick(ref * (1.0 + kLimit), tick)));
    const std::int32_t lo = std::max(std::clamp(onTick(bottom * (1.0 - rng.uniform(0.0, 0.02)), tick),
                                                std::min(bottom, onTick(ref * (1.0 - kLimit), tick)), bottom),
                                     tick);
    const double move = std::abs(std::log(c / ref));
    const double lots = std::max<double>(
        10, static_cast<double>(wholeNumber(baseLots * std::exp(0.35 * rng.normal()) * (1.0 + 5.0 * move) / 1.075 *
                                            shares[i])));
    h.Figures[i] = {days[i], RoundHalfEven(ref), o, hi, lo, c, lots * lotSize, 0.0};
  }
  h.Figures[n - 1] = DemoTodayFigures(q, days[n - 1]);

  // The quote's volume ratios were taken from the day file at the open of
  // the day: the day before holds YestVolume, the five days before the quote's
  // average AvgVolume5 (their sum shared out by the drawn volumes).
  if (!index && n >= 6 && q.YestVolume > 0 && q.AvgVolume5 > 0) {
    const std::int64_t rest = (5LL * q.AvgVolume5 - q.YestVolume) / 100;  // lots of the four days before
    if (rest >= 4) {
      double drawn = 0;
      for (std::size_t i = n - 6; i < n - 2; ++i) drawn += h.Figures[i].Volume;
      std::int64_t given = 0;
      double cum = 0;
      for (std::size_t i = n - 6; i < n - 2; ++i) {
        cum += h.Figures[i].Volume;
        const std::int64_t upTo = i + 3 == n ? rest - 4 : wholeNumber(static_cast<double>(rest - 4) * (cum / drawn));
        h.Figures[i].Volume = static_cast<double>(1 + upTo - given) * 100.0;
        given = upTo;
      }
      h.Figures[n - 2].Volume = q.YestVolume;
    }
  }

  // A bonus day lies wholly below the day before; where the wicks would
  // touch, the bonus day gets no upper wick and the day before no lower one.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    DemoDayFigures& a = h.Figures[i - 1];
    DemoDayFigures& b = h.Figures[i];
    if (factor[i] > 1 && b.High >= a.Low) {
      b.High = std::max(b.Open, b.Close);
      a.Low = std::min(a.Open, a.Close);
    }
  }

  h.Days.resize(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    DemoDayFigures& f = h.Figures[i];
    store::BarRec& b = h.Days[i];
    b.Date = f.Date;
    b.Open = yuan(f.Open);
    b.High = yuan(f.High);
    b.Low = yuan(f.Low);
    b.Close = yuan(f.Close);
    if (index) {
      f.Amount = static_cast<double>(q.Amount) * (f.Volume / baseLots) * (static_cast<double>(f.Close) / close[n - 1]);
      b.Volume = RoundHalfEven(f.Amount / 100.0);
      b.Average = b.Close;
    } else {
      f.Amount = f.Volume * (static_cast<double>(f.Open) + f.High + f.Low + f.Close) / 4000.0;
      b.Volume = RoundHalfEven(f.Volume);
      b.Average = static_cast<float>(f.Amount / f.Volume);
    }
  }
  h.Days[n - 1] = store::LiveDayBar(q, days[n - 1], index, true);
  for (std::size_t i = 1; i < n; ++i) h.Gaps += rightsGap(h.Days[i - 1], h.Days[i]) ? 1 : 0;
  return h;
}

}  // namespace velmo::demo
