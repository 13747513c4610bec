#pragma once
// The day's big-trade file \pak\<yyyymmdd>.dsb (the date as eight digits) and
// the big-trade index with its counters.  The tick analysis records big trades
// and writes the file; the store loads the index at start-up and resets it at
// the open of day.  The conversion tool reads and writes the same format.
//
// Little-endian, packed, 0-based offsets:
//
//   offset              size  content
//   0                   4     int32 BigTradeBase: byte offset of big-trade record 0
//   4                   4     int32 BigTradeSeq at the last write (records in the file)
//   8                   2     int16 n, the number of index entries
//   10                  10    not written; zero in a file this system creates
//   20 + 11 * (i - 1)   11    BigTradeIdxRec of entry i, i = 1..n (entry i: QuoteTable row i)
//   BigTradeBase + 15k  15    BigTradeRec number k, k = 0, 1, ...
//
// BigTradeIdxRec (11 bytes):            BigTradeRec (15 bytes):
//   0  4  int32  Code                     0   4  int32  Previous  same security's previous big trade, -1 first
//   4  1  uint8  Market (MarketCode)      4   2  int16  Time      hhmm
//   5  4  int32  Last   newest big        6   4  int32  Price     thousandths of a yuan
//                trade number, -1 none    10  1  uint8  Mark      24 up, 25 down
//   9  2  int16  Count  big trades today  11  4  int32  Volume    shares
//
// The index area must hold an entry for every row that can be in use during
// the day, so BigTradeBase is laid out for the quote table's capacity (its
// highest row) plus two: 11 * (capacity + 2) + 20.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/status.h"

namespace velmo::store {

struct Market;

inline constexpr std::size_t kBigTradeHeaderSize = 20;
inline constexpr std::size_t kBigTradeIdxRecSize = 11;
inline constexpr std::size_t kBigTradeRecSize = 15;
inline constexpr std::int32_t kBigTradePendingRoom = 201;  // entries 0..200
// The pending list is written out when it holds this many big trades (and,
// after a failed write, again at every further multiple of it).
inline constexpr std::int32_t kBigTradeFlushBatch = 200;
// The most big trades kept waiting while the file cannot be written; beyond
// it a big trade is announced but neither numbered nor linked.
inline constexpr std::int32_t kBigTradePendingMax = 1 << 20;
inline constexpr std::uint8_t kBigTradeMarkUp = 24;
inline constexpr std::uint8_t kBigTradeMarkDown = 25;

struct BigTradeIdxRec {
  std::int32_t Code = 0;
  std::uint8_t Market = 0;  // MarketCode
  std::int32_t Last = -1;   // number of the newest big trade today, -1 none
  std::int32_t Count = 0;   // 16-bit on file
  bool operator==(const BigTradeIdxRec&) const = default;
};

struct BigTradeRec {
  std::int32_t Previous = -1;
  std::int16_t Time = 0;
  std::int32_t Price = 0;
  std::uint8_t Mark = 0;
  std::int32_t Volume = 0;
  bool operator==(const BigTradeRec&) const = default;
};

// A big trade recorded before it could be placed in a day's file: the clock
// is already on a later trading day than DataDate, whose file has closed, and
// the market clock has not yet moved the date.  It waits by security (the open
// of day sorts the table, so a row number would not last) and is numbered and
// linked into the new day's chain once DataDate is the clock's day.
struct HeldBigTrade {
  std::int32_t Code = 0;
  std::uint8_t Market = 0;  // MarketCode
  BigTradeRec Trade;        // Previous unset
  bool operator==(const HeldBigTrade&) const = default;
};

struct BigTradeHeader {
  std::int32_t BigTradeBase = 0;
  std::int32_t BigTradeSeq = 0;
  std::int32_t EntryCount = 0;  // 16-bit on file
  bool operator==(const BigTradeHeader&) const = default;
};

void encodeBigTradeIdxRec(const BigTradeIdxRec& r, std::span<std::byte, kBigTradeIdxRecSize> out);
BigTradeIdxRec decodeBigTradeIdxRec(std::span<const std::byte, kBigTradeIdxRecSize> in);
void encodeBigTradeRec(const BigTradeRec& r, std::span<std::byte, kBigTradeRecSize> out);
BigTradeRec decodeBigTradeRec(std::span<const std::byte, kBigTradeRecSize> in);
// Bytes 10..19 are written as zero.
void encodeBigTradeHeader(const BigTradeHeader& h, std::span<std::byte, kBigTradeHeaderSize> out);
BigTradeHeader decodeBigTradeHeader(std::span<const std::byte, kBigTradeHeaderSize> in);

// 0-based byte offset of index entry i (1-based) and of big-trade record k.
constexpr std::int64_t BigTradeEntryOffset(std::int32_t i) {
  return static_cast<std::int64_t>(kBigTradeHeaderSize) + static_cast<std::int64_t>(kBigTradeIdxRecSize) * (i - 1);
}
constexpr std::int64_t BigTradeRecordOffset(std::int32_t base, std::int32_t k) {
  return static_cast<std::int64_t>(base) + static_cast<std::int64_t>(kBigTradeRecSize) * k;
}
// BigTradeBase for an index area of `rows` rows plus two (computed wide).
constexpr std::int32_t BigTradeBaseFor(std::int32_t rows) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(kBigTradeIdxRecSize) * (rows + 2) +
                                   static_cast<std::int64_t>(kBigTradeHeaderSize));
}
// Index entries that fit before record 0 of a file with this base: a writer
// never writes entries beyond it (they would overwrite big trades).
constexpr std::int32_t BigTradeEntryRoom(std::int32_t base) {
  return base < static_cast<std::int32_t>(kBigTradeHeaderSize)
             ? 0
             : static_cast<std::int32_t>((base - static_cast<std::int64_t>(kBigTradeHeaderSize)) /
                                         static_cast<std::int64_t>(kBigTradeIdxRecSize));
}

