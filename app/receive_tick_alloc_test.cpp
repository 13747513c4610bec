// A receive tick of the workstation as the program wires it (quote window in
// front, status strip, index strip, tick analysis, trade ring, minute store)
// allocates nothing once the feed has been running: quotes of rows on the
// page and off it, and the composite indices, read from the UDP driver on
// loopback.  Qt's own bookkeeping of the areas to repaint is counted apart.
// This binary counts every allocation.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/feed_session_fixture.h"
#include "platform/count_allocations.h"
#include "platform/forms/picture_box.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/view_state.h"
#include "receive/forms/vm_mform.h"

namespace velmo {
namespace receive_tick_alloc_test {
namespace {

using testing_support::FeedSession;

TEST(ReceiveTickAllocations, NoneOnceTheFeedRuns) {
  constexpr int kPackets = 256, kWarmRounds = 3, kRounds = 8, kQtRounds = 2;
  FeedSession s(5000, UdpRecvDriver::Reading::OwnThread);
  ASSERT_EQ(s.error(), "");
  store::Market& m = s.market();
  // Warm-up: every security's quotes (its name seen by the strip once) and
  // full rounds, each followed by the repaint.  The routine flush of the
  // trade ring into the trade files is left out of the count: the warm-up
  // runs until the ring has room below the flush threshold for every
  // counted round.
  s.SendAllQuotes(8);
  const auto roomForTheCount = [&m] {
    return m.Trades.TradeRingCount + (kRounds + kQtRounds) * kPackets < m.Trades.NextFlushAt;
  };
  for (int k = 0; k < kWarmRounds || (!roomForTheCount() && k < 64); ++k) {
    s.SendRound(kPackets);
    s.Tick();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(roomForTheCount());

  QWidget* const shown[] = {&s.app().QuoteWindow(), &s.app().StatusStrip()};
  const auto windows = [&shown](bool updates) {
    for (QWidget* w : shown) w->setUpdatesEnabled(updates);
  };
  const quotes::ViewState& v = s.app().State().Quotes;
  const int pageFirst = v.ShownList[static_cast<std::size_t>(v.ShownTop + 1)];
  for (int k = 0; k < kRounds; ++k) {
    SCOPED_TRACE(k);
    s.SendRound(kPackets);
    const std::vector<int>& rows = s.RoundRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPackets));
    const int offPage = rows.back();
    ASSERT_NE(offPage, pageFirst);
    const std::int32_t pageVolume = m.QuoteTable[pageFirst].Volume, offVolume = m.QuoteTable[offPage].Volume;
    const std::uint64_t received = s.driver().PacketCounts().Received;
    const std::int32_t trades = m.Trades.TradeSeq;

    // Qt's own note of what to repaint (a region per picture box, a request
    // per window) is left out here and bounded below.
    windows(false);
    const long before = testing_support::Allocations();
    s.Tick();
    const long made = testing_support::Allocations() - before;
    windows(true);
    EXPECT_EQ(made, 0);

    EXPECT_EQ(s.driver().PacketCounts().Received - received, static_cast<std::uint64_t>(kPackets));
    EXPECT_GT(m.QuoteTable[pageFirst].Volume, pageVolume) << "a row on the page traded";
    EXPECT_GT(m.QuoteTable[offPage].Volume, offVolume) << "a row off the page traded";
    EXPECT_GE(m.Trades.TradeSeq - trades, kPackets - 2) << "the tick analysis recorded the trades";
    QCoreApplication::processEvents();
  }

  // With the windows taking note of what changed, only Qt's notes are made:
  // a few for each picture box, not one for each packet.
  int boxes = 0;
  for (QWidget* w : shown) boxes += static_cast<int>(w->findChildren<PictureBox*>().size());
  for (int k = 0; k < kQtRounds; ++k) {
    s.SendRound(kPackets);
    const long before = testing_support::Allocations();
    s.Tick();
    EXPECT_LE(testing_support::Allocations() - before, 2 * boxes);
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace receive_tick_alloc_test
}  // namespace velmo
