#include "analysis/signals/signal_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rounding.h"

namespace velmo::analysis {
namespace {

using store::BarRec;

float Single(double v) { return static_cast<float>(v); }

// volume < f, the float compared as it stands.
bool VolumeBelow(double volume, float f) { return static_cast<double>(f) > volume; }

// The number of bars a rule runs over: 1..n, n held to the room of the
// output.  Every window a rule reads is guarded by the bar number as the rule
// gives it, so inside the loops the values are read directly.
std::int32_t BarsFor(const SignalBars& b, std::span<const std::uint8_t> out) {
  std::int32_t n = b.Count();
  const std::int64_t room = static_cast<std::int64_t>(out.size()) - 1;
  if (room < n) n = room < 0 ? 0 : static_cast<std::int32_t>(room);
  return n;
}

// Four floats worked lane by lane.  Each lane does the scalar steps in
// their order, and a lane's operation is the same IEEE operation, so every
// value is the float the scalar code gives; the four lanes only stop waiting
// for one another and share one division.
using Lanes4 = float __attribute__((vector_size(16)));
using Lanes2 = double __attribute__((vector_size(16)));
using Mask4 = std::int32_t __attribute__((vector_size(16)));
template <typename L, typename T>
L Load(const T* v) {
  L x;
  __builtin_memcpy(&x, v, sizeof x);
  return x;
}
template <typename L, typename T>
void Store(T* out, L x) {
  __builtin_memcpy(out, &x, sizeof x);
}
Lanes4 Abs(Lanes4 x) { return reinterpret_cast<Lanes4>(reinterpret_cast<Mask4>(x) & 0x7fffffff); }

// out[l] = the mean of v[l..l+Len-1], for l = 0..count-1 (count rounded up
// to 16: the caller has room past its last window), each summed oldest value
// first.  Sixteen windows at a time keep four chains of additions going at
// once.
template <int Len>
void LaneMeans(const float* v, int count, float* out) {
  for (int g = 0; g < count; g += 16) {
    Lanes4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (int k = 0; k < Len; ++k) {
      s0 += Load<Lanes4>(v + g + k);
      s1 += Load<Lanes4>(v + g + 4 + k);
      s2 += Load<Lanes4>(v + g + 8 + k);
      s3 += Load<Lanes4>(v + g + 12 + k);
    }
    Store(out + g, s0 / static_cast<float>(Len));
    Store(out + g + 4, s1 / static_cast<float>(Len));
    Store(out + g + 8, s2 / static_cast<float>(Len));
    Store(out + g + 12, s3 / static_cast<float>(Len));
  }
}

// The mean of v over the Len bars ending at bar i, summed directly, oldest
// bar first.
float DirectMean(const float* v, int len, int i) {
  float sum = 0.0f;
  for (int j = i - len + 1; j <= i; ++j) sum += v[j];
  return sum / static_cast<float>(len);
}
float DirectMeanClose(const BarRec* bar, int len, int i) {
  float sum = 0.0f;
  for (int j = i - len + 1; j <= i; ++j) sum += bar[j].Close;
  return sum / static_cast<float>(len);
}

// The exact sum, divided once.
double MeanVolumeExact(const BarRec* bar, int from, int to) {
  std::int64_t sum = 0;
  for (int j = from; j <= to; ++j) sum += bar[j].Volume;
  return static_cast<double>(sum) / static_cast<double>(to - from + 1);
}
float MeanVolume(const BarRec* bar, int from, int to) { return Single(MeanVolumeExact(bar, from, to)); }

bool GapAt(const BarRec* bar, int i) { return Single(static_cast<double>(bar[i - 1].Close) / 1.12) > bar[i].Close; }

// The 20-bar bias of a bar whose 20-bar mean close is ma.
float BiasOf(const BarRec& b, float ma) {
  float p = BarPrice(b);
  if (p < b.Close) p = b.Close;
  if (ma == 0.0f) return 0.0f;
  return 100.0f * (p - ma) / ma;
}

// One bar's step of the 69-bar mean close and its direction counter, where
// step is (close - the close 69 bars back) / 69.
void StepMean69(Mean69& m, float step) {
  const float next = m.M69 + step;
  if (next >= m.M69)
    m.T = m.T > 0 ? 0 : m.T - 1;
  else
    m.T = m.T < 0 ? 0 : m.T + 1;
  m.M69 = next;
}

void UpdateMean69(Mean69& m, const BarRec* bar, int i) {
  if (i == 69)
    m.M69 = DirectMeanClose(bar, 69, 69);
  else if (i > 69)
    StepMean69(m, (bar[i].Close - bar[i - 69].Close) / 69.0f);
}

// The T tests of rules C and D: a mark survives T of 0, of 40 or more, and
// from -1 to -38.
bool RemovedByT(std::int32_t t) { return (t > 0 && t < 40) || t < -38; }

float SwingStep(const BarRec* bar, int i, float s) {
  const BarRec& c = bar[i];
  const BarRec& p = bar[i - 1];
  const float a = std::fabs(c.High - p.Close);
  const float b = std::fabs(c.Low - p.Close);
  const float cc = std::fabs(c.High - p.Low);
  const float d = std::fabs(p.Close - p.Open);
  float r = 0.0f;
  if (a >= b && a >= cc) r = a + b / 2.0f + d / 4.0f;
  if (b >= a && b >= cc) r = b + a / 2.0f + d / 4.0f;
  if (cc >= a && cc >= b) r = cc + d / 4.0f;
  const float x = (c.Close - c.Open) / 2.0f + (c.Close - p.Close) + (p.Close - p.Open);
  const float k = a >= b ? a : b;
  if (i == 2) {
    if (r == 0.0f) r = 1.0f;
    return x * 50.0f * k / r / 3.0f;
  }
  return r != 0.0f ? s + x * 50.0f * k / r / 3.0f : s;
}

bool SpacedOut(std::span<const std::uint8_t> s, int i) { return i > 3 && (s[i - 1] | s[i - 2] | s[i - 3]) != 0; }

// What the rules read of the bars, made once for a run over bars 1..n:
// the fields as plain arrays, and every value that more than one rule, or
// more than one bar of a rule, reads (element i belongs to bar i).  Each
// array has room for kPad elements past bar n, so that the lanes of the last
// bars may run past it; what they make there is never read.  The values are
// the ones the rules define, bar by bar: a window summed oldest first in its
// own lane, every step in the scalar order.  Volumes are held as doubles,
// which is exact for 32-bit volumes, so their sums and differences are the
// exact ones.
class RuleInputs {
 public:
  enum : unsigned {
    kGaps = 1,     // gap (rules A and B)
    kBiases = 2,   // bias (rule A and the risk warning)
    kSteps = 4,    // the 69-bar mean's T test and the volumes' means (rules C and D)
    kSwing = 8,    // the swing index (rule D)
    kDMeans = 16,  // p13, p21 and h15 (rule D)
  };
  static constexpr int kPad = 64;

