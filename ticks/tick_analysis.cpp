#include "ticks/tick_analysis.h"

#include <limits>
#include <memory>
#include <utility>

#include "platform/rounding.h"

namespace velmo::ticks {

namespace {

using store::QuoteRec;

constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

// base + add when the sum fits a 32-bit field; otherwise the field keeps base.
std::int32_t AddOrKeep(std::int32_t base, std::int64_t add) {
  const std::int64_t sum = static_cast<std::int64_t>(base) + add;
  return sum < kI32Min || sum > kI32Max ? base : static_cast<std::int32_t>(sum);
}

// base + half, rounded as a whole (a half to the even neighbour), when it fits.
std::int32_t AddHalfOrKeep(std::int32_t base, std::int64_t delta) {
  const double sum = RoundHalfEvenDouble(static_cast<double>(base) + static_cast<double>(delta) / 2.0);
  return sum < static_cast<double>(kI32Min) || sum > static_cast<double>(kI32Max) ? base
                                                                                   : static_cast<std::int32_t>(sum);
}

// A 16-bit count grows by one unless it is at its largest value.
void CountUp(std::int16_t& count) {
  if (count < std::numeric_limits<std::int16_t>::max()) ++count;
}

// Shares to lots of 100, a half lot to the even neighbour.
std::int32_t Lots(std::int64_t shares) { return RoundHalfEven(static_cast<double>(shares) / 100.0); }

// Securities whose strength is never kept: Shanghai funds and Shenzhen funds.
bool StrengthNotKept(const QuoteRec& r) {
  return (r.MarketCode == store::MarketCode::kShA && r.Code < 600000) ||
         (r.MarketCode == store::MarketCode::kSzA && r.Code > 10000 && r.Code < 300000);
}

bool BookChanged(const QuoteRec& r, const QuoteRec& s) {
  for (std::size_t j = 0; j < store::kBookLevels; ++j) {
    if (r.BidVol[j] != s.BidVol[j] || r.BidPrice[j] != s.BidPrice[j] || r.AskVol[j] != s.AskVol[j] ||
        r.AskPrice[j] != s.AskPrice[j])
      return true;
  }
  return false;
}

bool IsBigTrade(const store::Market& m, const QuoteRec& r, const QuoteRec& s, std::int64_t delta) {
  if (r.MarketCode == store::MarketCode::kIndex || r.MarketCode == store::MarketCode::kSzCompositeView)
    return false;
  const store::Settings& st = m.Settings;
  if (st.BigTradeAlertOn == 0) return false;
  if (delta <= st.BigTradeMinVolume) return false;
  if (s.Volume <= 0) return false;  // the first trade of the day is never big
  if (m.ElapsedMinutes <= 0) return false;
  const double perMinute = static_cast<double>(r.Volume) / static_cast<double>(m.ElapsedMinutes);
  return perMinute * static_cast<double>(st.BigTradeRatio) < static_cast<double>(delta);
}

}  // namespace

void AnalyseTick(store::Market& m, int index, QuoteRec& rec, const TickEnv& env) {
  QuoteRec* row = index >= 1 && index <= m.QuoteCount ? m.QuoteTable.Row(index) : nullptr;
  if (!row) return;
  const QuoteRec s = *row;  // the stored record as it was before this call
  QuoteRec& r = rec;
  const std::int64_t delta = static_cast<std::int64_t>(r.Volume) - static_cast<std::int64_t>(s.Volume);

  // Counts and figures the feed does not carry.
  r.TickCount = s.TickCount;
  r.BigTradeCount = s.BigTradeCount;
  r.BigTradeVol = s.BigTradeVol;
  r.FloatShares = s.FloatShares;
  r.Eps = s.Eps;
  r.YestVolume = s.YestVolume;
  r.AvgVolume5 = s.AvgVolume5;

  // Before the first trade only the opening figures and the name are news.
  if (r.Last <= 0 && r.High <= 0 && r.Low <= 0) {
    if (r.Open > 0) row->Open = r.Open;
    if (r.PrevClose > 0) row->PrevClose = r.PrevClose;
    row->Name = r.Name;
    return;
  }

  // Trade count and current volume.  A count below 1 starts at 1, so the
  // first rise of the day's volume takes it from 0 to 2.
  if (r.TickCount < 1) r.TickCount = 1;
  if (delta > 0) {
    r.CurVol = Lots(delta);
    CountUp(r.TickCount);
  } else {
    r.CurVol = (r.Volume == 0 && r.Last == 0) ? 0 : s.CurVol;
  }

  // Direction and strength against the previous last price (or the previous
  // close before the first trade).
  const std::int32_t ref = s.Last > 0 ? s.Last : s.PrevClose;
  r.Strength = s.Strength;
  if (r.Last > ref) {
    r.LastDir = 1;
    if (delta > 0) r.Strength = AddOrKeep(s.Strength, delta);
  } else if (r.Last == ref) {
    r.LastDir = s.LastDir;
    if (r.BidVol[0] == 0) r.LastDir = 2;
    if (r.AskVol[0] == 0) r.LastDir = 1;
  } else {
    r.LastDir = 2;
    if (delta > 0) r.Strength = AddOrKeep(s.Strength, -delta);
  }
  if (StrengthNotKept(r)) r.Strength = 0;

  // Inner and outer volume and the side, against the book before this record.
  std::uint8_t side = store::kSideSell;
  r.InnerVol = s.InnerVol;
  r.OuterVol = s.OuterVol;
  if (delta > 0) {
    if (r.Last <= s.BidPrice[0]) {
      side = store::kSideSell;
      r.InnerVol = AddOrKeep(s.InnerVol, delta);
    } else if (r.Last >= s.AskPrice[0]) {
      side = store::kSideBuy;
      r.OuterVol = AddOrKeep(s.OuterVol, delta);
    } else {
      // Inside the spread: half to each side, each sum rounded on its own.
      r.OuterVol = AddHalfOrKeep(s.OuterVol, delta);
      r.InnerVol = AddHalfOrKeep(s.InnerVol, delta);
      side = r.Last > s.Last ? store::kSideBuy : store::kSideSell;
    }
  }

  if (r.PrevClose == 0) r.PrevClose = s.PrevClose;
  if (r.Open == 0) r.Open = s.Open;

  // A lower day volume during trading hours is an old record arriving late.
  const bool stale = r.Volume < s.Volume && m.ClockTime >= 932 && m.ClockTime <= 1499;
  const bool bookChanged = !stale && BookChanged(r, s);

  if (bookChanged || (delta > 0 && r.Last != 0)) {
    store::TradeRec t;
    t.Time = ClampToI16(m.MarketTime);
    t.Price = r.Last;
    t.Volume = delta > 0 ? Lots(delta) : 0;
    t.Book = store::BookFromQuote(r);
    t.Side = side;
    Status flush = Status::Ok();
    // The stored row (its slot, code and class) still names the security here.
    store::AppendTrade(m, index, t, env.Root, env.Trades, &flush);
    if (!flush && env.TradeFlushFailed) env.TradeFlushFailed(flush);

    if (IsBigTrade(m, r, s, delta)) {
      // delta < 2^31 here: the stored day volume is above 0.
      if (env.RecordBigTrade) env.RecordBigTrade(index, static_cast<std::int32_t>(delta), r.Last);
      CountUp(r.BigTradeCount);
      r.BigTradeVol = AddOrKeep(r.BigTradeVol, delta);
    }
  }

  r.Slot = s.Slot;
  if (stale) {
    row->Name = r.Name;
    r = *row;
  }
  *row = r;
}

std::function<void(store::Market&, int, QuoteRec&)> TickAnalysisHook(
    const DataRoot& root, store::TradeHooks trades, RecordBigTradeFn recordBigTrade,
    std::function<void(const Status&)> tradeFlushFailed) {
  // One environment made once and shared by the hook's copies, so a tick does
  // not copy the callbacks.
  struct Bound {
    DataRoot root;
    TickEnv env;
    Bound(const DataRoot& r, store::TradeHooks t, RecordBigTradeFn b, std::function<void(const Status&)> f)
        : root(r), env{root, t, std::move(b), std::move(f)} {}
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
  };
  auto bound = std::make_shared<const Bound>(root, trades, std::move(recordBigTrade), std::move(tradeFlushFailed));
  return [bound](store::Market& m, int index, QuoteRec& rec) { AnalyseTick(m, index, rec, bound->env); };
}

}  // namespace velmo::ticks
