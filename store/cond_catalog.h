#pragma once
// CondCatalog: the condition catalogue of the selection dialog, kept in
// \Velmo.SEL, one 78-byte CondRec record per entry (record n + 1 holds entry n;
// the file stores no count).  CondCatalogLast, the last entry in use, is kept
// in the settings file (position 552).  See store/definition_file.h for how the
// file is loaded and written.
//
// The quote window's load makes the catalogue with room for entries 0 to 140
// (a default-constructed catalogue), reads CondCatalogLast (ReloadSettings) and
// runs LoadCondCatalog after the rule table; the selection dialog rebuilds it
// whole each time it loads; the exit save writes it.
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/cond_rec.h"
#include "store/definition_file.h"

namespace velmo::store {

inline constexpr std::string_view kCondCatalogFilePath = "\\Velmo.SEL";
inline constexpr int kCondCatalogRoom = 141;  // entries 0..140

struct CondCatalog {
  std::vector<CondRec> Entries = std::vector<CondRec>(kCondCatalogRoom);
  int CondCatalogLast = 0;  // last entry in use; 16-bit on file
  // The load found \Velmo.SEL damaged: the next save writes entries 0..CondCatalogLast and
  // nothing of the old file behind them.
  bool SaveWhole = false;
};

// Reads entries 0..CondCatalogLast from \Velmo.SEL.  The condition type (0 to
// 143) and the period (0 to 13) index tables elsewhere: a value out of range
// keeps the entry's earlier value.
DefinitionLoadReport LoadCondCatalog(CondCatalog& c, const DataRoot& root);

// Writes entries 0..CondCatalogLast to \Velmo.SEL in place.
Status SaveCondCatalog(const CondCatalog& c, const DataRoot& root);

}  // namespace velmo::store
