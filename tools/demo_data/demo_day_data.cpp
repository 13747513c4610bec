/*
 * Writes a demo market's data files from its quote rows: day bars, panel records, 5-minute bars,
 * big trades, today's minutes and today's trades. WriteDemoDayData resolves the bar folders first,
 * then lets several threads run buildRow, each filling the RowData slot of its own row. When they
 * have joined, one thread merges the slots in row order into the market's minute store and the
 * report. The rows' ticks are kept to the end, where they are interleaved minute by minute into
 * one trade sequence. The first failure ends the run, and files written before it stay.
 */
#include "tools/demo_data/demo_day_data.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <span>
#include <thread>
#include <string>
#include <vector>

#include "receive/close_day.h"
#include "store/day_file.h"
#include "store/minute_store.h"
#include "store/quote_rows.h"
#include "store/trade_file.h"
#include "tools/demo_data/demo_history.h"
#include "tools/demo_data/demo_intraday.h"
#include "tools/demo_data/demo_pak.h"
#include "tools/demo_data/demo_rng.h"
#include "tools/demo_data/demo_signal_shape.h"

namespace velmo::demo {

namespace {

// The real folders of the bar files, resolved (and made) once before the
// rows are built: the demo folder was empty, so no entry of another letter
// case can stand beside one made here, and a file name is joined as the
// system spells it.
class BarPaths {
 public:
  Status Add(const DataRoot& root, store::BarFileKind kind, std::uint8_t marketCode) {
    // The code is a filler: only the part before the last backslash is kept, and a folder already
    // known is not resolved again.
    const auto sys = store::BarFilePath(kind, marketCode, "000000");
    if (!sys) return Status::Error("no bar folder for class " + std::to_string(marketCode));
    const std::string folder = sys->substr(0, sys->rfind('\\'));
    if (folders_.count(folder)) return Status::Ok();
    auto dir = root.ResolveFolder(folder);
    if (!dir) return dir.status();
    folders_.emplace(folder, *dir);
    return Status::Ok();
  }

  // After Add for the kind and class.
  fs::path Of(store::BarFileKind kind, std::uint8_t marketCode, const std::string& code6) const {
    // Both the dereference and at() rely on an earlier successful Add. Nothing is changed here, so
    // the workers can share one BarPaths without a lock.
    const std::string sys = *store::BarFilePath(kind, marketCode, code6);
    const std::size_t cut = sys.rfind('\\');
    return folders_.at(sys.substr(0, cut)) / sys.substr(cut + 1);
  }

 private:
  std::map<std::string, fs::path> folders_;
};

// What building one row gave.
struct RowData {
  // A worker has no caller to return an error to, so it is left here for the merge to find.
  Status status = Status::Ok();
  DemoDay today;
  int dayBars = 0, fiveBars = 0, gaps = 0;
  // The past days' big trades, by date.
  std::map<std::int32_t, std::vector<store::BigTradeRec>> bigTrades;
};

// The row's day file, panel file, 5-minute file and the data date's path.
RowData buildRow(const store::QuoteRec& q, const DemoMarket& market, std::span<const std::int32_t> days,
                 const BarPaths& paths, const fs::path& pakFolder, std::int32_t strengthPlace) {
  RowData out;
  const bool index = q.MarketCode == store::MarketCode::kIndex;
  const std::int32_t tick = DemoPriceTick(q);
  const std::string code6 = store::CodeText(q.Code);
  // Each kind of data draws from a stream of its own, so drawing more numbers for one does not
  // shift the numbers of another.
  const auto stream = [&](DemoStreamKind kind, std::uint64_t extra = 0) {
    return DemoStream(market.Seed, q.Code, q.MarketCode, kind, extra);
  };

  DemoRng historyRng = stream(DemoStreamKind::History);
  DemoHistory h = MakeDemoHistory(q, days, historyRng);
  if (market.SignalCode != 0 && q.Code == market.SignalCode && q.MarketCode == market.SignalMarket) {
    // With FiveMinuteDays 20, kept is 26, so a history of 500 days passes 474. The size test below
    // keeps the unsigned subtraction from wrapping on a short history. Shaping comes before the
    // write so that the day file holds the shaped bars.
    const std::size_t kept = static_cast<std::size_t>(std::max(market.FiveMinuteDays, 0)) + 6;
    if (h.Days.size() > kept) ShapeForSignals(h.Days, h.Days.size() - kept, static_cast<float>(tick) / 1000.0f);
  }
  if (Status s = store::WriteBarFile(paths.Of(store::BarFileKind::Day, q.MarketCode, code6), h.Days); !s) {
    out.status = s;
    return out;
  }
  out.dayBars = static_cast<int>(h.Days.size());
  out.gaps = h.Gaps;
  // The last figure is the data date's, so a panel needs at least one day before it. The past
  // records are made up from the figures, while the data date's comes from the quote itself.
  if (DemoHasPanel(q) && h.Figures.size() > 1) {
    DemoRng panelRng = stream(DemoStreamKind::Panel);
    const std::span<const DemoDayFigures> past(h.Figures.data(), h.Figures.size() - 1);
    DemoPanelHistory panel = DemoPakHistory(past, tick, panelRng);
    // The data date's, as its close of day wrote it.
    panel.Records.push_back(receive::ClosePakRecord(q, market.DataDate, strengthPlace));
    if (Status s = store::WritePakFile(pakFolder / (code6 + ".pak"), panel.Records); !s) {
      out.status = s;
      return out;
    }
    // BigTrades and Records pair by index; the data date's record was appended at the end, so it
    // does not shift them.
    for (std::size_t d = 0; d < panel.BigTrades.size(); ++d)
      if (!panel.BigTrades[d].empty()) out.bigTrades[panel.Records[d].Date] = std::move(panel.BigTrades[d]);
  }

  DemoRng todayRng = stream(DemoStreamKind::Today);
  out.today = MakeDemoDay(h.Figures.back(), tick, DemoTradeCount(q), index, todayRng);

  // A negative setting counts as 0, and a history shorter than the setting gives all its days.
  const std::size_t fiveDays =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(market.FiveMinuteDays, 0)), h.Figures.size());
  if (fiveDays == 0) return out;
  std::vector<store::BarRec> fives;
  fives.reserve(fiveDays * (store::kChartMinutes / 5));
  // Stops before the last figure: with 300 figures and 5 days, i runs from 295 to 298. The fifth
  // day's bars come from out.today, so that they are made from the same minutes and ticks that are
  // stored for the data date.
  for (std::size_t i = h.Figures.size() - fiveDays; i + 1 < h.Figures.size(); ++i) {
    const DemoDayFigures& f = h.Figures[i];
    // Keyed by date, so a day draws the same numbers however many days are asked for.
    DemoRng dayRng = stream(DemoStreamKind::FiveMinuteDay, static_cast<std::uint64_t>(f.Date));
    const std::vector<store::BarRec> bars =
        DemoFiveMinuteBars(MakeDemoDay(f, tick, DemoTradeCount(f, index), index, dayRng), f.Date, index);
    fives.insert(fives.end(), bars.begin(), bars.end());
  }
  const std::vector<store::BarRec> bars = DemoFiveMinuteBars(out.today, market.DataDate, index);
  fives.insert(fives.end(), bars.begin(), bars.end());
  if (Status s = store::WriteBarFile(paths.Of(store::BarFileKind::FiveMinute, q.MarketCode, code6), fives); !s) {
    out.status = s;
    return out;
  }
  out.fiveBars = static_cast<int>(fives.size());
  return out;
}

