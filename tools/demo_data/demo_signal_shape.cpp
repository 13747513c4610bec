#include "tools/demo_data/demo_signal_shape.h"

#include <algorithm>
#include <cmath>

namespace velmo::demo {
namespace {

// One stretch of the shape: `bars` bars, each moving the close by `move`
// (a fraction; alternating by `wiggle` around it), on `volume` times the
// base volume.
struct Stretch {
  int bars;
  double move;
  double wiggle;
  double volume;
};

// A long flat stretch first, so that the 69-bar mean falls all through the
// fall and the rally (the rally's marks need it to have fallen for 40 bars
// or more); the fall of 1.8 % a bar and faster at its end (no gap bar,
// more than 20 % in 15 bars), a turn of two bars up, a base, a dip, a rally on twice the volume,
// a jump on four times it, a spike and a drift down.
constexpr Stretch kShape[] = {
    {75, 0.0, 0.004, 1.0},    // flat
    {27, -0.018, 0.0, 1.1},   // the long fall,
    {1, -0.025, 0.0, 1.2},    // faster at its end, so that the bias still
    {1, -0.03, 0.0, 1.3},     // drops at every bar before the turn
    {1, -0.035, 0.0, 1.4},
    {2, 0.04, 0.0, 1.6},      // the turn
    {15, 0.0, 0.004, 0.9},    // the base
    {8, -0.006, 0.0, 0.8},    // a dip
    {4, 0.022, 0.0, 2.2},     // the rally
    {1, 0.06, 0.0, 4.0},      // the jump
    {8, 0.0, 0.004, 1.2},     // a pause
    {3, 0.05, 0.0, 2.0},      // the spike
    {1, -0.015, 0.0, 1.5},    // and its turn
    {43, -0.004, 0.006, 1.0}, // the drift down
};

}  // namespace

void ShapeForSignals(std::vector<store::BarRec>& days, std::size_t end, float tick) {
  if (end > days.size() || end < kSignalShapeBars + 1 || !(tick > 0)) return;
  const std::size_t first = end - kSignalShapeBars;
  // The closes of the shape as multiples of the start, then bent so that it
  // ends at the bar after it.
  std::vector<double> close;
  std::vector<double> volume;
  double level = 1.0;
  for (const Stretch& s : kShape) {
    for (int b = 0; b < s.bars; ++b) {
      level *= 1.0 + s.move + ((b & 1) != 0 ? -s.wiggle : s.wiggle);
      close.push_back(level);
      volume.push_back(s.volume);
    }
  }
  // Scaled to end at the bar after it; the bar before it may lie anywhere.
  const double target = end < days.size() ? days[end].Open : days[first - 1].Close;
  const double start = std::max(target, 10.0 * tick) / close.back();
  double base = 0;
  for (std::size_t i = first; i < end; ++i) base += days[i].Volume;
  base = std::max(base / static_cast<double>(kSignalShapeBars), 1000.0);

  auto onTick = [tick](double v) { return static_cast<float>(std::max(std::round(v / tick), 1.0) * tick); };
  double previous = start;
  for (std::size_t k = 0; k < close.size(); ++k) {
    store::BarRec& b = days[first + k];
    const double c = start * close[k];
    b.Open = onTick(previous);
    b.Close = onTick(c);
    b.High = onTick(std::max(b.Open, b.Close) * 1.006);
    b.Low = onTick(std::min(b.Open, b.Close) * 0.994);
    b.Average = (b.Open + b.High + b.Low + b.Close) / 4.0f;
    b.Volume = static_cast<std::int32_t>(std::lround(base * volume[k] * ((k & 1) != 0 ? 0.95 : 1.05)));
    previous = c;
  }
}

}  // namespace velmo::demo
