#include "tools/demo_data/demo_intraday.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "store/trade_file.h"

namespace velmo::demo {

namespace {

std::int32_t onTick(double thousandths, std::int32_t tick) { return RoundHalfEven(thousandths / tick) * tick; }

std::int64_t wholeNumber(double v) { return static_cast<std::int64_t>(RoundHalfEvenDouble(v)); }

// Relative weight of a minute's volume: heavier after the open and before
// the close, lighter around the lunch break.
double profile(int minute) {
  const double x = (minute - 120.5) / 120.0;  // -1 at the open, +1 at the close
  return 0.6 + 1.4 * x * x;
}

float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

// A price that passed an edge of low..high, bounced back from it by as much
// as it passed it: a walk that keeps pressing on an edge then trades near it
// instead of standing still at it for hours.
double foldInto(double x, double low, double high) {
  const double span = high - low;
  if (!(span > 0)) return low;
  double y = std::fmod(x - low, 2.0 * span);
  if (y < 0) y += 2.0 * span;
  return low + (y <= span ? y : 2.0 * span - y);
}

}  // namespace

std::int16_t DemoTradeTime(int minute) {
  if (minute <= 0) return 925;
  const int t = store::MinIdxToTime(minute);
  const int m = (t / 100) * 60 + t % 100 - 1;
  return static_cast<std::int16_t>((m / 60) * 100 + m % 60);
}

DemoDay MakeDemoDay(const DemoDayFigures& f, std::int32_t tick, int trades, bool index, DemoRng& rng) {
  DemoDay day;
  tick = std::max(tick, 1);
  const double lotSize = index ? 1.0 : 100.0;
  const std::int64_t totalLots = std::max<std::int64_t>(wholeNumber(f.Volume / lotSize), 0);

  // Trade minutes: `count` distinct minutes of 1..240, each with a lot at
  // least, after an opening auction of a lot at least.
  const std::int64_t most = std::min<std::int64_t>(store::kChartMinutes, totalLots - 1);
  const int count =
      most < 1 ? 0 : static_cast<int>(std::clamp<std::int64_t>(trades, std::min<std::int64_t>(3, most), most));
  std::vector<int> at;
  at.reserve(static_cast<std::size_t>(count));
  for (int k = 1, need = count; k <= store::kChartMinutes && need > 0; ++k)
    if (static_cast<int>(rng.next() % static_cast<std::uint64_t>(store::kChartMinutes - k + 1)) < need) {
      at.push_back(k);
      --need;
    }

  // Prices at the trade minutes: straight lines with a bridge of noise
  // between the anchors Open (minute 0), High, Low and Close (the last trade).
  std::vector<std::int32_t> price(at.size(), f.Open);
  if (count >= 1) {
    struct Anchor {
      int pos;  // -1: minute 0; else an index into `at`
      std::int32_t price;
    };
    std::vector<Anchor> anchors = {{-1, f.Open}};
    const int last = count - 1;
    int hi = -1, lo = -1;
    if (last >= 1 && f.High > std::max(f.Open, f.Close)) hi = static_cast<int>(rng.between(0, last - 1));
    if (last >= 1 && f.Low < std::min(f.Open, f.Close)) {
      lo = static_cast<int>(rng.between(0, last - 1));
      if (lo == hi) lo = last >= 2 ? (lo + 1 + static_cast<int>(rng.between(0, last - 2))) % last : -1;
    }
    if (hi >= 0) anchors.push_back({hi, f.High});
    if (lo >= 0) anchors.push_back({lo, f.Low});
    anchors.push_back({last, f.Close});
    std::sort(anchors.begin() + 1, anchors.end(), [](const Anchor& a, const Anchor& b) { return a.pos < b.pos; });

    const double step = std::max(f.High - f.Low, tick) * 0.03;
    const auto minuteOf = [&](int pos) { return pos < 0 ? 0 : at[static_cast<std::size_t>(pos)]; };
    std::vector<double> walk;
    for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
      const Anchor from = anchors[a], to = anchors[a + 1];
      const double m0 = minuteOf(from.pos), m1 = minuteOf(to.pos);
      // A random walk over the segment's trades, bent to end where it began.
      walk.assign(static_cast<std::size_t>(to.pos - from.pos), 0.0);
      double w = 0, prevMinute = m0;
      for (int p = from.pos + 1; p <= to.pos; ++p) {
        const double mm = minuteOf(p);
        w += rng.normal() * step * std::sqrt(mm - prevMinute);
        prevMinute = mm;
        walk[static_cast<std::size_t>(p - from.pos - 1)] = w;
      }
      const double end = walk.empty() ? 0 : walk.back();
      for (int p = from.pos + 1; p < to.pos; ++p) {
        const double share = (minuteOf(p) - m0) / std::max(m1 - m0, 1.0);
        const double x = from.price + (to.price - from.price) * share +
                         walk[static_cast<std::size_t>(p - from.pos - 1)] - end * share;
        price[static_cast<std::size_t>(p)] = std::clamp(onTick(foldInto(x, f.Low, f.High), tick), f.Low, f.High);
      }
      price[static_cast<std::size_t>(to.pos)] = to.price;
    }
  }