// The book after a trade at `price`: a buy took the ask, a sell hit the bid.
std::array<std::int32_t, store::kTradeBookSize> bookAfter(std::int32_t price, std::uint8_t side, std::int32_t tick,
                                                          DemoRng& rng) {
  std::array<std::int32_t, store::kTradeBookSize> b{};
  // With a tick of 10, a buy at 10000 gives ask 10000 and bid 9990; a sell at 10000 gives ask
  // 10010 and bid 10000.
  const std::int32_t ask1 = side == store::kSideBuy ? price : price + tick;
  const std::int32_t bid1 = ask1 - tick;
  for (std::size_t i = 0; i < static_cast<std::size_t>(store::kBookLevels); ++i) {
    const auto l = static_cast<std::int32_t>(i);
    // The array is four blocks at fixed offsets of 5, so kBookLevels must not exceed 5. Bid levels
    // that would fall below zero become 0.
    b[i] = std::max(bid1 - l * tick, 0);                           // bid prices
    b[5 + i] = static_cast<std::int32_t>(rng.between(1, 800));     // bid volumes
    b[10 + i] = ask1 + l * tick;                                   // ask prices
    b[15 + i] = static_cast<std::int32_t>(rng.between(1, 800));    // ask volumes
  }
  return b;
}

}  // namespace

