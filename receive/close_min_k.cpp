#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/record_file.h"
#include "platform/rounding.h"
#include "receive/close_day.h"
#include "store/day_file.h"
#include "store/minute_line.h"
#include "store/minute_store.h"
#include "store/trade_file.h"

namespace velmo::receive {

namespace {

constexpr auto kRec = static_cast<std::int64_t>(store::kBarRecSize);

float yuan(const store::MinuteRec& e) { return static_cast<float>(static_cast<double>(e.Price) / 1000.0); }

// The last records of an open bar file held in memory, so a day's bars are
// merged with one read and one write in the common case.  Records outside the
// window are read and written in place, one by one.
class TailWindow {
 public:
  static constexpr std::int64_t kWindow = 64;  // more than a day's 48 bars

  explicit TailWindow(RecordFile& f) : f_(f) {
    const std::int64_t length = f_.Length();
    if (length < 0) {
      status_ = Status::Error("5-minute file length unknown");
      return;
    }
    records_ = length / kRec;
    const std::int64_t k = std::min(records_, kWindow);
    first_ = records_ - k + 1;
    std::vector<std::byte> buf(static_cast<std::size_t>(k * kRec));
    if (k > 0) {
      if (Status s = f_.ReadAt((first_ - 1) * kRec + 1, buf); !s) {
        status_ = s;
        return;
      }
    }
    win_.resize(static_cast<std::size_t>(k));
    for (std::int64_t j = 0; j < k; ++j) win_[static_cast<std::size_t>(j)] = store::DecodeBarRecordAt(buf, j);
  }

  const Status& status() const { return status_; }
  std::int64_t records() const { return records_; }

  Result<store::BarRec> Read(std::int64_t n) const {
    if (inWindow(n)) return win_[static_cast<std::size_t>(n - first_)];
    return store::ReadBarRecord(f_, n);
  }

  Status Write(std::int64_t n, const store::BarRec& bar) {
    if (n >= first_ && n <= first_ + static_cast<std::int64_t>(win_.size())) {
      const auto at = static_cast<std::size_t>(n - first_);
      if (at == win_.size()) win_.push_back(bar);
      else win_[at] = bar;
      dirtyLo_ = std::min(dirtyLo_, at);
      dirtyHi_ = std::max(dirtyHi_, at + 1);
      records_ = std::max(records_, n);
      return Status::Ok();
    }
    return store::WriteBarRecord(f_, n, bar);
  }

  Status Flush() {
    if (dirtyHi_ <= dirtyLo_) return Status::Ok();
    std::vector<std::byte> buf((dirtyHi_ - dirtyLo_) * store::kBarRecSize);
    for (std::size_t j = dirtyLo_; j < dirtyHi_; ++j)
      store::encodeBarRec(win_[j],
                          std::span(buf).subspan((j - dirtyLo_) * store::kBarRecSize).first<store::kBarRecSize>());
    const Status s = f_.WriteAt((first_ - 1 + static_cast<std::int64_t>(dirtyLo_)) * kRec + 1, buf);
    dirtyLo_ = SIZE_MAX;
    dirtyHi_ = 0;
    return s;
  }

 private:
  bool inWindow(std::int64_t n) const { return n >= first_ && n < first_ + static_cast<std::int64_t>(win_.size()); }

  RecordFile& f_;
  Status status_;
  std::int64_t records_ = 0;
  std::int64_t first_ = 1;  // record number of win_[0]
  std::vector<store::BarRec> win_;
  std::size_t dirtyLo_ = SIZE_MAX, dirtyHi_ = 0;
};

// Merges one bar; `n` is the running record count.
Status mergeBar(TailWindow& w, std::int64_t& n, const store::BarRec& bar) {
  if (n < 1) {
    n = 1;
    return w.Write(1, bar);
  }
  auto last = w.Read(n);
  if (!last) return last.status();
  // A later month before an earlier one is the year wrapping: January's bars
  // follow December's.
  if (last->Date / 1000000 > bar.Date / 1000000 || last->Date < bar.Date) {
    ++n;
    return w.Write(n, bar);
  }
  for (std::int64_t j = n; j >= 1; --j) {
    auto r = w.Read(j);
    if (!r) return r.status();
    if (r->Date == bar.Date) return w.Write(j, bar);
    if (r->Date / 10000 != bar.Date / 10000 || r->Date < bar.Date) break;
  }
  return Status::Ok();  // a time between stored bars of the day: not written
}

struct RunningBar {
  float Open = 0, High = 0, Low = 0;

