#include "analysis/signals/signal_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace velmo::analysis {
namespace {

using store::BarRec;

float Single(double v) { return static_cast<float>(v); }

// volume < f, the float compared as it stands.
bool VolumeBelow(std::int32_t volume, float f) { return CompareFloatInt(f, volume) > 0; }

// The bars a rule runs over: bar[i] for i = 1..n, n held to the room of the
// output.  Every window a rule reads is guarded by the bar number as the rule
// gives it, so inside the loops the bars are read directly.
struct Series {
  const BarRec* bar = nullptr;
  std::int32_t n = 0;
};

Series SeriesOf(const SignalBars& b, std::span<const std::uint8_t> out) {
  std::int32_t n = b.Count();
  const std::int64_t room = static_cast<std::int64_t>(out.size()) - 1;
  if (room < n) n = room < 0 ? 0 : static_cast<std::int32_t>(room);
  return {b.Bars.data(), n};
}

float CloseOf(const BarRec& b) { return b.Close; }
float HighOf(const BarRec& b) { return b.High; }

// Four floats worked lane by lane.  Each lane does the scalar steps in
// their order, and a lane's operation is the same IEEE operation, so every
// value is the float the scalar code gives; the four lanes only stop waiting
// for one another and share one division.
using Lanes4 = float __attribute__((vector_size(16)));
Lanes4 Load4(const float* v) {
  Lanes4 x;
  __builtin_memcpy(&x, v, sizeof x);
  return x;
}
void Store4(float* out, Lanes4 x) { __builtin_memcpy(out, &x, sizeof x); }

// out[l] = the mean of v[l..l+Len-1], for l = 0..count-1 (count a multiple
// of 4), each summed oldest value first.
// Sixteen windows at a time keep four chains of additions going at once.
template <int Len>
void LaneMeans(const float* v, int count, float* out) {
  int g = 0;
  for (; g + 16 <= count; g += 16) {
    Lanes4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (int k = 0; k < Len; ++k) {
      s0 += Load4(v + g + k);
      s1 += Load4(v + g + 4 + k);
      s2 += Load4(v + g + 8 + k);
      s3 += Load4(v + g + 12 + k);
    }
    Store4(out + g, s0 / static_cast<float>(Len));
    Store4(out + g + 4, s1 / static_cast<float>(Len));
    Store4(out + g + 8, s2 / static_cast<float>(Len));
    Store4(out + g + 12, s3 / static_cast<float>(Len));
  }
  for (; g < count; g += 4) {
    Lanes4 sum = {};
    for (int k = 0; k < Len; ++k) sum += Load4(v + g + k);
    Store4(out + g, sum / static_cast<float>(Len));
  }
}

// The rules ask for the means of consecutive bars, so they are made a
// chunk of bars at a time: the field copied out of the bars once into a
// plain array, then four windows summed side by side (LaneMeans).  Bars
// whose chunk would run past bar n, or whose window starts before bar 1,
// take the direct sum.
inline constexpr int kMeanChunk = 128;
inline int ChunkCount(int n, int i) { return std::min(kMeanChunk, (n - i + 1) / 4 * 4); }

// The mean of one field over the Len bars ending at bar i, summed directly,
// oldest bar first.
template <int Len, float (*Field)(const BarRec&)>
class WindowMean {
 public:
  static float Direct(const BarRec* bar, int i) {
    float sum = 0.0f;
    for (int j = i - Len + 1; j <= i; ++j) sum += Field(bar[j]);
    return sum / static_cast<float>(Len);
  }
  float At(const BarRec* bar, int n, int i) {
    if (i < from_ || i >= to_) {
      if (i - Len + 1 < 1 || !Fill(bar, n, i)) return Direct(bar, i);
    }
    return mean_[i - from_];
  }

