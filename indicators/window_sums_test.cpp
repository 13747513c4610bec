// The window sums worked out many windows side by side give the very bits of
// each window summed on its own from 0, oldest bar first: the column sums
// over random columns and lengths, and every float BOLL, BIAS and DMA store
// (and the momentum values, volume balances, SAR steps and the MACD and DMI
// chains beside them) over random walks, random periods and random ranges
// (reaching before bar 1 and past the last bar), against the formulas written
// out bar by bar; and the divide by a whole number that DMI takes as a
// multiply, against the division.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "indicators/calc_boll.h"
#include "indicators/calc_columns.h"
#include "indicators/calc_dmi.h"
#include "indicators/calc_macd.h"
#include "indicators/calc_momentum.h"
#include "indicators/calc_range_lines.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_test_fixture.h"
#include "indicators/vector_width.h"

namespace velmo::indicators {
namespace window_sums_test {
namespace {

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Each vector width this machine runs, the baseline first: a test runs its
// cases once at each (the calculators use the width for the rest of the
// test's process, which is the test's own).
std::vector<VectorWidth> Widths() {
  std::vector<VectorWidth> w{VectorWidth::Baseline};
  if (MachineVectorWidth() != VectorWidth::Baseline) w.push_back(MachineVectorWidth());
  return w;
}

// Closes as a market gives them (a random walk on a 0.01 tick), with a few
// awkward values among them: zeros, a negative close and large jumps, so
// that rounding differs between summing orders.
std::vector<Bar> Walk(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> change(0.0, 0.03);
  std::vector<Bar> v;
  double c = 20.0;
  for (int i = 0; i < n; ++i) {
    c = std::clamp(c * (1.0 + change(rng)), 0.5, 5000.0);
    float close = static_cast<float>(std::round(c * 100.0) / 100.0);
    const unsigned odd = rng() % 61;
    if (odd == 0) close = 0.0f;
    if (odd == 1) close = -close;
    if (odd == 2) close *= 1000.0f;
    v.push_back({close, close + 0.1f, close - 0.1f, close, close, 1000 + static_cast<std::int32_t>(rng() % 9000)});
  }
  return v;
}

// The sum of the closes of bars from..to, from 0 in bar order (zero bars
// outside the series).
float PlainSum(const BarSeries& s, int from, int to) {
  float t = 0;
  for (int k = from; k <= to; ++k) t += s.Bar(k).Close;
  return t;
}

// A random range of bars around a series of `count` bars.
struct Range {
  int First, Last;
};
Range RandomRange(std::mt19937& rng, int count) {
  const int first = 1 + static_cast<int>(rng() % static_cast<unsigned>(count / 2));
  const int last = std::min(count + 20, first + 1 + static_cast<int>(rng() % static_cast<unsigned>(count)));
  return {first, last};
}

TEST(WindowSums, GiveTheBitsOfEachWindowSummedOnItsOwn) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  std::vector<float> col(3000);
  for (float& x : col) x = value(rng) * (rng() % 7 == 0 ? 1e-4f : 1.0f);
  std::vector<float> out(col.size());
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 300);
    const int at = static_cast<int>(rng() % 40);
    const int count = static_cast<int>(rng() % static_cast<unsigned>(col.size() - static_cast<std::size_t>(n + at)));
    SCOPED_TRACE(testing::Message() << "n " << n << " at " << at << " count " << count);
    WindowSums(col.data() + at, count, n, out.data());
    for (int j = 0; j < count; ++j) {
      float t = 0;
      for (int k = 0; k < n; ++k) t += col[static_cast<std::size_t>(at + j + k)];
      ASSERT_EQ(Bits(out[static_cast<std::size_t>(j)]), Bits(t)) << j;
    }
  }
}

