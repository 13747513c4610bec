#pragma once
// Import of one day's panel data from the other quote system's 6-digit files
// (ext6_files.h) into this system:
//   - the day totals of the quote snapshot's securities (\nhq\hqsnap.bin):
//     day volume, amount, inner and outer volume, strength, current volume,
//     tick count and the last direction; prices and everything else stay;
//   - the day's big-trade file \pak\<yyyymmdd>.dsb, rebuilt from the big-trade
//     text \day\<yyyymmdd>.jsb;
//   - the settings file's LastMinuteTime (1520) and DataDate (the data's date).
//
// Before anything is written the run checks its inputs: the header's date
// must be read and be a real date, and the two quote files, the snapshot and
// the settings file must be there; otherwise it names what is wrong and
// changes nothing.  A missing big-trade text only means no big trades.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datatool/ext6_files.h"
#include "datatool/tool_env.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::datatool {

// What ReadExt6Quotes found.
struct Ext6QuotesReport {
  bool shanghaiMissing = false;
  bool shenzhenMissing = false;
  int shanghaiRecords = 0;
  int shenzhenRecords = 0;
  int partialRecordsSkipped = 0;  // trailing part records not decoded
};

// The ConvTable row of one Ext6QuoteRec of the Shanghai (shanghai = true) or
// Shenzhen file: code and name unchanged, MarketCode by the file's rule,
// prices x scale, book volumes x 100, levels 4 and 5 zero, direction 1 for 24
// else 2, totals unchanged, current volume widened with its sign, Slot = row.
store::QuoteRec ConvRowFromExt6(const Ext6QuoteRec& rec, bool shanghai, int row);

// ReadExt6Quotes: rebuilds ConvTable and ConvCount from \nthcx1.bin and
// \nthcx2.bin (a missing file counts as no records, and is reported); rows
// 1..39 are the built-in indices (the tool names code 10 "上证30").
Ext6QuotesReport ReadExt6Quotes(const DataRoot& root, ConvRun& run);

// ReadExt6Head: sets ExtDataDate from \nhqhc.bin; on failure it is unchanged.
Status ReadExt6Head(const DataRoot& root, ConvRun& run);

// ReadBigTradeText: parses the text of ExtDataDate into ParsedBigTrades, each
// line's class by BigTradeMarketCode6 over the conversion table.
Result<BigTradeTextRead> ReadBigTradeText(const DataRoot& root, ConvRun& run);

// WriteBigTradeFile: rebuilds \pak\<ExtDataDate>.dsb whole (an older, longer
// file does not keep a stale tail).  Its index has one entry per snapshot
// record, in snapshot order (code and class of record i in entry i; entry i
// belongs to the workstation's quote-table row i), each with last -1 and
// count 0 before the trades.  Base = 11 x entries + 42.  The parsed trades
// are taken in order; each is written once into the chain of every entry of
// its code and class (k counting from 0), price x 1000 rounded.  A trade
// with no entry is not written.  Fails, writing nothing, when there are more
// entries than the 16-bit count holds or the file cannot be written.
Status WriteBigTradeFile(const DataRoot& root, const ConvRun& run, std::span<const store::QuoteRec> snapshot);

struct MergeReport {
  int records = 0;        // whole snapshot records
  int merged = 0;         // records that took a row's totals
  bool partialTail = false;  // a counted part record at the end, left alone
};

// MergeDayTotals: for each non-index snapshot record, the first ConvTable row
// of its code and class (rows without a class match nothing) gives the day
// totals; the record is written back in place.  Other records are not
// written.  Fails when the snapshot is missing (nothing is created) or a
// write fails (records before it keep their new totals).
Result<MergeReport> MergeDayTotals(const DataRoot& root, const ConvRun& run);

// The snapshot's whole records, read-only; fails when it is missing.
Result<std::vector<store::QuoteRec>> ReadSnapshotRecords(const DataRoot& root);

// Writes LastMinuteTime 1520 (the whole Long) and DataDate `date` into the
// settings file in place; fails, creating nothing, when the file is missing.
Status WriteImportSettings(const DataRoot& root, std::int32_t date);

inline constexpr std::int32_t kImportLastMinuteTime = 1520;

// The prompt of the button, showing the date as eight digits.
std::string Import6PromptText(std::int32_t date);
inline constexpr const char* kImport6PromptTitle = "《澄川》盘口数据转换（深圳6位系统）";
inline constexpr const char* kImportDoneTitle = "《澄川》盘口数据转换";
inline constexpr const char* kImportDoneText = "当日数据转换结束";
inline constexpr const char* kQuietDoneText = "当日数据处理结束";

enum class ImportOutcome { Done, Cancelled, Refused, Failed };

// Click of Hcx2Vm: checks, prompt (OK to go on; any other answer changes
// nothing), the four steps with their Label1 captions, the settings writes and
// the closing notice; a refusal or failure is said in a message box instead.
ImportOutcome Hcx2Vm_Click(ToolEnv& env);

// The same steps without prompt or message and without the settings writes;
// leaves "当日数据处理结束" in Label1, or the reason it stopped.
ImportOutcome ImportDayQuiet(ToolEnv& env);

}  // namespace velmo::datatool
