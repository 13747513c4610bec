/*
 * Checks the minute store from single records up to whole ticks, using files in a temporary root.
 * The load tests write chosen or damaged bytes, load them and look at both the store and the
 * report; the save tests read the files back, directly or through a fresh store. The tick tests
 * share a fixture whose clock is set by hand, so the test picks the minute and counts the calls up
 * to a save. Records meant to load as recorded carry the minute index of their position, because a
 * load clears the flag of one that does not.
 */
#include "store/minute_store.h"

#include <gtest/gtest.h>

#include "platform/record_file.h"
#include "platform/rounding.h"
#include "platform/record_image.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace minute_store_test {
namespace {

using testing_support::FromHex;
using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

std::vector<std::byte> EncodeMinutes(const std::vector<MinuteRec>& recs) {
  return EncodeRecordImage(recs, encodeMinuteRec);
}

// Encoding and decoding are each held to the same fixed bytes, so that a matching mistake in both,
// which a round trip would hide, still fails.
TEST(MinuteRec, GoldenBytesBothWays) {
  const MinuteRec r{121, 12345, 1.5e6f, 2.25f};
  const auto golden = FromHex("790039300000001bb74900001040");
  std::array<std::byte, kMinuteRecSize> buf{};
  encodeMinuteRec(r, buf);
  EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), golden);
  EXPECT_EQ(decodeMinuteRec(std::span<const std::byte, kMinuteRecSize>(golden.data(), kMinuteRecSize)), r);
}

TEST(MinuteRec, RoundTripsEdgeValues) {
  // The cases take the 32-bit limits and a very large and a very small float. 16777217 is 2^24 +
  // 1, which a float cannot hold, so the literal is already 16777216 before it is encoded.
  const MinuteRec cases[] = {
      {0, 0, 0.0f, 0.0f},
      {-1, -2147483647 - 1, -1.0f, 3.4e38f},
      {244, 2147483647, 16777217.0f, 1.0e-30f},
  };
  for (const MinuteRec& r : cases) {
    std::array<std::byte, kMinuteRecSize> buf{};
    encodeMinuteRec(r, buf);
    EXPECT_EQ(decodeMinuteRec(buf), r);
  }
}

TEST(TimeToMinuteIndex, FixedSessionsTable) {
  // Covers both sides of the session bounds: 1130 to 1300 all give 120, and counting starts again
  // at 1301.
  struct Case {
    std::int32_t hhmm;
    std::int16_t index;
  } cases[] = {{0, 0},       {900, 0},    {929, 0},    {930, 0},    {931, 1},    {1000, 30},
               {1129, 119},  {1130, 120}, {1131, 120}, {1200, 120}, {1215, 120}, {1259, 120},
               {1300, 120},  {1301, 121}, {1459, 239}, {1500, 240}, {1501, 240}, {1600, 240},
               {2359, 240}};
  const SessionTimeArray sessions = Market{}.SessionTimes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hhmm);
    EXPECT_EQ(TimeToMinuteIndex(c.hhmm), c.index);
    EXPECT_EQ(TimeToMinuteIndex(c.hhmm, sessions), c.index);
  }
}

TEST(MinIdxToTime, FixedTable) {
  // Pairs such as 29 and 30 or 89 and 90 sit on a change of branch, where a plain sum would run
  // past minute 59: 930 + 30 is 960, not 1000.
  struct Case {
    std::int32_t m;
    std::int16_t hhmm;
  } cases[] = {{-3, 930},  {0, 930},    {29, 959},   {30, 1000},  {89, 1059},  {90, 1100},
               {120, 1130}, {121, 1301}, {179, 1359}, {180, 1400}, {239, 1459}, {240, 1500},
               {245, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    EXPECT_EQ(MinIdxToTime(c.m), c.hhmm);
  }
  // The two are inverse on every minute of the trading day.
  for (int m = 0; m <= kChartMinutes; ++m) {
    // The inverse holds in this direction only: 1300 gives minute 120, which goes back to 1130.
    SCOPED_TRACE(m);
    EXPECT_EQ(TimeToMinuteIndex(MinIdxToTime(m)), m);
  }
}

TEST(CheckSession, BoundsCountAsInSession) {
  struct Case {
    std::int32_t hhmm;
    int inSession;
  } cases[] = {{929, 0},   {930, -1},  {1000, -1}, {1130, -1}, {1131, 0}, {1259, 0},
               {1300, -1}, {1500, -1}, {1501, 0},  {0, 0}};
  Market m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hhmm);
    // 7 is neither -1 nor 0, so a call that left InSession alone would fail.
    m.InSession = 7;
    CheckSession(m, c.hhmm);
    EXPECT_EQ(m.InSession, c.inSession);
  }
}

