#pragma once
// The finance table: loaded at start-up from the stock code table \vizuzu.158
// and then, when it holds records, from the system's own cache \vizuzu.ntr;
// written back to the cache.  Record layouts: stock_code_rec.h, finance_rec.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/market.h"
#include "store/stock_code_rec.h"

namespace velmo::store {

inline constexpr std::string_view kStockCodeFilePath = "\\vizuzu.158";
inline constexpr std::string_view kFinanceCachePath = "\\vizuzu.ntr";

// MarketCode of a stock-code-table entry from its Exchange and code (the
// older four-digit Shenzhen numbering); 0 when no range applies.
std::uint8_t MarketCodeFromExchange(int exchange, std::int32_t code);

// One stock code record as a finance entry: code from its text (0 when not a
// number), MarketCode by MarketCodeFromExchange, Eps = earnings x 1000 and
// Nav = net assets x 100 rounded half to even (0 when the figure does not fit
// 16 bits), float shares as given, TotalShares 0.
FinanceRec FinanceFromStockCode(const StockCodeRec& rec);

struct FinanceLoadReport {
  int stockCodeRecords = 0;  // whole records in \vizuzu.158
  int cacheRecords = 0;      // whole records in \vizuzu.ntr
  bool cacheUsed = false;
  int beyondRoom = 0;        // records of either file beyond kFinanceTableMaxEntries, not read
  int shortTailBytes = 0;    // bytes of part records at the files' ends, not read
  // Bytes past each file's cap (platform/file_caps.h): no file of the
  // system's is that long, and they are not read.
  std::int64_t stockCodeBytesBeyondCap = 0;
  std::int64_t cacheBytesBeyondCap = 0;
  int stockCodeTailBytes = 0;  // of shortTailBytes, those of \vizuzu.158
};

// A plausible bound on the entries of the table (far above any market the
// 16-bit quote table can hold): a damaged file's length never sizes more.
inline constexpr int kFinanceTableMaxEntries = 65535;

// Creates FinanceTable with room for the larger of the stock code table's
// length, the cache's length and the quote table's highest row (at most
// kFinanceTableMaxEntries), fills it from the stock code table and then from
// the cache when the cache holds a record.  So no entry of either file is
// dropped, even on a start without a usable snapshot; the table grows through
// AppendFinanceRec.  FinanceCount is the number of entries counted.
FinanceLoadReport LoadFinanceTable(Market& m, const DataRoot& root);

// Appends an entry after FinanceCount (the financial update's new
// securities), growing the table when it is full.  Returns the new
// FinanceCount, or 0 (nothing changed) at kFinanceTableMaxEntries.
int AppendFinanceRec(Market& m, const FinanceRec& rec);

// Replaces the cache with entries 1..FinanceCount, atomically: when the write
// fails the old cache stays whole.
Status SaveFinanceTable(const Market& m, const DataRoot& root);

// CurFinance := the first entry with this MarketCode and code (the code as a
// decimal text, 0 when not a number); when there is none, zeros with the
// requested code and MarketCode.
void FindFinanceRec(Market& m, std::string_view codeText, std::uint8_t marketCode);

}  // namespace velmo::store
