#pragma once
// What the start-up's loads skipped or repaired, told to the user on the
// status strip's events pane: a damaged snapshot, state, settings or
// definition file, a settings head that is not the folder's day, trades of a
// save cut short, a data folder made anew, and first of all a PC clock behind
// the data date.  A clean start says nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "store/big_trade_file.h"
#include "receive/quote_window_data.h"
#include "receive/status_bar.h"

namespace velmo::receive {

inline constexpr std::string_view kNewFolderNotice = "数据文件夹 %1 不存在，已新建，尚无行情数据";

// What the load of a big-trade file mended, as one line naming the file;
// "" when it found the file whole.
std::string BigTradeRepairNotice(const store::BigTradeLoadReport& b, const DataRoot& root);

// One line per file the loads did not take as it stood, in load order.
// `folderIsNew`: the data folder did not exist before this start.
std::vector<std::string> LoadNotices(const QuoteWindowDataReport& loaded, bool folderIsNew, const DataRoot& root);

// The driver's line (when it has one) and the notices on the events pane in
// yellow, one after another, and kept whole on the strip (KeepNotices), one
// a line; prints nothing when there is neither.
void PrintLoadNotices(StatusStripView& strip, std::string_view driverStatus, const std::vector<std::string>& notices);

}  // namespace velmo::receive
