#pragma once
// Test helpers (header only): small synthetic bar series built in code, and
// the bars each rule marks on them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/signals/signal_rules.h"
#include "store/bar_rec.h"

namespace velmo::analysis::testing_support {

// A bar series under construction, bar 1 first (Bars[0] stays the zero bar).
struct SeriesBuilder {
  std::vector<store::BarRec> Bars = std::vector<store::BarRec>(1);

  std::int32_t Count() const { return static_cast<std::int32_t>(Bars.size()) - 1; }
  float LastClose() const { return Bars.size() > 1 ? Bars.back().Close : 0.0f; }

  // A bar with open, high, low, close and average all at `price`.
  SeriesBuilder& Flat(float price, std::int32_t volume = 1000) {
    store::BarRec b;
    b.Open = b.High = b.Low = b.Close = b.Average = price;
    b.Volume = volume;
    Bars.push_back(b);
    return *this;
  }
  // `count` such bars.
  SeriesBuilder& Repeat(int count, float price, std::int32_t volume = 1000) {
    for (int i = 0; i < count; ++i) Flat(price, volume);
    return *this;
  }
  // A bar that opens at the last close and closes at `close`, its range
  // widened by `spread` on both sides, its average the middle of open and
  // close.
  SeriesBuilder& Move(float close, std::int32_t volume = 1000, float spread = 0.0f) {
    store::BarRec b;
    b.Open = Bars.size() > 1 ? LastClose() : close;
    b.Close = close;
    b.High = std::max(b.Open, close) + spread;
    b.Low = std::min(b.Open, close) - spread;
    b.Average = (b.Open + close) / 2.0f;
    b.Volume = volume;
    Bars.push_back(b);
    return *this;
  }
  // `count` bars each closing at the last close times `factor`.
  SeriesBuilder& Walk(int count, float factor) {
    for (int i = 0; i < count; ++i) Flat(LastClose() * factor);
    return *this;
  }

  SignalBars View() const { return {Bars, Count()}; }
};

using Rule = void (*)(const SignalBars&, std::span<std::uint8_t>);

// The bars the rule marks over a fresh array (all 0, sized for the bars),
// or over `preset` (element i of it set to preset[i]) when given.
inline std::vector<std::int32_t> Marked(Rule rule, const SeriesBuilder& s,
                                        const std::vector<std::uint8_t>& preset = {}) {
  std::vector<std::uint8_t> a(static_cast<std::size_t>(s.Count()) + 11);
  std::copy(preset.begin(), preset.begin() + static_cast<std::ptrdiff_t>(std::min(preset.size(), a.size())),
            a.begin());
  rule(s.View(), a);
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0) out.push_back(static_cast<std::int32_t>(i));
  return out;
}

// The four bottom-signal rules in their order, over one array.
inline std::vector<std::uint8_t> AllBottomSignals(const SignalBars& b) {
  std::vector<std::uint8_t> a(static_cast<std::size_t>(b.Count()) + 11);
  CalcBottomSignalA(b, a);
  CalcBottomSignalB(b, a);
  CalcBottomSignalC(b, a);
  CalcBottomSignalD(b, a);
  return a;
}

// --- Series on which one rule marks one bar.

// Rule A: flat at 100, a three-bar fall from bar `start` (98, 88, 86: bias
// values of about -1.9, -11.4 and -12.8), then a bar at 89: the turn is
// marked at start + 3 from bar 29 on.
inline SeriesBuilder RuleATurn(int start) {
  SeriesBuilder s;
  s.Repeat(start - 1, 100).Flat(98).Flat(88).Flat(86).Flat(89);
  return s;
}

// Rule A across a gap: the same fall at bars 31..33, then bar 34 at
// `gapClose` (76 is a gap bar), flat there until the bar before `rise`,
// and one bar a yuan higher at `rise`, flat after it up to bar 62.  With a
// gap at 34 the first bias after it is the one of bar 60, which still has the
// fall's biases behind it.
inline SeriesBuilder RuleAAcrossGap(float gapClose, int rise) {
  SeriesBuilder s;
  s.Repeat(30, 100).Flat(98).Flat(88).Flat(86);
  s.Repeat(rise - 34, gapClose).Repeat(62 - rise + 1, gapClose + 1);
  return s;
}

// Rule B: `flat` bars at 100, a fall of 2.5 % a bar to bar `flat` + 15
// (more than 20 % in 15 bars, a new low at every bar), then a bar closing at
// 69, above the last high: marked at flat + 16 from bar 19 on.
inline SeriesBuilder RuleBBreak(int flat) {
  SeriesBuilder s;
  s.Repeat(flat, 100).Walk(15, 0.975f).Flat(69);
  return s;
}

// Rule B across a gap: flat at 100 to bar 19, a gap bar at 20 (88), a fall of
// 2 % a bar up to the bar before `rise`, and two bars 3 % up from there: the
// first of them is marked when it lies more than 30 bars after the gap.
inline SeriesBuilder RuleBAcrossGap(int rise) {
  SeriesBuilder s;
  s.Repeat(19, 100).Flat(88).Walk(rise - 21, 0.98f);
  const float turn = s.LastClose() * 1.03f;
  s.Flat(turn).Flat(turn);
  return s;
}

// Rule C: `flat` bars at 100, ten bars down by 0.5 each, then four bars up by
// 2 each on twice the volume: the fourth (a new 28-bar high, the short means
// crossing over the long ones) is marked, at flat + 14 from bar 26 on.
inline SeriesBuilder RuleCRally(int flat) {
  SeriesBuilder s;
  s.Repeat(flat, 100);
  for (int i = 1; i <= 10; ++i) s.Move(100 - 0.5f * static_cast<float>(i));
  for (int i = 1; i <= 4; ++i) s.Move(95 + 2.0f * static_cast<float>(i), 2000);
  return s;
}

// Rule D: `down` bars drifting down from 102 by 0.05 a bar (a yuan of range on
// either side), then a jump to 110 on five times the volume: marked at
// down + 1 from bar 26 on.
inline SeriesBuilder RuleDJump(int down) {
  SeriesBuilder s;
  for (int i = 1; i <= down; ++i) s.Move(102 - 0.05f * static_cast<float>(i), 1000, 1.0f);
  s.Move(110, 5000, 1.0f);
  return s;
}

// The risk warning: flat at 100 to bar `flat`, then 103, 108, 115 (bias
// values of about 2.9, 7.4 and 13.5) and 114: flagged at flat + 4 from bar
// 23 on.
inline SeriesBuilder RiskSpike(int flat) {
  SeriesBuilder s;
  s.Repeat(flat, 100).Flat(103).Flat(108).Flat(115).Flat(114);
  return s;
}

// `prefix` bars at `price` before `pattern`: over the 69 bars after them the
// 69-bar mean close compares each bar with one of the prefix, so a high
// prefix makes it fall at every bar (T counts up) and a low one rise (T
// counts down).
inline SeriesBuilder WithPrefix(int prefix, float price, const SeriesBuilder& pattern) {
  SeriesBuilder s;
  s.Repeat(prefix, price);
  s.Bars.insert(s.Bars.end(), pattern.Bars.begin() + 1, pattern.Bars.end());
  return s;
}

}  // namespace velmo::analysis::testing_support
