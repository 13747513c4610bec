/*
 * Converts the parts of a day's big-trade file to and from bytes, and rebuilds the in-memory index
 * from that file. Each index entry names a security's newest record, and each record links back to
 * the one before it. The load pairs entries with table rows, walks every paired chain, keeps its
 * sound part and sets the counters that number the next big trade. Where something had to be
 * mended, it writes links, entries and header back through the same index writer that serves an
 * open file.
 */
#include "store/big_trade_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_set>
#include <vector>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/market.h"

namespace velmo::store {

// The layout is packed: Last starts at byte 5, right after the one-byte Market, so the struct
// cannot be copied out as a block.
void encodeBigTradeIdxRec(const BigTradeIdxRec& r, std::span<std::byte, kBigTradeIdxRecSize> out) {
  storeI32(out, 0, r.Code);
  storeU8(out, 4, r.Market);
  storeI32(out, 5, r.Last);
  storeI16(out, 9, ClampToI16(r.Count));
}

BigTradeIdxRec decodeBigTradeIdxRec(std::span<const std::byte, kBigTradeIdxRecSize> in) {
  BigTradeIdxRec r;
  r.Code = loadI32(in, 0);
  r.Market = loadU8(in, 4);
  r.Last = loadI32(in, 5);
  r.Count = loadI16(in, 9);
  return r;
}

void encodeBigTradeRec(const BigTradeRec& r, std::span<std::byte, kBigTradeRecSize> out) {
  storeI32(out, 0, r.Previous);
  storeI16(out, 4, r.Time);
  storeI32(out, 6, r.Price);
  storeU8(out, 10, r.Mark);
  storeI32(out, 11, r.Volume);
}

BigTradeRec decodeBigTradeRec(std::span<const std::byte, kBigTradeRecSize> in) {
  BigTradeRec r;
  r.Previous = loadI32(in, 0);
  r.Time = loadI16(in, 4);
  r.Price = loadI32(in, 6);
  r.Mark = loadU8(in, 10);
  r.Volume = loadI32(in, 11);
  return r;
}

// Fills all 20 bytes. BigTradeFileImage uses them all, while WriteBigTradeIndexArea passes on only
// the first ten.
void encodeBigTradeHeader(const BigTradeHeader& h, std::span<std::byte, kBigTradeHeaderSize> out) {
  storeI32(out, 0, h.BigTradeBase);
  storeI32(out, 4, h.BigTradeSeq);
  storeI16(out, 8, ClampToI16(h.EntryCount));
  for (std::size_t i = 10; i < kBigTradeHeaderSize; ++i) storeU8(out, i, 0);
}

BigTradeHeader decodeBigTradeHeader(std::span<const std::byte, kBigTradeHeaderSize> in) {
  BigTradeHeader h;
  h.BigTradeBase = loadI32(in, 0);
  h.BigTradeSeq = loadI32(in, 4);
  h.EntryCount = loadI16(in, 8);
  return h;
}

std::vector<std::byte> BigTradeFileImage(std::span<const BigTradeIdxRec> entries, std::span<const BigTradeRec> records) {
  // Slot 0 is a placeholder, so four elements mean three entries. The empty case is split off
  // because size() - 1 would wrap around.
  const auto n = static_cast<std::int32_t>(entries.empty() ? 0 : entries.size() - 1);
  const auto k = static_cast<std::int32_t>(records.size());
  const std::int32_t base = BigTradeBaseFor(n);
  // The offset of record k, one past the last, is the file length: three entries give base 11 * 5
  // + 20 = 75, and two records end at 75 + 30 = 105.
  std::vector<std::byte> image(static_cast<std::size_t>(BigTradeRecordOffset(base, k)));
  encodeBigTradeHeader({base, k, n}, std::span<std::byte, kBigTradeHeaderSize>(image.data(), kBigTradeHeaderSize));
  for (std::int32_t i = 1; i <= n; ++i)
    encodeBigTradeIdxRec(entries[static_cast<std::size_t>(i)],
                         std::span<std::byte, kBigTradeIdxRecSize>(image.data() + BigTradeEntryOffset(i), kBigTradeIdxRecSize));
  for (std::int32_t r = 0; r < k; ++r)
    encodeBigTradeRec(records[static_cast<std::size_t>(r)],
                      std::span<std::byte, kBigTradeRecSize>(image.data() + BigTradeRecordOffset(base, r), kBigTradeRecSize));
  return image;
}

std::string BigTradeFilePath(std::int32_t yyyymmdd) {
  char name[32];
  std::snprintf(name, sizeof name, "\\pak\\%08d.dsb", static_cast<int>(yyyymmdd));
  return name;
}

namespace {

// The largest base a sound file can have: an index area for every row a
// 16-bit row number can name.
constexpr std::int32_t kMaxBigTradeBase = BigTradeBaseFor(32767);

// Gates all later offset arithmetic: once a header passes, its entries lie before its records and
// the offsets of its counted records fit in 32 bits.
bool headerUsable(const BigTradeHeader& h) {
  if (h.EntryCount < 0 || h.BigTradeSeq < 0) return false;
  // The base must reach at least the offset of the entry after the last: for 3 entries that is 20
  // + 11 * 3 = 53.
  if (h.BigTradeBase < BigTradeEntryOffset(h.EntryCount + 1)) return false;  // entries would overlap records
  if (h.BigTradeBase > kMaxBigTradeBase) return false;
  // Every record it counts must have a 32-bit offset.
  return h.BigTradeSeq <=
         (std::numeric_limits<std::int32_t>::max() - h.BigTradeBase) / static_cast<std::int32_t>(kBigTradeRecSize);
}

}  // namespace

namespace {

// A link must name a smaller number than the record's own, so a walk along a chain always descends
// and cannot loop. Record 0 can therefore only carry -1.
bool soundRecord(const BigTradeRec& r, std::int64_t number) {
  return (r.Mark == kBigTradeMarkUp || r.Mark == kBigTradeMarkDown) && r.Previous >= -1 && r.Previous < number;
}

}  // namespace

std::int32_t BigTradeEntriesToWrite(const Market& m) {
  const BigTradeState& bt = m.BigTrades;
  // Size minus one leaves out the unused row 0. For an empty index it is -1, which the outer max
  // turns into 0 entries.
  return std::max(0, std::min({m.QuoteCount, static_cast<std::int32_t>(bt.BigTradeIndex.size()) - 1,
                               BigTradeEntryRoom(bt.BigTradeBase), std::int32_t{32767}}));
}

Status WriteBigTradeIndexArea(RecordFile& file, const BigTradeState& bt, std::int32_t entries, std::int32_t count) {
  // Entry i goes to slot i - 1 of the buffer, so the whole area goes out in one write.
  std::vector<std::byte> buf(static_cast<std::size_t>(std::max(entries, 0)) * kBigTradeIdxRecSize);
  for (std::int32_t i = 1; i <= entries; ++i)
    encodeBigTradeIdxRec(bt.BigTradeIndex[static_cast<std::size_t>(i)],
                         std::span<std::byte, kBigTradeIdxRecSize>(
                             buf.data() + static_cast<std::size_t>(i - 1) * kBigTradeIdxRecSize, kBigTradeIdxRecSize));
  if (entries > 0) {
    // WriteAt counts positions from 1, while the offset helpers count from 0, hence the + 1.
    if (Status st = file.WriteAt(BigTradeEntryOffset(1) + 1, buf); !st) return st;
  }
  std::array<std::byte, kBigTradeHeaderSize> head{};
  encodeBigTradeHeader(BigTradeHeader{bt.BigTradeBase, count, entries}, head);
  // Bytes 10..19 are never written, so an existing file keeps what it holds there.
  return file.WriteAt(1, std::span(head).first(10));
}

// The index must already be sized along with the quote table: rows beyond its size are left out
// here, not added.
BigTradeLoadReport LoadBigTradeIndex(Market& m, const DataRoot& root) {
  BigTradeLoadReport rep;
  rep.date = m.DataDate;
  BigTradeState& bt = m.BigTrades;
  const auto rows = static_cast<std::int32_t>(bt.BigTradeIndex.size());  // 0..rows - 1
  // Rows appended since the sort are in use too (a load during the day, when
  // the data date moves): none keeps an entry of another date.
  const int sorted =
      std::min(std::max(m.SortedCount, m.QuoteCount), std::min(m.QuoteTable.HighestRow(), rows - 1));
  // The starting value of each row, so a row without a matching entry keeps nothing from an
  // earlier load.
  const auto emptyEntry = [&m](int i) {
    const QuoteRec& q = m.QuoteTable[i];
    return BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
  };

  bool loaded = false;
  std::vector<std::int64_t> linksCut;  // records whose previous link becomes -1
  FileBytes file;
  const bool read = ReadWholeFileInto(root.Resolve(BigTradeFilePath(m.DataDate)), file, caps::kBigTradeFile).ok();
  // A failed read and an empty file both become length 0 and take the fresh-index path without
  // setting headerInvalid.
  const auto length = static_cast<std::int64_t>(read ? file.size() : 0);
  if (length > 0) {
    // The header's last ten bytes are never written, so a file may end before them.
    std::array<std::byte, kBigTradeHeaderSize> head{};
    std::copy_n(file.begin(), std::min<std::int64_t>(length, kBigTradeHeaderSize), head.begin());
    const BigTradeHeader h = decodeBigTradeHeader(head);
    if (length < 10 || !headerUsable(h)) {
      rep.headerInvalid = true;
    } else {
      loaded = true;
      rep.fromFile = true;
      rep.headerCount = h.BigTradeSeq;
      // The file's own base is kept even if the table has grown since, because its records are
      // found through it. BigTradeEntriesToWrite then limits the entries to the room before it.
      bt.BigTradeBase = h.BigTradeBase;
      // A partial record at the end is not counted: with base 75 and length 112, 37 bytes hold 2
      // whole records.
      const std::int64_t whole = BigTradeRecordsIn(length, h.BigTradeBase);
      const auto recordAt = [&](std::int64_t k) {
        return decodeBigTradeRec(std::span<const std::byte, kBigTradeRecSize>(
            file.data() + BigTradeRecordOffset(h.BigTradeBase, static_cast<std::int32_t>(k)), kBigTradeRecSize));
      };
      // The header is written last: records beyond its count are those of a
      // write cut short (believed below when an entry names them).
      std::int64_t seq = std::min<std::int64_t>(h.BigTradeSeq, whole);
      // Keeps the range the header vouches for before the chains raise seq, so the scan for
      // damaged records stays within it.
      const std::int64_t counted = seq;

      const std::int64_t inFile = std::max<std::int64_t>(
          0, (length - static_cast<std::int64_t>(kBigTradeHeaderSize)) / static_cast<std::int64_t>(kBigTradeIdxRecSize));
      const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(h.EntryCount, inFile));
      rep.entriesRead = n;
      rep.entriesSkipped = h.EntryCount - n;
      // The entries by security, the earlier first among equal keys.
      std::vector<std::pair<std::int64_t, std::int32_t>> byKey;
      byKey.reserve(static_cast<std::size_t>(n));
      std::vector<BigTradeIdxRec> entries(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) {
        BigTradeIdxRec& e = entries[static_cast<std::size_t>(i)];
        e = decodeBigTradeIdxRec(std::span<const std::byte, kBigTradeIdxRecSize>(
            file.data() + BigTradeEntryOffset(i + 1), kBigTradeIdxRecSize));
        // The entry's position is the second part of the pair, so sorting puts the earlier of two
        // equal keys first.
        byKey.emplace_back(BigTradeSecurityKey(e.Market, e.Code), i);
      }
      std::sort(byKey.begin(), byKey.end());
      std::vector<bool> used(static_cast<std::size_t>(n), false);
      // Shared by all rows: the chain walked first keeps a common record, and a later chain
      // reaching it is cut there.
      std::unordered_set<std::int64_t> held;  // records a chain followed so far holds

      for (int i = 1; i <= sorted; ++i) {
        BigTradeIdxRec e = emptyEntry(i);
        const std::int64_t key = BigTradeSecurityKey(e.Market, e.Code);
        // Position 0 makes the search land on the security's first entry. Entries already taken
        // are then passed over, so two rows with the same key never share one.
        auto it = std::lower_bound(byKey.begin(), byKey.end(), std::pair<std::int64_t, std::int32_t>{key, 0});
        while (it != byKey.end() && it->first == key && used[static_cast<std::size_t>(it->second)]) ++it;
        if (it != byKey.end() && it->first == key) {
          used[static_cast<std::size_t>(it->second)] = true;
          const BigTradeIdxRec& found = entries[static_cast<std::size_t>(it->second)];
          ++rep.rowsMatched;
          if (found.Last >= 0 && found.Last < whole && found.Count > 0) {
            // The chain as far as it is sound.
            std::int64_t k = found.Last, lastSound = -1;
            std::int32_t length = 0;
            bool whole_ = false, met = false;
            // Ends at the chain's first big trade, which alone sets whole_, or at a record that is
            // unsound or already held. If 7 links to 4 and 4 to a damaged 1, lastSound is 4 and
            // length is 2.
            while (true) {
              if (k < 0 || k >= whole) break;
              const BigTradeRec r = recordAt(k);
              if (!soundRecord(r, k)) break;
              if (held.count(k)) {
                met = true;
                break;
              }
              held.insert(k);
              lastSound = k;
              ++length;
              if (r.Previous == -1) {
                whole_ = true;
                break;
              }
              k = r.Previous;
            }
            // Capped at what the file's 16-bit count can hold, so a longer chain stored as 32767
            // does not look wrong at each load.
            const std::int32_t kept = std::min<std::int32_t>(length, std::numeric_limits<std::int16_t>::max());
            // Not even the newest record was sound, so e stays the empty entry.
            if (lastSound < 0) {
              ++rep.chainsEmptied;
              if (met) ++rep.chainsMet;
            } else {
              // Only the old end of a chain is lost. In the example above Last stays 7, Count
              // becomes 2 and record 4 gets the link -1.
              e.Last = found.Last;
              e.Count = kept;
              seq = std::max<std::int64_t>(seq, static_cast<std::int64_t>(found.Last) + 1);
              if (!whole_) {
                ++rep.chainsCut;
                if (met) ++rep.chainsMet;
                rep.tradesCut += std::max(0, found.Count - kept);
                linksCut.push_back(lastSound);
              } else if (found.Count != kept) {
                ++rep.countsMended;
              }
            }
          } else if (found.Last != -1 || found.Count != 0) {
            ++rep.chainsEmptied;
          }
        }
        bt.BigTradeIndex[static_cast<std::size_t>(i)] = e;
      }
      // counted is at most whole, so each record read here lies inside the buffer.
      for (std::int64_t k = 0; k < counted; ++k)
        if (const BigTradeRec r = recordAt(k); r.Mark != kBigTradeMarkUp && r.Mark != kBigTradeMarkDown)
          ++rep.recordsDamaged;
      // Records a write cut short left behind the count stay: the next big
      // trade is numbered after every whole record, never over one.
      seq = std::max(seq, whole);
      // seq now equals the number of whole records, as no step above could raise it further. With
      // 10 of them, a header count of 8 or of 12 is mended to 10.
      rep.headerCountMended = seq != h.BigTradeSeq;
      bt.BigTradeSeq = static_cast<std::int32_t>(seq);
    }
  }

