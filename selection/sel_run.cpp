#include "selection/sel_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/events.h"
#include "platform/gbk.h"
#include "selection/sel_dispatch.h"
#include "selection/sel_hexagram.h"
#include "selection/sel_indicator_tests.h"
#include "store/index_bars.h"
#include "store/quote_rec.h"
#include "ticks/pak_table.h"

namespace velmo::selection {

int SelRangeIndex(std::string_view text) {
  for (std::size_t i = 0; i < kSelRange.size(); ++i)
    if (text == kSelRange[i].Text) return static_cast<int>(i);
  return -1;
}

std::vector<std::uint8_t> SelRangeCodes(std::span<const std::string> list4) {
  std::vector<std::uint8_t> codes;
  for (const std::string& line : list4)
    if (const int i = SelRangeIndex(line); i >= 0) codes.push_back(kSelRange[static_cast<std::size_t>(i)].MarketCode);
  return codes;
}

namespace {

int MachineCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

bool IsIntradayPeriod(int period) { return period >= store::ChartPeriod::kMin5 && period <= store::ChartPeriod::kMin120; }

// A quote-record name as List3 shows it: the whole 8-byte field with its
// blank padding.
std::string List3Line(const store::QuoteRec& q) {
  return GbkToUtf8Lossy(std::string_view(q.Name.data(), q.Name.size()));
}

// The market index's row among the run's rows: Shanghai 000001 of market 16,
// Shenzhen 399001; nullptr without one.
const store::QuoteRec* IndexRow(std::span<const store::QuoteRec> rows, bool shanghai) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const store::QuoteRec& q = rows[i];
    if (shanghai ? (q.MarketCode == store::MarketCode::kIndex && q.Code == 1) : q.Code == 399001) return &q;
  }
  return nullptr;
}

// Verdicts by row while the run goes on.
enum : std::uint8_t { kNotExamined = 0, kFailed = 1, kPassed = 2, kOutOfRange = 3 };

}  // namespace

SelEngine::SelEngine(int threads) : threads_(threads <= 0 ? MachineCores() : std::clamp(threads, 1, MachineCores())) {
  for (int i = 0; i < threads_; ++i) contexts_.push_back(std::make_unique<SelContext>());
}

SelEngine::~SelEngine() = default;

SelDay SelEngine::takeDay(const store::Market& m, std::int32_t selHistDate, bool needsMinutes) {
  SelDay day;
  day.Day = store::BarDayOf(m);
  day.Day.Minutes = nullptr;
  day.Day.Trades = nullptr;  // the receive loop adds trades meanwhile
  day.ElapsedMinutes = m.ElapsedMinutes;
  day.SelHistDate = selHistDate;
  // Today's minutes join intraday bars while the day is open; the receive
  // loop writes the store meanwhile, so the run reads a copy.
  if (needsMinutes && day.Day.DayClosed == 0) {
    minutes_.Entries.assign(m.Minutes.Entries.begin(), m.Minutes.Entries.end());
    minutes_.Flags.assign(m.Minutes.Flags.begin(), m.Minutes.Flags.end());
    minutes_.MinuteSlots = m.Minutes.MinuteSlots;
    day.Day.Minutes = &minutes_;
  }
  return day;
}