  void Make(const BarRec* bar, int n, unsigned what);

  int n = 0;
  const BarRec* bar = nullptr;
  float *close = nullptr, *high = nullptr, *low = nullptr, *price = nullptr;
  double* volume = nullptr;
  std::uint8_t* gap = nullptr;          // from bar 2
  float* bias = nullptr;                // the 20-bar bias, from bar 20
  std::uint8_t* removedByT = nullptr;   // RemovedByT of the 69-bar mean's T
  double* volume21Step = nullptr;       // (volume - volume 21 bars back) / 21, from bar 22
  double* meanVolume21C = nullptr;      // rule C's 21-bar mean volume, from bar 22
  std::uint8_t* risingC = nullptr;      // whether it rose at the bar, from bar 22
  float* meanVolume21D = nullptr;       // rule D's, from bar 22
  float* meanVolume5 = nullptr;         // from bar 5
  float* swing = nullptr;               // the swing index S after the bar, from bar 2
  float *p13 = nullptr, *p21 = nullptr, *h15 = nullptr;  // rule D's means, from bar 21

 private:
  template <typename T>
  T* Room(std::vector<T>& v) {
    const std::size_t need = static_cast<std::size_t>(n) + 1 + kPad;
    if (v.size() < need) v.resize(need);
    return v.data();
  }
  std::vector<float> close_, high_, low_, open_, price_, bias_, mean_, step69_, meanVolume21D_, meanVolume5_, swing_, p13_, p21_, h15_;
  std::vector<double> volume_, volume21Step_, meanVolume21C_;
  std::vector<std::uint8_t> gap_, removedByT_, risingC_;
  std::vector<std::int32_t> hasRange_;
};

// Counts of lanes from bar `from` to bar n, rounded up to 16.
int LaneCount(int n, int from) { return n < from ? 0 : (n - from + 16) / 16 * 16; }

void RuleInputs::Make(const BarRec* b, int bars, unsigned what) {
  n = bars;
  bar = b;
  close = Room(close_);
  high = Room(high_);
  low = Room(low_);
  price = Room(price_);
  float* open = Room(open_);
  volume = Room(volume_);
  // Element 0 (the zero bar) is never read; it is cleared all the same.
  close[0] = high[0] = low[0] = open[0] = price[0] = 0.0f;
  volume[0] = 0.0;
  for (int j = 1; j <= n; ++j) {
    const BarRec& r = b[j];
    close[j] = r.Close;
    high[j] = r.High;
    low[j] = r.Low;
    open[j] = r.Open;
    price[j] = BarPrice(r);
    volume[j] = r.Volume;
  }
  for (float* v : {close, high, low, open, price}) std::fill(v + n + 1, v + n + 1 + kPad, 0.0f);
  std::fill(volume + n + 1, volume + n + 1 + kPad, 0.0);

  // The loops that store bytes work on copies of the pointers, which a
  // byte store may not make them reload.
  if (what & kGaps) {
    gap = Room(gap_);
    const float* c = close;
    std::uint8_t* g = gap;
    for (int i = 2; i <= n; i += 2) {
      const Lanes2 q = Lanes2{c[i - 1], c[i]} / 1.12;
      g[i] = Single(q[0]) > c[i];
      g[i + 1] = Single(q[1]) > c[i + 1];
    }
  }
  if (what & kBiases) {
    bias = Room(bias_);
    std::fill(bias, bias + 20, 0.0f);
    LaneMeans<20>(close + 1, LaneCount(n, 20), bias + 20);
    for (int i = 20; i <= n; i += 4) {
      const Lanes4 c = Load<Lanes4>(close + i), ma = Load<Lanes4>(bias + i);
      Lanes4 p = Load<Lanes4>(price + i);
      p = p < c ? c : p;
      const Lanes4 zero = {};
      Store(bias + i, ma == zero ? zero : 100.0f * (p - ma) / ma);
    }
  }
  if (what & kSteps) {
    removedByT = Room(removedByT_);
    volume21Step = Room(volume21Step_);
    meanVolume5 = Room(meanVolume5_);
    meanVolume21C = Room(meanVolume21C_);
    meanVolume21D = Room(meanVolume21D_);
    risingC = Room(risingC_);
    swing = Room(swing_);
    float* step69 = Room(step69_);
    for (int i = 70; i <= n; i += 4)
      Store(step69 + i, (Load<Lanes4>(close + i) - Load<Lanes4>(close + i - 69)) / 69.0f);
    for (int i = 22; i <= n; i += 2)
      Store(volume21Step + i, (Load<Lanes2>(volume + i) - Load<Lanes2>(volume + i - 21)) / 21.0);
    for (int i = 5; i <= n; i += 2) {
      const Lanes2 mean5 = ((((Load<Lanes2>(volume + i - 4) + Load<Lanes2>(volume + i - 3)) +
                              Load<Lanes2>(volume + i - 2)) +
                             Load<Lanes2>(volume + i - 1)) +
                            Load<Lanes2>(volume + i)) /
                           5.0;
      meanVolume5[i] = Single(mean5[0]);
      meanVolume5[i + 1] = Single(mean5[1]);
    }
    // The swing index's increments of bars 3.. and whether the bar has a
    // range, four bars to a lane set.
    const bool withSwing = (what & kSwing) != 0;
    float* increment = Room(mean_);
    std::int32_t* hasRange = Room(hasRange_);
    for (int i = 3; withSwing && i <= n; i += 4) {
      const Lanes4 h = Load<Lanes4>(high + i), lo = Load<Lanes4>(low + i), c = Load<Lanes4>(close + i),
                   o = Load<Lanes4>(open + i);
      const Lanes4 pc = Load<Lanes4>(close + i - 1), pl = Load<Lanes4>(low + i - 1), po = Load<Lanes4>(open + i - 1);
      const Lanes4 a = Abs(h - pc), bb = Abs(lo - pc), cc = Abs(h - pl), d = Abs(pc - po);
      const Lanes4 zero = {};
      Lanes4 r = ((a >= bb) & (a >= cc)) ? a + bb / 2.0f + d / 4.0f : zero;
      r = ((bb >= a) & (bb >= cc)) ? bb + a / 2.0f + d / 4.0f : r;
      r = ((cc >= a) & (cc >= bb)) ? cc + d / 4.0f : r;
      const Lanes4 x = (c - o) / 2.0f + (c - pc) + (pc - po);
      const Lanes4 k = a >= bb ? a : bb;
      Store(increment + i, x * 50.0f * k / r / 3.0f);
      Store(hasRange + i, static_cast<Mask4>(r != zero));
    }
    // The running values, each a chain from bar to bar, in one loop so that
    // the four chains run side by side: the swing index (a bar without a
    // range adds nothing), rule C's 21-bar mean volume in double and
    // whether it rose, rule D's in float, and the 69-bar mean with its T
    // (the swing index only for rule D).
    std::uint8_t *removed = removedByT, *rising = risingC;
    float *si = swing, *vD = meanVolume21D;
    double* vC = meanVolume21C;
    const double* vStep = volume21Step;
    std::fill(removed, removed + std::min(n + 1, 70), std::uint8_t{0});
    Mean69 m;
    if (n >= 69) m.M69 = DirectMean(close, 69, 69);
    double c21 = n >= 21 ? MeanVolumeExact(b, 1, 21) : 0.0;
    float d21 = n >= 21 ? MeanVolume(b, 1, 21) : 0.0f;
    float sum = n >= 2 && withSwing ? SwingStep(b, 2, 0.0f) : 0.0f;
    si[2] = sum;
    for (int i = 3; i <= n; ++i) {
      if (withSwing) {
        sum = hasRange[i] != 0 ? sum + increment[i] : sum;
        si[i] = sum;
      }
      if (i >= 22) {
        const double next = c21 + vStep[i];
        rising[i] = next >= c21;
        vC[i] = c21 = next;
        vD[i] = d21 = d21 + Single(vStep[i]);
      }
      if (i >= 70) {
        StepMean69(m, step69[i]);
        removed[i] = RemovedByT(m.T);
      }
    }
  }
  if (what & kDMeans) {
    p13 = Room(p13_);
    p21 = Room(p21_);
    h15 = Room(h15_);
    const int count = LaneCount(n, 21);
    LaneMeans<13>(price + 9, count, p13 + 21);
    LaneMeans<21>(price + 1, count, p21 + 21);
    LaneMeans<15>(high + 7, count, h15 + 21);
  }
}

// Whether rule C's means of the close cross at bar i (i > 25): at least two
// of the five crossings, with MA5 above its value one bar back and that above
// the one two bars back.  Every value is computed, so nothing here branches
// on the data.
bool Crossings(float ma5, float ma13, float ma21, float ma34, float p5, float p13, float p21, float p34, float q5,
               float q13, float q21, float q34) {
  const int crossings = ((ma5 > ma13) & (p5 < p13)) + ((ma5 > ma21) & ((p5 < p21) | (q5 < q21))) +
                        ((ma5 > ma34) & ((p5 < p34) | (q5 < q34))) + ((ma13 > ma34) & ((p13 < p34) | (q13 < q34))) +
                        ((ma21 > ma34) & ((p21 < p34) | (q21 < q34)));
  return (crossings >= 2) & (ma5 > p5) & (p5 > q5);
}

// The mean of n closes one bar further back, from the mean ending at bar at.
float MeanBack(const float* close, float mean, int n, int at) {
  const float fn = static_cast<float>(n);
  return (mean * fn + close[at - n] - close[at]) / fn;
}

// The crossings where the 34-bar means may not all exist yet (i up to 36).
bool CrossesCEarly(const float* close, int i) {
  const float ma5 = DirectMean(close, 5, i);
  const float ma13 = DirectMean(close, 13, i);
  const float ma21 = DirectMean(close, 21, i);
  const float ma34 = i > 33 ? DirectMean(close, 34, i) : 0.0f;
  const float p5 = MeanBack(close, ma5, 5, i), p13 = MeanBack(close, ma13, 13, i),
              p21 = MeanBack(close, ma21, 21, i);
  const float p34 = i > 35 ? MeanBack(close, ma34, 34, i) : 0.0f;
  const float q5 = MeanBack(close, p5, 5, i - 1), q13 = MeanBack(close, p13, 13, i - 1),
              q21 = MeanBack(close, p21, 21, i - 1);
  const float q34 = i > 36 ? MeanBack(close, p34, 34, i - 1) : 0.0f;
  return Crossings(ma5, ma13, ma21, ma34, p5, p13, p21, p34, q5, q13, q21, q34);
}

// The same from bar 37 on, for the bars at[0..count-1] (count up to 4).
// Each window's sum is a chain of additions in the direct sum's order; the
// chains of four bars run side by side so that none waits on another.  The
// four means of a bar and their values one and two bars back are each a
// division by the window's length, so the four windows share a lane each and
// divide together, every lane doing the scalar steps in their order.
void CrossesC(const float* close, const int* at, int count, bool* crosses) {
  float s5[4] = {}, s13[4] = {}, s21[4] = {}, s34[4] = {};
  int i[4];
  for (int c = 0; c < 4; ++c) i[c] = at[c < count ? c : 0];
  for (int k = 33; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s34[c] += close[i[c] - k];
  for (int k = 20; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s21[c] += close[i[c] - k];
  for (int k = 12; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s13[c] += close[i[c] - k];
  for (int k = 4; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s5[c] += close[i[c] - k];
  const Lanes4 len = {5.0f, 13.0f, 21.0f, 34.0f};
  for (int c = 0; c < count; ++c) {
    const float* b = close + i[c];
    const Lanes4 ma = Lanes4{s5[c], s13[c], s21[c], s34[c]} / len;
    const Lanes4 outP = {b[-5], b[-13], b[-21], b[-34]};
    const Lanes4 p = (ma * len + outP - b[0]) / len;
    const Lanes4 outQ = {b[-6], b[-14], b[-22], b[-35]};
    const Lanes4 q = (p * len + outQ - b[-1]) / len;
    crosses[c] = Crossings(ma[0], ma[1], ma[2], ma[3], p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]);
  }
}

// Rule C's test after the crossings: no bar of the 28 before reaches over
// this bar's high (from bar 29 on).  The nearest bar is looked at first, as
// it is the likeliest to reach over.
bool HighestOf28(const RuleInputs& in, int i) {
  if (i > 28) {
    const float high = in.high[i], twice = 2.0f * high;
    for (int j = i - 1; j >= i - 28; --j)
      if (!(in.high[j] + in.close[j] <= twice && in.close[j] <= high)) return false;
  }
  return true;
}

// The volume collapse of rules C and D at bar i (i > 2): the bar has less
// than a quarter of the previous bar's volume, and the previous bar towers
// over the bar before it.
bool VolumeCollapseC(const double* volume, int i) {
  const double previous = volume[i - 1];
  return (int{VolumeBelow(volume[i], Single(previous * 0.25))} & int{VolumeBelow(volume[i - 2], Single(previous / 8.0))}) != 0;
}
bool VolumeCollapseD(const double* volume, int i) {
  const double previous = volume[i - 1];
  return VolumeBelow(volume[i], Single(previous * 0.25)) && previous > 8.0 * volume[i - 2];
}

// --- The rules over made inputs, each to its own n (at most the inputs').

// Rule A: a turn of the 20-bar bias from a deep low.  Bars within 25 bars of
// the last gap bar compute no bias and leave the history as it was.
void RuleA(const RuleInputs& in, int n, std::span<std::uint8_t> signals) {
  std::fill(signals.begin(), signals.end(), std::uint8_t{0});
  // The pointers copied out: the byte stores of the marks may not reload
  // them.
  const float *close = in.close, *bias = in.bias;
  const std::uint8_t* gaps = in.gap;
  int gap = 0;
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
  for (int i = 2; i <= n; ++i) {
    if (gaps[i]) gap = i;
    if (i - gap <= 25 || i < 20) continue;
    b3 = b2;
    b2 = b1;
    b1 = b0;
    b0 = bias[i];
    // The array is clear: the test's outcome is the mark (no branch on it).
    signals[i] = (b0 > b1) & (b1 < b2) & (b2 < b3) & (b3 < 0.0f) & (b2 < -11.0f) & (close[i] > close[i - 2]) &
                 (close[i] > close[i - 1]);
  }
}

// Rule B: a new 30-bar low after a fall of more than 20 % in 15 bars, broken
// upward.
void RuleB(const RuleInputs& in, int n, std::span<std::uint8_t> signals) {
  const float *close = in.close, *low = in.low, *high = in.high;
  const std::uint8_t* gaps = in.gap;
  auto change15 = [close](int i) {
    const float base = close[i - 15];
    return base > 0.0f ? 100.0f * (close[i] - base) / base : 0.0f;
  };
  int gap = 0;
  // The changes of bars i, i - 1 and i - 2, each worked out once (from bar
  // 16 on, where a base bar exists).
  float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f;
  for (int i = 2; i <= n; ++i) {
    if (i >= 16) {
      c2 = c1;
      c1 = c0;
      c0 = change15(i);
    }
    if (gaps[i]) gap = i;
    if ((gap != 0 && i - gap <= 30) || i <= 18) continue;
    if (!((c0 < -20.0f) | (c1 < -20.0f) | (c2 < -20.0f))) continue;
    const int from = std::max(1, i - 29);
    float lowest = low[from] > 0.0f ? low[from] : close[from];
    for (int j = from; j <= i; ++j)
      if (low[j] > 0.0f && low[j] < lowest) lowest = low[j];
    const bool atLow = lowest == low[i] || lowest == low[i - 1] || lowest == low[i - 2] || lowest == low[i - 3];
    if (atLow && close[i] > high[i - 1] && Single(static_cast<double>(close[i]) * 1.3) > high[i - 5] &&
        !SpacedOut(signals, i))
      signals[i] = 1;
  }
}

// Rule C's last tests over a batch of the bars that passed the loop's tests
// (in bar order): the 28-bar high, then the crossings of the bars that
// reach it, computed one after another, free of the loop's state (so they
// overlap), then the marks in bar order, each seeing the marks of the bars
// before it as the rule makes them.  The two tests are pure functions of the
// bar, so their order changes no mark; the high, which most bars miss, goes
// first.
constexpr int kBatchC = 64;
void DecideC(const RuleInputs& in, int* at, int count, std::span<std::uint8_t> signals) {
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    at[kept] = at[k];
    kept += HighestOf28(in, at[k]);
  }
  bool crosses[kBatchC];
  int c = 0;
  for (; c < kept && at[c] <= 36; ++c) crosses[c] = CrossesCEarly(in.close, at[c]);
  for (; c < kept; c += 4) CrossesC(in.close, at + c, std::min(4, kept - c), crosses + c);
  for (int k = 0; k < kept; ++k)
    if (crosses[k] && !SpacedOut(signals, at[k])) signals[at[k]] = 2;
}

// Rule C: short means of the close crossing above longer ones while volume
// rises.  The bars that pass the volume, direction and collapse tests, and
// the 28-bar high's test on the two bars before, wait in a batch for the
// last tests (DecideC).
void RuleC(const RuleInputs& in, int n, std::span<std::uint8_t> signals) {
  const float *close = in.close, *high = in.high, *meanVolume5 = in.meanVolume5;
  const double *volume = in.volume, *v21 = in.meanVolume21C;
  const std::uint8_t *removedByT = in.removedByT, *rising = in.risingC;
  int at[kBatchC];
  int waiting = 0;
  for (int i = 26; i <= n; ++i) {
    // HighestOf28's test of bars i - 1 and i - 2 (it has none before bar 29).
    const float twice = 2.0f * high[i];
    const bool nearHigh = (i <= 28) | ((high[i - 1] + close[i - 1] <= twice) & (close[i - 1] <= high[i]) &
                                       (high[i - 2] + close[i - 2] <= twice) & (close[i - 2] <= high[i]));
    // Every bar is written to the batch's next place and kept there only if
    // it passes, so these tests need no branch.
    at[waiting] = i;
    waiting += (static_cast<double>(meanVolume5[i]) > v21[i]) & rising[i] & (close[i] > 0.0f) & !removedByT[i] &
               !VolumeCollapseC(volume, i) & nearHigh;
    if (waiting == kBatchC) {
      DecideC(in, at, waiting, signals);
      waiting = 0;
    }
  }
  DecideC(in, at, waiting, signals);
}

// Rule D: the bar price breaks above its 13- and 21-bar means and the 15-bar
// mean high, with a swing index not below its own 25-bar mean.
void RuleD(const RuleInputs& in, int n, std::span<std::uint8_t> signals) {
  const float *price = in.price, *p13 = in.p13, *p21 = in.p21, *h15 = in.h15, *swing = in.swing,
              *meanVolume5 = in.meanVolume5;
  const float* v21 = in.meanVolume21D;
  const double* volume = in.volume;
  const std::uint8_t* removedByT = in.removedByT;
  for (int i = 26; i <= n; ++i) {
    // The cheap tests all computed and joined, so that only the rare bar
    // that passes them all branches.  P2 of bar j is the mean bar price of
    // bars j - 1 and j.
    const float now = (price[i - 1] + price[i]) / 2.0f, back1 = (price[i - 2] + price[i - 1]) / 2.0f,
                back2 = (price[i - 3] + price[i - 2]) / 2.0f;
    const bool belowMeans = ((back1 < p13[i - 1]) & (back1 < p21[i - 1])) |
                            ((back2 < p13[i - 2]) & (back2 < p21[i - 2]));
    const bool belowHighs = (back1 < h15[i - 1]) | (back2 < h15[i - 2]);
    const bool passes = (meanVolume5[i] > v21[i]) & (now > p13[i]) & (now > p21[i]) & (now > h15[i]) &
                        belowMeans & belowHighs & !removedByT[i];
    if (!passes || VolumeCollapseD(volume, i)) continue;
    float sum = 0.0f;
    for (int j = i - 24; j <= i; ++j) sum += swing[j];
    // A swing index that is not a number keeps no mark.
    if (!(swing[i] >= sum / 25.0f)) continue;
    if (!SpacedOut(signals, i)) signals[i] = 2;
  }
}

// The mirror of rule A: the 20-bar bias turns down from a high after three
// rising values; no gap-bar pause.
void RuleRisk(const RuleInputs& in, int n, std::span<std::uint8_t> warnings) {
  std::fill(warnings.begin(), warnings.end(), std::uint8_t{0});
  // The biases before bar 20 read as 0, as the history starts.
  const float* bias = in.bias;
  for (int i = 20; i <= n; ++i)
    warnings[i] = (bias[i] < bias[i - 1]) & (bias[i - 1] > bias[i - 2]) & (bias[i - 2] > bias[i - 3]) &
                  (bias[i - 3] > 0.0f) & (bias[i - 1] > 11.0f);
}

// One set of inputs for each thread that runs the rules: once grown, a run
// allocates nothing.
RuleInputs& Inputs(const SignalBars& b, int n, unsigned what) {
  thread_local RuleInputs in;
  in.Make(b.Bars.data(), n, what);
  return in;
}

constexpr unsigned kA = RuleInputs::kGaps | RuleInputs::kBiases;
constexpr unsigned kB = RuleInputs::kGaps;
constexpr unsigned kC = RuleInputs::kSteps;
constexpr unsigned kD = RuleInputs::kSteps | RuleInputs::kSwing | RuleInputs::kDMeans;
constexpr unsigned kRisk = RuleInputs::kBiases;

}  // namespace

SignalBars SignalBarsOf(const store::BarSet& k) { return {k.Bars, k.BarCount}; }

bool IsGapBar(const SignalBars& b, std::int32_t i) { return i >= 2 && i <= b.Count() && GapAt(b.Bars.data(), i); }

float BarPrice(const store::BarRec& bar) {
  // Both computed and one chosen: no branch on the data.
  const float typical = (bar.High + bar.Open + bar.Low + bar.Close) / 4.0f;
  return ((bar.Average < bar.Low) | (bar.Average > bar.High)) ? typical : bar.Average;
}

float Bias20(const SignalBars& b, std::int32_t i) {
  return i >= 20 && i <= b.Count() ? BiasOf(b.Bars[static_cast<std::size_t>(i)], DirectMeanClose(b.Bars.data(), 20, i))
                                   : 0.0f;
}

bool DroppedBySpacing(std::span<const std::uint8_t> signals, std::int32_t i) {
  return i > 3 && static_cast<std::size_t>(i) <= signals.size() && SpacedOut(signals, i);
}

void Mean69::Update(const SignalBars& b, std::int32_t i) {
  if (i >= 69 && i <= b.Count()) UpdateMean69(*this, b.Bars.data(), i);
}

float SwingIndexStep(const SignalBars& b, std::int32_t i, float previous) {
  return i >= 2 && i <= b.Count() ? SwingStep(b.Bars.data(), i, previous) : previous;
}

void CalcBottomSignalA(const SignalBars& b, std::span<std::uint8_t> signals) {
  const int n = BarsFor(b, signals);
  RuleA(Inputs(b, n, kA), n, signals);
}
void CalcBottomSignalB(const SignalBars& b, std::span<std::uint8_t> signals) {
  const int n = BarsFor(b, signals);
  RuleB(Inputs(b, n, kB), n, signals);
}
void CalcBottomSignalC(const SignalBars& b, std::span<std::uint8_t> signals) {
  const int n = BarsFor(b, signals);
  RuleC(Inputs(b, n, kC), n, signals);
}
void CalcBottomSignalD(const SignalBars& b, std::span<std::uint8_t> signals) {
  const int n = BarsFor(b, signals);
  RuleD(Inputs(b, n, kD), n, signals);
}
void CalcRiskWarning(const SignalBars& b, std::span<std::uint8_t> warnings) {
  const int n = BarsFor(b, warnings);
  RuleRisk(Inputs(b, n, kRisk), n, warnings);
}

void CalcSignalRules(const SignalBars& b, std::span<std::uint8_t> signals, std::span<std::uint8_t> warnings) {
  const int nSignals = signals.empty() ? 0 : BarsFor(b, signals), nWarnings = warnings.empty() ? 0 : BarsFor(b, warnings);
  const RuleInputs& in = Inputs(b, std::max(nSignals, nWarnings),
                                (signals.empty() ? 0u : kA | kB | kC | kD) | (warnings.empty() ? 0u : kRisk));
  if (!signals.empty()) {
    RuleA(in, nSignals, signals);
    RuleB(in, nSignals, signals);
    RuleC(in, nSignals, signals);
    RuleD(in, nSignals, signals);
  }
  if (!warnings.empty()) RuleRisk(in, nWarnings, warnings);
}

}  // namespace velmo::analysis
