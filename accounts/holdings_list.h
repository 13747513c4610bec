#pragma once
// The holdings list (tab 股票库存统计): the open positions of the account,
// valued at the latest prices of the live quote table, and the totals strip
// under the list.
//
// An open position is a holding of one share or more; closed positions keep
// their rows in the table but take no row here and do not count for the
// scroll bar.  A holding's security is found as the postings put it there:
// a code of six digits on the side its value gives (400000 and up Shanghai,
// MarketCode below 32; else Shenzhen, above 32), a code of four digits on
// the Shenzhen side, any other code nowhere; one look-up through the code
// index.
//
// Money is whole fen: a holding's value is its latest price times its
// shares, rounded half to even to the fen once; its book profit is what a
// sale of all its shares at that price would book (the value after the sell
// fee, rounded to the fen as a sale's proceeds are, less what the shares
// cost); the totals are sums of fen.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "accounts/account_book.h"
#include "accounts/trade_list.h"
#include "platform/canvas.h"
#include "store/market.h"

namespace velmo::accounts {

inline bool IsOpenPosition(const HoldingRow& h) { return h.Rec.Quantity >= 1; }
int OpenPositionCount(const Account& a);

// The QuoteTable row of a holding's code field, 0 when it has none.
int HoldingQuoteRow(const store::Market& m, std::span<const char> codeField);

struct HoldingValue {
  int QuoteRow = 0;              // 0: the security is not in the quote table
  std::int32_t LatestMilli = 0;  // thousandths of a yuan; 0: no price known
  std::int64_t ValueFen = 0;     // latest price x shares
  bool HasProfit = false;        // false: no book profit (no price, or no usable fee rate)
  std::int64_t ProfitFen = 0;    // book profit after the sell fee
  bool Priced() const { return LatestMilli > 0; }
};
// The latest price is the last price when the security has traded today (1
// or more), else the previous close; neither above 0: no price.  A fee rate
// outside 0 <= r < 100 gives no book profit.
HoldingValue ValueHoldingAt(const store::Market& m, const HoldingRow& h, int quoteRow);
HoldingValue ValueHolding(const store::Market& m, const HoldingRow& h);

inline constexpr int kHoldingColumns = 6;
inline constexpr std::array<int, kHoldingColumns> kHoldingColumnAt = {0, 8, 18, 28, 38, 48};
extern const std::array<const char*, kHoldingColumns> kHoldingHeads;

// The cells of an open position (UTF-8); the last two are empty when the
// security is not found or has no price, the last when there is no book
// profit.
std::array<std::string, kHoldingColumns> HoldingCellTexts(const HoldingRow& h, const HoldingValue& v);
// The colour of the book profit: light red above 0, else grey.
VbColor BookProfitColor(std::int64_t profitFen);

struct HoldingTotals {
  std::int64_t SecuritiesFen = 0;  // 证券总值: the values of the priced open positions, no fee taken off
  std::int64_t BalanceFen = 0;     // 资金余额: the balance after the last posting
  std::int64_t TotalFen = 0;       // 帐面总值
};
HoldingTotals ValueHoldings(const Account& a, const store::Market& m);
// The strip's three texts, as printed.
std::array<std::string, 3> HoldingTotalTexts(const HoldingTotals& t);

// What a painted page was valued from, so that a receive tick can tell
// whether a repaint would show anything else: per open position its quote
// row (0 none) with that row's code, class, last price and previous close.
struct HoldingsWatch {
  struct Entry {
    int QuoteRow = 0;
    std::int32_t Code = 0;
    std::uint8_t Market = 0;
    std::int32_t Last = 0;
    std::int32_t PrevClose = 0;
  };
  std::vector<Entry> Entries;  // kept between paints, so a repaint allocates nothing
  int QuoteCount = -1;
  int TableRows = -1;
};
// True when a security of the watch has another latest price, or the quote
// table changed its rows (a new security, the open of day's sort).
bool HoldingsQuotesChanged(const store::Market& m, const HoldingsWatch& w);

// dspstknum: the list page on `list` (open positions first + 1 .. in rows
// 1..PageRows) and the totals on `strip`, each valuation made once for both.
// `watch`, when given, is refilled.
void dspstknum(Canvas& list, Canvas& strip, const ListGeometry& g, const Account& a, const store::Market& m,
               int first, HoldingsWatch* watch = nullptr);

}  // namespace velmo::accounts
