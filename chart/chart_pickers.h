#pragma once
// The two outside stock pickers of the system menu, 穿云3000 (cy3000.exe) and
// 澜岳智选 (ly3000.exe), and their result lists.  Before a picker starts it is
// handed the market: the live quote table as the quote snapshot
// \nhq\hqsnap.bin, and the value 5 in its settings file.
//
// The snapshot hand-over, in the file the regular snapshot save writes:
//   records   every row 1..QuoteCount in table order, a row skipped only when
//             its code and MarketCode equal those of the record written just
//             before (no other row the regular save drops is dropped);
//   header    what the regular save puts into record 1 (DataDate at byte 33,
//             DayOpened at 37, the format markers at 48 and 58), so a reader
//             never takes the file for the older format; for 穿云3000 also
//             today's date at 21 and the two hand-over markers at 25 and 29
//             (1-based byte positions, little-endian);
//   length    exactly the records written: no record of an older, longer
//             snapshot stays behind the last one.
// The file is replaced whole and atomically.  QuoteCount, the table and the
// state file's saved count are not changed; the next regular save writes the
// snapshot anew.
//
// The settings file \vmcy3000.ini or \vmly3000.ini: the 16-bit value 5 at
// byte positions 3 and 4, created when missing; nothing else is touched.
//
// A picker program is started only when it is a regular file, executable,
// and not writable by group or others (it lives in the data folder); what is
// started is logged.  A missing or refused program starts nothing and shows
// nothing.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_env.h"
#include "chart/item_rows.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "quotes/help_menu.h"

namespace velmo::chart {

// The two values 穿云3000 expects at byte positions 25 and 29.
inline constexpr std::int32_t kHandOverMarker1 = 30001128;
inline constexpr std::int32_t kHandOverMarker2 = 800212;
inline constexpr std::int16_t kPickerIniValue = 5;

enum class Picker { Chuanyun, Lanyue };

struct PickerFiles {
  std::string_view Item;     // the start item of the system menu
  std::string_view Program;  // DataRoot + this
  std::string_view Ini;      // DataRoot + this
  bool HeaderValues;         // today's date and the hand-over markers
};
const PickerFiles& FilesOf(Picker p);

// The six result items and the list kind each hands to ShowPickResult.
struct PickResultItem {
  std::string_view Item;
  int Kind;
};
std::span<const PickResultItem> PickResultItems();

// The snapshot image of the hand-over (see above); `today` is yyyymmdd by
// the PC clock.  Empty when the table has no row to write.
std::vector<std::byte> PickerSnapshotImage(const store::Market& m, Picker p, std::int32_t today);

// Writes PickerSnapshotImage over \nhq\hqsnap.bin, atomically.  With no row to
// write the old file stays.
Status ExportPickerSnapshot(const store::Market& m, const DataRoot& root, Picker p, std::int32_t today);

// The value 5 at byte positions 3 and 4 of the picker's settings file.
Status WritePickerIni(const DataRoot& root, Picker p);

// Whether `program` may be started: a regular file with an execute bit, not
// writable by group or others.
Status CheckPickerProgram(const std::string& program);

struct PickerEnv {
  const ChartEnv& e;
  const DataRoot& root;
  const quotes::ProgramLauncher& launcher;
  // Today's date by the PC clock, yyyymmdd.
  std::function<std::int32_t()> Today;
  // One line for each program started or refused.
  std::function<void(std::string_view)> Log = [](std::string_view) {};
};

// The start item: the snapshot, the settings file, then the program.  Each
// step goes on after a failure of the one before; the chart is not changed.
// Returns the start's status.
Status StartPicker(PickerEnv& env, Picker p);

// A start item or a result item by name; false for other items.
bool PickerCommand(PickerEnv& env, std::string_view item);
// The items PickerCommand takes, each with its command.
std::vector<ItemRow<PickerEnv>> PickerRows();
std::vector<std::string_view> PickerItems();

}  // namespace velmo::chart