 private:
  bool Fill(const BarRec* bar, int n, int i) {
    const int count = ChunkCount(n, i);
    if (count <= 0) return false;
    for (int j = 0; j < count + Len - 1; ++j) v_[j] = Field(bar[i - Len + 1 + j]);
    LaneMeans<Len>(v_, count, mean_);
    from_ = i;
    to_ = i + count;
    return true;
  }
  int from_ = 0, to_ = 0;
  float v_[kMeanChunk + Len - 1];
  float mean_[kMeanChunk];
};

// Rule D's means of bars i: P2 (the mean bar price of bars i - 1 and i),
// P13 and P21 (of the bar prices of the 13 and 21 bars ending at i) and H15
// (of the highs of the 15).
struct DMeans {
  float p2 = 0.0f, p13 = 0.0f, p21 = 0.0f, h15 = 0.0f;
};

// Rule D asks for the means of every bar from 24 on: they are made a chunk
// at a time as WindowMean makes its own, each bar's price once for the three
// means that read it.
class DMeanBlocks {
 public:
  DMeans At(const BarRec* bar, int n, int i) {
    if (i < from_ || i >= to_) {
      if (i - 20 < 1 || !Fill(bar, n, i)) return Direct(bar, i);
    }
    const int l = i - from_;
    return {(price_[19 + l] + price_[20 + l]) / 2.0f, p13_[l], p21_[l], h15_[l]};
  }

 private:
  static DMeans Direct(const BarRec* bar, int i) {
    return {(BarPrice(bar[i - 1]) + BarPrice(bar[i])) / 2.0f, WindowMean<13, BarPrice>::Direct(bar, i),
            WindowMean<21, BarPrice>::Direct(bar, i), WindowMean<15, HighOf>::Direct(bar, i)};
  }
  bool Fill(const BarRec* bar, int n, int i) {
    const int count = ChunkCount(n, i);
    if (count <= 0) return false;
    for (int j = 0; j < count + 20; ++j) price_[j] = BarPrice(bar[i - 20 + j]);  // bars i - 20..
    for (int j = 0; j < count + 14; ++j) high_[j] = bar[i - 14 + j].High;        // bars i - 14..
    LaneMeans<13>(price_ + 8, count, p13_);
    LaneMeans<21>(price_, count, p21_);
    LaneMeans<15>(high_, count, h15_);
    from_ = i;
    to_ = i + count;
    return true;
  }
  int from_ = 0, to_ = 0;
  float price_[kMeanChunk + 20], high_[kMeanChunk + 14];
  float p13_[kMeanChunk], p21_[kMeanChunk], h15_[kMeanChunk];
};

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
using Mean20 = WindowMean<20, CloseOf>;

// The 20-bar bias of consecutive bars, a chunk at a time: the means as
// WindowMean makes them, then the biases four to a lane set, every lane
// doing BiasOf's steps in their order.
class Bias20s {
 public:
  float At(const BarRec* bar, int n, int i) {
    if (i < from_ || i >= to_) {
      if (i < 20 || !Fill(bar, n, i)) return BiasOf(bar[i], Mean20::Direct(bar, i));
    }
    return bias_[i - from_];
  }

 private:
  bool Fill(const BarRec* bar, int n, int i) {
    const int count = ChunkCount(n, i);
    if (count <= 0) return false;
    float close[kMeanChunk + 19], mean[kMeanChunk], price[kMeanChunk];
    for (int j = 0; j < count + 19; ++j) close[j] = bar[i - 19 + j].Close;  // bars i - 19..
    LaneMeans<20>(close, count, mean);
    for (int j = 0; j < count; ++j) price[j] = BarPrice(bar[i + j]);
    for (int g = 0; g < count; g += 4) {
      const Lanes4 c = Load4(close + 19 + g), ma = Load4(mean + g);
      Lanes4 p = Load4(price + g);
      p = p < c ? c : p;
      const Lanes4 zero = {};
      Store4(bias_ + g, ma == zero ? zero : 100.0f * (p - ma) / ma);
    }
    from_ = i;
    to_ = i + count;
    return true;
  }
  int from_ = 0, to_ = 0;
  float bias_[kMeanChunk] = {};
};

// Whether bars are gap bars, a chunk at a time, two divisions to a lane set.
class GapBars {
 public:
  bool At(const BarRec* bar, int n, int i) {
    if (i < from_ || i >= to_) {
      if (!Fill(bar, n, i)) return GapAt(bar, i);
    }
    return gap_[i - from_] != 0;
  }

