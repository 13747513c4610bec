#pragma once
// The K-line view's own state: what the full redraw and the bar painter fix
// and every other painter of the view (average lines, indicator windows,
// overlays, the cursor, the live refresh) reads.  One member of the chart's
// state; every test makes its own.
#include <cstdint>
#include <vector>

#include "store/bar_rec.h"

namespace velmo::chart {

// Bars FirstBar..LastBar of Bars (1-based) are on screen.  LoadKline sets
// LastBar to BarCount; the full redraw derives FirstBar.
struct VisibleRange {
  std::int16_t FirstBar = 1;
  std::int16_t LastBar = 0;
};

struct KlineViewState {
  chart::VisibleRange VisibleRange;
  // Pixels from one bar's centre to the next; never negative, never NaN.
  float BarPitch = 0.0f;
  // CurPeriod as of the last full redraw: the period slot of the per-period
  // tables (average lines, indicator parameters).
  std::int16_t DrawPeriod = 0;
  // Selected bar (1-based index into Bars); 0 or below means none.
  std::int16_t CursorBar = -1;
  // Geometry of the last range paint, pixels: the title strip above every
  // value-to-y mapping, the y of RangeLow and the y of zero volume.
  float PaneTitleHeight = 0.0f;
  float PriceAxisBottom = 0.0f;
  float VolumeAxisBottom = 0.0f;
  // RangeHigh - RangeLow, or 1 when that is not above 0 (never 0).
  float RangeSpan = 1.0f;
  // Half the candle body width; 0 draws bodies and volume bars as lines.
  float BodyHalfWidth = 0.0f;
  // The last bar of Bars as last drawn (the one-bar replace erases it).
  store::BarRec ShownLastBar;
};

// The visible position of the selected bar (1 is FirstBar), where the titles
// show their values; -1, the last visible bar, when no bar is selected.
inline int SelectedTitlePosition(const KlineViewState& v) {
  return v.CursorBar > 0 ? v.CursorBar - v.VisibleRange.FirstBar + 1 : -1;
}

// A matrix of Singles by row and visible position (position 1 is FirstBar).
// Reads outside it give 0 (no value); writes outside it are skipped.
class ValueMatrix {
 public:
  // Makes it anew, all zero: rows 0..lastRow, positions 0..lastPosition.
  // Keeps its memory, so a redraw of the same size allocates nothing.
  void Recreate(int lastRow, int lastPosition);
  float Get(int row, int position) const {
    return Inside(row, position) ? v_[Index(row, position)] : 0.0f;
  }
  // False (and nothing stored) outside the matrix.
  bool Set(int row, int position, float value) {
    if (!Inside(row, position)) return false;
    v_[Index(row, position)] = value;
    return true;
  }
  int LastRow() const { return rows_ - 1; }
  int LastPosition() const { return positions_ - 1; }

 private:
  bool Inside(int row, int position) const {
    return row >= 0 && row < rows_ && position >= 0 && position < positions_;
  }
  std::size_t Index(int row, int position) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(positions_) +
           static_cast<std::size_t>(position);
  }
  int rows_ = 0;
  int positions_ = 0;
  std::vector<float> v_;
};

// Rows of the average-line buffers: price lines 1..20 (the table's limit),
// volume lines 1..4; row 0 stays empty.
inline constexpr int kMaValueLastRow = 20;
inline constexpr int kVolMaValueLastRow = 4;
// Spare positions after the last visible bar's position.
inline constexpr int kSparePositions = 14;

// The per-bar value buffers of the average lines, re-created at every full
// redraw with positions 0..(LastBar - FirstBar + 15).
struct KlineBuffers {
  ValueMatrix MaValues;
  ValueMatrix VolMaValues;
};

}  // namespace velmo::chart
