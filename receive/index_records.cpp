#include "receive/index_records.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/file_error_text.h"
#include "receive/broadcast_codes.h"
#include "receive/day_state.h"
#include "receive/load_notices.h"
#include "receive/quote_intake.h"
#include "store/data_date.h"
#include "store/minute_store.h"
#include "store/settings_rec.h"
#include "store/quote_rows.h"
#include "store/trade_file.h"

namespace velmo::receive {

namespace MC = store::MarketCode;
using store::QuoteRec;

namespace {

constexpr int kBreadthCountMax = 32767;
constexpr std::uint8_t kDataDateNoticeColor = 14;  // yellow, as the start-up's notices

bool isWeekday(std::int32_t yyyymmdd) {
  const int w = WeekdayOf(yyyymmdd);  // 1 Sunday .. 7 Saturday, 0 invalid
  return w >= 2 && w <= 6;
}

// Status strip line of 000001 or 399001: mark, last, change, amount.
void printIndexLine(ReceiveEnv& env, int pane, const IndexRec& rec) {
  if (!env.hooks.PrintStatus) return;
  // An index that has not traded today (its last a repeat of the previous
  // close, no volume) shows its figure alone: no arrow, no change.
  if (rec.Volume <= 0) {
    const std::string figure = FormatPicture(rec.Last / 1000.0, "0000.00");
    const StatusSegment segs[2] = {{15, pane == StatusPane::kShanghai ? "沪" : "深"}, {15, figure}};
    env.hooks.PrintStatus(pane, segs);
    return;
  }
  const bool falling = rec.Last < rec.PrevClose;
  const double last = rec.Last / 1000.0;
  const double change = (static_cast<double>(rec.Last) - rec.PrevClose) / 1000.0;
  // The price segment is put together in place: the strip prints one on
  // every index record, and a string of its length would be allocated.
  const std::string figure = FormatPicture(last, "0000.00");
  const std::string moved = FormatPicture(change, falling ? "#0.00 " : "+#0.00 ");
  const std::string_view arrow = falling ? "↓" : "↑";
  char priceText[64];
  std::string longPrice;  // a figure too long for the place (a damaged record)
  std::string_view price;
  if (figure.size() + arrow.size() + moved.size() <= sizeof priceText) {
    std::size_t n = 0;
    for (std::string_view part : {std::string_view(figure), arrow, std::string_view(moved)}) {
      std::memcpy(priceText + n, part.data(), part.size());
      n += part.size();
    }
    price = std::string_view(priceText, n);
  } else {
    longPrice = figure + std::string(arrow) + moved;
    price = longPrice;
  }
  std::string amount;
  if (rec.Amount > 0) amount = FormatPicture(static_cast<double>(rec.Amount) / 1000000.0, "###0.00");
  const StatusSegment segs[3] = {{15, pane == StatusPane::kShanghai ? "沪" : "深"},
                                 {static_cast<std::uint8_t>(falling ? 10 : 12), price},
                                 {14, amount}};
  env.hooks.PrintStatus(pane, {segs, amount.empty() ? 2u : 3u});
}

}  // namespace

void PrintStripClock(ReceiveEnv& env) {
  if (!env.hooks.PrintStatus) return;
  const double secs = std::max(0.0, env.clock.Seconds());
  const int s = static_cast<int>(std::floor(secs));
  env.state.ClockShownSecond = s;
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", (s / 3600) % 100, (s / 60) % 60, s % 60);
  if (env.state.ScreenClass <= 1) {
    const std::int32_t d = env.clock.Today();
    char line[48];
    std::snprintf(line, sizeof line, "创 %04d-%02d-%02d %s", d / 10000, (d / 100) % 100, d % 100, time);
    const StatusSegment seg{15, line};
    env.hooks.PrintStatus(StatusPane::kDate, {&seg, 1});
  } else {
    const StatusSegment seg{15, time};
    env.hooks.PrintStatus(StatusPane::kTime, {&seg, 1});
  }
}

namespace {

void printName(ReceiveEnv& env, const std::array<char, 8>& nameGbk) {
  if (!env.hooks.PrintStatus) return;
  const StatusSegment seg{15, ArrivingNameText(env.state, nameGbk)};
  env.hooks.PrintStatus(StatusPane::kProgress, {&seg, 1});
}

IndexAmount* amountSlot(ReceiveState& s, const store::Market& m, int row) {
  if (row < 0 || row > m.QuoteTable.HighestRow()) return nullptr;
  if (s.IndexAmounts.size() <= static_cast<std::size_t>(row))
    s.IndexAmounts.resize(static_cast<std::size_t>(std::max(row, m.QuoteTable.HighestRow())) + 1);
  return &s.IndexAmounts[static_cast<std::size_t>(row)];
}

// An index code seen often enough without a row gets one, appended after the
// rows in use like a new security: the row at IndexCount + 1 normally holds a
// security, which must keep its row.  Only when the new row does follow the
// index rows directly does IndexCount grow.
void addIndexRow(ReceiveEnv& env, std::int32_t code, const std::array<char, 8>& nameGbk) {
  store::Market& m = env.market;
  if (!store::CanAppendQuoteRow(m)) return;
  const int row = m.QuoteCount + 1;
  QuoteRec fresh;
  fresh.Code = code;
  fresh.MarketCode = MC::kIndex;
  fresh.Slot = static_cast<std::int16_t>(row);
  fresh.Name = nameGbk;
  if (store::AppendQuoteRow(m, fresh) != row) return;
  if (row == m.IndexCount + 1) m.IndexCount = row;
  if (store::TradeIdxRec* t = store::TradeIndexEntry(m.Trades, row)) *t = {code, -1, 0};
  auto& big = m.BigTrades.BigTradeIndex;
  if (static_cast<std::size_t>(row) < big.size())
    big[static_cast<std::size_t>(row)] = {code, MC::kIndex, -1, 0};
}

void notePendingIndex(ReceiveEnv& env, std::int32_t code, const std::array<char, 8>& nameGbk) {
  store::Market& m = env.market;
  const int count = std::clamp(m.PendingIndexCount, 0, store::kPendingIndexMax);
  for (int i = 1; i <= count; ++i) {
    store::PendingIndex& p = m.PendingIndexList[static_cast<std::size_t>(i)];
    if (p.PendingIndexCode != code) continue;
    ++p.PendingIndexSightings;
    if (p.PendingIndexSightings >= 6) addIndexRow(env, code, nameGbk);
    return;
  }
  if (count < store::kPendingIndexMax) {
    m.PendingIndexCount = count + 1;
    m.PendingIndexList[static_cast<std::size_t>(count + 1)] = {code, 1};
  }
}

}  // namespace

double StoredIndexAmount(const ReceiveState& s, const QuoteRec& row, int rowNumber) {
  if (rowNumber >= 0 && static_cast<std::size_t>(rowNumber) < s.IndexAmounts.size()) {
    const IndexAmount& a = s.IndexAmounts[static_cast<std::size_t>(rowNumber)];
    if (a.Known && a.Code == row.Code && static_cast<float>(a.Amount) == row.Amount)
      return static_cast<double>(a.Amount);
  }
  return static_cast<double>(row.Amount);
}

void CountBreadth(const store::Market& m, ReceiveState& s, std::uint8_t base) {
  std::int64_t bidSum = 0, askSum = 0;
  int rising = 0, falling = 0, unchanged = 0;
  std::uint8_t cls = 0;
  bool (*summed)(std::int32_t) = nullptr;
  switch (base) {
    case 16:
      cls = MC::kShA;
      summed = [](std::int32_t code) { return code > 600000 && code < 700000; };
      break;
    case 18:
      cls = MC::kShB;
      summed = [](std::int32_t) { return true; };
      break;
    case 32:
      cls = MC::kSzA;
      summed = [](std::int32_t code) { return code < 10000; };
      break;
    case 34:
      cls = MC::kSzB;
      summed = [](std::int32_t) { return true; };
      break;
    default:
      break;
  }
  if (summed != nullptr) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
    for (int row = 1; row <= last; ++row) {
      const QuoteRec& q = m.QuoteTable[row];
      if (q.MarketCode != cls) continue;
      if (summed(q.Code)) {
        std::int64_t bid = 0, ask = 0;
        for (std::size_t i = 0; i < store::kBookLevels; ++i) {
          bid += q.BidVol[i];
          ask += q.AskVol[i];
        }
        if (bid >= 0 && bidSum + bid <= kMax) bidSum += bid;
        if (ask >= 0 && askSum + ask <= kMax) askSum += ask;
      }
      // Not traded yet today: neither up, down nor unchanged (a day no
      // security traded shows no breadth, not every security unchanged).
      if (q.Last == 0) continue;
      if (q.Last == q.PrevClose)
        unchanged = std::min(unchanged + 1, kBreadthCountMax);
      else if (q.Last > q.PrevClose)
        rising = std::min(rising + 1, kBreadthCountMax);
      else
        falling = std::min(falling + 1, kBreadthCountMax);
    }
  }
  s.BreadthBidSum = static_cast<std::int32_t>(bidSum);
  s.BreadthAskSum = static_cast<std::int32_t>(askSum);
  s.BreadthRising = rising;
  s.BreadthFalling = falling;
  s.BreadthUnchanged = unchanged;
}

