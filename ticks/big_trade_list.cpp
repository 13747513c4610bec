/*
 * Builds the rows of the big-trade list from one day's file and works out page size and scroll
 * range for showing them. The header gives the index entries, and each entry starts a chain of
 * records that is followed backwards. Header and entry values are checked against the file's real
 * length before they are used as offsets, so a cut or damaged file yields fewer rows.
 */
#include "ticks/big_trade_list.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::ticks {

namespace {

// The caller must have checked that N bytes from offset lie inside buf; nothing is checked here.
template <std::size_t N>
std::span<const std::byte, N> at(const FileBytes& buf, std::int64_t offset) {
  return std::span<const std::byte, N>(buf.data() + offset, N);
}

// Rows of an earlier load stay in BigTradeList, so readers must go by Count.
bool NoData(BigTradeListState& list) {
  list.Count = 0;
  return false;
}

}  // namespace

bool ShowBigTradeList(const store::Market& m, std::int32_t date, const DataRoot& root, BigTradeListState& list) {
  list.Date = date;
  list.Count = 0;
  FileBytes file;
  if (!ReadWholeFileInto(root.Resolve(store::BigTradeFilePath(date)), file, caps::kBigTradeFile) || file.empty()) return NoData(list);
  const auto length = static_cast<std::int64_t>(file.size());
  // Zero-filled, so a file shorter than the header can still be decoded, its missing bytes
  // counting as zero.
  std::array<std::byte, store::kBigTradeHeaderSize> head{};
  std::copy_n(file.begin(), std::min<std::int64_t>(length, store::kBigTradeHeaderSize), head.begin());
  const store::BigTradeHeader h = store::decodeBigTradeHeader(head);
  if (length < 10 || h.BigTradeSeq < 1) return NoData(list);

  // What the file holds: entries wholly inside it and before the records,
  // records wholly inside it behind the base.
  const bool baseUsable = h.BigTradeBase >= static_cast<std::int32_t>(store::kBigTradeHeaderSize);
  const std::int64_t area = baseUsable ? std::min<std::int64_t>(length, h.BigTradeBase) : 0;
  const std::int64_t entries =
      area > static_cast<std::int64_t>(store::kBigTradeHeaderSize)
          ? std::min<std::int64_t>(h.EntryCount, (area - static_cast<std::int64_t>(store::kBigTradeHeaderSize)) /
                                                     static_cast<std::int64_t>(store::kBigTradeIdxRecSize))
          : 0;
  const std::int64_t records = baseUsable ? store::BigTradeRecordsIn(length, h.BigTradeBase) : 0;
  // The smaller of the header's count and the records present bounds every write below; the ten
  // extra rows stay blank.
  const std::int64_t room = std::min<std::int64_t>(h.BigTradeSeq, records);
  list.BigTradeList.assign(static_cast<std::size_t>(room) + 10, BigTradeListRow{});

  // The first row of each exchange and code.
  std::unordered_map<std::int64_t, int> firstRow;
  firstRow.reserve(static_cast<std::size_t>(std::max(m.QuoteCount, 0)));
  for (int i = 1; i <= m.QuoteCount; ++i) {
    const store::QuoteRec* q = m.QuoteTable.Row(i);
    // try_emplace keeps the first row when a security appears twice in the quote table.
    if (q) firstRow.try_emplace(store::BigTradeSecurityKey(q->MarketCode, q->Code), i);
  }

  std::int64_t rows = 0;
  for (std::int32_t a = 1; a <= entries && rows < room; ++a) {
    const store::BigTradeIdxRec e =
        store::decodeBigTradeIdxRec(at<store::kBigTradeIdxRecSize>(file, store::BigTradeEntryOffset(a)));
    if (e.Last < 0 || e.Count < 1) continue;
    const auto found = firstRow.find(store::BigTradeSecurityKey(e.Market, e.Code));
    if (found == firstRow.end()) continue;
    std::int64_t k = e.Last;
    // A chain with Last 7, then Previous 4, then -1 lists records 7 and 4, newest first. Record
    // numbers start at 0 here.
    for (std::int32_t read = 0; k >= 0 && k < records && read < e.Count && rows < room; ++read) {
      const store::BigTradeRec r = store::decodeBigTradeRec(
          at<store::kBigTradeRecSize>(file, store::BigTradeRecordOffset(h.BigTradeBase, static_cast<std::int32_t>(k))));
      list.BigTradeList[static_cast<std::size_t>(rows++)] = {r, found->second};
      // A chain runs to earlier numbers only; anything else is a damaged file.
      if (r.Previous >= k) break;
      k = r.Previous;
    }
  }
  list.Count = static_cast<std::int32_t>(rows);
  return true;
}

// A height of 240 with text 10 high gives 240 / 12 - 1 = 19 rows. The negated comparisons also
// catch NaN.
int BigTradePageSize(double height, double textHeight) {
  if (!(textHeight > 0) || !(height > 0)) return 0;
  const double p = height / (1.2 * textHeight) - 1;
  if (!(p < 32767)) return 32767;
  return std::max(0, RoundHalfEven(p));
}

// With 30 rows and a page of 19 the maximum is 12, and rows 12 to 30 fill that page.
int BigTradeListScrollMax(std::int32_t count, int p) { return std::max(0, count - p + 1); }

// Unlike the function above, a list that exactly fills the page gives 0, not 1.
int DayBigTradeScrollMax(std::int32_t n) { return n > kDayBigTradeRows ? n - (kDayBigTradeRows - 1) : 0; }

}  // namespace velmo::ticks
