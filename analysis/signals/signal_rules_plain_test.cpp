// The rules as they read, bar by bar with direct sums, against the fast
// forms over random series: the fast forms sum windows side by side and
// divide in lanes, which must give every mark the plain form gives.  The
// lengths vary so that chunks end on every remainder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/signals/signal_rules.h"

namespace velmo::analysis {
namespace signal_rules_plain_test {
namespace {

using store::BarRec;

// Only for values that must be formed in double first and then rounded; the plain float sums never
// pass through it.
float Single(double v) { return static_cast<float>(v); }

// Adds in float from the oldest bar on, because float addition depends on order and the marks must
// agree exactly. Needs i >= len, so that the window starts at bar 1 or later.
template <typename Field>
float Mean(const std::vector<BarRec>& bar, int len, int i, Field field) {
  float sum = 0.0f;
  for (int j = i - len + 1; j <= i; ++j) sum += field(bar[static_cast<std::size_t>(j)]);
  return sum / static_cast<float>(len);
}
float CloseOf(const BarRec& b) { return b.Close; }
float HighOf(const BarRec& b) { return b.High; }
float PriceOf(const BarRec& b) { return BarPrice(b); }

float MeanVolume(const std::vector<BarRec>& bar, int from, int to) {
  std::int64_t sum = 0;
  for (int j = from; j <= to; ++j) sum += bar[static_cast<std::size_t>(j)].Volume;
  return Single(static_cast<double>(sum) / (to - from + 1));
}
// Compares in double, which holds every 32-bit volume exactly; as a float, 16,777,217 would become
// 16,777,216.
bool VolumeBelow(std::int32_t volume, float f) { return static_cast<double>(volume) < static_cast<double>(f); }
bool RemovedByT(std::int32_t t) { return (t > 0 && t < 40) || t < -38; }

// Holds a reference and a span to the caller's bars, so they must outlive it. Gap bars, bias, bar
// price, spacing, Mean69 and the swing step come from the header; the windows and conditions are
// written out here.
struct Plain {
  const std::vector<BarRec>& bar;
  SignalBars b;
  int n;
  const BarRec& At(int i) const { return bar[static_cast<std::size_t>(i)]; }

