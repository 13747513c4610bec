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

// The mean of one field over the Len bars ending at bar i, summed directly,
// oldest bar first.  The rules ask for the means of consecutive bars, so the
// windows are summed eight at a time, each on its own lane in the same order
// as the direct sum: a mean is the same float either way, only the eight
// sums no longer wait for one another.  Bars whose eight windows do not all
// lie within bars 1..n take the direct sum.
template <int Len, float (*Field)(const BarRec&)>
class WindowMean {
 public:
  static float Direct(const BarRec* bar, int i) {
    float sum = 0.0f;
    for (int j = i - Len + 1; j <= i; ++j) sum += Field(bar[j]);
    return sum / static_cast<float>(Len);
  }
  float At(const BarRec* bar, int n, int i) {
    if (i < from_ || i >= from_ + kLanes) {
      if (i - Len + 1 < 1 || i + kLanes - 1 > n) return Direct(bar, i);
      Fill(bar, i);
    }
    return mean_[i - from_];
  }

 private:
  static constexpr int kLanes = 8;
  void Fill(const BarRec* bar, int i) {
    float v[Len + kLanes - 1];
    for (int j = 0; j < Len + kLanes - 1; ++j) v[j] = Field(bar[i - Len + 1 + j]);
    float sum[kLanes];
    for (int l = 0; l < kLanes; ++l) sum[l] = 0.0f;
    for (int k = 0; k < Len; ++k)
      for (int l = 0; l < kLanes; ++l) sum[l] += v[k + l];
    for (int l = 0; l < kLanes; ++l) mean_[l] = sum[l] / static_cast<float>(Len);
    from_ = i;
  }
  int from_ = -kLanes;
  float mean_[kLanes] = {};
};

// Rule D's means of bars i: P2 (the mean bar price of bars i - 1 and i),
// P13 and P21 (of the bar prices of the 13 and 21 bars ending at i) and H15
// (of the highs of the 15).
struct DMeans {
  float p2 = 0.0f, p13 = 0.0f, p21 = 0.0f, h15 = 0.0f;
};

// Rule D asks for the means of every bar from 24 on: they are made eight
// bars at a time, each bar's price once for the three means that read it,
// each window summed on its own lane in the direct sum's order (so every
// mean is the float the direct sum gives).  Bars whose windows do not all lie
// within bars 1..n take the direct sums.
class DMeanBlocks {
 public:
  DMeans At(const BarRec* bar, int n, int i) {
    if (i < from_ || i >= from_ + kLanes) {
      if (i - 20 < 1 || i + kLanes - 1 > n) return Direct(bar, i);
      Fill(bar, i);
    }
    return means_[i - from_];
  }