  if (!loaded) {
    // The index area is laid out for every row the table can hold today.
    bt.BigTradeBase = BigTradeBaseFor(std::max(m.QuoteTable.HighestRow(), m.SortedCount));
    // Only memory is set up on this path; no file is created.
    bt.BigTradeSeq = 0;
    for (int i = 1; i <= sorted; ++i) bt.BigTradeIndex[static_cast<std::size_t>(i)] = emptyEntry(i);
  }

  // Pending big trades not yet written are dropped here, while BigTradeHeld is left as it is. With
  // Flushed equal to Seq, the next pending entry 0 is big trade number BigTradeSeq.
  bt.BigTradePendingCount = 0;
  bt.BigTradeFlushed = bt.BigTradeSeq;
  rep.count = bt.BigTradeSeq;

  if (loaded && rep.repaired()) {
    // The file mended from what is whole: the cut links first, then the
    // entries and the header that count them.
    rep.repairWrite = [&]() -> Status {
      auto path = root.ResolveForWrite(BigTradeFilePath(m.DataDate));
      if (!path) return path.status();
      // With a record length of 1, the positions given to WriteAt are plain byte positions.
      auto f = RecordFile::Open(*path, 1, OpenMode::ReadWrite);
      if (!f) return f.status();
      // Previous is the first field of a record, so four bytes at the record's start replace the
      // link and nothing else.
      std::array<std::byte, 4> minusOne{};
      storeI32(std::span<std::byte>(minusOne), 0, -1);
      for (const std::int64_t k : linksCut)
        if (Status st = f->WriteAt(BigTradeRecordOffset(bt.BigTradeBase, static_cast<std::int32_t>(k)) + 1, minusOne); !st)
          return st;
      // The cut links are flushed before the index is touched, so a failure up to here leaves the
      // old entries and header in place.
      if (Status st = f->Flush(); !st) return st;
      if (Status st = WriteBigTradeIndexArea(*f, bt, BigTradeEntriesToWrite(m), bt.BigTradeSeq); !st) return st;
      return f->Flush();
    }();
  }
  return rep;
}

}  // namespace velmo::store