namespace {

// What the move of the data date could not do, or mended, on the events pane.
void tellDataDateMove(ReceiveEnv& env, const store::DataDateMove& moved) {
  if (!env.hooks.PrintStatus) return;
  std::string line = BigTradeRepairNotice(moved.bigTrades, env.root);
  if (!moved.head.ok()) {
    if (!line.empty()) line += "  ";
    line += std::string(store::kSettingsFilePath) + " 未能写入新的数据日期：" +
            UserFileErrorText(moved.head.message(), env.root.root());
  }
  if (line.empty()) return;
  const StatusSegment seg{kDataDateNoticeColor, line};
  env.hooks.PrintStatus(StatusPane::kEvents, {&seg, 1});
}

}  // namespace

bool ProcessIndexRecord(ReceiveEnv& env, int row, const IndexRec& rec) {
  store::Market& m = env.market;
  ReceiveState& s = env.state;
  QuoteRec* qp = m.QuoteTable.Row(row);
  if (qp == nullptr || row < 1) return false;
  QuoteRec& q = *qp;

  // Held off the rows (a new trading day, a closed day, a clock behind the
  // data date), the row keeps the data date's figures and no index trade
  // lands in its file; only where a new trading day waits for its automatic
  // open does the market clock move, so the open still comes when it is due.
  // The strip's clock runs in every case: one that stands reads as a hung
  // program.
  if (FeedHeldOff(m, m.Today)) {
    PrintStripClock(env);
    if (!NewDayHeldOff(m, m.Today)) return false;
    const bool composite = q.Code == 1 || q.Code == 399001;
    if (!composite || rec.Last <= 0 || static_cast<double>(rec.Amount) == StoredIndexAmount(s, q, row)) return false;
    m.MarketSeconds = static_cast<float>(env.clock.Seconds());
    return true;
  }

  if (rec.Open > 0) q.Open = rec.Open;
  if (rec.High > 0) q.High = rec.High;
  if (rec.Low > 0) q.Low = rec.Low;

  std::uint8_t dir = q.LastDir;
  if (rec.Last > q.Last) {
    dir = 1;
    q.LastDir = 1;
  } else if (rec.Last < q.Last) {
    dir = 2;
    q.LastDir = 2;
  }
  if (rec.Last > 0) q.Last = rec.Last;
  q.MarketCode = MC::kIndex;

  PrintStripClock(env);

  // Both tests compare with the amount as it stood before this record.
  const double stored = StoredIndexAmount(s, q, row);
  const double received = static_cast<double>(rec.Amount);
  bool clockMoved = false;
  if (received != stored && (q.Code == 1 || q.Code == 399001) && rec.Last > 0 && isWeekday(m.Today)) {
    m.MarketSeconds = static_cast<float>(env.clock.Seconds());
    clockMoved = true;
    // A new day's date is lasting at once, and the big trades follow it; but
    // the date of a day whose figures the rows hold (opened, or closed and
    // not yet followed by an open) moves only with its close or the open.
    if (DataDateFollowsIndex(m)) {
      const store::DataDateMove moved = store::MoveDataDate(m, m.Today, env.root, env.tradeHooks.Snapshot);
      if (moved.moved) tellDataDateMove(env, moved);
    }
  }
  // A repeated record whose exact amount stands above the row's float (a
  // restart knows only the float) moves nothing: no trade of no volume.
  const bool movesSomething = rec.Volume != q.Volume || static_cast<float>(rec.Amount) != q.Amount;
  if (stored < received && movesSomething) {
    store::TradeRec t;
    t.Time = static_cast<std::int16_t>(m.MarketTime);
    t.Price = rec.Last;
    t.Volume = static_cast<std::int32_t>(static_cast<std::int64_t>(rec.Volume) - q.Volume);
    t.Side = dir;
    store::AppendTrade(m, row, t, env.root, env.tradeHooks);
  }

  if (rec.Amount > 0) {
    q.Amount = static_cast<float>(rec.Amount);
    if (IndexAmount* a = amountSlot(s, m, row)) *a = {q.Code, rec.Amount, true};
  }
  if (rec.Volume > 0) q.Volume = rec.Volume;
  if (rec.PrevClose > 0) q.PrevClose = rec.PrevClose;

  StoreIndexBreadth(m, s, q);
  return clockMoved;
}

