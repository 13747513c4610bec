#pragma once
// select1: one chosen condition decided for the security under test, through
// one table of the 144 condition types: the test of each type and the fields
// of the condition it is given, in order (a mode is a constant byte that
// tells two types of one test apart).  The hexagram items 60..123 all go to
// the hexagram test with (P4, P2).
//
// Rows whose test family is not built yet name their test and have none; a
// run over a list that holds one is refused before it starts (CheckChosenList),
// so such a condition never counts as a silent fail.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "selection/chosen_list.h"
#include "selection/sel_context.h"
#include "store/cond_rec.h"

namespace velmo::selection {

// Where an argument of a test comes from.
enum class SelField : std::uint8_t { P1, P2, P3, P4, P5, O1, O2, O3, Mode0, Mode1 };

inline constexpr int kSelMaxArgs = 7;
using SelArgs = std::array<int, kSelMaxArgs>;
// A built test called with the gathered arguments.
using SelInvoke = bool (*)(SelContext& c, const SelArgs& a);

struct SelDispatchRow {
  std::string_view Test;  // the test's name
  std::array<SelField, kSelMaxArgs> Args{};
  int ArgCount = 0;
  SelInvoke Invoke = nullptr;  // nullptr: the test is not built yet
};

// The row of a condition type; nullptr outside 0..143.
const SelDispatchRow* SelDispatchRowOf(int type);

// The arguments of `row` from the condition's fields, in the table's order
// (option and mode bytes as 0..255); returns their number.
int GatherSelArgs(const SelDispatchRow& row, const store::CondRec& cond, SelArgs& out);

// FrmSele.select1: the verdict of the test of the condition's type over the
// context's window.  A type outside the table, or one whose test is not built,
// gives false (the run never gets there: see CheckChosenList).  `index` is the
// condition's slot in the chosen list.
bool select1(SelContext& c, store::CondRec& cond, int index);

// The run's check of a chosen list before it starts: the count within 0..80
// and each condition's type within 0..143 with a built test and its period
// within 0..13.  The first that fails is refused with a message naming the
// condition (its number from 1 and its text).
Status CheckChosenList(const ChosenList& chosen);

}  // namespace velmo::selection