  void Start(const store::MinuteRec& e) { Open = High = Low = yuan(e); }
  void Update(const store::MinuteRec& e) {
    const float p = yuan(e);
    if (Open == 0) Open = p;
    if (Low == 0) Low = p;
    if (p > High) High = p;
    if (p < Low) Low = p;
  }
  // The bar ending at `endTime` whose last entry is `e`, the day's volume
  // at its end `cum` (whole shares); its volume counts from `base`, the day's
  // volume before it.  Differences of whole cumulative volumes, so the bars
  // of a day add up to its volume exactly.
  store::BarRec Finish(const store::MinuteRec& e, std::int64_t cum, std::int64_t base, std::int32_t dataDate,
                       std::int32_t endTime) const {
    store::BarRec b;
    b.Date = (dataDate % 10000) * 10000 + endTime;
    b.Open = Open;
    b.High = High;
    b.Low = Low;
    b.Close = yuan(e);
    b.Volume = static_cast<std::int32_t>(std::clamp<std::int64_t>(cum - base, 0, INT32_MAX));
    b.Average = e.CumVolume > 0 ? e.CumAmount / e.CumVolume : b.Close;
    b.Reserved = 0;
    return b;
  }
};

// The 5-minute bar of the day (1..48) that minute `k` of the series falls in:
// the first takes minutes 0..5, each further one the five up to its end.
int fiveMinuteBarOf(int k) { return k <= 5 ? 1 : (k + 4) / 5; }

// The minute (0..240) of the newest trade of `slot` made in a session, or,
// where it made none there, of its newest trade; -1 when it has none.  Each
// trade carries the market time it was taken in at, which no later start,
// exit or close moves.  Out of the sessions (before the open, over the lunch
// break, and from the afternoon close on, when the market clock stands at
// 15:00 whatever the hour) a trade is a quote the market made earlier, taken
// in late: like a quote taken in after the last recorded minute, it has no
// minute of its own, and its volume goes to the series' last minute.
int lastTradedMinute(const store::TradeChain& c, std::int32_t slot, const store::SessionTimeArray& sessions,
                     const DataRoot& root) {
  int newest = -1, inSession = -1;
  store::WalkTradesBack(c, slot, root, [&](const store::TradeRec& t) {
    const int minute = store::TimeToMinuteIndex(t.Time, sessions);
    if (newest < 0) newest = minute;
    if (store::SessionFlag(t.Time, sessions) == 0 || t.Time >= sessions[3]) return true;
    inSession = minute;
    return false;
  });
  return inSession >= 0 ? inSession : newest;
}

}  // namespace

std::vector<store::BarRec> FiveMinuteBars(std::span<const store::MinuteRec> line, std::int32_t dataDate,
                                          std::optional<std::int64_t> lastVolume) {
  std::vector<store::BarRec> out;
  if (line.empty()) return out;
  const int last = std::min(static_cast<int>(line.size()) - 1, store::kChartMinutes);
  const auto cumAt = [&](int k) -> std::int64_t {
    if (k == last && lastVolume) return *lastVolume;
    return RoundHalfEven(static_cast<double>(line[static_cast<std::size_t>(k)].CumVolume));
  };
  out.reserve(static_cast<std::size_t>(fiveMinuteBarOf(last)));
  RunningBar bar;
  std::int64_t base = 0;  // nothing was traded before the day's first bar
  int at = 1;             // the running bar
  bar.Start(line[0]);
  for (int k = 1; k <= last; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    if (fiveMinuteBarOf(k) == at) {
      bar.Update(line[uk]);
      continue;
    }
    const std::int64_t cum = cumAt(k - 1);
    out.push_back(bar.Finish(line[uk - 1], cum, base, dataDate, store::MinIdxToTime(5 * at)));
    base = cum;
    at = fiveMinuteBarOf(k);
    bar.Start(line[uk]);
  }
  // The last bar, whole or in part, ends where its five minutes end.
  out.push_back(bar.Finish(line[static_cast<std::size_t>(last)], cumAt(last), base, dataDate,
                           store::MinIdxToTime(5 * at)));
  return out;
}

CloseStepReport CloseMinK(DayEnv& env) {
  store::Market& m = env.market;
  CloseStepReport rep;
  env.progress.SetText(MsgLabel::cLabItem, kCloseStepMinute);
  const int keptSlot = m.CurSlot, keptIdx = m.CurIdx;
  m.CurMinute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
  const int clockLast = std::clamp(m.CurMinute, 0, store::kChartMinutes);
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  // The day's last minute: the store's last recorded one, else the latest
  // any security traded at, else the clock's.  Looked up once when needed.
  int dayLast = -2;
  const auto dayLastMinute = [&] {
    int last = store::DayLastRecordedMinute(m.Minutes);
    if (last >= 0) return last;
    for (int i = 1; i <= rows; ++i) {
      const store::QuoteRec& r = m.QuoteTable[i];
      if (r.Last != 0 && r.Volume != 0)
        last = std::max(last, lastTradedMinute(m.Trades, r.Slot, m.SessionTimes, env.root));
    }
    return last >= 0 ? last : clockLast;
  };
  EventPace pace;
  bool show = false;
  for (int i = 1; i <= rows; ++i) {
    DayPumpDue(pace, show);
    const store::QuoteRec& q = m.QuoteTable[i];
    const std::string code = store::CodeText(q.Code);
    if (std::exchange(show, false)) env.progress.SetText(MsgLabel::cLabCode, code);
    m.CurSlot = q.Slot;
    m.CurIdx = i;
    if (q.Last == 0 || q.Volume == 0) {
      ++rep.Skipped;
      continue;
    }
    // The series runs to the last minute the store recorded for the
    // security, the live figures in it: what came after it (the quotes
    // between that minute and an exit, or taken in after the session) has no
    // minute of its own.  A security without a recorded minute (a run within
    // one market minute, a day opened after the session, one added during
    // the day) ends at its last traded minute; one without a trade either,
    // with the day.  All of these stand once the day's quotes are taken in,
    // so every close of the day writes the same bars; the market clock, which
    // exits, starts and closes move, counts only where nothing else is known.
    int last = store::LastRecordedMinute(m.Minutes, q.Slot);
    if (last < 0) last = lastTradedMinute(m.Trades, q.Slot, m.SessionTimes, env.root);
    if (last < 0) {
      if (dayLast == -2) dayLast = dayLastMinute();
      last = dayLast;
    }
    store::RawMinuteSeries(m.Minutes.MinuteLine, m.Minutes, q.Slot, last, q);
    const std::vector<store::BarRec> bars =
        FiveMinuteBars(std::span(m.Minutes.MinuteLine).first(static_cast<std::size_t>(last) + 1), m.DataDate,
                       q.MarketCode == store::MarketCode::kIndex ? std::nullopt : std::optional<std::int64_t>(q.Volume));

    const auto sys = store::BarFilePath(store::BarFileKind::FiveMinute, q.MarketCode, code);
    if (!sys) {
      ++rep.Skipped;
      continue;
    }
    auto path = env.root.ResolveForWrite(*sys);
    if (!path) {
      rep.Fail(*sys, path.status());
      continue;
    }
    auto f = RecordFile::Open(*path, store::kBarRecSize, OpenMode::ReadWriteCreate);
    if (!f) {
      rep.Fail(*sys, f.status());
      continue;
    }
    TailWindow w(*f);
    Status st = w.status();
    std::int64_t n = w.records();
    for (std::size_t k = 0; st.ok() && k < bars.size(); ++k) st = mergeBar(w, n, bars[k]);
    // The bars merged so far are written even after a failed merge.
    const Status flushed = w.Flush();
    if (st.ok()) st = flushed;
    if (st.ok()) ++rep.Written;
    else rep.Fail(*sys, st);
  }
  m.CurSlot = keptSlot;
  m.CurIdx = keptIdx;
  return rep;
}

}  // namespace velmo::receive
