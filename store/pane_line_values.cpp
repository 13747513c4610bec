#include "store/pane_line_values.h"

#include <algorithm>
#include <iterator>

namespace velmo::store {

namespace {
constexpr int kRows = kPaneLines * kValuePanes + 1;
constexpr int kDiscardRow = kRows - 1;
}  // namespace

PaneLineValues::PaneLineValues(int positionLast)
    : positions_(std::max(positionLast, 0) + 1),
      data_(static_cast<std::size_t>(kRows) * static_cast<std::size_t>(positions_), 0.0f) {}

void PaneLineValues::EnsurePositions(int last) {
  if (last < positions_) return;
  // Grows by at least half, so stepwise requests rarely reallocate: from 151 positions, last = 160
  // gives 226, last = 400 gives 401.
  const int grown = std::max(last + 1, positions_ + positions_ / 2);
  std::vector<float> next(static_cast<std::size_t>(kRows) * static_cast<std::size_t>(grown), 0.0f);
  for (int r = 0; r < kRows; ++r) {
    // Copied row by row because the stride changes; a single block copy would put every row after
    // the first at the wrong start.
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(r) * positions_, positions_,
                next.begin() + static_cast<std::ptrdiff_t>(r) * grown);
  }
  data_.swap(next);
  positions_ = grown;
}

void PaneLineValues::Clear() {
  std::fill(data_.begin(), data_.end(), 0.0f);
  std::fill(std::begin(valued_), std::end(valued_), ValuedRange{});
}

void PaneLineValues::SetValuedLines(int pane, int lines, int lastPosition) {
  if (pane < 0 || pane >= kValuePanes) return;
  // lastPosition is not cut to the room here; Valued compares with the room at the time of asking.
  valued_[pane] = {std::clamp(lines, 0, kPaneLines), std::max(lastPosition, 0)};
}

bool PaneLineValues::Valued(int line, int pane, int pos) const {
  if (pane < 0 || pane >= kValuePanes || line < 1 || pos < 1) return false;
  return line <= valued_[pane].Lines && pos <= valued_[pane].LastPosition && pos < positions_;
}

std::size_t PaneLineValues::RowIndex(int line, int pane) const {
  const bool inside = line >= 1 && line <= kPaneLines && pane >= 0 && pane < kValuePanes;
  const int row = inside ? (line - 1) * kValuePanes + pane : kDiscardRow;
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(positions_);
}

float* PaneLineValues::Row(int line, int pane) { return data_.data() + RowIndex(line, pane); }
const float* PaneLineValues::Row(int line, int pane) const { return data_.data() + RowIndex(line, pane); }

float PaneLineValues::Get(int line, int pane, int pos) const {
  // Tested here although Row accepts such arguments: Row would lead to the discard row, which may
  // hold drawn values.
  if (line < 1 || line > kPaneLines || pane < 0 || pane >= kValuePanes) return 0.0f;
  if (pos < 0 || pos >= positions_) return 0.0f;
  return Row(line, pane)[pos];
}

void PaneLineValues::Set(int line, int pane, int pos, float v) {
  if (line < 1 || line > kPaneLines || pane < 0 || pane >= kValuePanes) return;
  if (pos < 0 || pos >= positions_) return;
  Row(line, pane)[pos] = v;
}

void PaneLineValues::ClearRange(int pane, int from, int to) {
  if (pane < 0 || pane >= kValuePanes) return;
  from = std::max(from, 0);
  to = std::min(to, positions_ - 1);
  if (from > to) return;
  for (int line = 1; line <= kPaneLines; ++line) std::fill(Row(line, pane) + from, Row(line, pane) + to + 1, 0.0f);
}

}  // namespace velmo::store