TEST(WindowSums, BollStoresTheBandsOfItsWindowsSummedOneByOne) {
  for (const VectorWidth width : Widths()) {
  UseVectorWidth(width);
  SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width));
  std::mt19937 rng(17);
  for (int trial = 0; trial < 24; ++trial) {
    Fixture f(Walk(900 + static_cast<int>(rng() % 300), static_cast<unsigned>(trial)));
    const BarSeries s = f.Series();
    const int n = 2 + static_cast<int>(rng() % 70);
    const Range r = RandomRange(rng, f.Last());
    SCOPED_TRACE(testing::Message() << "n " << n << " bars " << r.First << ".." << r.Last);
    f.Params(kBollId, {static_cast<std::int16_t>(n), -1, -1, -1});
    f.Rule(CalcBOLL, r.First, r.Last);
    const float fn = static_cast<float>(n);
    for (int i = r.First; i <= r.Last; ++i) {
      const int p = i - r.First + 1;
      float lo = 0, mid = 0, hi = 0;
      if (i > n) {
        const float mean = PlainSum(s, i - n + 1, i) / fn;
        float sq = 0;
        for (int k = i - n + 1; k <= i; ++k) {
          const float d = s.Bar(k).Close - mean;
          sq += d * d;
        }
        const float w = 2.5f * std::sqrt(sq / fn);
        lo = mean - w;
        mid = mean;
        hi = mean + w;
      }
      ASSERT_EQ(Bits(f.Get(1, p)), Bits(lo)) << i;
      ASSERT_EQ(Bits(f.Get(2, p)), Bits(mid)) << i;
      ASSERT_EQ(Bits(f.Get(3, p)), Bits(hi)) << i;
      ASSERT_EQ(Bits(f.Get(4, p)), 0u) << i;
    }
  }
  }
}

TEST(WindowSums, BiasStoresTheRatiosOfItsWindowsSummedOneByOne) {
  for (const VectorWidth width : Widths()) {
  UseVectorWidth(width);
  SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width));
  std::mt19937 rng(29);
  for (int trial = 0; trial < 24; ++trial) {
    Fixture f(Walk(900 + static_cast<int>(rng() % 300), 100u + static_cast<unsigned>(trial)));
    const BarSeries s = f.Series();
    const int n = 2 + static_cast<int>(rng() % 70);
    const Range r = RandomRange(rng, f.Last());
    SCOPED_TRACE(testing::Message() << "n " << n << " bars " << r.First << ".." << r.Last);
    f.Params(kBiasId, {static_cast<std::int16_t>(n), -1, -1, -1});
    // Values another calculator left in the scratch lines: BIAS stores or
    // clears every place of all four.
    const int positions = r.Last - r.First + 1;
    f.scratch.EnsurePositions(positions);
    for (int line = 1; line <= 4; ++line) {
      for (int p = 1; p <= positions; ++p) f.scratch.Set(line, 0, p, 7.0f);
    }
    f.Rule(CalcBIAS, r.First, r.Last);
    const float fn = static_cast<float>(n);
    for (int i = r.First; i <= r.Last; ++i) {
      const int p = i - r.First + 1;
      float v1 = 0, v2 = 0;
      if (i >= n) {
        const float a = PlainSum(s, i - n + 1, i) / fn, b = PlainSum(s, i - 2, i) / 3.0f;
        v1 = a != 0 ? (b - a) * 100.0f / a : 0.0f;
        v2 = a != 0 ? (s.Bar(i).Close - a) * 100.0f / a : 0.0f;
      }
      ASSERT_EQ(Bits(f.Get(1, p)), Bits(v1)) << i;
      ASSERT_EQ(Bits(f.Get(2, p)), Bits(v2)) << i;
      ASSERT_EQ(Bits(f.Get(3, p)), 0u) << i;
      ASSERT_EQ(Bits(f.Get(4, p)), 0u) << i;
    }
  }
  }
}

TEST(WindowSums, DmaStoresTheDifferenceOfItsWindowsSummedOneByOne) {
  std::mt19937 rng(41);
  for (int trial = 0; trial < 16; ++trial) {
    Fixture f(Walk(900 + static_cast<int>(rng() % 300), 200u + static_cast<unsigned>(trial)));
    const BarSeries s = f.Series();
    const int n1 = 2 + static_cast<int>(rng() % 40), n2 = 2 + static_cast<int>(rng() % 80);
    const Range r = RandomRange(rng, f.Last());
    SCOPED_TRACE(testing::Message() << "n " << n1 << "," << n2 << " bars " << r.First << ".." << r.Last);
    f.Params(kDmaId, {static_cast<std::int16_t>(n1), static_cast<std::int16_t>(n2), -1, -1});
    f.Rule(CalcDMA, r.First, r.Last);
    const float f1 = static_cast<float>(n1), f2 = static_cast<float>(n2);
    float dma2 = 0;
    for (int i = std::max(r.First - 50, 1); i <= r.Last; ++i) {
      const float ma1 = i > n1 ? PlainSum(s, i - n1 + 1, i) / f1 : 0.0f;
      const float ma2 = i > n2 ? PlainSum(s, i - n2 + 1, i) / f2 : 0.0f;
      const float dma1 = ma1 - ma2;
      dma2 = (dma2 * (f1 - 1) + dma1) / f1;
      if (i < r.First) continue;
      const int p = i - r.First + 1;
      ASSERT_EQ(Bits(f.Get(1, p)), Bits(dma1)) << i;
      ASSERT_EQ(Bits(f.Get(2, p)), Bits(dma2)) << i;
    }
  }
}

