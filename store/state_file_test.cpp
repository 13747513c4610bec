/*
 * Checks the state file from both sides: the bytes WriteStateFile puts down, read back at fixed
 * offsets, and what readCfg makes of them in a Market. Each test works in its own TempRoot, so no
 * file carries over to the next. All but the missing-file test start from sample(), whose values
 * the expectations repeat as literals, so a change there must be made in both places.
 */
#include "store/state_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bytes.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace state_file_test {
namespace {

using testing_support::TempRoot;

// Section limits differ, from 100 and 150 for section 1 up to 1000 and 1050 for section 10, so a
// value at another section's place shows. 0.75 is exact in binary, which allows plain equality on
// FeeRate.
StateParams sample() {
  StateParams p;
  p.SavedCount = 2000;
  p.TradeSeq = 123456;
  p.TradeFlushed = 120000;
  for (int i = 1; i <= kSectionCount; ++i)
    p.Sections[static_cast<std::size_t>(i)] =
        SectionEntry{kSectionTypes[static_cast<std::size_t>(i - 1)], 100 * i, 100 * i + 50};
  p.FeeRate = 0.75f;
  return p;
}

TEST(StateFile, WritesEveryValueAtItsPosition) {
  TempRoot t;
  ASSERT_TRUE(WriteStateFile(t.root(), sample()).ok());
  const auto f = t.read(kStateFilePath);
  ASSERT_EQ(f.size(), kStateFileSize);
  const ConstBytes b(f);
  EXPECT_EQ(loadI16(b, 0), 2000);
  EXPECT_EQ(loadI16(b, 2), 0);
  EXPECT_EQ(loadI32(b, 4), 123456);
  EXPECT_EQ(loadI32(b, 8), 120000);
  for (int i = 1; i <= kSectionCount; ++i) {
    SCOPED_TRACE(i);
    const auto at = static_cast<std::size_t>(5 * i + 7);  // byte 5i+8
    EXPECT_EQ(loadI16(b, at), 100 * i);
    EXPECT_EQ(loadI16(b, at + 2), 100 * i + 50);
    EXPECT_EQ(loadU8(b, at + 4), kSectionTypes[static_cast<std::size_t>(i - 1)]);
  }
  EXPECT_EQ(loadI16(b, 12), 100);  // section 1 starts at byte 13 ...
  EXPECT_EQ(loadU8(b, 61), 37);  // ... section 10 ends at byte 62
  EXPECT_EQ(loadF32(b, 62), 0.75f);
}

TEST(StateFile, LeavesBytesItDoesNotOwn) {
  TempRoot t;
  // 66 bytes of block and 14 more; a filler other than zero tells kept bytes from cleared ones.
  std::vector<std::byte> old(80, std::byte{0xAB});
  t.write(kStateFilePath, old);
  ASSERT_TRUE(WriteStateFile(t.root(), sample()).ok());
  const auto f = t.read(kStateFilePath);
  // Bytes 3-4 keep what they held; the 14 behind the block, which no save
  // writes, are not written back.
  ASSERT_EQ(f.size(), kStateFileSize);
  EXPECT_EQ(f[2], std::byte{0xAB});
  EXPECT_EQ(f[3], std::byte{0xAB});
}

TEST(StateFile, CountsBeyond16BitsAreClamped) {
  TempRoot t;
  StateParams p = sample();
  // Plain narrowing to 16 bits would turn 40000 into -25536 and -40000 into 25536, so the expected
  // limits show clamping at both ends.
  p.SavedCount = 40000;
  p.Sections[3].SectionLast = -40000;
  ASSERT_TRUE(WriteStateFile(t.root(), p).ok());
  const auto f = t.read(kStateFilePath);
  EXPECT_EQ(loadI16(f, 0), 32767);
  EXPECT_EQ(loadI16(f, 5 * 3 + 9), -32768);
}

TEST(ReadCfg, RoundTripsWhatTheSaveWrote) {
  TempRoot t;
  ASSERT_TRUE(WriteStateFile(t.root(), sample()).ok());
  Market m;
  EXPECT_TRUE(readCfg(m, t.root()).ok());
  EXPECT_EQ(m.SortedCount, 2000);
  EXPECT_EQ(m.Trades.TradeSeq, 123456);
  EXPECT_EQ(m.Trades.TradeFlushed, 123456);  // the ring starts empty
  EXPECT_EQ(m.SectionTable, sample().Sections);
  EXPECT_EQ(m.FeeRate, 0.75f);
}

TEST(ReadCfg, MissingFileZeroesTheTradeCounters) {
  TempRoot t;
  Market m;
  m.Trades.TradeSeq = m.Trades.TradeFlushed = 99;
  // Not zero, so the last check can tell an untouched rate from a cleared one.
  m.FeeRate = 0.5f;
  EXPECT_FALSE(readCfg(m, t.root()).ok());
  EXPECT_EQ(m.Trades.TradeSeq, 0);
  EXPECT_EQ(m.Trades.TradeFlushed, 0);
  EXPECT_EQ(m.FeeRate, 0.5f);
}

TEST(ReadCfg, ShortFileKeepsWhatWasReadBeforeItsEnd) {
  TempRoot t;
  ASSERT_TRUE(WriteStateFile(t.root(), sample()).ok());
  const auto full = t.read(kStateFilePath);
  // Cuts the file at every length from 0 to 66. At 20 bytes section 2, offsets 17 to 21, has its
  // SectionFirst of 200 whole but its SectionLast cut, which stays 0.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    t.write(kStateFilePath, std::vector<std::byte>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len)));
    Market m;
    m.SortedCount = -1;
    m.FeeRate = -1.0f;
    m.Trades.TradeSeq = m.Trades.TradeFlushed = 99;
    const Status s = readCfg(m, t.root());
    EXPECT_EQ(s.ok(), len == full.size());
    EXPECT_EQ(m.SortedCount, len >= 2 ? 2000 : -1);
    // The counters stand or fall together: at 8 to 11 bytes TradeSeq is whole, yet both must be 0
    // because TradeFlushed is cut.
    const std::int32_t seq = len >= 12 ? 123456 : 0;
    EXPECT_EQ(m.Trades.TradeSeq, seq);
    EXPECT_EQ(m.Trades.TradeFlushed, seq);
    for (int i = 1; i <= kSectionCount; ++i) {
      const auto at = static_cast<std::size_t>(5 * i + 7);
      const SectionEntry& e = m.SectionTable[static_cast<std::size_t>(i)];
      EXPECT_EQ(e.SectionFirst, len >= at + 2 ? 100 * i : 0);
      EXPECT_EQ(e.SectionLast, len >= at + 4 ? 100 * i + 50 : 0);
      EXPECT_EQ(e.SectionType, len >= at + 5 ? kSectionTypes[static_cast<std::size_t>(i - 1)] : 0);
    }
    EXPECT_EQ(m.FeeRate, len == full.size() ? 0.75f : -1.0f);
  }
}

}  // namespace
}  // namespace state_file_test
}  // namespace velmo::store
