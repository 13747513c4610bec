#pragma once
// FrmSele.DO_SELECT: the chosen conditions run over the securities of the
// chosen market ranges.
//
// The run takes copies at its start of what it reads (the chosen list, the
// range lines, rows 1..SortedCount of the quote table, the trading day and,
// when a condition needs today's minutes, the minute store), so the receive
// loop may go on writing the quote table, and the dialog may change its lists,
// while it runs.  Securities go to worker threads, each with a SelContext of
// its own; each takes the next row in table order, so the rows examined are
// always rows 1..k, and the results are merged in table order: the mask and the
// list do not depend on the number of threads.  The calling (window) thread
// holds JobRunning, pumps events and reports progress through the hooks; a
// run asked to start while one runs is refused.  SelStop is read before each
// security.
//
// Rows above SortedCount (appended by the receiver since the last sort) are
// never examined.  Nothing is written to files, the chart or the market.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "quotes/block_files.h"
#include "selection/chosen_list.h"
#include "selection/sel_context.h"
#include "selection/sel_hexagram.h"
#include "store/market.h"

namespace velmo::selection {

// SelRange: the five ranges of the range list Combo2, by index.
struct SelRangeEntry {
  std::string_view Text;
  std::uint8_t MarketCode;
};
inline constexpr std::array<SelRangeEntry, 5> kSelRange = {{
    {"上证A股基金", 17},
    {"深证A股基金", 33},
    {"创业板个股", 37},
    {"上证B股", 18},
    {"深证B股", 34},
}};

// The index in kSelRange of the range named `text` (a line of List4, the text
// of its Combo2 entry); -1 when it names none.
int SelRangeIndex(std::string_view text);

// The MarketCode of each line of List4 that names a range, in order; a line
// naming none is skipped.
std::vector<std::uint8_t> SelRangeCodes(std::span<const std::string> list4);

// The join rule over conditions 0..count - 1 of `conds`.  For each condition
// reached, prepare(i) runs first (also for one whose test is skipped); false
// ends the evaluation with a fail.  test(i) decides the condition.  Groups are
// the longest runs whose every condition but the last has Join 2; every group
// must pass, a group passes when one of its conditions does, and within a
// group the conditions after a pass are not tested.  With no condition the
// security passes.
template <typename Prepare, typename Test>
bool JoinConditions(std::span<const store::CondRec> conds, Prepare&& prepare, Test&& test) {
  bool row = true;
  for (std::size_t i = 0; i < conds.size(); ++i) {
    if (!prepare(static_cast<int>(i))) return false;
    const bool orBefore = i > 0 && conds[i - 1].Join == 2;
    if (conds[i].Join == 2) {
      if (!orBefore || !row) row = test(static_cast<int>(i));
    } else if (orBefore) {
      if (!row) {
        if (!test(static_cast<int>(i))) return false;
        row = true;
      }
    } else if (!test(static_cast<int>(i))) {
      return false;
    }
  }
  return row;
}

// What the window thread sees of a run: the progress bar PBar (0..100), the
// running count Lab2 and the total Lab1.  Empty members do nothing.
struct SelRunHooks {
  std::function<void(int total)> SetLab1;
  std::function<void(int percent)> SetPBar;
  std::function<void(int hits)> SetLab2;
  // A stand-in for select1 (a spy); called on the worker threads.
  std::function<bool(SelContext& c, store::CondRec& cond, int index)> Select1;
};

struct SelRunResult {
  Status Outcome;  // not ok: the run was refused and nothing else is set
  // SelResultMask: rows 0..QuoteCount + 1, true for each security passed.
  quotes::SelResultMask SelResultMask;
  // The passed rows in table order, and List3: each one's name as its quote
  // record holds it, padded to 8 characters.
  std::vector<int> Hits;
  std::vector<std::string> List3;
  int Lab1 = 0;           // the rows of the chosen ranges among 1..SortedCount
  bool Stopped = false;   // SelStop ended the run
  int LastExamined = 0;   // rows 1..LastExamined were examined
};

// The hexagram window's data window: the judged bar and the 50 before it.
inline constexpr int kHexagramWindowBack = 50;
// The hexagram window's judged bar: the last of 1..count (histDate 0) or the
// last dated on or before histDate (0 when there is none); FirstBar 50 bars
// before it, at least 1.
void SetHexagramWindow(std::span<const store::BarRec> bars, int count, std::int32_t histDate, int& firstBar,
                       int& lastBar);

class SelEngine {
 public:
  // `threads`: the workers, 1 up to the machine's cores (0: the cores).
  explicit SelEngine(int threads = 0);
  ~SelEngine();
  SelEngine(const SelEngine&) = delete;
  SelEngine& operator=(const SelEngine&) = delete;

  int Threads() const { return threads_; }

  // "中止选股": 1 asks a running run to stop before its next security.
  std::atomic<int> SelStop{0};

  // The run over `m`'s rows 1..SortedCount for the conditions of `chosen` and
  // the ranges of `list4`; selHistDate 0 judges the last bar, another date
  // the last bar dated on or before it.  Refused (Outcome not ok) while
  // another job runs or when the list is damaged or holds a type whose test
  // is not built.
  SelRunResult DO_SELECT(const store::Market& m, const DataRoot& root, const ChosenList& chosen,
                         std::span<const std::string> list4, std::int32_t selHistDate,
                         const SelRunHooks& hooks = {});

  // FrmYj.selectFb: the hexagram window's run over rows 1..SortedCount of the
  // ranges of `list3`, on the bars of `period` (0..13 as the period list).
  // Each security is judged at its last bar (histDate 0) or at its last bar
  // dated on or before histDate; it passes when that bar has a close above 0,
  // is bar 7 or later, and it and the five bars before it follow `pattern`.
  // A security with no bar on or before histDate fails.  Refused (Outcome not
  // ok) while another job runs.  List3 of the result holds the names of the
  // passed rows, for the window's List2.
  SelRunResult selectFb(const store::Market& m, const DataRoot& root, std::span<const std::string> list3, int period,
                        std::int32_t histDate, std::string_view pattern, const SelRunHooks& hooks = {});

  // The hexagram patterns the runs read (the start-up's table, copied in by
  // the program before the first run).
  SelHexagramTable Hexagrams;

  // The workers' contexts, for a look after a run (tests, measures).
  std::span<const std::unique_ptr<SelContext>> Contexts() const { return contexts_; }

 private:
  // Judges the security c was begun on; `worker` indexes the pool.
  using RowJudge = std::function<bool(int worker, SelContext& c)>;
  SelDay takeDay(const store::Market& m, std::int32_t selHistDate, bool needsMinutes);
  int takeRows(const store::Market& m);
  // The pool over rows 1..sorted of the run's copy: rows whose MarketCode is
  // in `codes` are judged, the rest fail; progress and the event pump on the
  // calling thread; the result merged in table order.
  void runRows(const store::Market& m, int sorted, std::span<const std::uint8_t> codes, const SelRunHooks& hooks,
               const RowJudge& judge, SelRunResult& res);

  int threads_;
  std::vector<std::unique_ptr<SelContext>> contexts_;
  // Kept from run to run.
  std::vector<store::QuoteRec> rows_;
  std::vector<std::uint8_t> verdicts_;
  // The strength places of the rows (panel conditions only) and the market
  // index's bars of the periods type 47 uses, made before the workers start.
  std::vector<std::int32_t> places_;
  SelIndexBars index_;
  store::BarLoadContext indexLoad_;
  store::MinuteStore minutes_;
};

}  // namespace velmo::selection
