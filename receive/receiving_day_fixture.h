#pragma once
// Test helper (header only): the day commands' harness with the receive loop
// on the same market, clock and folder, the day steps (the automatic open and
// the day offers) connected as the program connects them, and a quote taken
// in merged into its row by a plain copy of its figures.
#include "receive/day_test_fixture.h"
#include "receive/open_day.h"
#include "receive/receive_test_fixture.h"

namespace velmo::receive::testing_support {

// The figures of a quote taken in, as the tick analysis leaves them in the row.
inline void CopyQuoteFigures(store::QuoteRec& q, const store::QuoteRec& in) {
  q.PrevClose = in.PrevClose;
  q.Open = in.Open;
  q.High = in.High;
  q.Low = in.Low;
  q.Last = in.Last;
  q.Volume = in.Volume;
  q.Amount = in.Amount;
}

struct ReceivingDayHarness : DayHarness {
  ReceiveState state;
  FakeRecvDriver driver;
  RecordingView view;
  store::WindowState windows;
  FrontViews views{&windows, &view, &view, &view, &view};
  ReceiveHooks recvHooks;
  store::TradeHooks tradeHooks;
  ReceiveEnv recv{market, state, driver, clock, temp.root(), views, recvHooks, tradeHooks};

  explicit ReceivingDayHarness(int capacity = 80) : DayHarness(capacity) {
    InitRecvBuffer(state);
    ConnectDayProcessing(recvHooks, env);
    recvHooks.AnalyseTick = [](store::Market& m, int row, store::QuoteRec& in) {
      CopyQuoteFigures(m.QuoteTable[row], in);
    };
  }
};

}  // namespace velmo::receive::testing_support
