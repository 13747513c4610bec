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
// must be read and be a real date, the two quote files, the snapshot and the
// settings file must be there, and each quote file must be a whole number of
// records (one cut off inside a record is damaged); otherwise it names what
// is wrong and changes nothing.  A missing big-trade text only means no big
// trades; one of which no line can be read stops the run, changing nothing.
//
// The files it changes are one set (store/import_set.h), written and
// committed before the closing notice "当日数据转换结束" shows.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datatool/ext6_files.h"
#include "datatool/tool_env.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"
#include "store/quote_rows.h"

namespace velmo::datatool {

// What ReadExt6Quotes found.
struct Ext6QuotesReport {
  bool shanghaiMissing = false;
  bool shenzhenMissing = false;
  int shanghaiRecords = 0;
  int shenzhenRecords = 0;
  int partialRecordsSkipped = 0;  // files ending in part of a record (not decoded)
  std::int64_t shanghaiBytes = 0;  // the files' lengths as read
  std::int64_t shenzhenBytes = 0;
};

// The ConvTable row of one Ext6QuoteRec of the Shanghai (shanghai = true) or
// Shenzhen file: code and name unchanged, MarketCode by the file's rule,
// prices x scale, book volumes x 100, levels 4 and 5 zero, direction 1 for 24
// else 2, totals unchanged, current volume widened with its sign, Slot = row.
store::QuoteRec ConvRowFromExt6(const Ext6QuoteRec& rec, bool shanghai, int row);

// The part of ConvRowFromExt6 and ConvRowFromExt4 alike: direction 1 for 24
// else 2, and the day volume, amount, inner and outer volume, strength, tick
// count and current volume of a record of either quote file, unchanged.
template <class ExtQuoteRec>
void SetDayTotals(store::QuoteRec& q, const ExtQuoteRec& rec) {
  q.LastDir = rec.direction == kExt6DirectionUp ? 1 : 2;
  q.Volume = rec.volume;
  q.Amount = rec.amount;
  q.InnerVol = rec.innerVol;
  q.OuterVol = rec.outerVol;
  q.Strength = rec.strength;
  q.TickCount = rec.tickCount;
  q.CurVol = rec.curVol;
}

// InitIndexTable as the tool has it: rows 1..39 of ConvTable become the
// built-in indices (MarketCode 16, Slot = row, code and name; the tool names
// code 10 "上证30"); no other field is touched.  Rows outside the table are
// skipped.
void InitIndexTable(ConvRun& run);

// ConvTable rebuilt empty for `records` converted rows: ConvCount =
// records + 39, rows 0..ConvCount + 1 all zero, then InitIndexTable.
void RebuildConvTable(ConvRun& run, int records);

// The part of ReadExt6Quotes and ReadExt4Quotes after the two files are read:
// rebuilds ConvTable and ConvCount with rows 1..39 the built-in indices, then
// the Shanghai records, then the Shenzhen ones, in file order, each row made
// by rowOf(rec, shanghai, row).  A failed read counts as no records and is
// reported.
template <class QuoteFile, class RowOf>
Ext6QuotesReport FillConvTable(ConvRun& run, const Result<QuoteFile>& sh, const Result<QuoteFile>& sz, RowOf rowOf) {
  Ext6QuotesReport rep;
  static const decltype(QuoteFile{}.records) kNone;
  const auto& shRecs = sh ? sh->records : kNone;
  const auto& szRecs = sz ? sz->records : kNone;
  rep.shanghaiMissing = !sh;
  rep.shenzhenMissing = !sz;
  rep.shanghaiRecords = static_cast<int>(shRecs.size());
  rep.shenzhenRecords = static_cast<int>(szRecs.size());
  rep.partialRecordsSkipped = (sh && sh->partialRecordSkipped ? 1 : 0) + (sz && sz->partialRecordSkipped ? 1 : 0);
  rep.shanghaiBytes = sh ? sh->length : 0;
  rep.shenzhenBytes = sz ? sz->length : 0;

  RebuildConvTable(run, rep.shanghaiRecords + rep.shenzhenRecords);
  int p = store::kBuiltinIndexCount + 1;
  for (const auto& r : shRecs) {
    run.ConvTable[static_cast<std::size_t>(p)] = rowOf(r, true, p);
    ++p;
  }
  for (const auto& r : szRecs) {
    run.ConvTable[static_cast<std::size_t>(p)] = rowOf(r, false, p);
    ++p;
  }
  return rep;
}

// ReadExt6Quotes: rebuilds ConvTable and ConvCount from \nthcx1.bin and
// \nthcx2.bin (a missing file counts as no records, and is reported); rows
// 1..39 are the built-in indices (the tool names code 10 "上证30").
Ext6QuotesReport ReadExt6Quotes(const DataRoot& root, ConvRun& run);

// ReadExt6Head: sets ExtDataDate from \nhqhc.bin; on failure it is unchanged.
Status ReadExt6Head(const DataRoot& root, ConvRun& run);

// ReadBigTradeText: parses the text of ExtDataDate into ParsedBigTrades, each
// line's class by BigTradeMarketCode6 over the conversion table.
Result<BigTradeTextRead> ReadBigTradeText(const DataRoot& root, ConvRun& run);

// The part of ReadBigTradeText and ReadBigTradeText4: parses the text of
// ExtDataDate into ParsedBigTrades, each line's class by
// marketCodeOf(code, conversion table rows).
Result<BigTradeTextRead> ReadBigTradeTextBy(const DataRoot& root, ConvRun& run,
                                            std::uint8_t (*marketCodeOf)(std::int32_t code,
                                                                         std::span<const store::QuoteRec> rows));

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
// The same file's whole content, written nowhere.
Result<std::vector<std::byte>> BigTradeFileImage(const ConvRun& run, std::span<const store::QuoteRec> snapshot);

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
// The snapshot file's whole content with the totals merged as MergeDayTotals
// merges them (a part record at its end kept as it is), written nowhere.
Result<std::vector<std::byte>> MergedSnapshotImage(const DataRoot& root, const ConvRun& run, MergeReport& rep);

// The snapshot's whole records, read-only; fails when it is missing.
Result<std::vector<store::QuoteRec>> ReadSnapshotRecords(const DataRoot& root);

// Writes LastMinuteTime 1520 (the whole Long) and DataDate `date` into the
// settings file in place; fails, creating nothing, when the file is missing.
Status WriteImportSettings(const DataRoot& root, std::int32_t date);

// The settings file's whole content with those two values written, as the
// writes in place would leave it; fails when the file is missing.
Result<std::vector<std::byte>> ImportSettingsImage(const DataRoot& root, std::int32_t date);

// The workstation's DataDate, the Long at its place in the settings file;
// fails when the file is missing or too short to hold it.  Read only.
Result<std::int32_t> ReadSettingsDataDate(const DataRoot& root);

inline constexpr std::int32_t kImportLastMinuteTime = 1520;

// The refusal of a quote file `path` of `length` bytes that is no whole
// number of `recordSize`-byte records (a file cut off inside a record):
// names the file, its length and the part record; empty for a whole file.
std::string QuoteFileCutText(std::string_view path, std::int64_t length, std::size_t recordSize);

// The prompt of the button, showing the import's date and the folder's (the
// workstation's DataDate) as eight digits.
std::string Import6PromptText(std::int32_t date, std::int32_t folderDate);
// The prompt of an import: its own two first lines (CR LF between them, none
// after), then the lines both imports share, with the import's date and the
// folder's as eight digits.  When the import's date is earlier than the
// folder's, the prompt says that the run sets the folder's date back to it,
// and its question asks for that.
std::string ImportPromptText(std::string_view firstLines, std::int32_t date, std::int32_t folderDate);
inline constexpr const char* kImportFolderDateLine = "当前《澄川》系统的数据日期:";
inline constexpr const char* kImportEarlierLine = "注意：盘口数据的日期早于《澄川》系统的数据日期，转换后《澄川》的数据日期将由";
inline constexpr const char* kImportEarlierQuestion = "  确认要将数据日期退回并进行转换?";
// The refusal of an import of another day while the folder's day is opened
// and not closed: the folder's date, then the import's.
inline constexpr const char* kImportOpenDayLine = "《澄川》系统的数据日期 ";
inline constexpr const char* kImportOpenDayAfter = " 已开盘而尚未收盘，与盘口数据的日期 ";
inline constexpr const char* kImportOpenDayAdvice =
    " 不同：现在转换会把两天的数据混入同一日期，未收盘的当日数据也会丢失。\r\n"
    "请先在《澄川》中进行收盘处理，再进行转换。数据转换未进行";
inline constexpr const char* kImport6PromptTitle = "《澄川》盘口数据转换（深圳6位系统）";
inline constexpr const char* kImportDoneTitle = "《澄川》盘口数据转换";
inline constexpr const char* kImportDoneText = "当日数据转换结束";
inline constexpr const char* kQuietDoneText = "当日数据处理结束";
// When the settings file cannot be read for the date it is to take: the
// day's data, the workstation's date and its clock all stay as they were.
inline constexpr const char* kImportSettingsFailedText =
    "无法读取《澄川》系统的设置文件 \\Velmo.dat，其中的数据日期未改，当日数据也未转入";

enum class ImportOutcome { Done, Cancelled, Refused, Failed };

// What the 6-digit and the 4-digit imports differ in.  The button, the checks
// before the prompt, the captions, the order of the steps, the merge and the
// settings writes are one for both (RunImportClick, RunImportQuiet).
struct ImportKind {
  const char* headFile;      // the other system's header file: the date at position 1
  const char* shanghaiFile;  // its two quote files, both required, each a whole
  const char* shenzhenFile;  // number of records
  std::size_t recordSize;
  std::string (*PromptText)(std::int32_t date, std::int32_t folderDate);
  const char* promptTitle;
  // Rebuilds ConvTable and ConvCount from the two quote files.
  Ext6QuotesReport (*ReadQuotes)(const DataRoot& root, ConvRun& run);
  // Parses the big-trade text of ExtDataDate into ParsedBigTrades.
  Result<BigTradeTextRead> (*ReadBigTrades)(const DataRoot& root, ConvRun& run);
  // The day's new big-trade file, whole; `snapshot` gives its index.
  Result<std::vector<std::byte>> (*BigTradeImage)(ConvRun& run, std::span<const store::QuoteRec> snapshot);
};

// The 6-digit import's files and steps.
extern const ImportKind kImport6;

// The button of an import: checks (the header's date read and a real date;
// both quote files, the snapshot and the settings file there, the quote files
// whole records), prompt (OK to go on), the steps with their Label1 captions,
// the set with the settings' date and clock written and committed, then the
// closing notice and Label1 emptied; a refusal, a failed step or a set that
// could not be written is said in a message box instead of the notice.
ImportOutcome RunImportClick(ToolEnv& env, const ImportKind& kind);
// The same steps without prompt, message or settings writes (ImportDayQuiet).
ImportOutcome RunImportQuiet(ToolEnv& env, const ImportKind& kind);

// Click of Hcx2Vm: checks, prompt (OK to go on; any other answer changes
// nothing), the four steps with their Label1 captions, the set written with
// the settings' date and clock, then the closing notice (RunImportClick).
ImportOutcome Hcx2Vm_Click(ToolEnv& env);

// The same steps without prompt or message and without the settings writes;
// leaves "当日数据处理结束" in Label1, or the reason it stopped.
ImportOutcome ImportDayQuiet(ToolEnv& env);

}  // namespace velmo::datatool
