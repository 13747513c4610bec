#include "platform/raster_circle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace velmo::raster {
namespace raster_circle_test {
namespace {

using Pixel = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // x, y, k

// The whole path the slow way: the octant stepped pixel by pixel, mirrored
// into its eight runs, a pixel met twice in a row kept once, and the closing
// pixel (the first one again) dropped.
std::vector<Pixel> WholePath(std::int64_t R) {
  struct P {
    std::int64_t x, y;
    bool operator==(const P&) const = default;
  };
  std::vector<P> octant;
  for (std::int64_t x = 0, y = R, d = 1 - R; x <= y; ++x) {
    octant.push_back({x, y});
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
  std::vector<P> path;
  for (int run = 0; run < 8; ++run) {
    for (std::size_t j = 0; j < octant.size(); ++j) {
      const P o = run % 2 == 0 ? octant[j] : octant[octant.size() - 1 - j];
      const P mapped[8] = {{o.x, -o.y}, {o.y, -o.x}, {o.y, o.x},   {o.x, o.y},
                           {-o.x, o.y}, {-o.y, o.x}, {-o.y, -o.x}, {-o.x, -o.y}};
      if (path.empty() || !(path.back() == mapped[run])) path.push_back(mapped[run]);
    }
  }
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
  std::vector<Pixel> out;
  for (std::size_t k = 0; k < path.size(); ++k) out.emplace_back(path[k].x, path[k].y, std::int64_t(k));
  return out;
}

std::vector<Pixel> Walked(std::int64_t R, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
  std::vector<Pixel> out;
  WalkCircle(R, 0, 0, l, t, r, b, [&](std::int64_t x, std::int64_t y, std::int64_t k) { out.emplace_back(x, y, k); });
  std::sort(out.begin(), out.end(), [](const Pixel& a, const Pixel& c) { return std::get<2>(a) < std::get<2>(c); });
  return out;
}

std::vector<Pixel> Inside(const std::vector<Pixel>& path, std::int64_t l, std::int64_t t, std::int64_t r,
                          std::int64_t b) {
  std::vector<Pixel> out;
  for (const Pixel& p : path)
    if (std::get<0>(p) >= l && std::get<0>(p) <= r && std::get<1>(p) >= t && std::get<1>(p) <= b) out.push_back(p);
  return out;
}

TEST(WalkCircle, VisitsEveryPathPixelWithItsPlaceForSmallRadii) {
  constexpr std::int64_t kAll = 1 << 20;
  for (std::int64_t R = 0; R <= 300; ++R) {
    SCOPED_TRACE(R);
    ASSERT_EQ(Walked(R, -kAll, -kAll, kAll, kAll), WholePath(R));
  }
}

// Wide circles seen through small windows, as a pane shows a kept arc: the
// pixels inside and their places on the whole path, nothing else.
TEST(WalkCircle, AWindowGetsExactlyThePathPixelsInsideIt) {
  struct Case {
    std::int64_t R, l, t, r, b;
  } cases[] = {
      {1, 0, 0, 5, 5},          {2, -1, -3, 0, 3},           {7, -7, 0, 7, 0},
      {700, -10, -720, 10, -690}, {707, 480, 480, 520, 520},    {5000, -5100, -200, -4800, 300},
      {20000, 3000, 19000, 4000, 20500}, {32767, -32767, -5, 1100, 460}, {12345, 0, 0, 12345, 12345},
      {40, 100, 100, 200, 200},  // nothing inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.R);
    EXPECT_EQ(Walked(c.R, c.l, c.t, c.r, c.b), Inside(WholePath(c.R), c.l, c.t, c.r, c.b));
  }
}

}  // namespace
}  // namespace raster_circle_test
}  // namespace velmo::raster
