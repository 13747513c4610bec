// Big trades as the program wires them, on a demo folder with a fake driver
// and a manual clock: a restart in the day brings back the market clock the
// settings kept, and the big trades found afterwards carry the time the
// clock shows when their quotes come in; none of them waits in memory past
// the close of day or the end of the session.
#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/demo_session.h"
#include "quotes/forms/frm_hq.h"
#include "receive/receive_test_fixture.h"
#include "store/big_trade_file.h"
#include "store/indicator_table.h"
#include "store/quote_rec.h"
#include "store/ind_rule_table.h"
#include "store/settings_file.h"

namespace velmo {
namespace day_records_session_test {
namespace {

using receive::PacketType::kQuoteSh;
using receive::testing_support::Bytes;
using receive::testing_support::Quote;
using testing_support::DemoSession;

constexpr std::int32_t kDataDate = 20260102;  // the demo market's trading day, a Friday
constexpr double kRestart = 10 * 3600.0 + 45 * 60 + 4;  // 10:45:04

// The settings head as a morning's run left it when it was killed: the day
// opened, the market clock saved at 10:30.
void killedAtTenThirty(const store::testing_support::TempRoot& tmp) {
  testing_support::SaveHeadOpenedAtTenThirty(tmp, kDataDate);
}

// The workstation restarted at 10:45:04 on that folder, the big-trade alert
// on and its receive timer stopped (a tick runs when the test asks for one).
struct Restart : DemoSession {
  Restart() : DemoSession(kDataDate, kRestart, 1, 0, false, killedAtTenThirty) {
    app->Wires().timerHooks.Stop();
    m().Settings.BigTradeAlertOn = 1;
  }
  store::Market& m() { return ws().Market; }

  // The first Shanghai A share with a volume today.
  int TradedRow() {
    for (int row = 1; row <= m().QuoteCount; ++row) {
      const store::QuoteRec& q = m().QuoteTable[row];
      if (q.MarketCode == store::MarketCode::kShA && q.Volume > 0 && q.Last > 0) return row;
    }
    return 0;
  }
  // A quote of `row` whose volume jumps by the day's volume so far and
  // 100,000 shares: a big trade at any minute of the day.
  void BigTradeOf(int row) {
    const store::QuoteRec& q = m().QuoteTable[row];
    const float lots = static_cast<float>(q.Volume) / 50.0f + 1000.0f;
    driver.Queue(Bytes(Quote(kQuoteSh, store::CodeText(q.Code), static_cast<float>(q.Last) / 1000.0f + 0.01f, lots,
                             q.Amount * 2.0f + 1.0e6f)));
    app->ReceiveTick();
  }
  QAction* Action(const char* name) {
    for (QAction* a : app->QuoteWindow().findChildren<QAction*>())
      if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
  }
  // The big-trade records in the data date's file as they stand on disk.
  std::vector<store::BigTradeRec> OnFile() {
    std::ifstream in(tmp.root().Resolve(store::BigTradeFilePath(kDataDate)), std::ios::binary);
    std::vector<std::byte> b;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) b.push_back(static_cast<std::byte>(*it));
    std::vector<store::BigTradeRec> out;
    if (b.size() < store::kBigTradeHeaderSize) return out;
    const store::BigTradeHeader h =
        store::decodeBigTradeHeader(std::span<const std::byte, store::kBigTradeHeaderSize>(b.data(), b.size()).first<
                                    store::kBigTradeHeaderSize>());
    for (std::int32_t k = 0; k < h.BigTradeSeq; ++k) {
      const auto at = static_cast<std::size_t>(store::BigTradeRecordOffset(h.BigTradeBase, k));
      if (at + store::kBigTradeRecSize > b.size()) break;
      out.push_back(store::decodeBigTradeRec(std::span<const std::byte, store::kBigTradeRecSize>(b.data() + at,
                                                                                               store::kBigTradeRecSize)));
    }
    return out;
  }
};

// The market clock the settings brought back is 10:30, and no index record
// has moved it yet: each big trade carries the clock's time of its quote.
TEST(DayRecordsSession, ABigTradeCarriesTheClocksTimeNotTheMarketClockTheSettingsKept) {
  Restart run;
  const int row = run.TradedRow();
  ASSERT_GT(row, 0);
  ASSERT_EQ(run.m().DataDate, kDataDate);
  ASSERT_EQ(run.m().DayOpened, 1);

  run.BigTradeOf(row);
  run.clock.SetSeconds(10 * 3600.0 + 46 * 60 + 30);  // 10:46:30
  run.BigTradeOf(row);
  const store::BigTradeState& bt = run.m().BigTrades;
  ASSERT_EQ(bt.BigTradePendingCount, 2) << "both quotes are big trades";
  EXPECT_EQ(bt.BigTradePending[0].Time, 1045);
  EXPECT_EQ(bt.BigTradePending[1].Time, 1046);
  EXPECT_EQ(run.m().MarketTime, 1030) << "the market clock itself stays where the index records leave it";
}

// Fewer than a batch of big trades are on file once the day is closed, or
// once the clock has left the session without a close.
TEST(DayRecordsSession, NoBigTradeWaitsInMemoryPastTheCloseOrTheEndOfTheSession) {
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "the close of day at 15:05" : "no close; the clock at 15:01");
    Restart run;
    const int row = run.TradedRow();
    ASSERT_GT(row, 0);
    run.BigTradeOf(row);
    ASSERT_EQ(run.m().BigTrades.BigTradePendingCount, 1);
    EXPECT_TRUE(run.OnFile().empty()) << "a batch is not full yet";

    if (close) {
      run.clock.SetSeconds(15 * 3600.0 + 5 * 60);
      for (int k = 0; k < 3; ++k) run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
      QAction* closeOfDay = run.Action("MhqClose");
      ASSERT_NE(closeOfDay, nullptr);
      closeOfDay->trigger();
      QApplication::processEvents();
      EXPECT_EQ(run.m().DayClosed, 1);
    } else {
      run.clock.SetSeconds(11 * 3600.0 + 29 * 60);  // still the morning session
      run.app->ReceiveTick();
      EXPECT_TRUE(run.OnFile().empty()) << "in the session a batch is waited for";
      run.clock.SetSeconds(15 * 3600.0 + 60);
      run.app->ReceiveTick();
    }
    const std::vector<store::BigTradeRec> onFile = run.OnFile();
    ASSERT_EQ(onFile.size(), 1u);
    EXPECT_EQ(onFile[0].Time, 1045);
    EXPECT_EQ(run.m().BigTrades.BigTradePendingCount, 0);
  }
}

}  // namespace
}  // namespace day_records_session_test
}  // namespace velmo
