#pragma once
// The data tool's process-wide state, and what every command of its window
// reaches: the data folder, the dialogs, the three status labels and the stop
// button.  Plain structs; the program makes one DataTool, every test its own.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datatool/big_trade_text.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "store/quote_rec.h"

namespace velmo::datatool {

// The table one conversion works on, and what the run parsed.  Every run
// rebuilds it.
struct ConvRun {
  // Rows 0..ConvCount + 1; rows 0 and ConvCount + 1 stay unused.  Rows 1..39
  // are the built-in indices, then the Shanghai file's records, then the
  // Shenzhen file's, in file order.
  std::vector<store::QuoteRec> ConvTable;
  int ConvCount = 0;  // the last used row (16-bit in the original; wider here)
  std::int32_t ExtDataDate = 0;  // date of the other system's data, yyyymmdd
  // Entries 0..size() - 1; size() is ParsedBigTradeCount.
  std::vector<ParsedBigTrade> ParsedBigTrades;

  // Rows 1..ConvCount (empty before the first read).
  std::span<const store::QuoteRec> Rows() const {
    if (ConvCount <= 0 || ConvTable.size() < static_cast<std::size_t>(ConvCount) + 1) return {};
    return std::span<const store::QuoteRec>(ConvTable).subspan(1, static_cast<std::size_t>(ConvCount));
  }
};

struct DataTool {
  // The stop switch of the commands that can be stopped: the stop button sets
  // it to 1; those commands set it to 0 before and after their run.
  int StopFlag = 0;
  ConvRun Conv;
  // The date range (yyyymmdd) of the append and cut commands of day and panel
  // data, shared by the four of them: each sets it from its transfer file's
  // header and the user's input, and it stays as the default of the next.
  std::int32_t TransferStart = 0;
  std::int32_t TransferEnd = 0;
};

// The window's three status labels (each sized to its text).  Label1: the step
// that runs; Label2: the item in work; Label3: the date of the transfer record.
struct ToolLabels {
  std::function<void(std::string_view)> SetLabel1 = [](std::string_view) {};
  std::function<void(std::string_view)> SetLabel2 = [](std::string_view) {};
  std::function<void(std::string_view)> SetLabel3 = [](std::string_view) {};
};

struct ToolEnv {
  const DataRoot& root;
  Dialogs& dialogs;
  DataTool& tool;
  ToolLabels labels;
  // Shows or hides the stop button DataCnel.
  std::function<void(bool)> ShowDataCnel = [](bool) {};
};

// The window's commands that other parts of the tool provide (export, the
// 4-digit import, append and cut, tidy and minute maintenance).  Each runs to
// its end inside its button's click, with every command button disabled; an
// empty member does nothing.  Filled by the program's main.
struct DataToolCommands {
  std::function<void(ToolEnv&)> Vm2Hcx_Click;      // export to 6-digit files
  std::function<void(ToolEnv&)> VmAdd_Click;       // panel data append
  std::function<void(ToolEnv&)> VmCat_Click;       // panel data cut
  std::function<void(ToolEnv&)> Command8_Click;    // day data append
  std::function<void(ToolEnv&)> Command5_Click;    // day data cut
  std::function<void(ToolEnv&)> Command6_Click;    // day data tidy (stoppable)
  std::function<void(ToolEnv&)> Command2_Click;    // import of 4-digit day data
  std::function<void(ToolEnv&)> DelMinData_Click;  // minute K-line maintenance (stoppable)
  std::function<void(ToolEnv&)> Command3_Click;    // deletion of one day's minute K-lines
};

}  // namespace velmo::datatool
