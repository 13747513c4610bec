#pragma once
// The outline of a circle of radius R as the surfaces rasterise it: the
// midpoint circle, one octant computed (from (0, R), x rising, while x <= y)
// and mirrored into eight runs, clockwise from the top, each pixel once.  The
// k-th pixel of that path is the k-th step of a styled pen.
//
// WalkCircle visits only the pixels inside a rectangle, each with its place k
// on the whole path, without walking the rest: a kept drawing's circle can be
// tens of thousands of pixels wide while a pane shows a few hundred of them.
// The octant's y at x is the largest y with y (y - 1) < R^2 - x^2 (the
// midpoint test in integers) until y comes within one of x; the last steps
// are taken by the midpoint recurrence itself.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmo::raster {

class CircleOctant {
 public:
  explicit CircleOctant(std::int64_t radius) : r_(radius), r2_(radius * radius) {
    if (r_ <= 0) {
      size_ = r_ == 0 ? 1 : 0;
      tailStart_ = size_;
      return;
    }
    // The first x whose y lies within one of it; before it the closed form holds.
    std::int64_t lo = 0, hi = r_;
    while (lo < hi) {
      const std::int64_t mid = (lo + hi) / 2;
      if (Closed(mid) <= mid + 1) hi = mid;
      else lo = mid + 1;
    }
    tailStart_ = lo;
    std::int64_t x = lo, y = Closed(lo), d = (x + 1) * (x + 1) + y * (y - 1) - r2_;
    int n = 0;
    for (; x <= y && n < kTail; ++x) {
      tail_[n++] = y;
      if (d < 0) {
        d += 2 * x + 3;
      } else {
        d += 2 * (x - y) + 5;
        --y;
      }
    }
    size_ = tailStart_ + n;
  }

  std::int64_t Size() const { return size_; }
  // y at x = i, 0 <= i < Size().
  std::int64_t Y(std::int64_t i) const { return r_ == 0 ? 0 : i < tailStart_ ? Closed(i) : tail_[i - tailStart_]; }
  // The midpoint decision value after the pixel at x = i (its sign picks the next y).
  std::int64_t Decision(std::int64_t i, std::int64_t y) const { return (i + 1) * (i + 1) + y * (y - 1) - r2_; }

 private:
  static constexpr int kTail = 4;
  std::int64_t Closed(std::int64_t x) const {
    const std::int64_t t = r2_ - x * x;
    auto y = static_cast<std::int64_t>(std::floor(0.5 + std::sqrt(static_cast<double>(t) + 0.25)));
    while (y > 0 && y * (y - 1) >= t) --y;
    while ((y + 1) * y < t) ++y;
    return y;
  }
  std::int64_t r_, r2_;
  std::int64_t size_ = 0, tailStart_ = 0;
  std::int64_t tail_[kTail] = {};
};

// Calls visit(x, y, k) for the path pixels of the circle around (cx, cy) that
// lie in left..right, top..bottom (inclusive), in no particular order.
template <typename Visit>
void WalkCircle(std::int64_t R, std::int64_t cx, std::int64_t cy, std::int64_t left, std::int64_t top,
                std::int64_t right, std::int64_t bottom, Visit&& visit) {
  if (R < 0) return;
  if (R == 0) {
    if (cx >= left && cx <= right && cy >= top && cy <= bottom) visit(cx, cy, std::int64_t{0});
    return;
  }
  const CircleOctant o(R);
  const std::int64_t N = o.Size();
  // The runs meet on the axes (the same pixel twice, the second dropped) and
  // on the diagonal (the same pixel only when the octant ends on it).
  const bool diagonal = o.Y(N - 1) == N - 1;
  struct Run {
    bool forward;  // i rising along the path
    bool swapped;  // the octant's y is the run's x
    int sx, sy;
  };
  static constexpr Run kRuns[8] = {{true, false, 1, -1}, {false, true, 1, -1},  {true, true, 1, 1},
                                   {false, false, 1, 1}, {true, false, -1, 1},  {false, true, -1, 1},
                                   {true, true, -1, -1}, {false, false, -1, -1}};
  std::int64_t dropped = 0;
  for (int s = 0; s < 8; ++s) {
    const Run& run = kRuns[s];
    const bool dropFirst = s == 0 ? false : (s % 2 == 1 ? diagonal : true);
    dropped += dropFirst ? 1 : 0;
    const std::int64_t jFirst = dropFirst ? 1 : 0;
    const std::int64_t jLast = s == 7 ? N - 2 : N - 1;  // the last pixel is the first one again
    if (jFirst > jLast) continue;
    // The pixel's two offsets: one is ±i, the other ±y(i).
    const std::int64_t iSign = run.swapped ? run.sy : run.sx, ySign = run.swapped ? run.sx : run.sy;
    const std::int64_t iC = run.swapped ? cy : cx, yC = run.swapped ? cx : cy;
    const std::int64_t iLo = run.swapped ? top : left, iHi = run.swapped ? bottom : right;
    const std::int64_t yLo = run.swapped ? left : top, yHi = run.swapped ? right : bottom;
    // i within the rectangle along the i offset.
    std::int64_t a = iSign > 0 ? iLo - iC : iC - iHi, b = iSign > 0 ? iHi - iC : iC - iLo;
    // y(i) within it along the other: y falls as i rises.
    const std::int64_t wantLo = ySign > 0 ? yLo - yC : yC - yHi, wantHi = ySign > 0 ? yHi - yC : yC - yLo;
    {
      std::int64_t lo = 0, hi = N;  // first i with y(i) <= wantHi
      while (lo < hi) {
        const std::int64_t mid = (lo + hi) / 2;
        if (o.Y(mid) <= wantHi) hi = mid;
        else lo = mid + 1;
      }
      a = std::max(a, lo);
      lo = 0, hi = N;  // first i with y(i) < wantLo
      while (lo < hi) {
        const std::int64_t mid = (lo + hi) / 2;
        if (o.Y(mid) < wantLo) hi = mid;
        else lo = mid + 1;
      }
      b = std::min(b, lo - 1);
    }
    // The run's own pixels, as i.
    const std::int64_t iOfFirst = run.forward ? jFirst : N - 1 - jFirst, iOfLast = run.forward ? jLast : N - 1 - jLast;
    a = std::max(a, std::min(iOfFirst, iOfLast));
    b = std::min(b, std::max(iOfFirst, iOfLast));
    if (a > b) continue;
    const std::int64_t base = s * N - dropped;
    std::int64_t y = o.Y(a), d = o.Decision(a, y);
    for (std::int64_t i = a; i <= b; ++i) {
      const std::int64_t j = run.forward ? i : N - 1 - i;
      const std::int64_t pi = iC + iSign * i, py = yC + ySign * y;
      if (run.swapped) visit(py, pi, base + j);
      else visit(pi, py, base + j);
      if (d < 0) {
        d += 2 * i + 3;
      } else {
        d += 2 * (i - y) + 5;
        --y;
      }
    }
  }
}

}  // namespace velmo::raster
