#pragma once
// The state file \cfg\winpara.cfg: one block of fixed byte positions,
// little-endian, written in place (never shortened).  0-based offsets:
//
//   off  size type  value
//     0   2  i16   saved security count: records the last snapshot save wrote
//     2   2        not written
//     4   4  i32   TradeSeq (trade records numbered today)
//     8   4  i32   TradeFlushed (trade records written to the trade file)
//   5i+7  2  i16   SectionFirst of section i (i = 1..10)
//   5i+9  2  i16   SectionLast of section i
//   5i+11 1  u8    SectionType of section i
//    62   4  f32   FeeRate, the account book's one-way fee rate, percent
//
// Section 1 takes offsets 12..16, section 10 offsets 57..61; 66 bytes in all.
#include <cstddef>
#include <cstdint>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_table.h"

namespace velmo::store {

struct Market;

inline constexpr std::size_t kStateFileSize = 66;
inline constexpr std::string_view kStateFilePath = "\\cfg\\winpara.cfg";

struct StateParams {
  int SavedCount = 0;  // clamped to 16 bits when written; negative: the file's is kept
  std::int32_t TradeSeq = 0;
  std::int32_t TradeFlushed = 0;
  SectionTable Sections{};  // entries 1..10
  float FeeRate = 0.0f;
};

// Writes every value at its position; bytes 3-4 keep what the file held, and
// nothing behind byte 66 (no save writes it) is written back.  The file is
// replaced whole and atomically, so a failure or a kill leaves every old value.
Status WriteStateFile(const DataRoot& root, const StateParams& p);

// Reads the state file in file order into the market: SortedCount from the
// saved count, TradeSeq, the ten sections and FeeRate, and sets TradeFlushed
// to TradeSeq (the trade ring starts empty, so every trade of the last run
// counts as written).  It stops at the first value the file does not hold and
// reports it; values read before stay, and when the trade counters were not
// read both become 0.  The snapshot load replaces SortedCount and the section
// types afterwards.  Bytes behind the block are not read; `beyond` gets their
// count.
Status readCfg(Market& m, const DataRoot& root, std::size_t* beyond = nullptr);

}  // namespace velmo::store