  // Lots: one each, the rest shared out by weight; cumulative rounding keeps
  // the sum exact.
  std::vector<double> weight(at.size() + 1);
  weight[0] = (totalLots > 0 ? rng.uniform(0.01, 0.04) : 0.0) * (count + 1) * profile(1);
  for (std::size_t j = 0; j < at.size(); ++j)
    weight[j + 1] = profile(at[j]) * std::exp(0.5 * rng.normal());
  double total = 0;
  for (double w : weight) total += w;
  const std::int64_t spare = std::max<std::int64_t>(totalLots - count - (totalLots > 0 ? 1 : 0), 0);
  std::vector<std::int64_t> lots(weight.size(), 0);
  double cum = 0;
  std::int64_t given = 0;
  for (std::size_t j = 0; j < weight.size(); ++j) {
    cum += weight[j];
    const std::int64_t upTo = total > 0 ? wholeNumber(static_cast<double>(spare) * (cum / total)) : 0;
    lots[j] = (j == 0 ? (totalLots > 0 ? 1 : 0) : 1) + upTo - given;
    given = upTo;
  }
  if (total > 0) lots.back() += spare - given;  // cum / total ends at 1, so this is 0

  // Amounts: each trade's lots at its price, scaled to the day's amount.
  double raw = lots[0] * static_cast<double>(f.Open);
  for (std::size_t j = 0; j < at.size(); ++j) raw += static_cast<double>(lots[j + 1]) * price[j];
  const double scale = raw > 0 ? f.Amount / raw : 0.0;

  // The trades and the minute series.
  if (totalLots > 0) {
    day.Ticks.reserve(at.size() + 1);
    day.Ticks.push_back({0, f.Open, static_cast<std::int32_t>(lots[0]),
                         f.Open >= f.Reference ? store::kSideBuy : store::kSideSell});
  }
  std::int64_t cumLots = totalLots > 0 ? lots[0] : 0;
  double cumAmount = cumLots * static_cast<double>(f.Open) * scale;
  std::int32_t p = f.Open;
  std::uint8_t side = store::kSideBuy;
  std::size_t next = 0;
  for (int k = 0; k <= store::kChartMinutes; ++k) {
    if (k > 0 && next < at.size() && at[next] == k) {
      const std::int32_t np = price[next];
      side = np > p   ? store::kSideBuy
             : np < p ? store::kSideSell
                      : (rng.uniform() < 0.5 ? store::kSideBuy : store::kSideSell);
      p = np;
      const std::int64_t l = lots[next + 1];
      cumLots += l;
      cumAmount += static_cast<double>(l) * p * scale;
      day.Ticks.push_back({static_cast<std::int16_t>(k), p, static_cast<std::int32_t>(l), side});
      ++next;
    }
    store::MinuteRec& e = day.Minutes[static_cast<std::size_t>(k)];
    e.MinuteIndex = static_cast<std::int16_t>(k);
    e.Price = p;
    e.CumVolume = static_cast<float>(static_cast<double>(cumLots) * lotSize);
    e.CumAmount = static_cast<float>(cumAmount);
  }
  store::MinuteRec& close = day.Minutes.back();
  close.CumVolume = static_cast<float>(f.Volume);
  close.CumAmount = static_cast<float>(f.Amount);
  return day;
}

std::vector<store::BarRec> DemoFiveMinuteBars(const DemoDay& day, std::int32_t date, bool index) {
  std::vector<store::BarRec> out;
  out.reserve(store::kChartMinutes / 5);
  const auto volumeOf = [&](const store::MinuteRec& e) { return index ? e.CumAmount : e.CumVolume; };
  store::BarRec b;
  std::int32_t base = 0;  // the first bar holds the trades of the open, as the close of day makes it
  b.Open = b.High = b.Low = yuan(day.Minutes[0].Price);
  for (int k = 1; k <= store::kChartMinutes; ++k) {
    const store::MinuteRec& e = day.Minutes[static_cast<std::size_t>(k)];
    const float p = yuan(e.Price);
    if (k % 5 == 1 && k > 1) {
      base = RoundHalfEven(volumeOf(day.Minutes[static_cast<std::size_t>(k - 1)]));
      b = store::BarRec{};
      b.Open = b.High = b.Low = p;
    } else {
      b.High = std::max(b.High, p);
      b.Low = std::min(b.Low, p);
    }
    if (k % 5 == 0) {
      b.Date = (date % 10000) * 10000 + store::MinIdxToTime(k);
      b.Close = p;
      b.Volume = std::max(RoundHalfEven(volumeOf(e)) - base, 0);
      b.Average = index ? b.Close : (e.CumVolume > 0 ? e.CumAmount / e.CumVolume : b.Close);
      b.Reserved = 0;
      out.push_back(b);
    }
  }
  return out;
}

}  // namespace velmo::demo
