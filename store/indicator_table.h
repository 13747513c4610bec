#pragma once
// IndicatorTable: the technical indicators, built-in ones first (entries 0 to
// 37 once upgraded) and user formulas after them, kept in \Velmo.PRA, one
// 237-byte IndicatorDef record per entry (record n + 1 holds entry n; the file
// stores no count).  IndicatorLast, the last entry in use, is kept in the
// settings file (position 544).  See store/definition_file.h for how the file
// is loaded and written.
//
// Life of the table in a run: the quote window's load makes it with room for
// entries 0 to 80 (a default-constructed table), fills entries 0 to 30 with the
// built-in indicators (InitIndicatorTable, indicator engine; both through
// PrepareDefinitionTables, store/definition_tables.h), reads
// IndicatorLast from the settings file (ReloadSettings) and then runs
// LoadIndicatorTable.  The exit save writes it (SaveAllSettings).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/definition_file.h"
#include "store/indicator_def.h"

namespace velmo::store {

inline constexpr std::string_view kIndicatorFilePath = "\\Velmo.PRA";
inline constexpr int kIndicatorTableRoom = 81;  // entries 0..80
inline constexpr int kBuiltInIndicatorLast = 30;  // InitIndicatorTable fills 0..30
inline constexpr int kUpgradedIndicatorLast = 37;  // the upgrade adds up to 37

struct IndicatorTable {
  std::vector<IndicatorDef> Entries = std::vector<IndicatorDef>(kIndicatorTableRoom);
  // Last entry in use; 16-bit on file.  30 once the built-in entries are in.
  int IndicatorLast = kBuiltInIndicatorLast;
  // The load found \Velmo.PRA damaged: the next save writes entries 0..IndicatorLast and
  // nothing of the old file behind them.
  bool SaveWhole = false;
};

// Reads entries 0..IndicatorLast from \Velmo.PRA, then upgrades the table
// (UpgradeIndicatorTable).  Checks on each record read:
//   - a blank record (no code and no description: a record that was never a
//     definition) does not replace an entry that holds one; it is counted in
//     RecordsRefused and the entry keeps what it held;
//   - Id, which other tables use as an index into this one, must lie inside the
//     table; one outside becomes the entry's own index (what the writers store);
//   - Placement 0..3 and Scale 0..2, else the entry's earlier value;
//   - a password field still holding clear text (an older file) is replaced by
//     the hash of that text, in memory and in the file's record at once, so the
//     clear text does not outlive the load.
DefinitionLoadReport LoadIndicatorTable(IndicatorTable& t, const DataRoot& root);

// Writes entries 0..IndicatorLast to \Velmo.PRA in place.
Status SaveIndicatorTable(const IndicatorTable& t, const DataRoot& root);

// The upgrade of a table saved by an older version: adds the built-in
// indicators 26..37 that it lacks, and never touches one it has.  The steps run
// in this order, each testing the IndicatorLast the previous ones left:
//   25 -> write 26..29, last 29;   29 -> write 30, last 30;
//   30 -> write 31, 32, last 32;   31 -> write 32, last 32;
//   32 -> write 33..37, last 37.
// So a table ending at 25 becomes 0..37 in one load, and one ending at 37 or
// later is left as it is: the user's parameter changes of "SWKD" and the other
// built-ins survive every restart.  Then an entry 26..37 inside the table that
// the load left blank (its record lies beyond the end of the file, or is blank)
// counts as lacking too and is written.  Writing an entry sets Id (its index),
// Kind 1, Code, Description, the four parameter rows (the same value in every
// period slot) and BuiltIn -1; the other fields keep what they held.
void UpgradeIndicatorTable(IndicatorTable& t);

// True for an entry that holds no definition: no code and no description.
bool IndicatorEntryIsBlank(const IndicatorDef& d);

}  // namespace velmo::store