 private:
  using Lanes2 = double __attribute__((vector_size(16)));
  bool Fill(const BarRec* bar, int n, int i) {
    const int count = std::min(kMeanChunk, (n - i + 1) / 2 * 2);
    if (count <= 0) return false;
    for (int g = 0; g < count; g += 2) {
      const Lanes2 previous = {bar[i + g - 1].Close, bar[i + g].Close};
      const Lanes2 q = previous / 1.12;
      for (int l = 0; l < 2; ++l) gap_[g + l] = Single(q[l]) > bar[i + g + l].Close;
    }
    from_ = i;
    to_ = i + count;
    return true;
  }
  int from_ = 0, to_ = 0;
  std::uint8_t gap_[kMeanChunk] = {};
};

bool SpacedOut(std::span<const std::uint8_t> s, int i) { return i > 3 && (s[i - 1] | s[i - 2] | s[i - 3]) != 0; }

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
    m.M69 = WindowMean<69, CloseOf>::Direct(bar, 69);
  else if (i > 69)
    StepMean69(m, (bar[i].Close - bar[i - 69].Close) / 69.0f);
}

// The T tests of rules C and D: a mark survives T of 0, of 40 or more, and
// from -1 to -38.
bool RemovedByT(std::int32_t t) { return (t > 0 && t < 40) || t < -38; }

// The volume collapse of rules C and D at bar i (i > 2): the bar has less
// than a quarter of the previous bar's volume, and the previous bar towers
// over the bar before it.
bool VolumeCollapseC(const BarRec* bar, int i) {
  const double previous = bar[i - 1].Volume;
  return VolumeBelow(bar[i].Volume, Single(previous * 0.25)) && VolumeBelow(bar[i - 2].Volume, Single(previous / 8.0));
}
bool VolumeCollapseD(const BarRec* bar, int i) {
  const double previous = bar[i - 1].Volume;
  return VolumeBelow(bar[i].Volume, Single(previous * 0.25)) &&
         static_cast<std::int64_t>(bar[i - 1].Volume) > 8 * static_cast<std::int64_t>(bar[i - 2].Volume);
}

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

}  // namespace

SignalBars SignalBarsOf(const store::BarSet& k) { return {k.Bars, k.BarCount}; }

bool IsGapBar(const SignalBars& b, std::int32_t i) { return i >= 2 && i <= b.Count() && GapAt(b.Bars.data(), i); }

float BarPrice(const store::BarRec& bar) {
  // Both computed and one chosen: no branch on the data.
  const float typical = (bar.High + bar.Open + bar.Low + bar.Close) / 4.0f;
  return ((bar.Average < bar.Low) | (bar.Average > bar.High)) ? typical : bar.Average;
}