TEST(MinuteStore, PositionsPerSlot) {
  EXPECT_EQ(MinutePosition(1, 0), 1);
  EXPECT_EQ(MinutePosition(1, 244), 245);
  EXPECT_EQ(MinutePosition(2, 0), 246);
  EXPECT_EQ(MinutePosition(3, 240), 731);

  MinuteStore s;
  SizeMinuteStore(s, 3 * kMinutesPerSlot);
  const MinuteRec r{240, 1000, 5.0f, 6.0f};
  EXPECT_TRUE(StoreMinuteEntry(s, 3, 240, r));
  EXPECT_EQ(s.Entries[731], r);
  EXPECT_EQ(s.Flags[731], 1);
  ASSERT_NE(RecordedMinute(s, 3, 240), nullptr);
  EXPECT_EQ(*RecordedMinute(s, 3, 240), r);

  // Outside the store, or a minute the day does not have: nothing is written.
  struct Bad {
    // Slot 4 gives position 736, which the arrays hold but no entry may use; slot 0 minute 244
    // gives 0. Slot 1 minute 245 and slot 2 minute -1 would give 246 and 245, real positions of
    // the other slot, so only the minute check stops them.
    std::int32_t slot, minute;
  } bad[] = {{4, 0}, {0, 244}, {-1, 0}, {1, 245}, {2, -1}, {32767, 0}};
  const MinuteStore before = s;
  for (const Bad& b : bad) {
    SCOPED_TRACE(testing::Message() << b.slot << "/" << b.minute);
    EXPECT_FALSE(StoreMinuteEntry(s, b.slot, b.minute, r));
    EXPECT_EQ(RecordedMinute(s, b.slot, b.minute), nullptr);
  }
  EXPECT_EQ(s.Entries, before.Entries);
  EXPECT_EQ(s.Flags, before.Flags);
}

// The day's last minute is the last one recorded, 0..240: minutes 241..244
// (which received minute packets may carry) and flags that are not 1 do not
// count, nor does a slot beyond the store.
TEST(MinuteStore, LastRecordedMinuteOfASlotAndOfTheDay) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> recorded;  // slot, minute
    int slot1, slot2, day;
  } cases[] = {
      {"nothing recorded", {}, -1, -1, -1},
      {"the open alone", {{1, 0}}, 0, -1, 0},
      {"left at 14:53, a gap before", {{1, 0}, {1, 10}, {1, 233}}, 233, -1, 233},
      {"the other slot later", {{1, 100}, {2, 0}, {2, 240}}, 100, 240, 240},
      {"minutes past the day", {{1, 30}, {1, 241}, {2, 244}}, 30, -1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MinuteStore s;
    SizeMinuteStore(s, 2 * kMinutesPerSlot);
    // Empty records do here, because the search goes by flag and position and does not read the
    // entry.
    for (const auto& [slot, minute] : c.recorded) ASSERT_TRUE(StoreMinuteEntry(s, slot, minute, {}));
    EXPECT_EQ(LastRecordedMinute(s, 1), c.slot1);
    EXPECT_EQ(LastRecordedMinute(s, 2), c.slot2);
    EXPECT_EQ(LastRecordedMinute(s, 3), -1);
    EXPECT_EQ(LastRecordedMinute(s, 0), -1);
    EXPECT_EQ(DayLastRecordedMinute(s), c.day);
    // In the case that recorded slot 2 at 240 this replaces a flag of 1, leaving minute 0 as the
    // last; in the others it marks a position that was not recorded.
    s.Flags[static_cast<std::size_t>(MinutePosition(2, 240))] = 2;  // a byte no save writes
    EXPECT_LE(LastRecordedMinute(s, 2), 239);
  }
}

