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
};

// The result list List2 shows slot k on line k: the slot of a line of List2,
// or -1 for a line that holds no chosen condition (no selection, a line at
// or past ChosenCount, a damaged count).
int ChosenSlotOfLine(const ChosenList& c, int line);

}  // namespace velmo::selection
