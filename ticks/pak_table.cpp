/*
 * Fills a one-based table of day records from the bytes of a file, tops it up with one record made
 * from a quote row, and ranks quote rows by signed strength. LoadPak first empties the table, then
 * decodes the file, stamps the security, and only then considers the live record. RefreshTodayPak
 * later rewrites that last entry in place and relies on the stamp to turn away another security's
 * quote. Both go through LivePakRec, so an added and a refreshed entry have the same form.
 * StrengthRanks works on the quote rows alone and needs no table.
 */
#include "ticks/pak_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/file_caps.h"
#include "platform/rounding.h"
#include "receive/close_day.h"
#include "store/quote_rec.h"
#include "store/sorts.h"

namespace velmo::ticks {

// The vector's size bounds n as well as PakCount, so a count set too high still gives the zero
// record. The reference points into Table and must not be kept across a LoadPak, which refills it.
const store::PakRec& PakTable::Entry(int n) const {
  static constexpr store::PakRec kZero{};
  return n >= 1 && n <= PakCount && static_cast<std::size_t>(n) < Table.size() ? Table[static_cast<std::size_t>(n)]
                                                                                  : kZero;
}

store::PakRec LivePakRec(const store::QuoteRec& q, std::int32_t dataDate, std::int16_t rank) {
  // Close of day's record of the same figures, without the amount per trade.
  store::PakRec r = receive::ClosePakRecord(q, dataDate, rank);
  r.AmountPerTrade = 0;
  return r;
}

void LoadPak(const DataRoot& root, std::uint8_t market, std::string_view code6, const PakLiveDay& live,
             PakTable& out) {
  out.PakCount = 0;
  out.Bytes.clear();
  if (!store::IsIndexMarket(market)) {
    // The path as spelt first, built in the kept string; only a name not
    // found that way is looked up without regard to case.  A code of letters
    // and digits is one path component.
    const bool plain = !code6.empty() && std::all_of(code6.begin(), code6.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    bool read = false;
    if (plain) {
      out.FilePath.assign(root.root().native());
      if (!out.FilePath.empty() && out.FilePath.back() != '/') out.FilePath.push_back('/');
      out.FilePath.append("pak/").append(code6).append(".pak");
      read = static_cast<bool>(ReadWholeFileInto(out.FilePath.c_str(), out.Bytes, caps::kPakFile));
    }
    // A missing or unreadable file is an empty one.
    if (!read && !ReadWholeFileInto(root.Resolve(store::PakFilePath(code6)), out.Bytes, caps::kPakFile)) out.Bytes.clear();
  }
  const std::int64_t count = RecordCountFromLength(static_cast<std::int64_t>(out.Bytes.size()),
                                                   static_cast<std::int64_t>(store::kPakRecSize));
  // The cap of 32766 leaves room for the live record to bring PakCount to 32767, the most an int16
  // holds.
  out.PakCount = static_cast<int>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int16_t>::max() - 1));
  // Two entries more than the records: the zero entry 0 and a free one at PakCount + 1, which the
  // live record takes without growing the vector.
  out.Table.assign(static_cast<std::size_t>(out.PakCount) + 2, store::PakRec{});
  for (int n = 1; n <= out.PakCount; ++n) {
    std::array<std::byte, store::kPakRecSize> rec{};
    const std::size_t at = static_cast<std::size_t>(n - 1) * store::kPakRecSize;
    // Rounding up can count a record whose end is missing: of 101 bytes the third record starts at
    // 80, 21 bytes are copied and the rest of rec stays zero.
    const std::size_t have = std::min(store::kPakRecSize, out.Bytes.size() - at);
    std::memcpy(rec.data(), out.Bytes.data() + at, have);
    out.Table[static_cast<std::size_t>(n)] = store::decodePakRec(rec);
  }
  out.PakMarket = market;
  out.PakCode.assign(code6);

  if (live.DayClosed || live.Quote == nullptr) return;
  // With no records this reads entry 0, whose date 0 lets a real DataDate through.
  if (out.Table[static_cast<std::size_t>(out.PakCount)].Date >= live.DataDate) return;
  if (!store::PriceReceived(live.Quote->Last)) return;
  ++out.PakCount;
  out.Table[static_cast<std::size_t>(out.PakCount)] = LivePakRec(*live.Quote, live.DataDate, live.Rank());
}

void RefreshTodayPak(PakTable& t, const PakLiveDay& live) {
  if (live.DayClosed || live.Quote == nullptr || t.PakCount < 1) return;
  if (!t.Holds(live.Quote->MarketCode, store::CodeText(live.Quote->Code))) return;
  store::PakRec& last = t.Table[static_cast<std::size_t>(t.PakCount)];
  if (last.Date != live.DataDate) return;
  last = LivePakRec(*live.Quote, live.DataDate, live.Rank());
}

void StrengthRanks(std::span<const store::QuoteRec> rows, std::vector<std::int32_t>& place) {
  const int total = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
  const int n = std::min(total, static_cast<int>(std::numeric_limits<std::int16_t>::max()));
  std::vector<std::int16_t> index(static_cast<std::size_t>(n) + 1);
  std::vector<float> key(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    index[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    key[static_cast<std::size_t>(i)] = static_cast<float>(rows[static_cast<std::size_t>(i)].Strength);
  }
  // From here position p holds row index[p] with strength key[p]. The walk below counts long rows
  // upward and short rows down from their market's total: strengths 500, 0, -40, -90 of one market
  // get 1, 2, 2, 1.
  store::SortByValue(index, key, n);
  // Per MarketCode: the long entries met so far; the short ones still to come.
  std::array<int, 256> longSeen{}, shortLeft{};
  for (int p = 1; p <= n; ++p)
    if (key[static_cast<std::size_t>(p)] < 0)
      ++shortLeft[rows[static_cast<std::size_t>(index[static_cast<std::size_t>(p)])].MarketCode];
  place.assign(static_cast<std::size_t>(total) + 1, 0);
  for (int p = 1; p <= n; ++p) {
    const int row = index[static_cast<std::size_t>(p)];
    const std::uint8_t mc = rows[static_cast<std::size_t>(row)].MarketCode;
    place[static_cast<std::size_t>(row)] = key[static_cast<std::size_t>(p)] >= 0 ? ++longSeen[mc] : shortLeft[mc]--;
  }
}

// PakRowText indexes four-entry label arrays with the result, so it has to stay within 0..3.
int StrengthGrade(int rank) {
  if (rank <= 16) return 0;
  if (rank <= 32) return 1;
  if (rank <= 96) return 2;
  return 3;
}

}  // namespace velmo::ticks
