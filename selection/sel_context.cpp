/*
 * Prepares a SelContext for judging conditions on one security after another. BeginSecurity names
 * the security and invalidates what was loaded for the last one. PrepareCondition then runs before
 * each condition: it loads panel records and bars on first need, sets the data window and decides
 * whether the security is dropped. The loaded flags in the context carry the results from one
 * condition to the next.
 */
#include "selection/sel_context.h"

#include <algorithm>

#include "platform/rounding.h"

namespace velmo::selection {

// Keeps a pointer to q, so the record must outlive its use here. The bar buffers keep their memory
// and old contents; clearing Loaded is what stops them from being used for the new security.
void SelContext::BeginSecurity(int row, const store::QuoteRec& q) {
  Row = row;
  Quote = &q;
  Code = store::CodeText(q.Code);
  Market = q.MarketCode;
  SelFloatShares = static_cast<float>(q.FloatShares);
  for (SelPeriodBars& p : Periods) p.Loaded = false;
  // The held image belongs to the previous security's day file.
  Load.DayImageHeld = false;
  PakLoaded = false;
  Period = 0;
  FirstBar = 1;
  LastBar = 0;
}

bool LoadSelPeriod(SelContext& c, int period, const SelDay& day, const DataRoot& root) {
  if (period < 0 || period >= kSelPeriods) return false;
  store::BarSet& out = c.Periods[static_cast<std::size_t>(period)].Set;
  const store::BarSecurity s{c.Quote, c.Code, c.Market};
  ++c.LoadCount[static_cast<std::size_t>(period)];
  bool known = true;
  if (period == kSelQuarterPeriod) {
    store::LoadQuarterKline(out, c.Load, s, day.Day, root);
  } else if (period == kSelYearPeriod) {
    known = store::LoadBars(out, c.Load, s, store::ChartPeriod::kYear, day.Day, root);
  } else {
    known = store::LoadBars(out, c.Load, s, static_cast<std::int16_t>(period), day.Day, root);
  }
  // A period the loader does not know judges no bars, never stale ones.
  if (!known) out.BarCount = 0;
  return known;
}

void SetDataWindow(std::span<const store::BarRec> bars, int count, std::int32_t histDate, int& firstBar,
                   int& lastBar) {
  count = std::clamp(count, 0, static_cast<int>(bars.size()) - 1);
  int back = kSelWindowBack;
  lastBar = count;
  if (histDate != 0) {
    back = kSelHistWindowBack;
    lastBar = 0;
    // Searches from the newest bar back, so the first match is the latest bar dated on or before
    // histDate.
    for (int i = count; i >= 1; --i)
      if (bars[static_cast<std::size_t>(i)].Date <= histDate) {
        lastBar = i;
        break;
      }
  }
  // In a normal run lastBar 100 gives 20..100, while lastBar 50 gives 1..50. With lastBar 0 the
  // window 1..0 is empty.
  firstBar = std::max(lastBar - back, 1);
}

namespace {

bool UsesNoBars(int type) { return type == 36 || type == 37; }

}  // namespace

const store::BarSet& SelIndexBars::Of(int period, std::uint8_t market) const {
  static const store::BarSet kNone{};
  if (period < 0 || period >= kSelPeriods) return kNone;
  return Series[static_cast<std::size_t>(period)][market < 32 ? 0 : 1];
}

bool UsesPanelRecords(int type) { return (type >= 38 && type <= 42) || type == 140 || type == 142; }

void LoadSelPak(SelContext& c, const SelDay& day, const DataRoot& root) {
  if (c.PakLoaded) return;
  // Set before the read, so the records are read at most once per security whatever the outcome.
  c.PakLoaded = true;
  const std::vector<std::int32_t>* places = day.StrengthPlaces;
  const int row = c.Row;
  ticks::PakLiveDay live{day.Day.DataDate, day.Day.DayClosed != 0, c.Quote, [places, row] {
                           const bool known = places && row >= 0 && static_cast<std::size_t>(row) < places->size();
                           return ClampToI16(known ? (*places)[static_cast<std::size_t>(row)] : 0);
                         }};
  ticks::LoadPak(root, c.Market, c.Code, live, c.Pak);
}

bool PrepareCondition(SelContext& c, const store::CondRec& cond, const SelDay& day, const DataRoot& root) {
  // Returns before anything changes, so period and window stay as the previous condition left
  // them.
  if (UsesNoBars(cond.Type)) return true;
  c.DataDate = day.Day.DataDate;
  c.ElapsedMinutes = day.ElapsedMinutes;
  c.Index = day.Index;
  if (UsesPanelRecords(cond.Type)) LoadSelPak(c, day, root);
  if (cond.Period < 0 || cond.Period >= kSelPeriods) {
    // Leaves no judged bar behind from an earlier condition.
    c.LastBar = 0;
    return false;
  }
  c.Period = cond.Period;
  SelPeriodBars& p = c.Periods[static_cast<std::size_t>(c.Period)];
  if (!p.Loaded) {
    LoadSelPeriod(c, c.Period, day, root);
    // Set even when the load gave no bars, so a period without data is not loaded again for this
    // security.
    p.Loaded = true;
  }
  // Worked out anew for each condition, because the window depends on the bars of its period.
  SetDataWindow(p.Set.Bars, p.Set.BarCount, day.SelHistDate, c.FirstBar, c.LastBar);
  if (c.LastBar < 1) return false;
  const store::BarRec& judged = p.Set.Bars[static_cast<std::size_t>(c.LastBar)];
  return judged.Close > 0.0f && judged.Volume != 0;
}

}  // namespace velmo::selection
