/*
 * Maps display lines to slots of the chosen list when its first HiddenCount slots are folded into
 * kHiddenLines lines; both functions clamp the counts alike.
 */
#include "selection/chosen_list.h"

#include <algorithm>

namespace velmo::selection {

namespace {

int HiddenOf(const ChosenList& c, int count) { return std::clamp(c.HiddenCount, 0, count); }

}  // namespace

int ChosenSlotOfLine(const ChosenList& c, int line) {
  const int count = std::clamp(c.ChosenCount, 0, kChosenMax);
  const int hidden = HiddenOf(c, count);
  if (line < 0) return -1;
  if (hidden == 0) return line < count ? line : -1;
  if (line < kHiddenLines) return kHiddenBlock;
  // With 5 slots hidden, the first line below the block is slot 5.
  const int slot = hidden + line - kHiddenLines;
  return slot < count ? slot : -1;
}

int ChosenLineCount(const ChosenList& c) {
  const int count = std::clamp(c.ChosenCount, 0, kChosenMax);
  const int hidden = HiddenOf(c, count);
  return hidden == 0 ? count : kHiddenLines + count - hidden;
}

}  // namespace velmo::selection