TEST(LoadTodayMinutes, MissingFileSizesFromTheQuoteCount) {
  TempRoot t;
  MinuteStore s;
  const MinuteLoadReport rep = LoadTodayMinutes(s, 1500, t.root());
  EXPECT_FALSE(rep.fromFile);
  // 1500 * 245 = 367500 positions; the arrays hold two more, for the unused position 0 and the
  // extra one at the end.
  EXPECT_EQ(s.MinuteSlots, 367500);
  // Positions 1..MinuteSlots + 1 exist; the last is never written.
  EXPECT_EQ(s.Flags.size(), 367502u);
  EXPECT_TRUE(MinutePositionInStore(s, 367500));
  EXPECT_FALSE(MinutePositionInStore(s, 367501));
  EXPECT_EQ(s.Flags[367501], 0);
}

TEST(LoadTodayMinutes, SlotCountComesFromTheFile) {
  TempRoot t;
  std::vector<MinuteRec> recs(1000);
  // k % 245 is the index the load expects at position k + 1: k = 245 lands on position 246 and
  // gets 0. Another index would have its flag cleared.
  for (int k = 0; k < 1000; ++k) recs[static_cast<std::size_t>(k)] = MinuteRec{static_cast<std::int16_t>(k % 245), k, 1.0f * k, 2.0f * k};
  t.write(kMinuteFilePath, EncodeMinutes(recs));
  ASSERT_EQ(t.read(kMinuteFilePath).size(), 14000u);
  std::vector<std::byte> flags(1200, std::byte{1});
  t.write(kMinuteFlagFilePath, flags);

  // The count changes nothing once the file has a whole record, because slotsInUse is left at its
  // default of 0 and sets no limit.
  for (int quoteCount : {0, 3, 1500}) {
    SCOPED_TRACE(quoteCount);
    MinuteStore s;
    const MinuteLoadReport rep = LoadTodayMinutes(s, quoteCount, t.root());
    EXPECT_TRUE(rep.fromFile);
    EXPECT_EQ(s.MinuteSlots, 1000);
    EXPECT_EQ(rep.flagBytesMissing, 0);
    for (int k = 1; k <= 1000; ++k) ASSERT_EQ(s.Entries[static_cast<std::size_t>(k)], recs[static_cast<std::size_t>(k - 1)]);
    // 1001 flag bytes are read (position 1001 included), not more.
    EXPECT_EQ(s.Flags[1001], 1);
    EXPECT_EQ(s.Flags.size(), 1002u);
  }
}

TEST(LoadTodayMinutes, ShortFlagFileLeavesTheRestUnrecorded) {
  TempRoot t;
  std::vector<MinuteRec> recs;
  for (std::int16_t k = 0; k < 20; ++k) recs.push_back(MinuteRec{k, 2, 3.0f, 4.0f});
  t.write(kMinuteFilePath, EncodeMinutes(recs));
  // The 20 records make the load want 21 flags, so 5 in the file leave 16 missing.
  t.write(kMinuteFlagFilePath, std::vector<std::byte>(5, std::byte{1}));
  MinuteStore s;
  const MinuteLoadReport rep = LoadTodayMinutes(s, 3, t.root());
  EXPECT_EQ(s.MinuteSlots, 20);
  EXPECT_EQ(rep.flagBytesMissing, 16);
  for (int k = 1; k <= 21; ++k) EXPECT_EQ(s.Flags[static_cast<std::size_t>(k)], k <= 5 ? 1 : 0) << k;

  // No flag file at all: every entry unrecorded.
  ASSERT_TRUE(DeleteFile(t.path(kMinuteFlagFilePath)).ok());
  // The same store is loaded again, so this also shows that flags of the first load do not
  // survive.
  LoadTodayMinutes(s, 3, t.root());
  for (int k = 1; k <= 21; ++k) EXPECT_EQ(s.Flags[static_cast<std::size_t>(k)], 0) << k;
}

