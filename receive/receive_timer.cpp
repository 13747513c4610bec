#include "receive/receive_timer.h"

#include "receive/rcv_dispatch.h"
#include "store/minute_store.h"

namespace velmo::receive {

namespace {

struct BusyGuard {
  explicit BusyGuard(int& flag) : flag_(flag) { flag_ = 1; }
  ~BusyGuard() { flag_ = 0; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  int& flag_;
};

}  // namespace

void Timer1_Timer(ReceiveEnv& env) {
  if (env.state.RecvBusy != 0) return;
  BusyGuard busy(env.state.RecvBusy);
  store::Market& m = env.market;

  RcvDispatch(env);

  m.MarketTime = HhmmFromSeconds(static_cast<double>(m.MarketSeconds));
  store::CheckSession(m, m.MarketTime);  // before the clamp: past 15:00 is out of session
  if (m.MarketTime > 1500) m.MarketTime = 1500;

  if (m.InSession == -1) {
    if (m.MarketTime >= m.LastMinuteTime + 1) {
      m.LastMinuteTime = m.MarketTime;
      store::MinuteTick(m, env.clock, env.root);  // a failed periodic save is retried at the next
    }
  } else if (m.DataDate == m.Today && m.LastMinuteTime < m.MarketTime) {
    m.LastMinuteTime = m.MarketTime;
  }
  if (m.MarketTime >= 1500) m.LastMinuteTime = 1500;

  m.ClockTime = HhmmFromSeconds(env.clock.Seconds());
}

}  // namespace velmo::receive