// A whole file: `entries` 1..n (`entries[0]` unused) laid out at
// BigTradeBaseFor(n), then `records` numbered from 0; the header counts them.
std::vector<std::byte> BigTradeFileImage(std::span<const BigTradeIdxRec> entries, std::span<const BigTradeRec> records);

// "\pak\20031128.dsb" for 20031128.
std::string BigTradeFilePath(std::int32_t yyyymmdd);

struct BigTradeState {
  // One entry per Slot, rows 0..the quote table's highest row (row 0 unused);
  // sized by the snapshot load together with the quote table.
  std::vector<BigTradeIdxRec> BigTradeIndex;
  std::int32_t BigTradeBase = 0;
  std::int32_t BigTradeSeq = 0;      // big trades recorded today; the number of the next one
  std::int32_t BigTradeFlushed = 0;  // big trades already in the file
  // Today's big trades not yet written: entries 0..BigTradePendingCount - 1;
  // entry j is big trade number BigTradeFlushed + j.
  std::vector<BigTradeRec> BigTradePending = std::vector<BigTradeRec>(kBigTradePendingRoom);
  std::int32_t BigTradePendingCount = 0;  // 16-bit in the original
  // Big trades of the clock's new day waiting for DataDate to reach it
  // (HeldBigTrade); at most kBigTradePendingMax.
  std::vector<HeldBigTrade> BigTradeHeld;

  // One security's big trades of one date as last loaded, newest first:
  // entries 0..DayBigTradeCount - 1 (room for its count + 13).
  std::vector<BigTradeRec> DayBigTrades;
  std::int32_t DayBigTradeCount = 0;
};

// Whether big trades wait to be written: pending ones, or held ones that a
// flush places once their day is DataDate.
inline bool BigTradesWaiting(const BigTradeState& bt) {
  return bt.BigTradePendingCount > 0 || !bt.BigTradeHeld.empty();
}