TEST(LoadTodayMinutes, TruncatedAtEveryLength) {
  TempRoot t;
  std::vector<MinuteRec> recs;
  for (int k = 0; k < 5; ++k) recs.push_back(MinuteRec{static_cast<std::int16_t>(k), 1000 + k, 10.0f + k, 20.0f + k});
  const auto image = EncodeMinutes(recs);
  // Eight flags cover the largest case, 5 slots and the extra position, so a cleared flag comes
  // from the record and not from a short flag file.
  t.write(kMinuteFlagFilePath, std::vector<std::byte>(8, std::byte{1}));
  for (std::size_t len = 0; len <= image.size(); ++len) {
    SCOPED_TRACE(len);
    t.writeFast(kMinuteFilePath, std::span(image).first(len));
    MinuteStore s;
    const MinuteLoadReport rep = LoadTodayMinutes(s, 2, t.root());
    if (len < kMinuteRecSize) {
      // No whole record: sized from the table as for a missing file, so the
      // rest of the day is recorded, and what was there is told.
      EXPECT_FALSE(rep.fromFile);
      EXPECT_EQ(s.MinuteSlots, 2 * kMinutesPerSlot);
      EXPECT_EQ(rep.bytesWithoutRecord, static_cast<std::int64_t>(len));
      continue;
    }
    // Slots and whole records can differ inside a record: 22 bytes give 2 slots and 1 record, so
    // position 2 is checked as empty below; 18 bytes give 1 and 1, and only partialTail tells of
    // the rest.
    const auto slots = RecordCountFromLength(static_cast<std::int64_t>(len), kMinuteRecSize);
    const auto whole = static_cast<std::int64_t>(len / kMinuteRecSize);
    EXPECT_EQ(s.MinuteSlots, slots);
    EXPECT_EQ(rep.bytesWithoutRecord, 0);
    EXPECT_EQ(rep.partialTail, len % kMinuteRecSize != 0);
    for (std::int64_t k = 1; k <= whole; ++k) EXPECT_EQ(s.Flags[static_cast<std::size_t>(k)], 1) << k;
    for (std::int64_t k = 1; k <= whole; ++k) EXPECT_EQ(s.Entries[static_cast<std::size_t>(k)], recs[static_cast<std::size_t>(k - 1)]);
    if (whole < slots) {
      // The position of the part record holds nothing and is not recorded.
      EXPECT_EQ(s.Entries[static_cast<std::size_t>(slots)], MinuteRec{});
      EXPECT_EQ(s.Flags[static_cast<std::size_t>(slots)], 0);
    }
  }
}

