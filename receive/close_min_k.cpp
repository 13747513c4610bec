#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/record_file.h"
#include "receive/close_day.h"
#include "store/day_file.h"
#include "store/intraday_bars.h"
#include "store/minute_line.h"
#include "store/minute_store.h"

namespace velmo::receive {

namespace {

constexpr auto kRec = static_cast<std::int64_t>(store::kBarRecSize);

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

}  // namespace

std::vector<store::BarRec> FiveMinuteBars(std::span<const store::MinuteRec> line, std::int32_t dataDate,
                                          std::optional<std::int64_t> lastVolume) {
  std::vector<store::BarRec> out;
  out.resize(static_cast<std::size_t>(store::WriteIntradayBars(line, dataDate, 5, lastVolume, out, 0)));
  return out;
}

CloseStepReport CloseMinK(DayEnv& env) {
  store::Market& m = env.market;
  CloseStepReport rep;
  env.progress.SetText(MsgLabel::cLabItem, kCloseStepMinute);
  const int keptSlot = m.CurSlot, keptIdx = m.CurIdx;
  m.CurMinute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  int dayLast = -2;  // the day's last minute, looked up once when needed
  EventPace pace;
  bool show = false;
  for (int i = 1; i <= rows; ++i) {
    DayPumpDue(pace, show);
    const store::QuoteRec& q = m.QuoteTable[i];
    const std::string code = store::CodeText(q.Code);
    if (std::exchange(show, false)) env.progress.SetText(MsgLabel::cLabCode, code);
    m.CurSlot = q.Slot;
    m.CurIdx = i;
    if (!store::TradedToday(q)) {
      ++rep.Skipped;
      continue;
    }
    // The series runs to the last minute the store recorded for the
    // security, else at its last trade in a session, the live figures in it
    // (store/intraday_bars.h); every close of the day finds the same.
    const int last = store::TodaySeriesLast(m.Minutes, q.Slot, m.CurMinute, &m, &env.root, dayLast);
    store::RawMinuteSeries(m.Minutes.MinuteLine, m.Minutes, q.Slot, last, q);
    const std::vector<store::BarRec> bars =
        FiveMinuteBars(std::span(m.Minutes.MinuteLine).first(static_cast<std::size_t>(last) + 1), m.DataDate,
                       store::IntradayDayVolume(q));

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