int SelEngine::takeRows(const store::Market& m) {
  const int sorted = std::clamp(m.SortedCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  rows_.resize(static_cast<std::size_t>(sorted) + 1);
  for (int r = 1; r <= sorted; ++r) rows_[static_cast<std::size_t>(r)] = m.QuoteTable[r];
  return sorted;
}

void SelEngine::runRows(const store::Market& m, int sorted, std::span<const std::uint8_t> codes,
                        const SelRunHooks& hooks, const RowJudge& judge, SelRunResult& res) {
  const int quoteCount = std::max(m.QuoteCount, 0);
  res.SelResultMask.assign(static_cast<std::size_t>(quoteCount) + 2, false);
  // 总股票数 counts the securities the run judges: the rows of the chosen
  // ranges, not the indices, bonds and other ranges in the table.
  const auto inRange = [&codes](const store::QuoteRec& q) {
    return std::find(codes.begin(), codes.end(), q.MarketCode) != codes.end();
  };
  res.Lab1 = static_cast<int>(std::count_if(rows_.begin() + 1, rows_.begin() + sorted + 1, inRange));
  if (hooks.SetLab1) hooks.SetLab1(res.Lab1);
  if (hooks.SetPBar) hooks.SetPBar(0);
  verdicts_.assign(static_cast<std::size_t>(sorted) + 1, kNotExamined);
  for (const std::unique_ptr<SelContext>& c : contexts_) c->Hexagrams = &Hexagrams;

  std::atomic<int> next{1};
  std::atomic<int> examined{0};
  std::atomic<int> hits{0};
  std::mutex mu;
  std::condition_variable cv;
  int finished = 0;

  const auto work = [&](int worker) {
    SelContext& c = *contexts_[static_cast<std::size_t>(worker)];
    for (;;) {
      if (SelStop.load(std::memory_order_relaxed) == 1) break;
      const int r = next.fetch_add(1, std::memory_order_relaxed);
      if (r > sorted) break;
      const store::QuoteRec& q = rows_[static_cast<std::size_t>(r)];
      std::uint8_t verdict = kOutOfRange;
      if (inRange(q)) {
        c.BeginSecurity(r, q);
        const bool pass = judge(worker, c);
        verdict = pass ? kPassed : kFailed;
        if (pass) hits.fetch_add(1, std::memory_order_relaxed);
      }
      verdicts_[static_cast<std::size_t>(r)] = verdict;
      examined.fetch_add(1, std::memory_order_relaxed);
    }
    const std::lock_guard<std::mutex> lock(mu);
    ++finished;
    cv.notify_one();
  };

  const int workers = std::max(1, std::min(threads_, sorted));
  {
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) pool.emplace_back(work, i);
    // The window thread: progress and the event pump (at least once, so the
    // window is painted), until every worker has ended.
    for (;;) {
      if (hooks.SetPBar && sorted > 0) hooks.SetPBar(examined.load() * 100 / sorted);
      if (hooks.SetLab2 && hits.load() > 0) hooks.SetLab2(hits.load());  // Lab2 stays empty until a hit
      DoEvents();
      std::unique_lock<std::mutex> lock(mu);
      if (cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished >= workers; })) break;
    }
  }

  // Merge in table order.  Rows are claimed in order, so those examined are
  // 1..LastExamined; after a stop, the rest stay false.
  res.LastExamined = std::min(next.load() - 1, sorted);
  res.Stopped = res.LastExamined < sorted;
  res.Hits.reserve(static_cast<std::size_t>(hits.load()));
  res.List3.reserve(static_cast<std::size_t>(hits.load()));
  for (int r = 1; r <= res.LastExamined; ++r) {
    if (verdicts_[static_cast<std::size_t>(r)] != kPassed) continue;
    if (static_cast<std::size_t>(r) < res.SelResultMask.size()) res.SelResultMask[static_cast<std::size_t>(r)] = true;
    res.Hits.push_back(r);
    res.List3.push_back(List3Line(rows_[static_cast<std::size_t>(r)]));
  }
  if (hooks.SetLab2 && !res.Hits.empty()) hooks.SetLab2(static_cast<int>(res.Hits.size()));
  if (hooks.SetPBar) hooks.SetPBar(0);
}

