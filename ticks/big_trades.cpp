#include "ticks/big_trades.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/file_caps.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/big_trade_file.h"
#include "store/quote_code_index.h"

namespace velmo::ticks {

namespace {

using store::BigTradeIdxRec;
using store::BigTradeRec;
using store::BigTradeState;

// The latest market time, hhmm: the close.
constexpr std::int32_t kMarketTimeLast = 1500;

// Room for `count` pending big trades and a further batch, as far as the
// list may grow; false when not even `count` fit.
bool reservePending(BigTradeState& bt, std::int32_t count) {
  const auto want = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(count) + store::kBigTradePendingRoom, store::kBigTradePendingMax));
  if (bt.BigTradePending.size() < want) bt.BigTradePending.resize(want);
  return static_cast<std::size_t>(count) < bt.BigTradePending.size() || count <= 0;
}

// Whether big trade number `seq` of row `index` can be kept: the row has an
// entry the file's index area holds, the pending list has room, and the
// record's offset is a 32-bit number.
bool canKeep(const store::Market& m, int index, std::int32_t seq) {
  const BigTradeState& bt = m.BigTrades;
  if (index < 1 || index > m.QuoteCount || index >= static_cast<int>(bt.BigTradeIndex.size())) return false;
  if (index > store::BigTradeEntryRoom(bt.BigTradeBase)) return false;
  if (bt.BigTradePendingCount < 0 ||
      static_cast<std::size_t>(bt.BigTradePendingCount) >= bt.BigTradePending.size())
    return false;
  return store::BigTradeRecordOffset(bt.BigTradeBase, seq) + static_cast<std::int64_t>(store::kBigTradeRecSize) <=
         std::numeric_limits<std::int32_t>::max();
}

// Numbers big trade `rec` of row `index`, links it into the row's chain and
// the pending list, and writes a full batch; false when it cannot be kept.
bool keepBigTrade(store::Market& m, int index, BigTradeRec rec, const DataRoot& root) {
  BigTradeState& bt = m.BigTrades;
  // Only a big trade that can be kept gets a number and a link; otherwise an
  // entry or a later record would name a record that is never written.
  if (!canKeep(m, index, bt.BigTradeSeq)) return false;
  BigTradeIdxRec& entry = bt.BigTradeIndex[static_cast<std::size_t>(index)];
  rec.Previous = entry.Last;
  entry.Last = bt.BigTradeSeq;
  if (entry.Count < std::numeric_limits<std::int16_t>::max()) ++entry.Count;
  ++bt.BigTradeSeq;
  bt.BigTradePending[static_cast<std::size_t>(bt.BigTradePendingCount)] = rec;
  ++bt.BigTradePendingCount;
  // A batch of 200 is written at once; after a failed write, at every
  // further batch (the list has room for it).
  if (bt.BigTradePendingCount % store::kBigTradeFlushBatch == 0) (void)FlushBigTrades(m, root);
  return true;
}

template <std::size_t N>
std::span<std::byte, N> at(std::vector<std::byte>& buf, std::size_t offset) {
  return std::span<std::byte, N>(buf.data() + offset, N);
}

}  // namespace

std::string BigTradeNoticeText(const store::QuoteRec& row, std::int32_t price, std::int32_t volume, bool down) {
  const std::string name = GbkToUtf8Lossy(TrimRight(std::string_view(row.Name.data(), row.Name.size())));
  std::string line = FormatPicture(row.Code, "000000");
  line += Utf8Prefix(name, 8);
  line += FormatPicture(price / 1000.0, "##0.00#");
  line += down ? "↓" : "↑";
  line += "  ";
  // Shares to hands, a half hand to the even neighbour.
  line += FormatPicture(RoundHalfEven(volume / 100.0), "####");
  return line;
}

bool BigTradeDayIsDataDate(const store::Market& m) {
  if (m.DataDate == m.Today) return true;
  // The market clock moves the date only on a weekday; on any other day the
  // trades can only belong to DataDate.
  const int w = WeekdayOf(m.Today);  // 1 Sunday .. 7 Saturday, 0 invalid
  return w < 2 || w > 6;
}

