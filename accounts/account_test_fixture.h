#pragma once
// Test helpers of the account book (header only): a three-security market,
// a folder with one account in it, and the files of a folder as bytes.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "accounts/account_book.h"
#include "accounts/password_check.h"
#include "platform/gbk.h"
#include "platform/password_hash.h"
#include "platform/record_file.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"

namespace velmo::accounts::testing_support {

using store::testing_support::TempRoot;

inline constexpr std::int32_t kDataDate = 20031128;
// QuoteTable rows of the market below.
inline constexpr int kPufa = 1;    // 600000 Shanghai
inline constexpr int kShenfa = 2;  // 000001 Shenzhen
inline constexpr int kWanke = 3;   // 000002 Shenzhen

inline void SetName(store::QuoteRec& q, std::string_view utf8) {
  const std::string g = GbkCut(Utf8ToGbkLossy(utf8), 8);
  q.Name.fill(' ');
  std::copy(g.begin(), g.end(), q.Name.begin());
}

// Three securities, the fee rate 0.5 %.
inline store::Market ThreeSecurities() {
  store::Market m;
  m.QuoteTable.Create(3);
  const struct {
    int code;
    std::uint8_t market;
    const char* name;
  } rows[] = {{600000, 17, "浦发银行"}, {1, 33, "深发展A"}, {2, 33, "万科A"}};
  for (int i = 0; i < 3; ++i) {
    store::QuoteRec& q = m.QuoteTable[i + 1];
    q.Code = rows[i].code;
    q.MarketCode = rows[i].market;
    SetName(q, rows[i].name);
  }
  m.QuoteCount = 3;
  m.SortedCount = 3;
  m.DataDate = kDataDate;
  m.FeeRate = 0.5f;
  return m;
}

// Round trips of one security, each bought and then sold whole, with the fen
// each posting must come to: the price as typed times the shares, charged
// the fee as the posting computes it, rounded half to even to the fen once;
// the realised profit is the sale's amount plus the buy's.  Prices a Single
// does not hold to the fen at these counts (1234.56 as a Single is
// 1234.5600586), halves of a fen, the largest price and count of the book.
struct ExactRoundTrip {
  const char* Name;
  const char* Buy;
  const char* Sell;
  const char* Quantity;
  float FeeRate;
  std::int64_t BuyFen, SellFen, ProfitFen;
};
inline constexpr ExactRoundTrip kExactRoundTrips[] = {
    {"1000 @ 1234.56, sold @ 1234.57: a gain of 10.00", "1234.56", "1234.57", "1000", 0.0f, -123'456'000, 123'457'000,
     1'000},
    {"10000 @ 123.45, sold as bought", "123.45", "123.45", "10000", 0.0f, -123'450'000, 123'450'000, 0},
    {"30000 @ 33.33, sold @ 33.34", "33.33", "33.34", "30000", 0.0f, -99'990'000, 100'020'000, 30'000},
    {"1000000 @ 9999.999, sold @ 0.001", "9999.999", "0.001", "1000000", 0.0f, -999'999'900'000, 100'000,
     -999'999'800'000},
    {"1 @ 0.005 is half a fen, to the even 0; sold @ 0.015, a fen and a half, 2", "0.005", "0.015", "1", 0.0f, 0, 2, 2},
    {"1000 @ 12345.678, sold @ 12345.679", "12345.678", "12345.679", "1000", 0.0f, -1'234'567'800, 1'234'567'900, 100},
    {"fee 0.5 %: 1000 @ 10.00, sold @ 13.00", "10.00", "13.00", "1000", 0.5f, -1'005'000, 1'293'500, 288'500},
    {"fee 0.5 %: 1000 @ 1234.56, sold @ 1234.57", "1234.56", "1234.57", "1000", 0.5f, -124'073'280, 122'839'715,
     -1'233'565},
    {"fee 0.5 %: 1 @ 3 is 301.5 fen, to the even 302; sold, 298.5 to 298", "3", "3", "1", 0.5f, -302, 298, -4},
    {"fee 0.3 %: 7 @ 0.333", "0.333", "0.333", "7", 0.3f, -234, 232, -2},
};

// The entry panel holding a trade of 600000 (looked up), dated 2003-12-01.
inline TradeEntry PufaEntry(const char* buy, const char* qty, bool sell = false, const char* sellPrice = "") {
  TradeEntry e;
  e.Date = "20031201";
  e.Code = "600000";
  e.EntryQuoteIdx = kPufa;
  e.BuyPrice = buy;
  e.SellPrice = sellPrice;
  e.Quantity = qty;
  e.Sell = sell;
  return e;
}

// An index record and its check, written straight into the folder.
inline void AddAccount(const DataRoot& root, std::string_view number, std::string_view password, int fileNo,
                       bool plain = false) {
  auto files = ReadIndexFiles(root).value();
  const int pos = static_cast<int>(files.Records.size());
  const std::string pw = Utf8ToGbkLossy(password);
  writeNewZk(files, pos, Utf8ToGbkLossy(number), fileNo,
             plain ? std::string() : HashPasswordString(pw, kLeastPasswordHashCost).value());
  if (plain) {
    AccountIdxRec r = files.Records[static_cast<std::size_t>(pos)];
    std::copy(pw.begin(), pw.end(), r.Password.begin());
    std::vector<std::byte> rec(kAccountIdxRecSize);
    encodeAccountIdxRec(r, std::span<std::byte, kAccountIdxRecSize>(rec));
    std::copy(rec.begin(), rec.end(), files.Index.begin() + pos * static_cast<int>(kAccountIdxRecSize));
  }
  for (auto [path, bytes] : {std::pair{kAccountIndexPath, &files.Index}, std::pair{kPasswordCheckPath, &files.Checks}})
    if (!RewriteFile(root.Resolve(path), *bytes).ok()) throw std::runtime_error("cannot write account");
}

// Every file of the folder but the save's own images and record, by name.
inline std::map<std::string, std::vector<std::byte>> FolderFiles(const DataRoot& root) {
  std::map<std::string, std::vector<std::byte>> out;
  for (const auto& e : std::filesystem::directory_iterator(root.root())) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.ends_with(".new") || name == "tarnman.cmt" || IsRewriteTemporaryName(name))
      continue;
    out[name] = ReadWholeFile(e.path()).value();
  }
  return out;
}

}  // namespace velmo::accounts::testing_support