 private:
  static constexpr int kLanes = 8;
  static DMeans Direct(const BarRec* bar, int i) {
    return {(BarPrice(bar[i - 1]) + BarPrice(bar[i])) / 2.0f, WindowMean<13, BarPrice>::Direct(bar, i),
            WindowMean<21, BarPrice>::Direct(bar, i), WindowMean<15, HighOf>::Direct(bar, i)};
  }
  template <int Len>
  static void Sums(const float* v, float* out) {
    float sum[kLanes] = {};
    for (int k = 0; k < Len; ++k)
      for (int l = 0; l < kLanes; ++l) sum[l] += v[k + l];
    for (int l = 0; l < kLanes; ++l) out[l] = sum[l] / static_cast<float>(Len);
  }
  void Fill(const BarRec* bar, int i) {
    float price[20 + kLanes], high[14 + kLanes];  // bars i - 20.., i - 14..
    for (int j = 0; j < 20 + kLanes; ++j) price[j] = BarPrice(bar[i - 20 + j]);
    for (int j = 0; j < 14 + kLanes; ++j) high[j] = bar[i - 14 + j].High;
    float p13[kLanes], p21[kLanes], h15[kLanes];
    Sums<13>(price + 8, p13);
    Sums<21>(price, p21);
    Sums<15>(high, h15);
    for (int l = 0; l < kLanes; ++l) means_[l] = {(price[19 + l] + price[20 + l]) / 2.0f, p13[l], p21[l], h15[l]};
    from_ = i;
  }
  int from_ = -kLanes;
  DMeans means_[kLanes];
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

bool SpacedOut(std::span<const std::uint8_t> s, int i) { return i > 3 && (s[i - 1] | s[i - 2] | s[i - 3]) != 0; }

void UpdateMean69(Mean69& m, const BarRec* bar, int i) {
  if (i == 69) {
    m.M69 = WindowMean<69, CloseOf>::Direct(bar, 69);
  } else if (i > 69) {
    const float next = m.M69 + (bar[i].Close - bar[i - 69].Close) / 69.0f;
    if (next >= m.M69)
      m.T = m.T > 0 ? 0 : m.T - 1;
    else
      m.T = m.T < 0 ? 0 : m.T + 1;
    m.M69 = next;
  }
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
  return (bar.Average < bar.Low) | (bar.Average > bar.High) ? typical : bar.Average;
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
  Mean20 ma20;
  int gap = 0;
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
  for (int i = 1; i <= r.n; ++i) {
    if (i > 1 && GapAt(bar, i)) gap = i;
    if (i - gap <= 25 || i < 20) continue;
    b3 = b2;
    b2 = b1;
    b1 = b0;
    b0 = BiasOf(bar[i], ma20.At(bar, r.n, i));
    const float close = bar[i].Close;
    if (b0 > b1 && b1 < b2 && b2 < b3 && b3 < 0.0f && b2 < -11.0f && close > bar[i - 2].Close &&
        close > bar[i - 1].Close)
      signals[i] = 1;
  }
}

// Rule B: a new 30-bar low after a fall of more than 20 % in 15 bars, broken
// upward.
void CalcBottomSignalB(const SignalBars& b, std::span<std::uint8_t> signals) {
  const Series r = SeriesOf(b, signals);
  const BarRec* bar = r.bar;
  auto change15 = [bar](int i) {
    const float base = bar[i - 15].Close;
    return base > 0.0f ? 100.0f * (bar[i].Close - base) / base : 0.0f;
  };
  int gap = 0;
  for (int i = 2; i <= r.n; ++i) {
    if (GapAt(bar, i)) gap = i;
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
bool CrossesC(const BarRec* bar, int i) {
  // The mean of n closes one bar further back, from the mean ending at bar at.
  auto back = [bar](float mean, int n, int at) {
    const float fn = static_cast<float>(n);
    return (mean * fn + bar[at - n].Close - bar[at].Close) / fn;
  };
  const float ma5 = WindowMean<5, CloseOf>::Direct(bar, i);
  const float ma13 = WindowMean<13, CloseOf>::Direct(bar, i);
  const float ma21 = WindowMean<21, CloseOf>::Direct(bar, i);
  const float ma34 = i > 33 ? WindowMean<34, CloseOf>::Direct(bar, i) : 0.0f;
  const float p5 = back(ma5, 5, i), p13 = back(ma13, 13, i), p21 = back(ma21, 21, i);
  const float p34 = i > 35 ? back(ma34, 34, i) : 0.0f;
  const float q5 = back(p5, 5, i - 1), q13 = back(p13, 13, i - 1), q21 = back(p21, 21, i - 1);
  const float q34 = i > 36 ? back(p34, 34, i - 1) : 0.0f;
  const int crossings = ((ma5 > ma13) & (p5 < p13)) + ((ma5 > ma21) & ((p5 < p21) | (q5 < q21))) +
                        ((ma5 > ma34) & ((p5 < p34) | (q5 < q34))) + ((ma13 > ma34) & ((p13 < p34) | (q13 < q34))) +
                        ((ma21 > ma34) & ((p21 < p34) | (q21 < q34)));
  return (crossings >= 2) & (ma5 > p5) & (p5 > q5);
}

// Rule C's tests after the crossings, at bar i with the direction counter t
// as it was there: no bar of the 28 before reaches over this bar's high (from
// bar 29 on), t keeps the mark, the volume does not collapse.
bool KeptC(const BarRec* bar, int i, std::int32_t t) {
  if (i > 28) {
    const float high = bar[i].High, twice = 2.0f * high;
    for (int j = i - 28; j <= i - 1; ++j)
      if (!(bar[j].High + bar[j].Close <= twice && bar[j].Close <= high)) return false;
  }
  return !RemovedByT(t) && !VolumeCollapseC(bar, i);
}

}  // namespace

// Rule C: short means of the close crossing above longer ones while volume
// rises.  The bars that pass the volume tests wait in a batch with T as it
// was at them; the crossings of a batch are computed one after another, free
// of the loop's state (so they overlap), then the later tests and the marks
// go in bar order, each seeing the marks of the bars before it as the rule
// makes them.
void CalcBottomSignalC(const SignalBars& b, std::span<std::uint8_t> signals) {
  const Series r = SeriesOf(b, signals);
  const BarRec* bar = r.bar;
  Mean69 m69;
  double v21 = 0.0;
  bool rising = false;
  constexpr int kBatch = 64;
  int at[kBatch];
  std::int32_t tAt[kBatch];
  int waiting = 0;
  auto decide = [&] {
    bool crosses[kBatch];
    for (int c = 0; c < waiting; ++c) crosses[c] = CrossesC(bar, at[c]);
    for (int c = 0; c < waiting; ++c)
      if (crosses[c] && KeptC(bar, at[c], tAt[c]) && !SpacedOut(signals, at[c])) signals[at[c]] = 2;
    waiting = 0;
  };
  for (int i = 2; i <= r.n; ++i) {
    UpdateMean69(m69, bar, i);
    if (i == 21) {
      v21 = MeanVolumeExact(bar, 1, 21);
    } else if (i > 21) {
      const double next =
          v21 + static_cast<double>(static_cast<std::int64_t>(bar[i].Volume) - bar[i - 21].Volume) / 21.0;
      rising = next >= v21;
      v21 = next;
    }
    if (i <= 25 || !(static_cast<double>(MeanVolume(bar, i - 4, i)) > v21) || !rising) continue;
    if (!(bar[i].Close > 0.0f)) continue;
    at[waiting] = i;
    tAt[waiting] = m69.T;
    if (++waiting == kBatch) decide();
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
  for (int i = 2; i <= r.n; ++i) {
    swing = SwingStep(bar, i, swing);
    si[i & 31] = swing;
    UpdateMean69(m69, bar, i);
    if (i == 21) {
      v21 = MeanVolume(bar, 1, 21);
    } else if (i > 21) {
      v21 = v21 + Single(static_cast<double>(static_cast<std::int64_t>(bar[i].Volume) - bar[i - 21].Volume) / 21.0);
    }
    if (i < 24) continue;
    at[2] = at[1];
    at[1] = at[0];
    at[0] = means.At(bar, r.n, i);
    if (i <= 25 || !(MeanVolume(bar, i - 4, i) > v21)) continue;
    const DMeans& now = at[0];
    if (!(now.p2 > now.p13)) continue;
    if (!(now.p2 > now.p21)) continue;
    if (!(now.p2 > now.h15)) continue;
    bool belowMeans = false, belowHighs = false;
    for (int k = 1; k <= 2; ++k) {
      const DMeans& back = at[k];
      belowMeans = belowMeans || (back.p2 < back.p13 && back.p2 < back.p21);
      belowHighs = belowHighs || back.p2 < back.h15;
    }
    if (!(belowMeans && belowHighs)) continue;
    if (RemovedByT(m69.T)) continue;
    if (VolumeCollapseD(bar, i)) continue;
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
  Mean20 ma20;
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
  for (int n = 20; n <= r.n; ++n) {
    b3 = b2;
    b2 = b1;
    b1 = b0;
    b0 = BiasOf(r.bar[n], ma20.At(r.bar, r.n, n));
    if (b0 < b1 && b1 > b2 && b2 > b3 && b3 > 0.0f && b1 > 11.0f) warnings[n] = 1;
  }
}

}  // namespace velmo::analysis