// 48,000 random bytes behind a clean save of three securities' minutes: the
// load takes the slots the quote table uses and tells the records past them,
// a flag file longer than the store tells its surplus, and the save writes
// the store it holds, so the next load finds nothing to tell.
TEST(LoadTodayMinutes, RecordsPastTheQuoteTablesSlotsAreToldAndNotSavedBack) {
  TempRoot t;
  MinuteStore s;
  SizeMinuteStore(s, 3 * kMinutesPerSlot);
  StoreMinuteEntry(s, 2, 7, MinuteRec{7, 20000, 200.0f, 2000.0f});
  ASSERT_TRUE(SaveTodayMinutes(s, t.root()).ok());
  const std::vector<std::byte> minutes = t.read(kMinuteFilePath), flags = t.read(kMinuteFlagFilePath);
  std::vector<std::byte> damaged = minutes, longFlags = flags;
  // A fixed seed and wrapping unsigned arithmetic give the same bytes on each run.
  std::uint32_t noise = 7;
  for (int k = 0; k < 48000; ++k) {
    noise = noise * 1103515245u + 12345u;
    damaged.push_back(static_cast<std::byte>(noise >> 24));
  }
  longFlags.resize(flags.size() + 100, std::byte{1});
  t.write(kMinuteFilePath, damaged);
  t.write(kMinuteFlagFilePath, longFlags);

  MinuteStore back;
  // The damaged file is 58290 bytes, or 4163 whole records, of which 3428 lie past the 735 in use.
  // Its last 8 bytes are not told as a partial tail because they too lie beyond the table.
  const MinuteLoadReport rep = LoadTodayMinutes(back, 3, t.root(), 3);
  EXPECT_EQ(back.MinuteSlots, 3 * kMinutesPerSlot);
  EXPECT_EQ(rep.recordsBeyondTable, static_cast<std::int64_t>(damaged.size() / kMinuteRecSize) - 3 * kMinutesPerSlot);
  EXPECT_EQ(rep.flagBytesBeyond, 100);
  EXPECT_FALSE(rep.partialTail);
  EXPECT_NE(RecordedMinute(back, 2, 7), nullptr);
  ASSERT_TRUE(SaveTodayMinutes(back, t.root()).ok());
  // Equality with the files from before the damage shows that both surpluses are gone rather than
  // carried on.
  EXPECT_EQ(t.read(kMinuteFilePath), minutes);
  EXPECT_EQ(t.read(kMinuteFlagFilePath), flags);

  const MinuteLoadReport again = LoadTodayMinutes(back, 3, t.root(), 3);
  EXPECT_EQ(again.recordsBeyondTable, 0);
  EXPECT_EQ(again.flagBytesBeyond, 0);
}

TEST(SaveTodayMinutes, RoundTripThroughBothFiles) {
  TempRoot t;
  MinuteStore s;
  SizeMinuteStore(s, 3 * kMinutesPerSlot);
  StoreMinuteEntry(s, 1, 0, MinuteRec{0, 10000, 100.0f, 1000.0f});
  StoreMinuteEntry(s, 2, 121, MinuteRec{121, 20000, 200.0f, 2000.0f});
  // Minute 244 lies past the trading day but has a position, so it must survive the trip as well;
  // here it is 735, the last position in use.
  StoreMinuteEntry(s, 3, 244, MinuteRec{244, 30000, 300.0f, 3000.0f});
  ASSERT_TRUE(SaveTodayMinutes(s, t.root()).ok());
  EXPECT_EQ(t.read(kMinuteFilePath).size(), 735u * kMinuteRecSize);
  EXPECT_EQ(t.read(kMinuteFlagFilePath).size(), 736u);

  MinuteStore back;
  const MinuteLoadReport rep = LoadTodayMinutes(back, 1, t.root());
  EXPECT_TRUE(rep.fromFile);
  EXPECT_EQ(back.MinuteSlots, s.MinuteSlots);
  EXPECT_EQ(back.Entries, s.Entries);
  EXPECT_EQ(back.Flags, s.Flags);
}

TEST(SaveTodayMinutes, SmallerStoreLeavesNoStaleFlagsBehind) {
  TempRoot t;
  MinuteStore big;
  SizeMinuteStore(big, 4 * kMinutesPerSlot);
  // This is position 3 * 245 + 11 = 746, past the 490 of the smaller store that follows.
  StoreMinuteEntry(big, 4, 10, MinuteRec{10, 1, 1.0f, 1.0f});
  ASSERT_TRUE(SaveTodayMinutes(big, t.root()).ok());

  // A smaller store the next day: slot 4's old minute must not come back as
  // recorded when the files are loaded again.
  MinuteStore small;
  SizeMinuteStore(small, 2 * kMinutesPerSlot);
  ASSERT_TRUE(SaveTodayMinutes(small, t.root()).ok());
  EXPECT_EQ(t.read(kMinuteFlagFilePath).size(), 491u);
  MinuteStore back;
  LoadTodayMinutes(back, 4, t.root());
  EXPECT_EQ(back.MinuteSlots, 2 * kMinutesPerSlot);
  EXPECT_EQ(RecordedMinute(back, 4, 10), nullptr);
}

