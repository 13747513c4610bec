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