SelRunResult SelEngine::DO_SELECT(const store::Market& m, const DataRoot& root, const ChosenList& chosen,
                                  std::span<const std::string> list4, std::int32_t selHistDate,
                                  const SelRunHooks& hooks) {
  SelRunResult res;
  // A run started from the event pump of another job (a second click) would
  // disturb the first.
  if (JobRunning::Active()) {
    res.Outcome = Status::Error("选股正在进行，请稍候");
    return res;
  }
  if (Status s = CheckChosenList(chosen); !s) {
    res.Outcome = s;
    return res;
  }
  const JobRunning running;
  SelStop.store(0);

  // Copies of what the run reads: the list and ranges, the rows, the day.
  std::vector<store::CondRec> conds(chosen.ChosenConds.begin(), chosen.ChosenConds.begin() + chosen.ChosenCount);
  // The P4 that types 124-126 correct is corrected here, before the workers
  // start, never by a worker.
  for (store::CondRec& c : conds) NormaliseSelP4(c);
  const std::vector<std::uint8_t> codes = SelRangeCodes(list4);
  const int sorted = takeRows(m);
  const bool needsMinutes = std::any_of(conds.begin(), conds.end(), [](const store::CondRec& c) {
    return IsIntradayPeriod(c.Period) && c.Type != 36 && c.Type != 37;
  });
  SelDay day = takeDay(m, selHistDate, needsMinutes);
  // Today's panel records are placed by the strength of every row, ranked
  // once for the run; the index bars of each period type 47 uses are loaded
  // once, for both exchanges.
  if (std::any_of(conds.begin(), conds.end(), [](const store::CondRec& c) { return UsesPanelRecords(c.Type); })) {
    ticks::StrengthRanks(rows_, places_);
    day.StrengthPlaces = &places_;
  }
  for (auto& side : index_.Series)
    for (store::BarSet& s : side) s.IndexBarCount = 0;
  for (const store::CondRec& c : conds) {
    if (c.Type != 47 || c.Period < 0 || c.Period >= kSelPeriods) continue;
    auto& side = index_.Series[static_cast<std::size_t>(c.Period)];
    if (side[0].IndexBarCount != 0 || side[1].IndexBarCount != 0) continue;
    for (int k = 0; k < 2; ++k) {
      const store::QuoteRec* row = IndexRow(rows_, k == 0);
      const std::string code = k == 0 ? "000001" : "399001";
      const store::QuoteRec* fallback = rows_.size() > 1 ? &rows_[1] : nullptr;
      store::LoadIndexBars(side[static_cast<std::size_t>(k)], indexLoad_,
                           store::BarSecurity{row, code, store::MarketCode::kIndex}, fallback,
                           static_cast<std::int16_t>(c.Period), day.Day, root);
    }
  }
  day.Index = &index_;
  // Each worker's own copy of the conditions, which the tests get by
  // reference (copied once per run, not per security).
  std::vector<std::vector<store::CondRec>> mine(static_cast<std::size_t>(threads_), conds);
  const std::span<const store::CondRec> list(conds);
  runRows(m, sorted, codes, hooks,
          [&](int worker, SelContext& c) {
            std::vector<store::CondRec>& own = mine[static_cast<std::size_t>(worker)];
            return JoinConditions(
                list, [&](int i) { return PrepareCondition(c, conds[static_cast<std::size_t>(i)], day, root); },
                [&](int i) {
                  store::CondRec& cond = own[static_cast<std::size_t>(i)];
                  return hooks.Select1 ? hooks.Select1(c, cond, i) : select1(c, cond, i);
                });
          },
          res);
  return res;
}

void SetHexagramWindow(std::span<const store::BarRec> bars, int count, std::int32_t histDate, int& firstBar,
                       int& lastBar) {
  SetDataWindow(bars, count, histDate, firstBar, lastBar);
  firstBar = std::max(lastBar - kHexagramWindowBack, 1);
}

SelRunResult SelEngine::selectFb(const store::Market& m, const DataRoot& root, std::span<const std::string> list3,
                                 int period, std::int32_t histDate, std::string_view pattern,
                                 const SelRunHooks& hooks) {
  SelRunResult res;
  if (JobRunning::Active()) {
    res.Outcome = Status::Error("选股正在进行，请稍候");
    return res;
  }
  const JobRunning running;
  SelStop.store(0);
  const std::vector<std::uint8_t> codes = SelRangeCodes(list3);
  const std::string shape(pattern);
  const int sorted = takeRows(m);
  const SelDay day = takeDay(m, histDate, IsIntradayPeriod(period));
  runRows(m, sorted, codes, hooks,
          [&](int, SelContext& c) {
            if (!LoadSelPeriod(c, period, day, root)) return false;
            c.Period = period;
            const store::BarSet& s = c.Periods[static_cast<std::size_t>(period)].Set;
            SetHexagramWindow(s.Bars, s.BarCount, histDate, c.FirstBar, c.LastBar);
            // No bar on or before the date: nothing to judge.
            if (c.LastBar < 1) return false;
            const SelBars v = c.View();
            if (!(v.Bar(c.LastBar).Close > 0.0f) || c.LastBar <= kSelHexagramLines) return false;
            return HexagramBarsMatch(v, c.LastBar, shape);
          },
          res);
  return res;
}

}  // namespace velmo::selection
