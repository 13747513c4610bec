/*
 * Fills the shown list with one market's rows and gives each a growth key. Both public functions
 * go through rankMinutes, differing only in the clock they pass and in the lambda that makes a key
 * from the live quote and the window's first entry.
 */
#include "reports/minute_ranks.h"

#include "quotes/display_list.h"

namespace velmo::reports {

MinuteWindow MinuteWindowAt(std::int32_t hhmm, const store::SessionTimeArray& sessions, int minutes) {
  MinuteWindow w;
  w.End = store::TimeToMinuteIndex(hhmm, sessions);
  // Both ends belong to the window: 5 minutes ending at 30 start at 26. For 30 minutes ending at
  // 10 the result is -19, which becomes 0.
  w.Start = w.End - minutes + 1;
  if (w.Start < 0) w.Start = 0;
  return w;
}

const store::MinuteRec* WindowStartEntry(const store::MinuteStore& s, int slot, int start) {
  if (start == 0) return store::RecordedMinute(s, slot, 0);
  for (int minute = start; minute >= 1; --minute)
    if (const store::MinuteRec* r = store::RecordedMinute(s, slot, minute)) return r;
  return nullptr;
}

namespace {

// One pass over the table: `keyOf(row, startEntry)` gives a listed row's key.
template <typename KeyOf>
void rankMinutes(quotes::ViewState& v, const store::Market& m, std::int32_t hhmm, int minutes, int market,
                 KeyOf keyOf) {
  // Must come first: it makes room in the lists that the loop writes by index.
  quotes::RecreateShownList(v, m.QuoteCount);
  const MinuteWindow w = MinuteWindowAt(hhmm, m.SessionTimes, minutes);
  const int last = quotes::LastListableRow(m);
  int n = 0;
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (r.MarketCode != market) continue;
    ++n;
    v.ShownList[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(row);
    // Minutes are looked up by the security's Slot, not by its row.
    v.RowKeys[static_cast<std::size_t>(n)] = keyOf(r, WindowStartEntry(m.Minutes, r.Slot, w.Start));
  }
  v.ShownCount = n;
  // Needs the new ShownCount, so it follows the assignment.
  quotes::SetListScrollRanges(v, m.Settings);
  v.VSc1.Value = 0;
}

// From 10000 to 10500 gives 0.05.
float growth(float end, float start) { return start > 0.0f ? (end - start) / start : 0.0f; }

}  // namespace

void RankMinuteVolume(quotes::ViewState& v, const store::Market& m, int minutes, int market) {
  rankMinutes(v, m, m.LastMinuteTime, minutes, market, [](const store::QuoteRec& r, const store::MinuteRec* start) {
    return start ? growth(static_cast<float>(r.Volume), start->CumVolume) : 0.0f;
  });
}

void RankMinuteChange(quotes::ViewState& v, const store::Market& m, int minutes, int market) {
  rankMinutes(v, m, m.ClockTime, minutes, market, [](const store::QuoteRec& r, const store::MinuteRec* start) {
    // A last price of 0 against a start of 10000 would otherwise rank as -1, a fall of 100 %.
    if (!start || !store::PriceReceived(r.Last)) return 0.0f;
    return growth(static_cast<float>(r.Last), static_cast<float>(start->Price));
  });
}

}  // namespace velmo::reports