float Bias20(const SignalBars& b, std::int32_t i) {
  return i >= 20 && i <= b.Count() ? BiasOf(b.Bars[static_cast<std::size_t>(i)], Mean20::Direct(b.Bars.data(), i)) : 0.0f;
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

// Rule A: a turn of the 20-bar bias from a deep low.  Bars within 25 bars of
// the last gap bar compute no bias and leave the history as it was.
void CalcBottomSignalA(const SignalBars& b, std::span<std::uint8_t> signals) {
  std::fill(signals.begin(), signals.end(), std::uint8_t{0});
  const Series r = SeriesOf(b, signals);
  const BarRec* bar = r.bar;
  Bias20s bias20;
  GapBars gaps;
  int gap = 0;
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
  for (int i = 1; i <= r.n; ++i) {
    if (i > 1 && gaps.At(bar, r.n, i)) gap = i;
    if (i - gap <= 25 || i < 20) continue;
    b3 = b2;
    b2 = b1;
    b1 = b0;
    b0 = bias20.At(bar, r.n, i);
    const float close = bar[i].Close;
    // The array is clear: the test's outcome is the mark (no branch on it).
    signals[i] = (b0 > b1) & (b1 < b2) & (b2 < b3) & (b3 < 0.0f) & (b2 < -11.0f) & (close > bar[i - 2].Close) &
                 (close > bar[i - 1].Close);
  }
}

// Rule B: a new 30-bar low after a fall of more than 20 % in 15 bars, broken
// upward.
void CalcBottomSignalB(const SignalBars& b, std::span<std::uint8_t> signals) {
  const Series r = SeriesOf(b, signals);
  const BarRec* bar = r.bar;
  GapBars gaps;
  auto change15 = [bar](int i) {
    const float base = bar[i - 15].Close;
    return base > 0.0f ? 100.0f * (bar[i].Close - base) / base : 0.0f;
  };
  int gap = 0;
  for (int i = 2; i <= r.n; ++i) {
    if (gaps.At(bar, r.n, i)) gap = i;
    if ((gap != 0 && i - gap <= 30) || i <= 18) continue;
    if (!(change15(i) < -20.0f || change15(i - 1) < -20.0f || change15(i - 2) < -20.0f)) continue;
    const int from = std::max(1, i - 29);
    float low = bar[from].Low > 0.0f ? bar[from].Low : bar[from].Close;
    for (int j = from; j <= i; ++j)
      if (bar[j].Low > 0.0f && bar[j].Low < low) low = bar[j].Low;
    const bool atLow = low == bar[i].Low || low == bar[i - 1].Low || low == bar[i - 2].Low || low == bar[i - 3].Low;
    const float close = bar[i].Close;
    if (atLow && close > bar[i - 1].High && Single(static_cast<double>(close) * 1.3) > bar[i - 5].High &&
        !SpacedOut(signals, i))
      signals[i] = 1;
  }
}

namespace {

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
float MeanBack(const BarRec* bar, float mean, int n, int at) {
  const float fn = static_cast<float>(n);
  return (mean * fn + bar[at - n].Close - bar[at].Close) / fn;
}

// The crossings where the 34-bar means may not all exist yet (i up to 36).
bool CrossesCEarly(const BarRec* bar, int i) {
  const float ma5 = WindowMean<5, CloseOf>::Direct(bar, i);
  const float ma13 = WindowMean<13, CloseOf>::Direct(bar, i);
  const float ma21 = WindowMean<21, CloseOf>::Direct(bar, i);
  const float ma34 = i > 33 ? WindowMean<34, CloseOf>::Direct(bar, i) : 0.0f;
  const float p5 = MeanBack(bar, ma5, 5, i), p13 = MeanBack(bar, ma13, 13, i), p21 = MeanBack(bar, ma21, 21, i);
  const float p34 = i > 35 ? MeanBack(bar, ma34, 34, i) : 0.0f;
  const float q5 = MeanBack(bar, p5, 5, i - 1), q13 = MeanBack(bar, p13, 13, i - 1),
              q21 = MeanBack(bar, p21, 21, i - 1);
  const float q34 = i > 36 ? MeanBack(bar, p34, 34, i - 1) : 0.0f;
  return Crossings(ma5, ma13, ma21, ma34, p5, p13, p21, p34, q5, q13, q21, q34);
}

// The same from bar 37 on, for the bars at[0..count-1] (count up to 4).
// Each window's sum is a chain of additions in the direct sum's order; the
// chains of four bars run side by side so that none waits on another.  The
// four means of a bar and their values one and two bars back are each a
// division by the window's length, so the four windows share a lane each and
// divide together, every lane doing the scalar steps in their order.
void CrossesC(const BarRec* bar, const int* at, int count, bool* crosses) {
  float s5[4] = {}, s13[4] = {}, s21[4] = {}, s34[4] = {};
  int i[4];
  for (int c = 0; c < 4; ++c) i[c] = at[c < count ? c : 0];
  for (int k = 33; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s34[c] += bar[i[c] - k].Close;
  for (int k = 20; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s21[c] += bar[i[c] - k].Close;
  for (int k = 12; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s13[c] += bar[i[c] - k].Close;
  for (int k = 4; k >= 0; --k)
    for (int c = 0; c < 4; ++c) s5[c] += bar[i[c] - k].Close;
  const Lanes4 len = {5.0f, 13.0f, 21.0f, 34.0f};
  for (int c = 0; c < count; ++c) {
    const BarRec* b = bar + i[c];
    const Lanes4 ma = Lanes4{s5[c], s13[c], s21[c], s34[c]} / len;
    const Lanes4 outP = {b[-5].Close, b[-13].Close, b[-21].Close, b[-34].Close};
    const Lanes4 p = (ma * len + outP - b[0].Close) / len;
    const Lanes4 outQ = {b[-6].Close, b[-14].Close, b[-22].Close, b[-35].Close};
    const Lanes4 q = (p * len + outQ - b[-1].Close) / len;
    crosses[c] = Crossings(ma[0], ma[1], ma[2], ma[3], p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]);
  }
}

// The steps of bar i that rules C and D add up and that need no earlier
// step: the 69-bar mean's step, the 21-bar mean volume's step, the 5-bar
// mean volume and, for rule D, the swing index's increment (and whether the
// bar has a range).  Each is a division, so from bar 70 on they are made a
// chunk of bars at a time, four bars to a lane set (two for the doubles),
// every lane doing the scalar steps in their order; the loops then only add
// them up.  Volumes are converted to double before they are summed or
// subtracted, which is exact for 32-bit volumes.
class BarSteps {
 public:
  explicit BarSteps(bool swing) : swing_(swing) {}
  // Whether bar i's steps are at hand, making a chunk from bar i when it
  // lies past the last one and bars 70..n have room for it.
  bool Has(const BarRec* bar, int n, int i) { return (i >= from_ && i < to_) || (i >= 70 && Fill(bar, n, i)); }
  float Mean69Step(int i) const { return mean69Step_[i - from_]; }
  double Volume21Step(int i) const { return volume21Step_[i - from_]; }
  float MeanVolume5(int i) const { return meanVolume5_[i - from_]; }
  float SwingAfter(int i, float swing) const {
    const int l = i - from_;
    return hasRange_[l] != 0 ? swing + increment_[l] : swing;
  }

 private:
  static constexpr int kChunk = 64;
  using Mask4 = std::int32_t __attribute__((vector_size(16)));
  using Lanes2 = double __attribute__((vector_size(16)));
  static Lanes4 Abs(Lanes4 x) { return reinterpret_cast<Lanes4>(reinterpret_cast<Mask4>(x) & 0x7fffffff); }

  bool Fill(const BarRec* bar, int n, int i) {
    const int count = std::min(kChunk, (n - i + 1) / 4 * 4);
    if (count <= 0) return false;
    // Bars i - 1 .. i + count - 1 at 0 .., the closes 69 bars back, the
    // volumes from bar i - 21.
    float high[kChunk + 1], low[kChunk + 1], close[kChunk + 1], open[kChunk + 1], back69[kChunk];
    double volume[kChunk + 21];
    for (int j = 0; j <= count; ++j) {
      const BarRec& b = bar[i - 1 + j];
      high[j] = b.High;
      low[j] = b.Low;
      close[j] = b.Close;
      open[j] = b.Open;
    }
    for (int j = 0; j < count; ++j) back69[j] = bar[i - 69 + j].Close;
    for (int j = 0; j < count + 21; ++j) volume[j] = bar[i - 21 + j].Volume;
    for (int g = 0; g < count; g += 4) Store4(mean69Step_ + g, (Load4(close + g + 1) - Load4(back69 + g)) / 69.0f);
    for (int g = 0; swing_ && g < count; g += 4) {
      const Lanes4 h = Load4(high + g + 1), lo = Load4(low + g + 1), c = Load4(close + g + 1),
                   o = Load4(open + g + 1);
      const Lanes4 pc = Load4(close + g), pl = Load4(low + g), po = Load4(open + g);
      const Lanes4 a = Abs(h - pc), b = Abs(lo - pc), cc = Abs(h - pl), d = Abs(pc - po);
      const Lanes4 zero = {};
      Lanes4 r = ((a >= b) & (a >= cc)) ? a + b / 2.0f + d / 4.0f : zero;
      r = ((b >= a) & (b >= cc)) ? b + a / 2.0f + d / 4.0f : r;
      r = ((cc >= a) & (cc >= b)) ? cc + d / 4.0f : r;
      const Lanes4 x = (c - o) / 2.0f + (c - pc) + (pc - po);
      const Lanes4 k = a >= b ? a : b;
      Store4(increment_ + g, x * 50.0f * k / r / 3.0f);
      const Mask4 hasRange = r != zero;
      __builtin_memcpy(hasRange_ + g, &hasRange, sizeof hasRange);
    }
    for (int g = 0; g < count; g += 2) {
      // Bar i + g is volume[g + 21].
      auto at = [&](int k) {
        Lanes2 x;
        __builtin_memcpy(&x, volume + g + k, sizeof x);
        return x;
      };
      const Lanes2 step21 = (at(21) - at(0)) / 21.0;
      const Lanes2 mean5 = ((((at(17) + at(18)) + at(19)) + at(20)) + at(21)) / 5.0;
      __builtin_memcpy(volume21Step_ + g, &step21, sizeof step21);
      for (int l = 0; l < 2; ++l) meanVolume5_[g + l] = Single(mean5[l]);
    }
    from_ = i;
    to_ = i + count;
    return true;
  }
  bool swing_;
  int from_ = 0, to_ = 0;
  float mean69Step_[kChunk] = {}, meanVolume5_[kChunk] = {}, increment_[kChunk] = {};
  double volume21Step_[kChunk] = {};
  std::int32_t hasRange_[kChunk] = {};
};

// Rule C's test after the crossings: no bar of the 28 before reaches over
// this bar's high (from bar 29 on).
bool HighestOf28(const BarRec* bar, int i) {
  if (i > 28) {
    const float high = bar[i].High, twice = 2.0f * high;
    for (int j = i - 28; j <= i - 1; ++j)
      if (!(bar[j].High + bar[j].Close <= twice && bar[j].Close <= high)) return false;
  }
  return true;
}

}  // namespace

// Rule C: short means of the close crossing above longer ones while volume
// rises.  The bars that pass the volume, direction and collapse tests wait in
// a batch; the crossings of a batch are computed one after another, free of
// the loop's state (so they overlap), then the last test and the marks go in
// bar order, each seeing the marks of the bars before it as the rule makes
// them.
void CalcBottomSignalC(const SignalBars& b, std::span<std::uint8_t> signals) {
  const Series r = SeriesOf(b, signals);
  const BarRec* bar = r.bar;
  Mean69 m69;
  double v21 = 0.0;
  bool rising = false;
  constexpr int kBatch = 64;
  int at[kBatch];
  int waiting = 0;
  auto decide = [&] {
    bool crosses[kBatch];
    int c = 0;
    for (; c < waiting && at[c] <= 36; ++c) crosses[c] = CrossesCEarly(bar, at[c]);
    for (; c < waiting; c += 4) CrossesC(bar, at + c, std::min(4, waiting - c), crosses + c);
    for (int k = 0; k < waiting; ++k)
      if (crosses[k] && HighestOf28(bar, at[k]) && !SpacedOut(signals, at[k])) signals[at[k]] = 2;
    waiting = 0;
  };
  BarSteps steps(false);
  for (int i = 2; i <= r.n; ++i) {
    float meanVolume5;
    if (steps.Has(bar, r.n, i)) {
      StepMean69(m69, steps.Mean69Step(i));
      const double next = v21 + steps.Volume21Step(i);
      rising = next >= v21;
      v21 = next;
      meanVolume5 = steps.MeanVolume5(i);
    } else {
      UpdateMean69(m69, bar, i);
      if (i == 21) {
        v21 = MeanVolumeExact(bar, 1, 21);
      } else if (i > 21) {
        const double next =
            v21 + static_cast<double>(static_cast<std::int64_t>(bar[i].Volume) - bar[i - 21].Volume) / 21.0;
        rising = next >= v21;
        v21 = next;
      }
      meanVolume5 = i > 4 ? MeanVolume(bar, i - 4, i) : 0.0f;
    }
    if (i <= 25) continue;
    // Every bar is written to the batch's next place and kept there only if
    // it passes, so these tests need no branch.
    at[waiting] = i;
    waiting += int{static_cast<double>(meanVolume5) > v21} & int{rising} & int{bar[i].Close > 0.0f} &
               int{!RemovedByT(m69.T)} & int{!VolumeCollapseC(bar, i)};
    if (waiting == kBatch) decide();
  }
  decide();
}

// Rule D: the bar price breaks above its 13- and 21-bar means and the 15-bar
// mean high, with a swing index not below its own 25-bar mean.
void CalcBottomSignalD(const SignalBars& b, std::span<std::uint8_t> signals) {
  const Series r = SeriesOf(b, signals);
  const BarRec* bar = r.bar;
  Mean69 m69;
  float v21 = 0.0f;
  float swing = 0.0f;
  // The swing index of the last 32 bars (SI[i] at i % 32); the test reads 25.
  float si[32] = {};
  DMeanBlocks means;
  // The means of bars i (0), i - 1 (1) and i - 2 (2).  The means k bars
  // back are those of bar i - k; from bar 26 on, every one of them has its
  // whole window (i > k + 20 for k up to 2).
  DMeans at[3];
  BarSteps steps(true);
  for (int i = 2; i <= r.n; ++i) {
    float meanVolume5;
    if (steps.Has(bar, r.n, i)) {
      swing = steps.SwingAfter(i, swing);
      StepMean69(m69, steps.Mean69Step(i));
      v21 = v21 + Single(steps.Volume21Step(i));
      meanVolume5 = steps.MeanVolume5(i);
    } else {
      swing = SwingStep(bar, i, swing);
      UpdateMean69(m69, bar, i);
      if (i == 21) {
        v21 = MeanVolume(bar, 1, 21);
      } else if (i > 21) {
        v21 = v21 + Single(static_cast<double>(static_cast<std::int64_t>(bar[i].Volume) - bar[i - 21].Volume) / 21.0);
      }
      meanVolume5 = i > 4 ? MeanVolume(bar, i - 4, i) : 0.0f;
    }
    si[i & 31] = swing;
    if (i < 24) continue;
    at[2] = at[1];
    at[1] = at[0];
    at[0] = means.At(bar, r.n, i);
    if (i <= 25) continue;
    // The cheap tests all computed and joined, so that only the rare bar
    // that passes them all branches.
    const DMeans& now = at[0];
    const bool belowMeans = ((at[1].p2 < at[1].p13) & (at[1].p2 < at[1].p21)) |
                            ((at[2].p2 < at[2].p13) & (at[2].p2 < at[2].p21));
    const bool belowHighs = (at[1].p2 < at[1].h15) | (at[2].p2 < at[2].h15);
    const bool passes = (meanVolume5 > v21) & (now.p2 > now.p13) & (now.p2 > now.p21) &
                        (now.p2 > now.h15) & belowMeans & belowHighs & !RemovedByT(m69.T);
    if (!passes || VolumeCollapseD(bar, i)) continue;
    float sum = 0.0f;
    for (int j = i - 24; j <= i; ++j) sum += si[j & 31];
    // A swing index that is not a number keeps no mark.
    if (!(si[i & 31] >= sum / 25.0f)) continue;
    if (!SpacedOut(signals, i)) signals[i] = 2;
  }
}

// The mirror of rule A: the 20-bar bias turns down from a high after three
// rising values; no gap-bar pause.
void CalcRiskWarning(const SignalBars& b, std::span<std::uint8_t> warnings) {
  std::fill(warnings.begin(), warnings.end(), std::uint8_t{0});
  const Series r = SeriesOf(b, warnings);
  Bias20s bias20;
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
  for (int n = 20; n <= r.n; ++n) {
    b3 = b2;
    b2 = b1;
    b1 = b0;
    b0 = bias20.At(r.bar, r.n, n);
    warnings[n] = (b0 < b1) & (b1 > b2) & (b2 > b3) & (b3 > 0.0f) & (b1 > 11.0f);
  }
}

}  // namespace velmo::analysis
