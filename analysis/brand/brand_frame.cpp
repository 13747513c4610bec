/*
 * Keeps line values per visible bar and turns them into strokes on a pane. Recreate comes first,
 * to size and zero the buffers for a range; Set fills them, and DrawBrandSegments reads them back
 * over the same range, mapping each value through BrandLineY. Reads outside the bars or buffers
 * give zeros, and stores outside the buffers are dropped.
 */
#include "analysis/brand/brand_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/palette.h"

namespace velmo::analysis {
namespace {

const store::BarRec kZeroBar{};

bool Inside(int buffer) { return buffer >= 1 && buffer <= kOverlayLineBufs; }

}  // namespace

std::int32_t BrandBars::Count() const {
  // Slot 0 is no bar, so a span of 50 gives at most 49, whatever BarCount says.
  const std::int64_t room = Bars.empty() ? 0 : static_cast<std::int64_t>(Bars.size()) - 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(BarCount, 0, room));
}

const store::BarRec& BrandBars::Bar(std::int32_t i) const {
  return i >= 1 && i <= Count() ? Bars[static_cast<std::size_t>(i)] : kZeroBar;
}

void OverlayLineBufs::Recreate(int count, std::int32_t first, std::int32_t last) {
  // Widened to 64 bits so the subtraction cannot overflow. Bars 199..200 give 1 + 11 = 12 entries,
  // 0..11.
  const std::int64_t entries = std::max<std::int64_t>(0, std::int64_t{last} - first) + 11;
  for (int b = 1; b <= std::min(count, kOverlayLineBufs); ++b)
    buf_[static_cast<std::size_t>(b)].assign(static_cast<std::size_t>(entries), 0.0f);
}

float OverlayLineBufs::Get(int buffer, std::int32_t j) const {
  if (!Inside(buffer)) return 0.0f;
  const std::vector<float>& b = buf_[static_cast<std::size_t>(buffer)];
  return j >= 0 && static_cast<std::size_t>(j) < b.size() ? b[static_cast<std::size_t>(j)] : 0.0f;
}

void OverlayLineBufs::Set(int buffer, std::int32_t j, float value) {
  if (!Inside(buffer)) return;
  std::vector<float>& b = buf_[static_cast<std::size_t>(buffer)];
  if (j >= 0 && static_cast<std::size_t>(j) < b.size()) b[static_cast<std::size_t>(j)] = value;
}

std::span<const float> OverlayLineBufs::Entries(int buffer) const {
  if (!Inside(buffer)) return {};
  return buf_[static_cast<std::size_t>(buffer)];
}

float BrandLineY(float value, int height, const BrandScale& s) {
  const double h = height;
  // With height 300, title 14 and range 10..30, price 20 gives 300 - 0.5 x 286 = 157.
  return static_cast<float>(h - (static_cast<double>(value) - s.RangeLow) / s.RangeSpan * (h - s.PaneTitleHeight));
}

void DrawBrandSegments(Canvas& pane, const BrandView& v, const OverlayLineBufs& bufs,
                       std::span<const BrandLineStroke> lines) {
  if (!v.Computable()) return;
  lines = lines.first(std::min<std::size_t>(lines.size(), kOverlayLineBufs));
  const int height = pane.PixelHeight();
  const double pitch = v.Scale.BarPitch;
  std::array<float, kOverlayLineBufs> previous{};  // 0: no point yet
  float x = static_cast<float>(static_cast<double>(v.Scale.BodyHalfWidth) + 1.0);
  for (std::int32_t i = v.First, j = 1; i <= v.Last; ++i, ++j) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const BrandLineStroke& line = lines[k];
      // Skipping leaves previous at 0, so the first bar with a value only records a point.
      if (i < line.FirstValueBar) continue;
      const float y = BrandLineY(bufs.Get(line.Buffer, j), height, v.Scale);
      const float from = previous[k];
      // The test from > 0 rejects both the initial 0 and a point at or above the top; y has no
      // such test, so a segment may end up there.
      if (j > 1 && from > 0 && std::isfinite(from) && std::isfinite(y) && std::isfinite(x))
        pane.Line(x - pitch, from, x, y, line.Color);
      // Stored even when nothing was drawn, so a NaN here also blocks the next bar's segment.
      previous[k] = y;
    }
    x = static_cast<float>(x + pitch);
  }
}

void DrawPaletteLines(Canvas& pane, const BrandView& v, const OverlayLineBufs& bufs, std::span<const int> colors) {
  std::array<BrandLineStroke, kOverlayLineBufs> lines;
  const std::size_t n = std::min(colors.size(), lines.size());
  // Colour k goes to buffer k + 1; FirstValueBar stays 1, so no visible bar is skipped.
  for (std::size_t k = 0; k < n; ++k) lines[k] = {static_cast<int>(k) + 1, QBColor(colors[k])};
  DrawBrandSegments(pane, v, bufs, std::span(lines).first(n));
}

}  // namespace velmo::analysis
