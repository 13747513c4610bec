#pragma once
// The chosen conditions of the selection dialog: 81 slots, the count in use
// and the slot being edited.  Slots 0..ChosenCount - 1 are the conditions in
// the order the run evaluates them; slot 80 is the spare an add writes into
// when 80 are chosen; slots at and above ChosenCount keep what they last held
// and are never read as conditions.
#include <array>

#include "store/cond_rec.h"

namespace velmo::selection {

inline constexpr int kChosenSlots = 81;     // slots 0..80
inline constexpr int kChosenMax = 80;       // ChosenCount is 0..80

struct ChosenList {
  std::array<store::CondRec, kChosenSlots> ChosenConds{};
  int ChosenCount = 0;  // 16-bit in the dialog
  int CurChosen = 0;    // the slot added or clicked last
  // Slots 0..HiddenCount - 1 came from a protected condition set: List2
  // shows them as two lines (the set's line and the protected notice), whose
  // conditions the user neither sees nor edits one by one.
  int HiddenCount = 0;
};

inline constexpr int kHiddenLines = 2;
// ChosenSlotOfLine's answer for either line of the protected block.
inline constexpr int kHiddenBlock = -2;

// The slot of line `line` of List2: slot k on line k, or, while a protected
// block leads the list, kHiddenBlock for its two lines and slot
// HiddenCount + (line - 2) below them; -1 for a line that holds no chosen
// condition (no selection, a line past the conditions, a damaged count).
int ChosenSlotOfLine(const ChosenList& c, int line);

// The number of List2 lines the chosen list shows.
int ChosenLineCount(const ChosenList& c);

}  // namespace velmo::selection
