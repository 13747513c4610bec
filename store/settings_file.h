#pragma once
// The loads and saves of the settings file \Velmo.dat (the record and its
// codec: store/settings_rec.h) on the market and the definition tables.
#include <functional>
#include <string>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/settings_rec.h"

namespace velmo::store {

struct Market;
struct IndicatorTable;
struct IndRuleTable;
struct CondCatalog;

// The quote window's column formats (\cfg\XHQFMT.DAT) are read at the end of
// ReloadSettings and written at the end of SaveAllSettings; the quote window
// fills these.
struct SettingsHooks {
  // Returns what the load dropped or defaulted, as the events pane tells it
  // ("" for nothing).
  std::function<std::string()> LoadHqFmt = [] { return std::string(); };
  std::function<void()> SaveHqFmt = [] {};
};

// The fields LoadSettings reads (L), in position order, then line 1 of
// \cfg\winfont.cfg into TableFontName and line 1 of \cfg\winwt.txt into
// OrderCommand.  Reads IndicatorLast and IndRuleLast into the two tables.  A
// missing file reads nothing and is not created.
SettingsLoadReport LoadSettings(Market& m, IndicatorTable& indicators, IndRuleTable& rules,
                                const DataRoot& root);

// The fields ReloadSettings reads (R), then the column formats (hooks.LoadHqFmt).
SettingsLoadReport ReloadSettings(Market& m, IndicatorTable& indicators, IndRuleTable& rules,
                                  CondCatalog& conditions, const DataRoot& root,
                                  const SettingsHooks& hooks);

// Writes the five head fields.  A missing file is created holding the head
// alone (bytes 1..509); every other byte of an existing file is kept.
Status SaveSettingsHead(const Market& m, const DataRoot& root);

// The exit save, every step run even when one before it failed:
//   1. every field of the settings file (position 564 from QuoteCount and
//      SortedCount); the other bytes of the file are kept;
//   2. \Velmo.PRA, \Velmo.IND and \Velmo.SEL from the three tables;
//   3. \cfg\winfont.cfg rewritten whole (TableFontName, HideTaskBarNext,
//      SaveSuspended, EveningNewsOff);
//   4. hooks.SaveHqFmt.
// Returns the first failure (its message names every step that failed).
Status SaveAllSettings(const Market& m, const IndicatorTable& indicators, const IndRuleTable& rules,
                       const CondCatalog& conditions, const DataRoot& root,
                       const SettingsHooks& hooks);

}  // namespace velmo::store