// ROC, OSC and MTM read each close once for two bars: every value against
// the formula of its bar and the bar N - 1 back.
TEST(WindowSums, MomentumComparesEachCloseWithTheOneNMinusOneBack) {
  struct Kind {
    Std Calc;
    int Id;
    float (*Value)(float c, float r);
  };
  const Kind kinds[] = {
      {CalcROC, kRocId, [](float c, float r) { return (c - r) / r * 100.0f; }},
      {CalcOSC, kOscId, [](float c, float r) { return c / r * 100.0f; }},
      {CalcMTM, kMtmId, [](float c, float r) { return c - r; }},
  };
  std::mt19937 rng(53);
  for (const Kind& kind : kinds) {
    for (int trial = 0; trial < 12; ++trial) {
      Fixture f(Walk(900 + static_cast<int>(rng() % 300), 300u + static_cast<unsigned>(trial)));
      const BarSeries s = f.Series();
      const int n = 2 + static_cast<int>(rng() % 70);
      const Range r = RandomRange(rng, f.Last());
      SCOPED_TRACE(testing::Message() << "id " << kind.Id << " n " << n << " bars " << r.First << ".." << r.Last);
      f.Params(kind.Id, {static_cast<std::int16_t>(n), -1, -1, -1});
      f.Rule(kind.Calc, r.First, r.Last);
      for (int i = r.First; i <= r.Last; ++i) {
        const float ref = s.Bar(i - n + 1).Close;
        const float v = i <= n ? 0.0f : ref == 0 ? 100.0f : kind.Value(s.Bar(i).Close, ref);
        ASSERT_EQ(Bits(f.Get(1, i - r.First + 1)), Bits(v)) << i;
        for (int line = 2; line <= 4; ++line) ASSERT_EQ(Bits(f.Get(line, i - r.First + 1)), 0u) << i;
      }
    }
  }
}

// OBV and YOBV add a bar's volume when its close is above the close before
// (YOBV: its own open), take it off when below, and keep the total on a tie:
// every total against those steps taken bar by bar, on closes and opens of a
// few ticks so that ties are common, over random ranges.
TEST(WindowSums, VolumeBalancesAddEachBarsVolumeInBarOrder) {
  std::mt19937 rng(61);
  for (int trial = 0; trial < 16; ++trial) {
    std::vector<Bar> bars;
    for (int i = 0, n = 600 + static_cast<int>(rng() % 300); i < n; ++i) {
      const float close = 10.0f + 0.01f * static_cast<float>(rng() % 4);
      const float open = 10.0f + 0.01f * static_cast<float>(rng() % 4);
      bars.push_back({open, close + 0.1f, close - 0.1f, close, close, static_cast<std::int32_t>(rng() % 20000000)});
    }
    Fixture f(bars);
    const BarSeries s = f.Series();
    const Range r = RandomRange(rng, f.Last());
    SCOPED_TRACE(testing::Message() << "bars " << r.First << ".." << r.Last);
    for (const bool againstOpen : {false, true}) {
      f.Rule(againstOpen ? CalcYOBV : CalcOBV, r.First, r.Last);
      float t = 0;
      float prev = r.First >= 2 ? s.Bar(r.First - 1).Close : s.Bar(r.First).Close;
      for (int i = r.First; i <= r.Last; ++i) {
        const store::BarRec& b = s.Bar(i);
        const float ref = againstOpen ? b.Open : prev;
        if (b.Close > ref) t += static_cast<float>(b.Volume);
        if (b.Close < ref) t -= static_cast<float>(b.Volume);
        prev = b.Close;
        ASSERT_EQ(Bits(f.Get(1, i - r.First + 1)), Bits(t)) << againstOpen << " " << i;
        for (int line = 2; line <= 4; ++line) ASSERT_EQ(Bits(f.Get(line, i - r.First + 1)), 0u) << i;
      }
    }
  }
}

