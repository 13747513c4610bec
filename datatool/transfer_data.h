#pragma once
// Append and cut of a date range of day bars and panel records through the
// transfer files (transfer_file.h), and the four buttons that run them:
//   VmAdd    panel data append (AppendPakData)   Command8  day data append (AppendDayData)
//   VmCat    panel data cut    (CutPakData)      Command5  day data cut    (CutDayData)
// The range is DataTool::TransferStart..TransferEnd (first <= date <= last).
//
// Files:
//   day files   \day\index|sz|sh\<code>.day by MarketCode (security_files.h), 29-byte BarRec
//   panel files \pak\<code>.pak, 40-byte PakRec (bytes 0..31 carried, 32..39 zero)
// both in ascending date order.
//
// The cut walks the quote snapshot's records in file order (the panel cut
// leaves out the index rows, MarketCode 16), each security once, and copies
// the records of its file that lie in the range.  The new transfer file
// replaces the old one only once it is complete, so a cancelled prompt or a
// failed cut leaves the old transfer file as it was.
//
// The append takes the transfer records in file order, passes over those
// outside the range, and accepts only securities it can know: a code
// 0..999999, a MarketCode the workstation keeps (panel data 17..20 and 33..37;
// day data 16 too) and a security present in the quote snapshot.  Each
// record is merged into its security's file by date: a stored record of the
// same date is replaced, else it goes after the newest stored record of an
// earlier date, else first.  A run of consecutive records of one security is
// merged in memory and its file replaced once, atomically (a failed write
// leaves the old file and merges none of the run); a file without records
// gets one.  The files are replaced in groups that share their syncs.  A part record at the end of a target file (not a whole record)
// is left out of the rewrite.
#include <cstdint>
#include <string>
#include <string_view>

#include "datatool/tool_env.h"
#include "platform/status.h"

namespace velmo::datatool {

struct CutReport {
  int Securities = 0;       // snapshot records whose file was looked at
  std::int64_t Records = 0;  // transfer records written after the header
  int FilesMissing = 0;     // contributed nothing; none created
  int FilesFailed = 0;      // there but unreadable: contributed nothing
};

// Fails, leaving the old transfer file, when the snapshot cannot be read or
// the new file cannot be written.
Result<CutReport> CutPakData(ToolEnv& env);
Result<CutReport> CutDayData(ToolEnv& env);

struct AppendReport {
  Status status;                  // the transfer file or the snapshot unreadable: nothing merged
  std::int64_t Records = 0;       // transfer records after the header
  std::int64_t Merged = 0;        // records merged into files written
  std::int64_t OutOfRange = 0;    // dated outside the range
  std::int64_t Refused = 0;       // code or MarketCode not accepted
  std::int64_t NotInSnapshot = 0; // security unknown to the snapshot
  std::int64_t NotMerged = 0;     // their file could not be read or written
  int FilesWritten = 0;
  int FilesFailed = 0;
  int PartRecordsDropped = 0;     // target files' part records left out
  std::int64_t TransferSkippedBytes = 0;  // a part record at the transfer file's end
  int SnapshotRecordsRefreshed = 0;
  Status snapshotWrite;           // the refreshed records could not all be written
};

// `refreshSnapshot`: merged records dated `dataDate` also set the panel
// figures of the first snapshot record of their security (strength, big-trade
// count and volume, tick count; outer volume = (day volume + outer minus
// inner) / 2 rounded half to even, inner = outer - outer minus inner).  A
// value that does not fit its field leaves that field as it was.  Only the
// records changed are written back, in place.
AppendReport AppendPakData(ToolEnv& env, bool refreshSnapshot, std::int32_t dataDate);
AppendReport AppendDayData(ToolEnv& env);

enum class TransferOutcome { Done, Cancelled, Refused, Failed };

// The four clicks: the question on an existing transfer file, the two date
// prompts (tool_prompts.h), the run with its Label1 caption, the closing
// message (with a line for each kind of record or file left out).  A cut
// whose first date is later than its last is refused, naming both dates,
// and the old transfer file stays.
TransferOutcome VmAdd_Click(ToolEnv& env);
TransferOutcome VmCat_Click(ToolEnv& env);
TransferOutcome Command8_Click(ToolEnv& env);
TransferOutcome Command5_Click(ToolEnv& env);

// The folder the transfer files are in, as the user finds it on this
// machine: the data folder's add (its spelling on disk when it exists).
std::string TransferFolderText(const DataRoot& root);

// The question shown on an existing transfer file's header, and the notice
// when there is none to append; `folder` is TransferFolderText.
std::string CutQuestionText(bool pak, std::int32_t first, std::int32_t last, std::string_view folder);
std::string AppendQuestionText(bool pak, std::int32_t first, std::int32_t last, std::string_view folder);
// The refusal of a cut whose first date is later than its last, naming both.
std::string ReversedRangeText(bool pak, std::int32_t first, std::int32_t last);
std::string MissingTransferText(bool pak, std::string_view folder);

}  // namespace velmo::datatool