Status WriteDemoDayData(store::Market& m, const DataRoot& root, const DemoMarket& market, DemoWriteReport& report) {
  const int rows = m.QuoteCount;
  const std::vector<std::int32_t> days = DemoTradingDays(market.DataDate, market.DayYears);
  BarPaths paths;
  auto pakFolder = root.ResolveFolder("\\pak");
  if (!pakFolder) return pakFolder.status();
  // Done for all rows before any thread starts: the workers then only read the map. The 5-minute
  // folders are needed under the same condition as buildRow writes such files.
  for (int row = 1; row <= rows; ++row) {
    const std::uint8_t mc = m.QuoteTable[row].MarketCode;
    if (Status s = paths.Add(root, store::BarFileKind::Day, mc); !s) return s;
    if (market.FiveMinuteDays > 0)
      if (Status s = paths.Add(root, store::BarFileKind::FiveMinute, mc); !s) return s;
  }

  // Rows are independent (each draws from streams of its own), so they are
  // built and written by a few workers; the result does not depend on how
  // many.  Most of the time goes into the file writes.
  std::vector<RowData> data(static_cast<std::size_t>(rows) + 1);
  const std::vector<std::int32_t> places = receive::StrengthPlaces(m);
  std::atomic<int> nextRow{1};
  const auto work = [&] {
    // fetch_add hands out each row number once, and a worker writes only that row's slot, so the
    // slots need no lock.
    for (int row; (row = nextRow.fetch_add(1)) <= rows;)
      data[static_cast<std::size_t>(row)] =
          buildRow(m.QuoteTable[row], market, days, paths, *pakFolder, places[static_cast<std::size_t>(row)]);
  };
  {
    // hardware_concurrency may return 0, which becomes 1. The calling thread is one of the
    // workers: 4 means three more threads.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // The jthreads join when this block ends; data must not be read before that.
    std::vector<std::jthread> pool;
    for (unsigned i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
  }

  store::SizeMinuteStore(m.Minutes, static_cast<std::int64_t>(rows) * store::kMinutesPerSlot);
  std::vector<std::vector<DemoTick>> ticks(static_cast<std::size_t>(rows) + 1);
  for (int row = 1; row <= rows; ++row) {
    RowData& d = data[static_cast<std::size_t>(row)];
    // Checked in row order, so the lowest failing row is the one reported, whichever worker failed
    // first.
    if (!d.status) return d.status;
    ++report.DayFiles;
    report.DayBars += d.dayBars;
    report.RightsGaps += d.gaps;
    if (d.fiveBars > 0) {
      ++report.FiveMinuteFiles;
      report.FiveMinuteBars += d.fiveBars;
    }
    // The end is included, so a row stores kChartMinutes + 1 entries, placed by its Slot and not
    // by its row number.
    for (int k = 0; k <= store::kChartMinutes; ++k)
      store::StoreMinuteEntry(m.Minutes, m.QuoteTable[row].Slot, k, d.today.Minutes[static_cast<std::size_t>(k)]);
    // Moved out because data is cleared before the trades are written.
    ticks[static_cast<std::size_t>(row)] = std::move(d.today.Ticks);
  }
  {
    // These two lists count from 0 and must stay parallel: row 1 is entry 0 in both.
    std::vector<store::QuoteRec> quotes;
    std::vector<std::map<std::int32_t, std::vector<store::BigTradeRec>>> bigTrades;
    for (int row = 1; row <= rows; ++row) {
      quotes.push_back(m.QuoteTable[row]);
      bigTrades.push_back(std::move(data[static_cast<std::size_t>(row)].bigTrades));
    }
    if (Status s = WriteDemoBigTradeFiles(root, quotes, bigTrades); !s) return s;
  }
  data.clear();
  if (Status s = store::SaveTodayMinutes(m.Minutes, root); !s) return s;
  report.MinuteSlots = m.Minutes.MinuteSlots;

  // The day's trades, numbered in time order across the market.
  store::CreateTradeIndexes(m, root, false);
  std::vector<DemoRng> books;
  books.reserve(static_cast<std::size_t>(rows) + 1);
  // A filler for entry 0, so that books is indexed by row number.
  books.emplace_back(0);
  for (int row = 1; row <= rows; ++row)
    books.push_back(
        DemoStream(market.Seed, m.QuoteTable[row].Code, m.QuoteTable[row].MarketCode, DemoStreamKind::Books));
  // Each row's place in its ticks, carried from minute to minute. The ticks must be in rising
  // minute order: one out of order would hold up the rest of its row.
  std::vector<std::size_t> next(static_cast<std::size_t>(rows) + 1, 0);
  // If row 1 has ticks at minutes 0, 0 and 1 and row 2 has one at minute 0, the rows are appended
  // as 1, 1, 2, 1.
  for (int minute = 0; minute <= store::kChartMinutes; ++minute) {
    for (int row = 1; row <= rows; ++row) {
      const auto r = static_cast<std::size_t>(row);
      const std::vector<DemoTick>& list = ticks[r];
      for (; next[r] < list.size() && list[next[r]].Minute == minute; ++next[r]) {
        const DemoTick& t = list[next[r]];
        const store::QuoteRec& q = m.QuoteTable[row];
        store::TradeRec rec;
        rec.Time = DemoTradeTime(minute);
        rec.Price = t.Price;
        rec.Volume = t.Lots;
        rec.Side = t.Side;
        // Index rows get no book. A row's last trade takes the quote's own book, so the day ends
        // on the book that the quote row shows.
        if (q.MarketCode != store::MarketCode::kIndex)
          rec.Book = next[r] + 1 == list.size() ? store::BookFromQuote(q)
                                                : bookAfter(t.Price, t.Side, DemoPriceTick(q), books[r]);
        // Two separate failures: a false return means no index entry for the row, while flush
        // carries an error even when the call returned true.
        Status flush = Status::Ok();
        if (!store::AppendTrade(m, row, rec, root, {}, &flush))
          return Status::Error("no trade index entry for row " + std::to_string(row));
        if (!flush) return flush;
      }
    }
  }
  if (Status s = store::SaveTrades(m, root); !s) return s;
  report.Trades = m.Trades.TradeSeq;
  return Status::Ok();
}

}  // namespace velmo::demo
