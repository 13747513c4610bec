#pragma once
// The panel analysis window's logic (FrmPak): the day rows of a panel table
// in the form of PakMode, newest first down to the start date, the column
// heads, the start date typed, and the position statistics over a range.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ticks/pak_table.h"

namespace velmo::ticks {

// PakMode: 0 strength, 1 positions, 2 big trades.
inline constexpr int kPakStrength = 0, kPakPositions = 1, kPakBigTrades = 2;

struct PakHeads {
  std::string Label3, Label5;
};
PakHeads PakColumnHeads(int mode);

// One row: the date "######  " and the mode's figures.
std::string PakRowText(const store::PakRec& r, int mode);

// add_pak's rows: entries PakCount down to 1, stopping at the first dated
// before `startDate`.
std::vector<std::string> PakListRows(const PakTable& pak, int mode, std::int32_t startDate);

// The start date after "确认" with `typed` (the box's number): the first
// bar's date when typed is not later than it, typed when earlier than the
// last visible bar's date; none (nothing changes) otherwise.
std::optional<std::int32_t> PakTypedStartDate(std::int32_t typed, std::int32_t firstBarDate,
                                              std::int32_t lastVisibleDate);

struct PakStatisticsResult {
  std::string clLab;
  // The boxes' new texts; unchanged (false) after a date error.
  bool BoxesSet = false;
  std::string clTxt1, clTxt2;
};

// "确定" with the boxes' numbers s and e (0 for an empty or non-numeric box):
// e 0 is the newest record's date, s 0 the date 60 records back from it; an
// s below 500 counts the newest s records (entry 1 when the table has no
// more; 1 when below 1).  The sum of PositionChange / 100 over the records
// from the newest back to the first before s, those dated after e left out.
PakStatisticsResult PakStatistics(const PakTable& pak, std::int32_t s, std::int32_t e);

}  // namespace velmo::ticks