TEST(SaveTodayMinutes, FailedWriteKeepsTheOldFilesAndTheStore) {
  TempRoot t;
  MinuteStore s;
  SizeMinuteStore(s, kMinutesPerSlot);
  StoreMinuteEntry(s, 1, 5, MinuteRec{5, 7, 8.0f, 9.0f});
  ASSERT_TRUE(SaveTodayMinutes(s, t.root()).ok());
  const auto oldMinutes = t.read(kMinuteFilePath);
  const auto oldFlags = t.read(kMinuteFlagFilePath);

  // A change made after the good save makes the new images differ from the old files, so a write
  // that got through would show.
  StoreMinuteEntry(s, 1, 6, MinuteRec{6, 7, 8.0f, 9.0f});
  const MinuteStore before = s;
  SetRewriteFailAfterForTest(10);
  const Status st = SaveTodayMinutes(s, t.root());
  SetRewriteFailAfterForTest(-1);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(t.read(kMinuteFilePath), oldMinutes);
  // The save goes on to the flag file after the minute file fails, so both need checking.
  EXPECT_EQ(t.read(kMinuteFlagFilePath), oldFlags);
  EXPECT_EQ(s.Entries, before.Entries);
  EXPECT_EQ(s.Flags, before.Flags);
}

TEST(ResetMinuteStore, WritesZeroFlagsAndLeavesTheMinuteFile) {
  TempRoot t;
  const std::vector<std::byte> oldMinutes(14 * 30, std::byte{0x5A});
  t.write(kMinuteFilePath, oldMinutes);
  // 4000 flags of 1 are more than the 736 the reset writes, so the old surplus has to go too.
  t.write(kMinuteFlagFilePath, std::vector<std::byte>(4000, std::byte{1}));
  MinuteStore s;
  SizeMinuteStore(s, 10);
  StoreMinuteEntry(s, 1, 3, MinuteRec{3, 1, 1.0f, 1.0f});

  ASSERT_TRUE(ResetMinuteStore(s, 3, t.root()).ok());
  EXPECT_EQ(s.MinuteSlots, 735);
  EXPECT_EQ(RecordedMinute(s, 1, 3), nullptr);
  EXPECT_EQ(t.read(kMinuteFlagFilePath), std::vector<std::byte>(736, std::byte{0}));
  EXPECT_EQ(t.read(kMinuteFilePath), oldMinutes);
}

// A three-security market with its minute store sized from the table.
struct TickFixture {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  ManualClock clock{20260106, 0};
  // The reset writes a flag file, so one exists before the first tick, and it sizes the store to
  // 735 positions.
  TickFixture() { ResetMinuteStore(m.Minutes, m.QuoteCount, t.root()); }
  // at(9, 30) is 34200.4 seconds, a fraction past the minute instead of right on it.
  void at(int hh, int mm) { clock.SetSeconds(hh * 3600.0 + mm * 60.0 + 0.4); }
};

TEST(MinuteTick, StoresEverySecurityAtThePcMinute) {
  TickFixture f;
  f.m.ElapsedMinutes = 17;
  f.m.QuoteTable[3].Last = 0;  // no trade yet: the previous close is the price
  f.at(9, 30);
  ASSERT_TRUE(MinuteTick(f.m, f.clock, f.t.root()).ok());
  EXPECT_EQ(f.m.ElapsedMinutes, 17);  // minute 0 keeps it
  EXPECT_EQ(f.m.ClockTime, 930);
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const QuoteRec& q = f.m.QuoteTable[row];
    const MinuteRec* e = RecordedMinute(f.m.Minutes, q.Slot, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->MinuteIndex, 0);
    EXPECT_EQ(e->Price, row == 3 ? q.PrevClose : q.Last);
    EXPECT_EQ(e->CumVolume, static_cast<float>(q.Volume));
    EXPECT_EQ(e->CumAmount, q.Amount);
  }

  f.at(10, 0);
  f.m.QuoteTable[2].Volume = 123456789;  // beyond float precision: rounded as a Single
  MinuteTick(f.m, f.clock, f.t.root());
  EXPECT_EQ(f.m.ElapsedMinutes, 30);
  const MinuteRec* e = RecordedMinute(f.m.Minutes, 2, 30);
  ASSERT_NE(e, nullptr);
  // Floats between 2^26 and 2^27 are 8 apart, so 123456789 becomes the nearest multiple of 8,
  // 123456792.
  EXPECT_EQ(e->CumVolume, 123456792.0f);
  EXPECT_EQ(f.m.Minutes.Entries[static_cast<std::size_t>(MinutePosition(2, 30))].MinuteIndex, 30);
}

