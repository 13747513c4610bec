/*
 * Makes up panel records and big trades for one security at a time, then turns the trades of many
 * securities into one file per date. DemoPakHistory draws from the caller's generator and returns
 * trades without links. WriteDemoBigTradeFiles takes trades grouped by row and date, merges the
 * rows by time and only then links each trade to its row's previous one, since the link is a
 * position in the merged list.
 */
#include "tools/demo_data/demo_pak.h"

#include <algorithm>
#include <cmath>

#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::demo {

bool DemoHasPanel(const store::QuoteRec& q) {
  using namespace store::MarketCode;
  return q.MarketCode == kShA || q.MarketCode == kShB || q.MarketCode == kSzA || q.MarketCode == kSzB;
}

DemoPanelHistory DemoPakHistory(std::span<const DemoDayFigures> days, std::int32_t tick, DemoRng& rng) {
  tick = std::max(tick, 1);
  DemoPanelHistory history;
  std::vector<store::PakRec>& out = history.Records;
  out.reserve(days.size());
  history.BigTrades.resize(days.size());
  const std::size_t firstBigTradeDay = days.size() > kDemoBigTradeDays ? days.size() - kDemoBigTradeDays : 0;
  for (std::size_t d = 0; d < days.size(); ++d) {
    const DemoDayFigures& f = days[d];
    store::PakRec r;
    r.Date = f.Date;
    const double volume = std::clamp(f.Volume, 0.0, 2.0e9);
    r.Volume = RoundHalfEven(volume);
    // The move decides the side most days; a tenth go against it.
    const double move = f.Reference > 0 ? static_cast<double>(f.Close - f.Reference) / f.Reference : 0.0;
    const double side = (move >= 0 ? 1.0 : -1.0) * (rng.uniform() < 0.1 ? -1.0 : 1.0);
    r.Strength = RoundHalfEven(side * volume * rng.uniform(0.01, 0.12));
    r.OuterMinusInner = RoundHalfEven(side * volume * rng.uniform(-0.02, 0.08));
    // A volume of 1,000,000 gives 50 trades; the lower bound of 3 also keeps the division below
    // from meeting zero.
    r.TickCount = static_cast<std::int32_t>(std::clamp(volume / 20000.0, 3.0, 4000.0));
    r.AmountPerTrade = r.TickCount > 0 ? RoundHalfEven(f.Amount / r.TickCount) : 0;
    // Strong days are placed near the ends of the market's ranking.
    const double strength = std::abs(move);
    r.StrengthPlace = static_cast<std::int16_t>(
        std::clamp<std::int64_t>(strength > 0.05 ? rng.between(1, 16) : rng.between(1, 400), 1, 400));
    // Drawn even for days whose trades are not kept; moving it inside the test below would shift
    // the later draws and change the figures.
    const int bigTrades = static_cast<int>(rng.uniform() < 0.4 ? rng.between(0, 2) : rng.between(3, 9));
    if (d >= firstBigTradeDay) {
      // Spread over the session in time order, each within the day's range.
      std::vector<store::BigTradeRec>& list = history.BigTrades[d];
      int minute = 0;
      for (int i = 0; i < bigTrades; ++i) {
        // Steps of at most 240 / (n + 1) keep the sum inside the 240-minute session: nine trades
        // move by up to 24 each and end by minute 216, which is 14:36, stored as 1436.
        minute += static_cast<int>(rng.between(1, 240 / (bigTrades + 1)));
        const int clock = minute <= 120 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 120);
        store::BigTradeRec t;
        t.Time = static_cast<std::int16_t>(clock / 60 * 100 + clock % 60);
        // Low rounds up and high down to whole ticks: with tick 10, 10003 to 10058 gives steps
        // 1001 to 1005. If no tick lies in the range, highStep is raised to lowStep, as between
        // would otherwise take a remainder by zero.
        const std::int32_t lowStep = (std::min(f.Low, f.High) + tick - 1) / tick;
        const std::int32_t highStep = std::max(std::max(f.Low, f.High) / tick, lowStep);
        t.Price = static_cast<std::int32_t>(rng.between(lowStep, highStep)) * tick;
        t.Mark = rng.uniform() < 0.5 ? store::kBigTradeMarkUp : store::kBigTradeMarkDown;
        t.Volume = static_cast<std::int32_t>(rng.between(201, 900)) * 100;
        r.BigTradeVol += t.Volume;
        list.push_back(t);
      }
      r.BigTradeCount = static_cast<std::int16_t>(bigTrades);
    }
    out.push_back(r);
  }
  return history;
}

// trades may be shorter than rows but not longer, since the index entries are sized by rows.
Status WriteDemoBigTradeFiles(const DataRoot& root, std::span<const store::QuoteRec> rows,
                              std::span<const std::map<std::int32_t, std::vector<store::BigTradeRec>>> trades) {
  std::map<std::int32_t, bool> dates;
  for (const auto& byDate : trades)
    for (const auto& [date, list] : byDate) dates[date] = dates[date] || !list.empty();
  for (const auto& [date, any] : dates) {
    if (!any) continue;
    // Every trade of the day with its row, in time order across the market.
    struct At {
      std::int16_t time;
      std::size_t row, nth;
    };
    std::vector<At> order;
    for (std::size_t r = 0; r < trades.size(); ++r)
      if (auto it = trades[r].find(date); it != trades[r].end())
        for (std::size_t i = 0; i < it->second.size(); ++i) order.push_back({it->second[i].Time, r, i});
    std::stable_sort(order.begin(), order.end(), [](const At& a, const At& b) { return a.time < b.time; });
    // Entry 0 stays blank, so row r is found at r + 1; -1 means no trade yet.
    std::vector<store::BigTradeIdxRec> entries(rows.size() + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) entries[r + 1] = {rows[r].Code, rows[r].MarketCode, -1, 0};
    std::vector<store::BigTradeRec> records;
    records.reserve(order.size());
    for (const At& a : order) {
      store::BigTradeIdxRec& e = entries[a.row + 1];
      store::BigTradeRec t = trades[a.row].at(date)[a.nth];
      // Previous has to take Last before Last is overwritten. A row whose trades land at 0 and 2
      // stores Previous -1 and 0, and its entry ends with Last 2 and Count 2.
      t.Previous = e.Last;
      e.Last = static_cast<std::int32_t>(records.size());
      ++e.Count;
      records.push_back(t);
    }
    auto path = root.ResolveForWrite(store::BigTradeFilePath(date));
    if (!path) return path.status();
    if (Status s = RewriteFile(*path, store::BigTradeFileImage(entries, records)); !s) return s;
  }
  return Status::Ok();
}

}  // namespace velmo::demo