std::int32_t BigTradeTime(const store::Market& m, const BigTradeEnv& env) {
  if (env.QuoteClock == nullptr) return m.MarketTime;
  return std::min(HhmmFromSeconds(env.QuoteClock->Seconds()), kMarketTimeLast);
}

bool RecordBigTrade(store::Market& m, int index, std::int32_t volume, std::int32_t price, const BigTradeEnv& env) {
  BigTradeState& bt = m.BigTrades;
  const store::QuoteRec* row = m.QuoteTable.Row(index);
  if (env.Beep) env.Beep();

  // Pending entry, direction against the previous last price.
  const bool down = row && price < row->Last;
  BigTradeRec rec;
  rec.Time = ClampToI16(BigTradeTime(m, env));
  rec.Price = price;
  rec.Volume = volume;
  rec.Mark = down ? store::kBigTradeMarkDown : store::kBigTradeMarkUp;
  if (env.Beep) env.Beep();

  bool keep = false;
  if (BigTradeDayIsDataDate(m)) {
    // What waited for this day comes first, so the numbers follow the order
    // the big trades happened in.
    PlaceHeldBigTrades(m, env.Root);
    keep = keepBigTrade(m, index, rec, env.Root);
  } else if (row && bt.BigTradeHeld.size() < static_cast<std::size_t>(store::kBigTradePendingMax)) {
    // DataDate's file has closed with its day: the trade waits for its own.
    bt.BigTradeHeld.push_back(store::HeldBigTrade{row->Code, row->MarketCode, rec});
    keep = true;
  }

  if (row && env.Notice)
    env.Notice(down ? kBigTradeDownColor : kBigTradeUpColor, BigTradeNoticeText(*row, price, volume, down));
  return keep;
}

void PlaceHeldBigTrades(store::Market& m, const DataRoot& root) {
  BigTradeState& bt = m.BigTrades;
  if (bt.BigTradeHeld.empty() || !BigTradeDayIsDataDate(m)) return;
  // Taken out first: a batch written while they are placed must not place
  // them again.
  const std::vector<store::HeldBigTrade> held = std::exchange(bt.BigTradeHeld, {});
  for (const store::HeldBigTrade& h : held)
    (void)keepBigTrade(m, store::QuoteRowOf(m, h.Code, h.Market), h.Trade, root);
}

Status FlushBigTrades(store::Market& m, const DataRoot& root) {
  BigTradeState& bt = m.BigTrades;
  PlaceHeldBigTrades(m, root);
  const std::int32_t pending = std::clamp<std::int32_t>(
      bt.BigTradePendingCount, 0, static_cast<std::int32_t>(bt.BigTradePending.size()));
  // Entries 1..QuoteCount as the index holds them, never into the records.
  const std::int32_t entries = store::BigTradeEntriesToWrite(m);

  const auto fail = [&](Status why) {
    (void)reservePending(bt, pending);
    return why;
  };
  if (bt.BigTradeBase < static_cast<std::int32_t>(store::kBigTradeHeaderSize))
    return fail(Status::Error("big-trade file base " + std::to_string(bt.BigTradeBase) + " lies in its header"));
  auto path = root.ResolveForWrite(store::BigTradeFilePath(m.DataDate));
  if (!path) return fail(path.status());
  auto file = RecordFile::Open(*path, 1, OpenMode::ReadWriteCreate);
  if (!file) return fail(file.status());

  std::vector<std::byte> buf(static_cast<std::size_t>(pending) * store::kBigTradeRecSize);
  for (std::int32_t j = 0; j < pending; ++j)
    store::encodeBigTradeRec(bt.BigTradePending[static_cast<std::size_t>(j)],
                             at<store::kBigTradeRecSize>(buf, static_cast<std::size_t>(j) * store::kBigTradeRecSize));
  if (pending > 0) {
    if (Status st = file->WriteAt(store::BigTradeRecordOffset(bt.BigTradeBase, bt.BigTradeFlushed) + 1, buf); !st)
      return fail(st);
  }

  // The records reach the disk before the entries and the header that name
  // and count them, so no moment of a crash leaves either naming a record
  // that is not there.
  if (pending > 0) {
    if (Status st = file->Flush(); !st) return fail(st);
  }
  if (Status st = store::WriteBigTradeIndexArea(*file, bt, entries, bt.BigTradeFlushed + pending); !st)
    return fail(st);
  file->Close();

  bt.BigTradeFlushed += pending;
  // Big trades recorded while this one wrote cannot be; whatever else was
  // pending moves to the front (none in practice: the flush is one call).
  const std::int32_t rest = bt.BigTradePendingCount - pending;
  if (rest > 0)
    std::copy_n(bt.BigTradePending.begin() + pending, rest, bt.BigTradePending.begin());
  bt.BigTradePendingCount = std::max(rest, 0);
  return Status::Ok();
}