TEST(MinuteTick, SkipsRowsWhoseSlotLiesOutsideTheStore) {
  TickFixture f;
  // The store was sized for 3 slots, so slot 4 at minute 15 would be position 751, past 735; the
  // row must be skipped without stopping the others.
  f.m.QuoteTable[4] = testing_support::MakeQuote(2, MarketCode::kSzA, "新股", 5000, 4);  // appended today
  f.m.QuoteCount = 4;
  f.m.QuoteTable[3].Slot = 0;  // a slot no position belongs to
  const MinuteStore before = f.m.Minutes;
  f.at(9, 45);
  MinuteTick(f.m, f.clock, f.t.root());
  int changed = 0;
  for (std::size_t k = 0; k < before.Flags.size(); ++k) changed += before.Flags[k] != f.m.Minutes.Flags[k];
  EXPECT_EQ(changed, 2);  // only slots 1 and 2
  EXPECT_NE(RecordedMinute(f.m.Minutes, 1, 15), nullptr);
  EXPECT_NE(RecordedMinute(f.m.Minutes, 2, 15), nullptr);
}

TEST(MinuteTick, SavesEveryTenthCall) {
  TickFixture f;
  // Removes the file left by the fixture's reset, so that its being there again means a save ran.
  ASSERT_TRUE(DeleteFile(f.t.path(kMinuteFlagFilePath)).ok());
  f.m.Minutes.MinuteSaveCounter = 1;  // as the start-up leaves it
  for (int call = 1; call <= 9; ++call) {
    f.at(9, 30 + call);
    MinuteTick(f.m, f.clock, f.t.root());
  }
  // Nine calls take the counter from 1 to 10, which is not yet above 10; the tenth makes it 11 and
  // saves.
  EXPECT_EQ(f.m.Minutes.MinuteSaveCounter, 10);
  EXPECT_FALSE(f.t.exists(kMinuteFilePath));
  EXPECT_FALSE(f.t.exists(kMinuteFlagFilePath));

  f.at(9, 40);
  ASSERT_TRUE(MinuteTick(f.m, f.clock, f.t.root()).ok());
  EXPECT_EQ(f.m.Minutes.MinuteSaveCounter, 1);
  MinuteStore back;
  // A count of 0 would size an empty store, so matching contents can only come from the saved
  // files.
  LoadTodayMinutes(back, 0, f.t.root());
  EXPECT_EQ(back.Entries, f.m.Minutes.Entries);
  EXPECT_EQ(back.Flags, f.m.Minutes.Flags);

  // The clock stays at 9:40 here: calls are counted, not minutes, so ticks within one minute also
  // lead to a save.
  for (int call = 11; call <= 19; ++call) MinuteTick(f.m, f.clock, f.t.root());
  EXPECT_EQ(f.m.Minutes.MinuteSaveCounter, 10);
  MinuteTick(f.m, f.clock, f.t.root());
  EXPECT_EQ(f.m.Minutes.MinuteSaveCounter, 1);
}

TEST(GetToday, TakesThePcDate) {
  Market m;
  ManualClock clock(20031128, 40000);
  GetToday(m, clock);
  EXPECT_EQ(m.Today, 20031128);
}

}  // namespace
}  // namespace minute_store_test
}  // namespace velmo::store
