#pragma once
// Import of one day's panel data from the other quote system's older 4-digit
// files (ext4_files.h), the twin of the 6-digit import (import6.h): the same
// button frame, checks, captions and steps, with
//   - the files \twhcx1.bin, \twhcx2.bin and \hqhc.bin;
//   - the 4-digit Shenzhen codes converted to this system's (market_code4.h);
//   - only the day totals read from each record (the files hold no prices);
//   - the big-trade text's classes by the 4-digit rules, and its Shenzhen
//     codes converted before the trades are matched.
// What changes: the day totals of the snapshot's securities, the day's
// big-trade file, and LastMinuteTime and DataDate of the settings file.
#include <cstdint>
#include <span>
#include <string>

#include "datatool/ext4_files.h"
#include "datatool/import6.h"
#include "datatool/tool_env.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::datatool {

// The ConvTable row of one Ext4QuoteRec of the Shanghai (shanghai = true) or
// Shenzhen file: code (Shenzhen: converted) and MarketCode by the file's rule,
// the name, direction 1 for 24 else 2, day volume, amount, inner and outer
// volume, strength and tick count unchanged, current volume widened with its
// sign.  Every other field is zero (prices, book, Slot).
store::QuoteRec ConvRowFromExt4(const Ext4QuoteRec& rec, bool shanghai);

// ReadExt4Quotes: rebuilds ConvTable and ConvCount from \twhcx1.bin and
// \twhcx2.bin: rows 1..39 the built-in indices, then the Shanghai records,
// then the Shenzhen ones, in file order (a missing file counts as no records
// and is reported).
Ext6QuotesReport ReadExt4Quotes(const DataRoot& root, ConvRun& run);

// ReadExt4Head: sets ExtDataDate from \hqhc.bin; on failure it is unchanged.
Status ReadExt4Head(const DataRoot& root, ConvRun& run);

// ReadBigTradeText4: parses the text of ExtDataDate into ParsedBigTrades,
// each line's class by BigTradeMarketCode4 over the conversion table; the
// codes stay as written (Shenzhen ones 4-digit).
Result<BigTradeTextRead> ReadBigTradeText4(const DataRoot& root, ConvRun& run);

// WriteBigTradeFile4: converts the parsed Shenzhen trades' codes in
// ParsedBigTrades (BigTradeCode6From4), then writes the day's big-trade file
// exactly as WriteBigTradeFile does.
Status WriteBigTradeFile4(const DataRoot& root, ConvRun& run, std::span<const store::QuoteRec> snapshot);
// The same file's whole content, written nowhere.
Result<std::vector<std::byte>> BigTradeFileImage4(ConvRun& run, std::span<const store::QuoteRec> snapshot);

// MergeDayTotals4: the same operation as MergeDayTotals.
inline Result<MergeReport> MergeDayTotals4(const DataRoot& root, const ConvRun& run) {
  return MergeDayTotals(root, run);
}

// The prompt of the button (ImportPromptText), with the import's date and the
// folder's.
std::string Import4PromptText(std::int32_t date, std::int32_t folderDate);
inline constexpr const char* kImport4PromptTitle = "《澄川》盘口数据4转6功能（深圳6位系统）";

// The 4-digit import's files and steps.
extern const ImportKind kImport4;

// Click of Command2: as Hcx2Vm_Click, over the 4-digit files.
ImportOutcome Command2_Click(ToolEnv& env);

}  // namespace velmo::datatool