void StoreIndexBreadth(const store::Market& m, ReceiveState& s, store::QuoteRec& q) {
  if (q.Code >= 1 && q.Code <= 11)
    CountBreadth(m, s, q.Code == 3 ? 18 : 16);
  else if (q.Code >= 399001)
    CountBreadth(m, s, (q.Code == 399003 || q.Code == 399108) ? 34 : 32);

  q.InnerVol = s.BreadthBidSum;
  q.OuterVol = s.BreadthAskSum;
  q.Strength = s.BreadthRising;
  q.AskVol[1] = s.BreadthFalling;
  q.AskVol[2] = s.BreadthUnchanged;
}

void HandleIndexRecord(ReceiveEnv& env, std::string_view codeText, IndexRec& rec,
                       const std::array<char, 8>& arrivingName) {
  // Bytes no GBK reader takes never reach the table or a file.
  std::array<char, 8> nameGbk = arrivingName;
  (void)MendGbkText(nameGbk);
  store::Market& m = env.market;
  const FrontViews& v = env.views;
  store::GetToday(m, env.clock);
  const std::int32_t code = CodeNumber(codeText);
  if (code <= 0) return;  // not a code at all: nothing to find or add

  int row = FindQuoteRow(m, code, MC::kIndex);
  // Held off, the strip keeps what the rows hold, as the charts do.
  const bool held = FeedHeldOff(m, m.Today);
  if (row > 0) {
    rec.Name = m.QuoteTable[row].Name;
    if (!held && rec.Last > 1 && code == 1) printIndexLine(env, StatusPane::kShanghai, rec);
    if (!held && rec.Last > 1 && code == 399001) printIndexLine(env, StatusPane::kShenzhen, rec);
    // The automatic open looks at the market time this record set from the
    // PC clock: one restored from the settings, or derived from them by the
    // last tick, never opens a day.
    const bool clockMoved = ProcessIndexRecord(env, row, rec);
    if (clockMoved && AutoOpenDue(m, HhmmFromSeconds(static_cast<double>(m.MarketSeconds))) &&
        env.hooks.AutoOpenDay) {
      const auto start = std::chrono::steady_clock::now();
      env.hooks.AutoOpenDay(m);
      if (v.QuoteTable) v.QuoteTable->hqdisp();
      env.state.TickTimes.OpenDayMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      row = FindQuoteRow(m, code, MC::kIndex);  // the open of day sorts the table
    }

    if (v.ActiveView() == store::ActiveViewOf::kQuoteTable && v.QuoteTable && row > 0) {
      for (int j = 0; j <= 3; ++j) {
        if (v.QuoteTable->IndexStripRow(j) != row) continue;
        v.QuoteTable->ZsOneDsp(j);
        break;
      }
    }
  } else {
    rec.Name = nameGbk;
    notePendingIndex(env, code, nameGbk);
  }

  if (!held && v.ActiveView() == store::ActiveViewOf::kChart && v.Chart && CodeNumber(m.CurCode) == code &&
      (m.CurMarket == MC::kIndex || m.CurMarket == MC::kSzCompositeView) &&
      !(rec.Volume == m.CurQuote.Volume && rec.Last == m.CurQuote.Last)) {
    if (v.MinuteChartFlag() != 0)
      v.Chart->UpdateMinuteChart();
    else
      v.Chart->RefreshKline();
  }

  printName(env, rec.Name);
}

}  // namespace velmo::receive
