#pragma once
// The shapes the drawing tools share on both price panes and in their kept
// form: the arc channel's radii, the angle fans' slopes and the levels of the
// golden-section and percentage tools with their labels.
#include <cmath>
#include <span>

namespace velmo::chart {

// Shares of the edge radius of the dotted circles, in drawing order; the
// full radius follows solid.  (0.682 and 0.819, as the figures have always
// been drawn.)
inline constexpr double kArcShares[4] = {0.5, 0.382, 0.682, 0.819};

// The fans' five lines, for n = 15, 30, 45, 60, 75 degrees: the rising fan
// (tool 4) adds 1.5 radians to each angle, the falling fan (tool 5) does not.
inline constexpr double kFanDegrees[5] = {15, 30, 45, 60, 75};
inline double FanSlope(int tool, double degrees) {
  constexpr double kPi = 3.1415928;
  const double a = degrees * kPi / 180.0;
  return std::tan(tool == 4 ? a + 1.5 : a);
}

// A level at share k of the way from the first price's y to the second's,
// with the label printed on it (nullptr: none; every level has one).  The label gives the level's
// share measured from the second price.
struct LevelLine {
  double k;
  const char* label;
};
inline constexpr LevelLine kGoldenLevels[] = {
    {0.191, "0.809"}, {0.382, "0.618"}, {0.5, "0.500"}, {0.618, "0.382"}, {0.809, "0.191"}};
inline constexpr LevelLine kPercentLevels[] = {{0.375, "62.5%"}, {0.5, "50.0%"}, {0.625, "37.5%"}};
inline std::span<const LevelLine> LevelsOf(int tool) {
  return tool == 7 ? std::span<const LevelLine>(kGoldenLevels) : std::span<const LevelLine>(kPercentLevels);
}

}  // namespace velmo::chart