// Bars of a random walk with highs and lows scattered about the open and
// close, ties between them, and a few zero bars (a range of 0, so DMI's
// smoothed range can reach 0) and large jumps.
std::vector<Bar> ScatteredWalk(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> change(0.0, 0.025);
  std::vector<Bar> v;
  double c = 20.0;
  for (int i = 0; i < n; ++i) {
    const double before = c;
    c = std::clamp(c * (1.0 + change(rng)), 1.0, 500.0);
    float close = static_cast<float>(std::round(c * 100.0) / 100.0);
    float open = static_cast<float>(std::round(before * 100.0) / 100.0);
    const unsigned odd = rng() % 53;
    if (odd == 0) open = close = 0.0f;
    if (odd == 1) close *= 1000.0f;
    const float high = odd == 0 ? 0.0f : std::max(open, close) + 0.01f * static_cast<float>(rng() % 4);
    const float low = odd == 0 ? 0.0f : std::min(open, close) - 0.01f * static_cast<float>(rng() % 4);
    v.push_back({open, high, low, close, close, 1000});
  }
  return v;
}

// A divide by a whole number worked out as a multiply gives the division's
// float: random floats of every exponent (subnormals, infinities and NaNs
// among them) and the floats around the smallest normal quotient, over
// divisors from 1 to 32767.
TEST(WindowSums, AWholeDivisorGivesTheFloatOfTheDivision) {
  std::mt19937 rng(79);
  std::vector<float> xs;
  for (int k = 0; k < 4000; ++k) xs.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
  for (const float x : {0.0f, -0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::min(), std::numeric_limits<float>::max()}) {
    xs.push_back(x);
    xs.push_back(-x);
  }
  std::vector<int> divisors;
  for (int n = 1; n <= 300; ++n) divisors.push_back(n);
  for (int k = 0; k < 200; ++k) divisors.push_back(301 + static_cast<int>(rng() % 32467));
  divisors.push_back(32767);
  for (const int n : divisors) {
    const WholeDivisor by(n);
    const float fn = static_cast<float>(n);
    std::vector<float> cases = xs;
    // Quotients at the bottom of the normal range, where an even divisor can
    // meet a rounding midpoint of the subnormals exactly.
    for (std::uint32_t m = 0; m < 64; ++m) {
      const float edge = fn * 0x1p-125f;
      cases.push_back(std::bit_cast<float>(std::bit_cast<std::uint32_t>(edge) - 32 + m));
      cases.push_back(fn * std::bit_cast<float>(0x00400000u + (m << 10)) * 2.0f);
    }
    for (const float x : cases) ASSERT_EQ(Bits(by.Of(x)), Bits(x / fn)) << x << " / " << n;
  }
}