void LoadDayBigTrades(store::Market& m, std::int32_t date, const DataRoot& root) {
  BigTradeState& bt = m.BigTrades;
  bt.DayBigTradeCount = 0;
  if (date == m.DataDate && store::BigTradesWaiting(bt)) (void)FlushBigTrades(m, root);

  // The current security.
  std::uint8_t market = m.CurMarket;
  auto code = static_cast<std::int32_t>(ParseLeadingNumber(m.CurCode));
  if (const store::QuoteRec* row = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr) {
    market = row->MarketCode;
    code = row->Code;
  }
  const std::int64_t key = store::BigTradeSecurityKey(market, code);

  // Only what the security's chain needs is read: the header, the entries
  // before the records and the chain's records, each where it lies.  The
  // list opens once per security shown, so a read of the whole day's file
  // (up to its cap of 64 MiB) each time cost that much for a few records.
  auto file = RecordFile::Open(root.Resolve(store::BigTradeFilePath(date)), 1, OpenMode::ReadOnly);
  if (!file) return;
  const std::int64_t length = file->Length();
  if (length < 10 || length > static_cast<std::int64_t>(caps::kBigTradeFile.Bytes)) return;
  std::array<std::byte, store::kBigTradeHeaderSize> head{};
  if (!file->ReadAt(1, std::span(head).first(static_cast<std::size_t>(
                           std::min<std::int64_t>(length, store::kBigTradeHeaderSize)))))
    return;
  const store::BigTradeHeader h = store::decodeBigTradeHeader(head);
  if (h.BigTradeBase < static_cast<std::int32_t>(store::kBigTradeHeaderSize)) return;

  // Entries wholly in the file and before the records (16-bit on file).
  const std::int64_t area = std::min<std::int64_t>(length, h.BigTradeBase);
  const std::int64_t n = std::max<std::int64_t>(
      0, std::min<std::int64_t>(h.EntryCount, (area - static_cast<std::int64_t>(store::kBigTradeHeaderSize)) /
                                                  static_cast<std::int64_t>(store::kBigTradeIdxRecSize)));
  std::vector<std::byte> entries(static_cast<std::size_t>(n) * store::kBigTradeIdxRecSize);
  if (n > 0 && !file->ReadAt(store::BigTradeEntryOffset(1) + 1, entries)) return;
  BigTradeIdxRec entry;
  bool found = false;
  for (std::int64_t i = 0; i < n && !found; ++i) {
    entry = store::decodeBigTradeIdxRec(at<store::kBigTradeIdxRecSize>(
        entries, static_cast<std::size_t>(i) * store::kBigTradeIdxRecSize));
    found = store::BigTradeSecurityKey(entry.Market, entry.Code) == key;
  }
  if (!found || entry.Last < 0 || entry.Count <= 0) return;

  bt.DayBigTrades.assign(static_cast<std::size_t>(entry.Count) + 13, BigTradeRec{});
  const std::int64_t records = store::BigTradeRecordsIn(length, h.BigTradeBase);
  std::int32_t i = 0;
  std::int64_t r = entry.Last;
  std::array<std::byte, store::kBigTradeRecSize> raw{};
  while (r >= 0 && r < records && i < entry.Count) {
    if (!file->ReadAt(store::BigTradeRecordOffset(h.BigTradeBase, static_cast<std::int32_t>(r)) + 1, raw)) break;
    const BigTradeRec rec = store::decodeBigTradeRec(raw);
    bt.DayBigTrades[static_cast<std::size_t>(i++)] = rec;
    // A chain runs to earlier numbers only; anything else is a damaged file.
    if (rec.Previous >= r) break;
    r = rec.Previous;
  }
  bt.DayBigTradeCount = i;
}

}  // namespace velmo::ticks