struct BigTradeLoadReport {
  std::int32_t date = 0;           // the DataDate whose file was read
  bool fromFile = false;           // false: built empty (no file, or its header unusable)
  bool headerInvalid = false;      // a file was there but its header could not be used
  std::int32_t entriesRead = 0;     // entries of the file read
  std::int32_t entriesSkipped = 0;  // entries the header counts beyond the file's end
  std::int32_t rowsMatched = 0;     // rows that found their entry (exchange and code)
  std::int32_t chainsEmptied = 0;   // entries naming a record the file lacks, started empty
  // What the check of every chain record by record mended:
  std::int32_t chainsCut = 0;        // chains ending at a damaged, shared or missing record, cut there
  std::int32_t tradesCut = 0;        // the big trades their counts lost
  std::int32_t countsMended = 0;     // whole chains whose count said another length
  std::int32_t chainsMet = 0;        // of those cut or emptied: at a record another chain holds
  // Records below the count that are no big trade (zero bytes): they stay,
  // reached by no chain, and are told with a repair.
  std::int64_t recordsDamaged = 0;
  std::int32_t headerCount = 0;      // the header's count as read
  std::int32_t count = 0;            // the count believed (BigTradeSeq)
  // The header counted records the file lacks, or fewer than the chains reach.
  bool headerCountMended = false;
  Status repairWrite;                // the mended links, entries and header written back
  bool repaired() const {
    return chainsEmptied > 0 || chainsCut > 0 || countsMended > 0 || headerCountMended;
  }
};

// Loads BigTradeIndex and the counters from the big-trade file of DataDate, or
// builds an empty index for rows 1..SortedCount, and any appended since up to
// QuoteCount (own code and class, -1, 0),
// with BigTradeBase laid out for the table's capacity.  Either way the pending
// list is emptied and BigTradeFlushed = BigTradeSeq, so later writes append
// behind the stored big trades.  A header whose base cannot hold its own
// entries, or whose counts are negative, counts as no file.
//
// Entries are matched to rows by exchange (MarketCode / 16) and code, not by
// position: the table may have been sorted or grown since the file was
// written.  The first unused entry of a security counts; rows without one
// start the day empty under their own code.  The records believed are those
// whole in the file, up to the header's count or, when an interrupted write
// wrote records and entries but not the header, up to the newest record an
// entry names; an entry naming a record the file lacks starts empty.  So no
// chain reaches a number the next big trade gets.  The count goes on behind
// every whole record of the file, so no big trade is written over a record
// on file (one an interrupted write left unnamed stays, in no chain).
//
// Every matched chain is then followed record by record from its newest big
// trade: it holds the records that are whole in the file, carry an up or down
// mark, link to an earlier number and belong to no chain followed before.  A
// chain that reaches anything else is cut after its last sound record (that
// record's previous link becomes -1), or emptied when its newest record is not
// sound, and each count becomes its chain's length.  When anything was
// mended, the mended links, then the entries and the header are written back
// in that order (repairWrite), and the report says what for the status strip.
BigTradeLoadReport LoadBigTradeIndex(Market& m, const DataRoot& root);

// Writes index entries 1..`entries` from BigTradeIndex, then the header
// (BigTradeBase, `count`, `entries`) into an open big-trade file; `entries`
// must lie within the index area (BigTradeEntryRoom).  The header's bytes
// 10..19 are not written.  Stops at the first failure.
Status WriteBigTradeIndexArea(RecordFile& file, const BigTradeState& bt, std::int32_t entries, std::int32_t count);

// Entries a writer writes for the market: 1..QuoteCount as far as the index
// holds rows and the area before BigTradeBase reaches (16-bit on file).
std::int32_t BigTradeEntriesToWrite(const Market& m);

// Whole big-trade records in a file of `length` bytes laid out at `base`.
constexpr std::int64_t BigTradeRecordsIn(std::int64_t length, std::int32_t base) {
  return length > base && base >= 0 ? (length - base) / static_cast<std::int64_t>(kBigTradeRecSize) : 0;
}

// The key by which an entry belongs to a security: exchange and code.
constexpr std::int64_t BigTradeSecurityKey(std::uint8_t marketCode, std::int32_t code) {
  return (static_cast<std::int64_t>(marketCode / 16) << 32) | static_cast<std::uint32_t>(code);
}

}  // namespace velmo::store