// MACD's three averages stepped bar by bar with each step's two factors,
// from the seed (the last N closes summed in bar order over N - 1): every
// stored float, on walks with zero, negative and huge closes, at random
// periods and over random ranges (the warm-up before the range, zero bars
// after the series).
TEST(WindowSums, MacdStepsItsThreeAveragesBarByBar) {
  for (const VectorWidth width : Widths()) {
    UseVectorWidth(width);
    std::mt19937 rng(71);
    for (int trial = 0; trial < 16; ++trial) {
      const std::vector<Bar> walk = Walk(700 + static_cast<int>(rng() % 300), 700u + static_cast<unsigned>(trial));
      Fixture f(walk);
      const BarSeries s = f.Series();
      const int n1 = trial == 0 ? 12 : 2 + static_cast<int>(rng() % 40);
      const int n2 = trial == 0 ? 26 : 2 + static_cast<int>(rng() % 60);
      const int n3 = trial == 0 ? 9 : 1 + static_cast<int>(rng() % 30);
      const Range r = RandomRange(rng, f.Last());
      SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << " MACD(" << n1 << "," << n2 << ","
                                      << n3 << ") bars " << r.First << ".." << r.Last);
      f.Params(kMacdId, {static_cast<std::int16_t>(n1), static_cast<std::int16_t>(n2), static_cast<std::int16_t>(n3), -1});
      f.Rule(CalcMACD, r.First, r.Last);
      const auto factors = [](int k) {
        return std::pair{static_cast<float>(k - 1) / static_cast<float>(k + 1), 2.0f / static_cast<float>(k + 1)};
      };
      const auto [a1, b1] = factors(n1);
      const auto [a2, b2] = factors(n2);
      const auto [a3, b3] = factors(n3);
      // The seed is the first bar beyond both periods that the warm-up
      // reaches; warm-up bars store at position 1, which the first bar of the
      // range then takes.
      const int from = std::max(r.First - kMacdWarmUp, 1), seed = std::max(std::max(n1, n2) + 1, from);
      float fast = 0, slow = 0, dif = 0, dea = 0, bar = 0;
      for (int i = from, p = 1; i <= r.Last; ++i) {
        const float c = s.Bar(i).Close;
        if (i == seed) {
          fast = PlainSum(s, i - n1 + 1, i) / static_cast<float>(n1 - 1);
          slow = PlainSum(s, i - n2 + 1, i) / static_cast<float>(n2 - 1);
          fast = a1 * fast + b1 * c;
          slow = a2 * slow + b2 * c;
          dea = dif = fast - slow;
          bar = 0;
        } else if (i > seed) {
          fast = a1 * fast + b1 * c;
          slow = a2 * slow + b2 * c;
          dif = fast - slow;
          dea = a3 * dea + b3 * dif;
          bar = dif - dea;
        }
        if (i < r.First) continue;
        ASSERT_EQ(Bits(f.Get(1, p)), Bits(dif)) << i;
        ASSERT_EQ(Bits(f.Get(2, p)), Bits(dea)) << i;
        ASSERT_EQ(Bits(f.Get(3, p)), Bits(bar)) << i;
        ASSERT_EQ(Bits(f.Get(4, p)), 0u) << i;
        ++p;
      }
    }
  }
}

// DMI's three smoothed sums, PDI and MDI, DX, ADX and ADXR taken bar by bar
// as they are written: every stored float, warm-up into position 0 included,
// on walks with ties, zero bars and jumps, at random periods and ranges.
TEST(WindowSums, DmiSmoothsItsRangesAndDxBarByBar) {
  for (const VectorWidth width : Widths()) {
    UseVectorWidth(width);
    std::mt19937 rng(73);
    for (int trial = 0; trial < 20; ++trial) {
      Fixture f(ScatteredWalk(600 + static_cast<int>(rng() % 300), 800u + static_cast<unsigned>(trial)));
      const BarSeries s = f.Series();
      const int n = trial == 0 ? 7 : 2 + static_cast<int>(rng() % 40);
      const Range r = RandomRange(rng, f.Last());
      SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << " DMI(" << n << ") bars " << r.First
                                      << ".." << r.Last);
      f.Params(kDmiId, {static_cast<std::int16_t>(n), -1, -1, -1});
      f.Rule(CalcDMI, r.First, r.Last);
      const float fn = static_cast<float>(n), keep = (fn - 1) / fn;
      std::vector<float> adxr(static_cast<std::size_t>(r.Last - r.First + 2));
      float trs = 0, ups = 0, downs = 0, pdi = 0, mdi = 0, adx = 0;
      int p = 0;
      for (int i = std::max(r.First - 2 * n, 1), count = 1; i <= r.Last; ++i, ++count) {
        if (i >= r.First) ++p;
        const store::BarRec& b = s.Bar(i);
        const store::BarRec& q = s.Bar(i - 1);
        const float tr = std::max({b.High - b.Low, std::fabs(b.High - q.Close), std::fabs(b.Low - q.Close)});
        const float up = b.High > q.High ? b.High - q.High : 0.0f;
        const float down = b.Low < q.Low ? q.Low - b.Low : 0.0f;
        const float dmp = up >= down ? up : 0.0f, dmm = up >= down ? 0.0f : down;
        float l1 = 0, l2 = 0, l3 = 0;
        if (count > n) {
          trs = trs * keep + tr / fn;
          ups = ups * keep + dmp / fn;
          downs = downs * keep + dmm / fn;
          if (trs != 0) {
            pdi = ups / trs * 100.0f;
            mdi = downs / trs * 100.0f;
          }
          l1 = pdi;
          l2 = mdi;
        } else {
          trs += tr;
          ups += dmp;
          downs += dmm;
          if (count == n) {
            trs /= fn;
            ups /= fn;
            downs /= fn;
          }
        }
        const float sum = pdi + mdi;
        const float dx = sum != 0 ? std::fabs(pdi - mdi) / sum * 100.0f : 0.0f;
        if (count > n && count <= 2 * n) {
          adx += dx;
          if (count == 2 * n) l3 = adx /= fn;
        } else if (count > 2 * n) {
          l3 = adx = (adx * (fn - 1) + dx) / fn;
        }
        const std::size_t at = static_cast<std::size_t>(p);
        adxr[at] = p > 6 ? (adx + adxr[at - 6]) / 2 : 0.0f;
        if (p == 0 && i + 1 < r.First) continue;
        ASSERT_EQ(Bits(f.Get(1, p)), Bits(l1)) << i;
        ASSERT_EQ(Bits(f.Get(2, p)), Bits(l2)) << i;
        ASSERT_EQ(Bits(f.Get(3, p)), Bits(l3)) << i;
        ASSERT_EQ(Bits(f.Get(4, p)), Bits(adxr[at])) << i;
      }
    }
  }
}

