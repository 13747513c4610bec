/*
 * Drives feed packets through the dispatcher and checks what they leave on disk and in the market
 * tables. The fixture hooks the side effects up to one receive buffer; a test queues packets, runs
 * a dispatch, then reads day files, status lines or finance records back. Bars wait in the buffer
 * until a packet for another security or a flush writes them, so the order of the ticks within a
 * test matters.
 */
#include "receive/feed_side_effects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "receive/rcv_dispatch.h"
#include "receive/receive_test_fixture.h"
#include "store/day_file.h"

namespace velmo::receive {
namespace feed_side_effects_test {
namespace {

using testing_support::Bytes;
using testing_support::Harness;

constexpr std::string_view kFileA = "\\day\\sh\\600000.day";
constexpr std::string_view kFileB = "\\day\\sz\\000002.day";

DayLinePacket DayLines(std::uint8_t type, std::string_view code, std::initializer_list<std::int32_t> dates) {
  DayLinePacket p;
  p.Type = type;
  p.CodeText = CodeField(code);
  p.Count = static_cast<std::uint8_t>(dates.size());
  std::size_t k = 0;
  for (std::int32_t d : dates) p.Records[k++] = DayRecord{d, 10, 11, 9, 10, 100, 100000};
  return p;
}

class FeedSideEffects : public ::testing::Test {
 protected:
  Harness h;
  RecvDayBuffer recvDay;

  FeedSideEffects() {
    ConnectFeedSideEffects(h.hooks, recvDay, h.market, h.temp.root());
    h.market.Settings.RecvDayMode = 1;
  }
  void Tick(std::initializer_list<DayLinePacket> packets) {
    for (const DayLinePacket& p : packets) h.Queue(Bytes(p));
    RcvDispatch(h.env);
  }
  // Gives an empty list for a missing or unreadable file, so tests that expect no file ask
  // exists() instead.
  std::vector<std::int32_t> FileDates(std::string_view systemPath) {
    std::vector<std::int32_t> d;
    if (auto data = store::ReadBarFile(h.temp.path(systemPath)))
      for (const store::BarRec& b : data->Records) d.push_back(b.Date);
    return d;
  }
};

// A, then B, then A again: each file is written when the feed moves on, A
// is loaded again with its earlier bars, and the flush (day receiving
// switched off, exit, close of day) writes the last security's bars.
TEST_F(FeedSideEffects, DayFilesAreWrittenWhenTheFeedMovesOnAndByTheFlush) {
  Tick({DayLines(23, "600000", {20030101, 20030102}), DayLines(23, "600000", {20030103})});
  EXPECT_FALSE(h.temp.exists(kFileA));
  EXPECT_EQ(h.state.RecvDay.RecvDayCount, 3);

  // The packet for B is what writes A's file; B's own bar stays in the buffer, so it has no file
  // yet.
  Tick({DayLines(39, "000002", {20030101})});
  EXPECT_EQ(FileDates(kFileA), (std::vector<std::int32_t>{20030101, 20030102, 20030103}));
  EXPECT_FALSE(h.temp.exists(kFileB));

  // 20030102 is already among A's three loaded bars, so only 20030106 adds one: 3 + 1 = 4.
  Tick({DayLines(23, "600000", {20030106, 20030102})});
  EXPECT_EQ(FileDates(kFileB), std::vector<std::int32_t>{20030101});
  EXPECT_EQ(h.state.RecvDay.RecvDayCount, 4);  // loaded with its three, one added
  EXPECT_EQ(FileDates(kFileA).size(), 3u);

  ASSERT_TRUE(FlushRecvDayFile(recvDay, h.state.RecvDay, h.temp.root()).ok());
  EXPECT_EQ(FileDates(kFileA), (std::vector<std::int32_t>{20030101, 20030102, 20030103, 20030106}));
  // The newest progress line still names 000002 although the flush wrote 600000 after it: the
  // flush adds no line of its own.
  EXPECT_EQ(h.On(StatusPane::kProgress).back().Text(), "日线000002");
}

TEST_F(FeedSideEffects, DayLinesWithoutAnyCodeOrDateLeaveTheFilesAlone) {
  Tick({DayLines(23, "ABCDEF", {20030101}), DayLines(23, "600000", {19900101, 20260107})});
  ASSERT_TRUE(FlushRecvDayFile(recvDay, h.state.RecvDay, h.temp.root()).ok());
  EXPECT_FALSE(h.temp.exists(kFileA));
  EXPECT_FALSE(fs::exists(h.temp.path("\\day")));
}

TEST_F(FeedSideEffects, AFailedWriteIsShownAndItsBarsWrittenLater) {
  Tick({DayLines(23, "600000", {20030101})});
  // Makes the write of A's file, set off by B's packet, fail. The setting outlives the tick, so it
  // is put back before the first ASSERT can leave the test.
  SetRewriteFailAfterForTest(0);
  Tick({DayLines(39, "000002", {20030101})});
  SetRewriteFailAfterForTest(-1);
  const auto events = h.On(StatusPane::kEvents);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Text(), "日线未能写入600000");
  EXPECT_EQ(events[0].Segments[0].first, 12);
  // One flush writes both the bars kept from the failed write and those of the current security.
  ASSERT_TRUE(FlushRecvDayFile(recvDay, h.state.RecvDay, h.temp.root()).ok());
  EXPECT_EQ(FileDates(kFileA), std::vector<std::int32_t>{20030101});
  EXPECT_EQ(FileDates(kFileB), std::vector<std::int32_t>{20030101});
}

TEST_F(FeedSideEffects, AnF10NoticeUpdatesTheSecuritysFigures) {
  store::Market& m = h.market;
  m.FinanceTable.assign(3, store::FinanceRec{});
  // Entries start at index 1. The values run code, class, float shares, total shares, Eps, Nav.
  m.FinanceTable[1] = {600000, store::MarketCode::kShA, 100, 200, 5, 6};
  m.FinanceCount = 1;
  const std::vector<std::string> lines = {"浦发银行 公司资料", "总股本(万股):  12345.6", "流通A股(万股): 9000",
                                          "每股收益(元): -0.05", "每股净值(元): 3.21"};
  auto path = h.temp.root().ResolveForWrite("\\news\\sh\\600000.txt");
  ASSERT_TRUE(path);
  ASSERT_TRUE(WriteTextLines(*path, lines).ok());
  FileNotice n;
  n.Kind = NoticeKind::kF10Sh;
  n.FileName = FileNameField("600000.txt");
  h.Queue(Bytes(n));
  RcvDispatch(h.env);
  // 12345.6 rounds to 12346, -0.05 x 1000 gives -50 and 3.21 x 100 gives 321.
  const store::FinanceRec want{600000, store::MarketCode::kShA, 9000, 12346, -50, 321};
  EXPECT_EQ(m.FinanceTable[1], want);
  EXPECT_EQ(m.FinanceChanged, 1);
  EXPECT_EQ(h.Row(h.rowSh).FloatShares, 9000);
  EXPECT_EQ(h.Row(h.rowSh).Eps, -50);
}

}  // namespace
}  // namespace feed_side_effects_test
}  // namespace velmo::receive