  void A(std::vector<std::uint8_t>& s) const {
    std::fill(s.begin(), s.end(), 0);
    int gap = 0;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    for (int i = 1; i <= n; ++i) {
      if (IsGapBar(b, i)) gap = i;
      // With no gap yet, gap is 0 and bars 1 to 25 are skipped too. Skipped bars do not shift the
      // bias history, so after a gap the values from before it are still compared.
      if (i - gap <= 25 || i < 20) continue;
      b3 = b2, b2 = b1, b1 = b0, b0 = Bias20(b, i);
      // Three falling negative values, then a rise: -8, -12, -14, -10 passes the bias tests. The
      // starting 0 in b3 fails b3 < 0, so four biases are needed and bar 29 is the earliest mark.
      if (b0 > b1 && b1 < b2 && b2 < b3 && b3 < 0 && b2 < -11 && At(i).Close > At(i - 2).Close &&
          At(i).Close > At(i - 1).Close)
        s[static_cast<std::size_t>(i)] = 1;
    }
  }
  void Risk(std::vector<std::uint8_t>& s) const {
    std::fill(s.begin(), s.end(), 0);
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    for (int i = 20; i <= n; ++i) {
      b3 = b2, b2 = b1, b1 = b0, b0 = Bias20(b, i);
      // The mirror of rule A, but the threshold is on the peak b1 and not on b2: 5, 9, 12, 10 is
      // flagged. Gap bars play no part here.
      if (b0 < b1 && b1 > b2 && b2 > b3 && b3 > 0 && b1 > 11) s[static_cast<std::size_t>(i)] = 1;
    }
  }
  void B(std::vector<std::uint8_t>& s) const {
    // A base of 0 or below gives 0, which can never pass the -20 test. A fall from 50 to 39 gives
    // -22 and passes.
    auto change15 = [&](int i) {
      const float base = At(i - 15).Close;
      return base > 0 ? 100.0f * (At(i).Close - base) / base : 0.0f;
    };
    int gap = 0;
    for (int i = 2; i <= n; ++i) {
      if (IsGapBar(b, i)) gap = i;
      // Unlike in rule A, gap 0 means no gap so far and holds nothing back. A gap at bar 20 holds
      // back bars 20 to 50.
      if ((gap != 0 && i - gap <= 30) || i <= 18) continue;
      if (!(change15(i) < -20 || change15(i - 1) < -20 || change15(i - 2) < -20)) continue;
      const int from = std::max(1, i - 29);
      // The search starts from the first bar's close when its low is not positive, and the loop
      // passes over such lows, so a missing low cannot become the window's minimum.
      float low = At(from).Low > 0 ? At(from).Low : At(from).Close;
      for (int j = from; j <= i; ++j)
        if (At(j).Low > 0 && At(j).Low < low) low = At(j).Low;
      // Exact equality works because low is a copy of a bar's own value, not a computed one.
      const bool atLow = low == At(i).Low || low == At(i - 1).Low || low == At(i - 2).Low || low == At(i - 3).Low;
      if (atLow && At(i).Close > At(i - 1).High && Single(static_cast<double>(At(i).Close) * 1.3) > At(i - 5).High &&
          !DroppedBySpacing(s, i))
        s[static_cast<std::size_t>(i)] = 1;
    }
  }
  bool CrossesC(int i) const {
    // Steps a mean back one bar by swapping the newest close for the one that left the window:
    // mean 10 over 5, closes 8 and 13, gives (50 + 8 - 13) / 5 = 9. A direct sum could round
    // differently and change a comparison.
    auto back = [&](float mean, int len, int at) { return (mean * len + At(at - len).Close - At(at).Close) / len; };
    const float ma5 = Mean(bar, 5, i, CloseOf), ma13 = Mean(bar, 13, i, CloseOf), ma21 = Mean(bar, 21, i, CloseOf);
    const float ma34 = i > 33 ? Mean(bar, 34, i, CloseOf) : 0.0f;
    const float p5 = back(ma5, 5, i), p13 = back(ma13, 13, i), p21 = back(ma21, 21, i);
    // Until enough bars exist the earlier 34-bar means stay 0, so with positive closes no pair
    // with ma34 can count as crossed before bar 36.
    const float p34 = i > 35 ? back(ma34, 34, i) : 0.0f;
    const float q5 = back(p5, 5, i - 1), q13 = back(p13, 13, i - 1), q21 = back(p21, 21, i - 1);
    const float q34 = i > 36 ? back(p34, 34, i - 1) : 0.0f;
    int crossings = 0;
    if (ma5 > ma13 && p5 < p13) ++crossings;
    // This pair and the next three accept a crossing within the last two bars; the first pair must
    // cross at this very bar.
    if (ma5 > ma21 && (p5 < p21 || q5 < q21)) ++crossings;
    if (ma5 > ma34 && (p5 < p34 || q5 < q34)) ++crossings;
    if (ma13 > ma34 && (p13 < p34 || q13 < q34)) ++crossings;
    if (ma21 > ma34 && (p21 < p34 || q21 < q34)) ++crossings;
    return crossings >= 2 && ma5 > p5 && p5 > q5;
  }
  void C(std::vector<std::uint8_t>& s) const {
    Mean69 m69;
    double v21 = 0;
    bool rising = false;
    for (int i = 2; i <= n; ++i) {
      m69.Update(b, i);
      if (i == 21) {
        std::int64_t sum = 0;
        for (int j = 1; j <= 21; ++j) sum += At(j).Volume;
        v21 = static_cast<double>(sum) / 21.0;
      } else if (i > 21) {
        // The volume difference is taken in 64 bits. The mean is carried on in double from bar to
        // bar, so its rounding carries over too; an unchanged mean counts as rising.
        const double next = v21 + static_cast<double>(std::int64_t{At(i).Volume} - At(i - 21).Volume) / 21.0;
        rising = next >= v21;
        v21 = next;
      }
      if (i <= 25 || !(MeanVolume(bar, i - 4, i) > v21) || !rising || !(At(i).Close > 0)) continue;
      if (!CrossesC(i)) continue;
      bool kept = true;
      // Up to bar 28 the loop does not run and kept stays true.
      for (int j = i - 28; i > 28 && j <= i - 1; ++j)
        if (!(At(j).High + At(j).Close <= 2.0f * At(i).High && At(j).Close <= At(i).High)) kept = false;
      const double previous = At(i - 1).Volume;
      // Volumes 1000, 9000, 2000 are a collapse: 2000 is below 2250 and 1000 is below 1125.
      const bool collapse = VolumeBelow(At(i).Volume, Single(previous * 0.25)) &&
                            VolumeBelow(At(i - 2).Volume, Single(previous / 8.0));
      if (kept && !RemovedByT(m69.T) && !collapse && !DroppedBySpacing(s, i)) s[static_cast<std::size_t>(i)] = 2;
    }
  }
  void D(std::vector<std::uint8_t>& s) const {
    Mean69 m69;
    float v21 = 0, swing = 0;
    std::vector<float> si(static_cast<std::size_t>(n) + 1, 0.0f);
    auto p2 = [&](int i) { return (BarPrice(At(i - 1)) + BarPrice(At(i))) / 2.0f; };
    for (int i = 2; i <= n; ++i) {
      // The swing sum, Mean69 and v21 depend on their previous values, so they must advance at
      // every bar, before any continue.
      swing = SwingIndexStep(b, i, swing);
      si[static_cast<std::size_t>(i)] = swing;
      m69.Update(b, i);
      if (i == 21)
        v21 = MeanVolume(bar, 1, 21);
      else if (i > 21)
        v21 = v21 + Single(static_cast<double>(std::int64_t{At(i).Volume} - At(i - 21).Volume) / 21.0);
      if (i <= 25 || !(MeanVolume(bar, i - 4, i) > v21)) continue;
      const float now = p2(i);
      if (!(now > Mean(bar, 13, i, PriceOf) && now > Mean(bar, 21, i, PriceOf) && now > Mean(bar, 15, i, HighOf)))
        continue;
      // The two flags may be met at different bars, one at i-1 and the other at i-2, but each bar
      // must lie below both price means at once.
      bool belowMeans = false, belowHighs = false;
      for (int k = 1; k <= 2; ++k) {
        const float back = p2(i - k);
        belowMeans = belowMeans || (back < Mean(bar, 13, i - k, PriceOf) && back < Mean(bar, 21, i - k, PriceOf));
        belowHighs = belowHighs || back < Mean(bar, 15, i - k, HighOf);
      }
      if (!belowMeans || !belowHighs || RemovedByT(m69.T)) continue;
      if (VolumeBelow(At(i).Volume, Single(At(i - 1).Volume * 0.25)) &&
          std::int64_t{At(i - 1).Volume} > 8 * std::int64_t{At(i - 2).Volume})
        continue;
      float sum = 0;
      for (int j = i - 24; j <= i; ++j) sum += si[static_cast<std::size_t>(j)];
      // Written as a negated >= so that a swing index that is not a number also drops the mark.
      if (!(si[static_cast<std::size_t>(i)] >= sum / 25.0f)) continue;
      if (!DroppedBySpacing(s, i)) s[static_cast<std::size_t>(i)] = 2;
    }
  }
};

// A walk with falls, flat bars, spikes, volume bursts and collapses, and
// bars without an average price.
std::vector<BarRec> RandomBars(int n, std::uint32_t seed, float swing, float burst) {
  std::vector<BarRec> bars(static_cast<std::size_t>(n) + 11);
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  float price = 20;
  for (int i = 1; i <= n; ++i) {
    float close = price * (1 + (next() - 0.5f) * swing);
    // A fall to 0.85 of the price makes a gap bar: from 20 to 17, and 20 / 1.12 is about 17.86.
    if (next() < 0.01f) close = price * 0.85f;
    if (next() < 0.01f) close = price;
    BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Open = price;
    b.Close = close;
    b.High = std::max(price, close) * (1 + next() * 0.02f);
    b.Low = std::min(price, close) * (1 - next() * 0.02f);
    // An average of 0 lies below the low, which sends BarPrice to its four-price mean.
    b.Average = next() < 0.05f ? 0 : (b.High + b.Low) / 2;
    b.Volume = static_cast<std::int32_t>(200000 + next() * 800000 * (next() < burst ? 6 : 1));
    if (next() < 0.02f) b.Volume = 1000;
    price = close;
  }
  return bars;
}

TEST(SignalRules, TheFastFormsMarkWhatThePlainFormsMarkOverRandomSeries) {
  int marks[5] = {};
  for (int k = 0; k < 160; ++k) {
    const int n = 30 + (k * 37) % 1400;
    const std::vector<BarRec> bars = RandomBars(n, 1000u + static_cast<std::uint32_t>(k), 0.02f + (k % 7) * 0.02f,
                                                0.05f + (k % 3) * 0.1f);
    const Plain plain{bars, SignalBars{bars, n}, n};
    using Fast = void (*)(const SignalBars&, std::span<std::uint8_t>);
    using Slow = void (Plain::*)(std::vector<std::uint8_t>&) const;
    const std::pair<Fast, Slow> rules[] = {{CalcBottomSignalA, &Plain::A}, {CalcBottomSignalB, &Plain::B},
                                           {CalcBottomSignalC, &Plain::C}, {CalcBottomSignalD, &Plain::D},
                                           {CalcRiskWarning, &Plain::Risk}};
    for (int r = 0; r < 5; ++r) {
      // Fresh arrays for each rule, so B, C and D space only against their own marks. The elements
      // past bar n are compared too, which shows a write beyond the bars.
      std::vector<std::uint8_t> fast(static_cast<std::size_t>(n) + 11, 0), slow = fast;
      rules[r].first(plain.b, fast);
      (plain.*rules[r].second)(slow);
      ASSERT_EQ(fast, slow) << "rule " << r << ", series " << k << " of " << n << " bars";
      marks[r] += static_cast<int>(std::count_if(fast.begin(), fast.end(), [](std::uint8_t v) { return v != 0; }));
    }
  }
  // The series are such that every rule marks often enough to be compared.
  for (int r = 0; r < 5; ++r) EXPECT_GT(marks[r], 50) << "rule " << r;
}

// The five in one run against the rules run one by one (A..D over one
// array, the risk warning over its own), mark for mark; arrays shorter than
// the bars keep each run to the bars they have room for, and an empty array
// runs none of its rules.
TEST(SignalRules, TheFiveInOneRunMarkWhatTheRulesOneByOneMark) {
  int marks[3] = {}, warnings = 0;
  for (int k = 0; k < 200; ++k) {
    const int n = 1 + (k * 53) % 2600;
    const std::vector<BarRec> bars = RandomBars(n, 5000u + static_cast<std::uint32_t>(k), 0.02f + (k % 7) * 0.02f,
                                                0.05f + (k % 3) * 0.1f);
    const SignalBars b{bars, n};
    // Room for all the bars, for fewer, and for none.
    const std::size_t rooms[] = {static_cast<std::size_t>(n) + 11, static_cast<std::size_t>(n) * 2 / 3 + 1, 0};
    // Nine successive series pair every bottom size with every risk size.
    const std::size_t bottomRoom = rooms[k % 3], riskRoom = rooms[(k / 3) % 3];
    // The fill of 7 is no valid mark, so an element left uncleared in only one of the two runs
    // fails the comparison.
    std::vector<std::uint8_t> bottom(bottomRoom, 7), risk(riskRoom, 7), oneBottom(bottomRoom, 7), oneRisk(riskRoom, 7);
    CalcBottomSignalA(b, bottom);
    CalcBottomSignalB(b, bottom);
    CalcBottomSignalC(b, bottom);
    CalcBottomSignalD(b, bottom);
    CalcRiskWarning(b, risk);
    CalcSignalRules(b, oneBottom, oneRisk);
    ASSERT_EQ(oneBottom, bottom) << "series " << k << " of " << n << " bars";
    ASSERT_EQ(oneRisk, risk) << "series " << k << " of " << n << " bars";
    // The mark itself is the index, which relies on rule A having cleared every 7.
    for (const std::uint8_t v : bottom) ++marks[v];
    for (const std::uint8_t v : risk) warnings += v;
  }
  // Marks of both kinds and warnings, often enough to be compared.
  EXPECT_GT(marks[1], 100);
  EXPECT_GT(marks[2], 100);
  EXPECT_GT(warnings, 100);
}

}  // namespace
}  // namespace signal_rules_plain_test
}  // namespace velmo::analysis