// The SARs of bars r.First..r.Last at SAR(p1, p2) (position p at [p]), the
// steps written out bar by bar.
std::vector<float> StepsOfSar(const BarSeries& s, Range r, std::int16_t p1, std::int16_t p2) {
  const float step = 0.02f, af0 = static_cast<float>(p1) / 100.0f, afMax = static_cast<float>(p2) / 100.0f;
  std::vector<float> sars{0.0f};
  const store::BarRec* prev = &s.Bar(r.First);
  float prevClose = r.First >= 2 ? s.Bar(r.First - 1).Close : prev->Close;
  bool up = !(prev->Close < prevClose);
  float sar = up ? prev->Low : prev->High, af = af0;
  prevClose = prev->Close;
  sars.push_back(sar);
  for (int i = r.First + 1; i <= r.Last; ++i) {
    const store::BarRec& b = s.Bar(i);
    const bool fell = b.Close < prevClose;
    const float next = std::min(af + step, afMax);
    if (up && fell && b.Low < sar) {
      up = false;
      af = step;
      sar = prev->High + (b.Low - prev->High) * step;
    } else if (!up && !fell && b.High > sar) {
      up = true;
      af = step;
      sar = prev->Low + (b.High - prev->Low) * step;
    } else if (up) {
      if (b.High > prev->High) af = next;
      sar = std::min(sar + (b.High - sar) * af, b.Low);
    } else {
      if (b.Low < prev->Low) af = next;
      sar = std::max(sar + (b.Low - sar) * af, b.High);
    }
    prevClose = b.Close;
    prev = &b;
    sars.push_back(sar);
  }
  return sars;
}

// SAR chooses between the trend's step and the turn without a branch: every
// value against the steps written out bar by bar, on a random walk whose
// turns come every few bars, at random factors and over random ranges.
TEST(WindowSums, SarTakesTheStepsOfItsTrendsAndTurnsBarByBar) {
  for (const VectorWidth width : Widths()) {
  UseVectorWidth(width);
  SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width));
  std::mt19937 rng(67);
  std::normal_distribution<double> change(0.0, 0.02);
  for (int trial = 0; trial < 16; ++trial) {
    std::vector<Bar> bars;
    double c = 20.0;
    for (int i = 0, n = 600 + static_cast<int>(rng() % 300); i < n; ++i) {
      const double before = c;
      c = std::clamp(c * (1.0 + change(rng)), 1.0, 500.0);
      const float close = static_cast<float>(std::round(c * 100.0) / 100.0);
      const float open = static_cast<float>(std::round(before * 100.0) / 100.0);
      const float high = std::max(open, close) + 0.01f * static_cast<float>(rng() % 30);
      const float low = std::min(open, close) - 0.01f * static_cast<float>(rng() % 30);
      bars.push_back({open, high, low, close, close, 1000});
    }
    Fixture f(bars);
    const Range r = RandomRange(rng, f.Last());
    const std::int16_t p1 = static_cast<std::int16_t>(1 + rng() % 5), p2 = static_cast<std::int16_t>(10 + rng() % 30);
    SCOPED_TRACE(testing::Message() << "SAR(" << p1 << "," << p2 << ") bars " << r.First << ".." << r.Last);
    f.Params(kSarId, {p1, p2, -1, -1});
    f.Rule(CalcSAR, r.First, r.Last);
    const std::vector<float> sars = StepsOfSar(f.Series(), r, p1, p2);
    for (int p = 1; p <= r.Last - r.First + 1; ++p) ASSERT_EQ(Bits(f.Get(1, p)), Bits(sars[static_cast<std::size_t>(p)])) << p;
  }
  }
}

