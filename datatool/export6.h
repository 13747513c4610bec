#pragma once
// Export of this system's figures of the data date to the other quote
// system's 6-digit files (ext6_files.h), the reverse of the 6-digit import:
//   - the prices and day totals of the quote snapshot's securities go into
//     the records that already exist in \nthcx1.bin and \nthcx2.bin (no
//     record is added: a security without a record there is not exported);
//   - the header \nhqhc.bin gets the date and the 39 built-in indices;
//   - the big-trade text \day\<date>.jsb is written from \pak\<date>.dsb.
// The date D is the workstation's DataDate in its settings file.
//
// Before anything is written the run checks its inputs: D must be read and be
// a real date, and the snapshot and both quote files must be there (nothing
// is created for a missing one); otherwise it names what is wrong and
// changes nothing.  A missing big-trade file only gives an empty text.
#include <cstdint>
#include <string>

#include "datatool/ext6_files.h"
#include "datatool/tool_env.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::datatool {

// Updates one record from its snapshot row, with the price scale s
// (Ext6PriceScale): previous close, open, high, low and last become the row's
// thousandths / s rounded half to even, each left as it was when the result
// lies outside -32768..32767; day volume, inner and outer volume, strength and
// tick count are copied; the current volume is copied when it fits the field
// and is below 32000 lots, else left.  Every other field keeps the file's
// value (name, amount, direction, book, unused bytes).
void UpdateExt6FromRow(Ext6QuoteRec& rec, const store::QuoteRec& row, std::int32_t scale);

// Whether a snapshot row may be exported to a record of the Shanghai
// (shanghai = true) or Shenzhen file: its class (17..31 or 33..37) and a last
// price above 0, for both exchanges, so a security that has not traded never
// overwrites the other system's quote with zeros.
bool ExportableRow(const store::QuoteRec& row, bool shanghai);

// The header entry of a snapshot index row: code, prices in thousandths, day
// volume, amount / 100 computed in Single and rounded half to even.
Ext6IndexEntry IndexEntryFromRow(const store::QuoteRec& row);

struct ExportReport {
  int shanghaiRecords = 0, shenzhenRecords = 0;  // whole records of each file
  int shanghaiUpdated = 0, shenzhenUpdated = 0;  // records written back
  int partialRecordsSkipped = 0;                 // trailing part records left alone
};

// ExportExt6Quotes: loads the snapshot into ConvTable (rows 1..ConvCount in
// file order), updates both quote files in place (each record from the first
// exportable row of its code; Label2 shows the code and the event loop runs
// once after each record written), then ExportExt6Head and, with Label1
// "正在处理大手笔......", BigTradesToText; empties Label1 and Label2.  Fails,
// with the reason as the user reads it, when the snapshot or a quote file is
// missing or a file cannot be written (records written before keep their new
// values; the steps after the failed one do not run).
Result<ExportReport> ExportExt6Quotes(const DataRoot& root, ConvRun& run, std::int32_t date,
                                      const ToolLabels& labels);

// ExportExt6Head: writes \nhqhc.bin in place (created when missing): D at
// position 1, 150818 at 5, and entry i (1..39) from the snapshot's index row
// of built-in index i (found by its code among the rows of class 16; zeros
// when the snapshot has none).  Bytes 9..48 are never written.
Status ExportExt6Head(const DataRoot& root, const ConvRun& run, std::int32_t date);

inline constexpr std::int32_t kExt6HeadSecondValue = 150818;

// The prompt of the button, showing D as eight digits.
std::string Export6PromptText(std::int32_t date);
inline constexpr const char* kExport6PromptTitle = "《汇川财讯》盘口数据转换（深圳6位系统）";
inline constexpr const char* kExportDoneTitle = "《汇川财讯》盘口数据转换";
inline constexpr const char* kExportDoneText = "汇川财讯盘口数据转换结束";

enum class ExportOutcome { Done, Cancelled, Refused, Failed };

// Click of Vm2Hcx: D from the settings file, checks, prompt (OK to go on; any
// other answer changes nothing), Label1 "正在处理数据......", the export, the
// closing notice, Label1 emptied.  A refusal or failure is said in a message
// box instead of the notice.
ExportOutcome Vm2Hcx_Click(ToolEnv& env);

}  // namespace velmo::datatool
