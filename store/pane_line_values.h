#pragma once
// PaneLineValues: what the last indicator calculator run left for each pane,
// four lines of Singles by pane and position.  The chart's is
// ChartState::PaneLineValues; the buy/sell marks and the selection engine
// keep their own scratch ones, and a calculator writes only into the one its
// context names (indicators/calc_context.h).
//
//   line      1..4
//   pane      0 the price pane (overlay, rule-mode scratch), 1..4 the indicator
//             windows, 5 spare: panes 0..5 always exist
//   position  0..PositionLast(); position p holds the bar FirstBar + p - 1, so
//             position 1 is the first visible bar; 0 means "no value", except
//             on the lines a pane marks as valued (see SetValuedLines)
//
// Reads outside give 0 and stores outside are skipped: a pane outside 0..5
// reaches a discard row that no reader sees (so a calculator can still draw
// what it computed), a position beyond the room is lost unless the caller
// grew the room first (EnsurePositions, which calculators call for their
// range; it allocates only when the room grows).
#include <cstddef>
#include <vector>

namespace velmo::store {

inline constexpr int kPaneLines = 4;
inline constexpr int kValuePanes = 6;             // panes 0..5
inline constexpr int kDefaultValuePositions = 150;  // positions 0..150 at start-up

class PaneLineValues {
 public:
  PaneLineValues() : PaneLineValues(kDefaultValuePositions) {}
  explicit PaneLineValues(int positionLast);

  int PositionLast() const { return positions_ - 1; }
  // Makes room for positions 0..last in every pane, keeping what they hold;
  // never shrinks.
  void EnsurePositions(int last);
  // All values 0 and no pane's lines valued, room kept (the full redraw's
  // re-creation).
  void Clear();

  // The calculators' lines hold 0 where they have no value (too few bars),
  // and the titles print nothing for it.  A user formula's lines hold a
  // value at every position they were evaluated at, 0 as much as any other
  // ("B:0;"): lines 1..lines of `pane` are marked valued at positions
  // 1..lastPosition, until the next mark of that pane (the indicator painter
  // sets 0 lines before it paints a window) or Clear.
  void SetValuedLines(int pane, int lines, int lastPosition);
  // Whether the value of (line, pane, pos) is one even where it is 0.
  bool Valued(int line, int pane, int pos) const;

  float Get(int line, int pane, int pos) const;
  void Set(int line, int pane, int pos, float v);
  // Lines 1..4 of `pane` set to 0 at positions from..to (clipped to the room).
  void ClearRange(int pane, int from, int to);

  // The row of one line of one pane, positions 0..PositionLast(); a line
  // outside 1..4 or a pane outside 0..5 gives the discard row.  Valid until
  // the room next grows.
  float* Row(int line, int pane);
  const float* Row(int line, int pane) const;

 private:
  std::size_t RowIndex(int line, int pane) const;
  struct ValuedRange {
    int Lines = 0, LastPosition = 0;
  };
  int positions_;
  std::vector<float> data_;
  ValuedRange valued_[kValuePanes]{};  // (kPaneLines * kValuePanes + 1) rows; the last is the discard row
};

}  // namespace velmo::store