// SAR steps the bars in blocks, each in the form that ran faster on them: one
// that branches on the turn alone, one with no branch.  Both give the floats
// of the steps written out bar by bar, whichever runs a block: in either form
// throughout, the two taking turns block by block and as the timing chooses,
// at each vector width, on long series where a random walk gives way to
// regular swings and back (each form the faster on one of them), with zero,
// negative zero, infinite and missing (NaN) prices among the bars of some.
// Where two NaNs meet, which one a step gives back is the order of the
// operands, which the compiler chooses for the steps written out here: a
// NaN is matched by a NaN.
TEST(WindowSums, SarGivesTheSameFloatsInEitherFormBlockByBlock) {
  struct Restore {
    ~Restore() { UseSarForm(SarForm::Timed); }
  } restore;
  std::mt19937 rng(71);
  std::normal_distribution<double> change(0.0, 0.02);
  const float odd[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN(), -1.0f};
  for (int trial = 0; trial < 8; ++trial) {
    std::vector<Bar> bars;
    double c = 20.0;
    const int n = 3000 + static_cast<int>(rng() % 2000);
    for (int i = 0; i < n; ++i) {
      const double before = c;
      if ((i / 700) % 2 == 0) {
        c = std::clamp(c * (1.0 + change(rng)), 1.0, 500.0);
      } else {
        c = 20.0 + 4.0 * std::sin(i * 0.05) + std::sin(i * 0.71);
      }
      const float close = static_cast<float>(std::round(c * 100.0) / 100.0);
      const float open = static_cast<float>(std::round(before * 100.0) / 100.0);
      Bar b{open, std::max(open, close) + 0.01f * static_cast<float>(rng() % 30),
            std::min(open, close) - 0.01f * static_cast<float>(rng() % 30), close, close, 1000};
      if (trial % 2 == 1 && rng() % 150 == 0) {
        float* const field[] = {&b.High, &b.Low, &b.Close};
        *field[rng() % 3] = odd[rng() % std::size(odd)];
      }
      bars.push_back(b);
    }
    Fixture f(bars);
    const Range r = RandomRange(rng, f.Last());
    const std::int16_t p1 = static_cast<std::int16_t>(1 + rng() % 5), p2 = static_cast<std::int16_t>(10 + rng() % 30);
    f.Params(kSarId, {p1, p2, -1, -1});
    const std::vector<float> sars = StepsOfSar(f.Series(), r, p1, p2);
    for (const VectorWidth width : Widths()) {
      UseVectorWidth(width);
      for (const SarForm form : {SarForm::Trend, SarForm::Choice, SarForm::EachInTurn, SarForm::Timed}) {
        UseSarForm(form);
        SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << " form " << static_cast<int>(form)
                                        << " SAR(" << p1 << "," << p2 << ") bars " << r.First << ".." << r.Last);
        f.Rule(CalcSAR, r.First, r.Last);
        for (int p = 1; p <= r.Last - r.First + 1; ++p) {
          const float got = f.Get(1, p), want = sars[static_cast<std::size_t>(p)];
          if (std::isnan(got) && std::isnan(want)) continue;
          ASSERT_EQ(Bits(got), Bits(want)) << p;
        }
      }
    }
  }
}

}  // namespace
}  // namespace window_sums_test
}  // namespace velmo::indicators
