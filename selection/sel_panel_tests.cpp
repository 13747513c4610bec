/*
 * Each of the six tests reduces to one question about the panel records dated within the last n
 * bars. FindWindow turns n into a date range and an index range of the record table, and the test
 * then counts, adds up or searches the records there. Types 38 and 39 go through RankTest, 40 and
 * 41 through DayCountTest, while 42 and 140 walk the window themselves. Bars and records are only
 * read, and a refused guard gives false.
 */
#include "selection/sel_panel_tests.h"

#include <algorithm>

namespace velmo::selection {

namespace {

// Both edges are exclusive of ordinary codes: 600000 in market 17 and 180000 or 190000 in market
// 33 are still judged.
bool IsFund(SelPanelSecurity s) {
  return (s.Market == 17 && s.Code < 600000) || (s.Market == 33 && s.Code >= 180001 && s.Code <= 189999);
}

// The records of the window: s0..e, with the dates each must lie within.
struct PanelWindow {
  int S0 = 0, E = 0;
  std::int32_t From = 0, To = 0;
  bool Inside(const store::PakRec& r) const { return r.Date >= From && r.Date <= To; }
};

// False when the guards common to the six tests fail or no record lies in
// the window.  `records` is n days; `countBound` the count bound compared
// with n by types 38 to 41.
bool FindWindow(const SelBars& b, const ticks::PakTable& pak, int n, PanelWindow& w) {
  if (n < 1) return false;
  const int s = b.LastBar + 1 - n;
  if (s < 1 || b.LastBar < 1) return false;
  w.From = b.Bar(s).Date;
  w.To = b.Bar(b.LastBar).Date;
  // Entries are numbered from 1, so the last usable index is the table size less one. An empty
  // table gives -1, the search loop does not run, and E stays 0.
  const int count = std::min(pak.PakCount, static_cast<int>(pak.Table.size()) - 1);
  w.E = 0;
  for (int i = count; i >= 1; --i)
    if (pak.Entry(i).Date <= w.To) {
      w.E = i;
      break;
    }
  // E is an index, so this asks for n records in the table up to the bar's date, not n inside the
  // window.
  if (w.E < n) return false;  // also: no record up to the judged bar
  if (pak.Entry(w.E).Date < w.From) return false;
  // The walk back stops at the first record older than From, including one dated 0.
  w.S0 = w.E;
  while (w.S0 > 1 && pak.Entry(w.S0 - 1).Date >= w.From) --w.S0;
  return true;
}

// The count of window records for which `counts` holds.
template <typename Pred>
int CountInWindow(const ticks::PakTable& pak, const PanelWindow& w, Pred counts) {
  int k = 0;
  for (int i = w.S0; i <= w.E; ++i) {
    const store::PakRec& r = pak.Entry(i);
    // The date is checked again because a record dated after To may lie between S0 and E when the
    // table is out of order.
    if (w.Inside(r) && counts(r)) ++k;
  }
  return k;
}

template <typename Pred>
bool RankTest(const SelBars& b, const ticks::PakTable& pak, SelPanelSecurity sec, int n, int bound, int place,
              Pred side) {
  if (IsFund(sec)) return false;
  if (n < 1 || bound < 1 || place < 1 || n < bound) return false;
  PanelWindow w;
  if (!FindWindow(b, pak, n, w)) return false;
  return CountInWindow(pak, w, [&](const store::PakRec& r) {
           return side(r) && r.StrengthPlace >= 1 && r.StrengthPlace <= place;
         }) >= bound;
}

template <typename Pred>
bool DayCountTest(const SelBars& b, const ticks::PakTable& pak, int n, int bound, Pred counts) {
  if (n < 1 || bound < 1 || n < bound) return false;
  PanelWindow w;
  if (!FindWindow(b, pak, n, w)) return false;
  return CountInWindow(pak, w, counts) >= bound;
}

}  // namespace

bool SelTestPakBullRank(const SelBars& b, const ticks::PakTable& pak, SelPanelSecurity s, std::int16_t P1,
                        std::int16_t P2, std::int16_t P3) {
  return RankTest(b, pak, s, P1, P2, P3, [](const store::PakRec& r) { return r.Strength >= 1; });
}

bool SelTestPakBearRank(const SelBars& b, const ticks::PakTable& pak, SelPanelSecurity s, std::int16_t P1,
                        std::int16_t P2, std::int16_t P3) {
  return RankTest(b, pak, s, P1, P2, P3, [](const store::PakRec& r) { return r.Strength < 0; });
}

bool SelTestPakAddPos(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5) {
  return DayCountTest(b, pak, P4, P5, [](const store::PakRec& r) { return r.OuterMinusInner >= 1; });
}

bool SelTestPakCutPos(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5) {
  return DayCountTest(b, pak, P4, P5, [](const store::PakRec& r) { return r.OuterMinusInner < 0; });
}

bool SelTestPakBigTrades(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5) {
  // The sum bound may exceed the days: with P4 1 and P5 3, one day of 3 big trades passes.
  if (P4 < 1 || P5 < 1) return false;
  PanelWindow w;
  if (!FindWindow(b, pak, P4, w)) return false;
  std::int64_t sum = 0;
  for (int i = w.S0; i <= w.E; ++i) {
    const store::PakRec& r = pak.Entry(i);
    if (w.Inside(r) && r.BigTradeCount >= 1) sum += r.BigTradeCount;
  }
  return sum >= P5;
}

bool SelTestPakBigTradeDay(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5) {
  if (P4 < 1 || P5 < 1) return false;
  PanelWindow w;
  if (!FindWindow(b, pak, P4, w)) return false;
  for (int i = w.S0; i <= w.E; ++i) {
    const store::PakRec& r = pak.Entry(i);
    // Strictly more: with P5 3 a day needs 4.
    if (w.Inside(r) && r.BigTradeCount > P5) return true;
  }
  return false;
}

}  // namespace velmo::selection
