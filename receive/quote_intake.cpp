/*
 * Takes one received quote record at a time: settles its class, finds its row, hands new figures
 * to the tick analysis or registers a new code, then redraws the front window. ApplyQuoteRecord
 * drives the rest, and its order matters: the class is fixed before the lookup, which compares it,
 * and the name is mended before it can be stored. The figures of a known security are not written
 * to its row here; they go to the AnalyseTick hook. Appending and status printing share the three
 * NewCode counters in env.state. A dropped record returns before the counters and windows are
 * touched.
 */
#include "receive/quote_intake.h"

#include "platform/gbk.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/picture.h"
#include "receive/broadcast_codes.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"

namespace velmo::receive {

namespace MC = store::MarketCode;
using store::QuoteRec;

namespace {

// Only the first four bytes are tested, so "AAAA" followed by spaces counts as missing too.
bool nameMissing(const QuoteRec& rec) {
  return rec.Name[0] == 'A' && rec.Name[1] == 'A' && rec.Name[2] == 'A' && rec.Name[3] == 'A';
}

// An empty CurCode matches no security, whatever number CodeNumber makes of it.
bool isCurrentSecurity(const store::Market& m, std::int32_t code, std::uint8_t cls) {
  return cls == m.CurMarket && CodeNumber(m.CurCode) == code && !m.CurCode.empty();
}

// The QuoteTable row at list position `pos` of the quote table's list holds
// this security.
bool listShows(const store::Market& m, const QuoteTableView& t, int pos, std::int32_t code,
               std::uint8_t cls) {
  // List positions count from 1, so 0 and anything beyond ShownCount() match nothing.
  if (pos < 1 || pos > t.ShownCount()) return false;
  const QuoteRec* r = m.QuoteTable.Row(t.ShownListRow(pos));
  return r != nullptr && r->Code == code && r->MarketCode == cls;
}

void refreshQuoteTable(const store::Market& m, QuoteTableView& t, const QuoteRec& rec, std::uint8_t cls) {
  const int rows = t.VisibleRows();
  for (int r = 1; r <= rows; ++r) {
    // Page row r shows list position ShownTop() + r: with a top of 1, page row 2 is position 3.
    if (!listShows(m, t, t.ShownTop() + r, rec.Code, cls)) continue;
    if (r == t.SelectedRow())
      t.hqonecls1(r);
    else
      t.hqonecls(r);
    t.hqdspone(r);
    t.HqPicRefresh();
    break;
  }
}

// The chart of the current security, and its row of the side list (which
// shows the quote table's list positions).
void refreshChart(const store::Market& m, const FrontViews& v, const QuoteRec& rec, std::uint8_t cls) {
  ChartView& c = *v.Chart;
  if (isCurrentSecurity(m, rec.Code, cls)) {
    // The same volume and last price mean that neither chart has a new point, so at most the quote
    // panel is drawn, and not even that under a chip distribution.
    if (rec.Volume == m.CurQuote.Volume && rec.Last == m.CurQuote.Last) {
      if (!c.ChipDistributionChecked()) c.DrawQuotePanel();
    } else if (v.MinuteChartFlag() != 0) {
      c.UpdateMinuteChart();
    } else {
      c.RefreshKline();
    }
  }
  if (c.SideListOn() && v.QuoteTable) {
    const QuoteTableView& t = *v.QuoteTable;
    const int rows = c.SideListRows();
    for (int r = 1; r <= rows; ++r) {
      if (!listShows(m, t, t.ShownTop() + r, rec.Code, cls)) continue;
      c.UpdateSideListRow(r);
      break;
    }
  }
}

void refreshMultiStock(const store::Market& m, const FrontViews& v, const QuoteRec& rec, std::uint8_t cls) {
  // The clamp keeps k inside the pane arrays whatever PaneCount holds; a negative count gives no
  // panes.
  const int panes = std::clamp(m.Panes.PaneCount, 0, store::kPaneSlots);
  for (int k = 0; k < panes; ++k) {
    const auto ks = static_cast<std::size_t>(k);
    if (m.Panes.PaneCode[ks] != rec.Code || m.Panes.PaneMarket[ks] != cls) continue;
    if (v.MinuteChartFlag() == -1)
      v.MultiStock->newdgDynaP(k);
    else
      v.MultiStock->dgDspNewHq(k);
    break;
  }
}

// Redraws what the window in front shows of this security.  The code and the
// class are both compared, so a Shenzhen security never redraws the index
// that shares its number.  A window that does not exist is not redrawn.
void refreshFront(ReceiveEnv& env, const QuoteRec& rec, std::uint8_t cls) {
  namespace AV = store::ActiveViewOf;
  const store::Market& m = env.market;
  const FrontViews& v = env.views;
  switch (v.ActiveView()) {
    case AV::kQuoteTable:
      if (v.QuoteTable) refreshQuoteTable(m, *v.QuoteTable, rec, cls);
      break;
    case AV::kChart:
      if (v.Chart) refreshChart(m, v, rec, cls);
      break;
    case AV::kTrades:
      if (v.Detail && isCurrentSecurity(m, rec.Code, cls)) v.Detail->DyDspmx();
      break;
    case AV::kBidAsk:
      if (v.Detail && isCurrentSecurity(m, rec.Code, cls)) v.Detail->DyDspbybo();
      break;
    case AV::kBook:
      if (v.Detail && isCurrentSecurity(m, rec.Code, cls)) {
        v.Detail->CalcBybo();
        v.Detail->byboSumLabel();
        v.Detail->ByboSumDsp();
      }
      break;
    case AV::kMultiStock:
      if (v.MultiStock) refreshMultiStock(m, v, rec, cls);
      break;
    default:
      break;
  }
}

// Appends a code first seen today.  Only the identity is registered: the row
// is cleared (it may have held another security before, e.g. after the quote
// table was cleared), and the figures arrive with the next quote.
bool appendNewCode(ReceiveEnv& env, const QuoteRec& rec, std::uint8_t cls) {
  store::Market& m = env.market;
  // Both checks and the room test come before the first write, so a refused record leaves the
  // market as it was.
  if (!NewCodeInRange(cls, rec.Code) || !NewCodePassesChecks(rec)) return false;
  if (!store::CanAppendQuoteRow(m)) return false;
  // The number is needed before the append because it goes into Slot; AppendQuoteRow must then
  // return the same one.
  const int row = m.QuoteCount + 1;
  QuoteRec fresh;
  fresh.Code = rec.Code;
  fresh.MarketCode = cls;
  fresh.Slot = static_cast<std::int16_t>(row);
  fresh.Name = rec.Name;
  if (store::AppendQuoteRow(m, fresh) != row) return false;

  if (store::TradeIdxRec* t = store::TradeIndexEntry(m.Trades, row)) *t = {rec.Code, -1, 0};
  auto& big = m.BigTrades.BigTradeIndex;
  // The index has its own size, so a row beyond its end gets no entry instead of a write past it.
  if (static_cast<std::size_t>(row) < big.size()) big[static_cast<std::size_t>(row)] = {rec.Code, cls, -1, 0};

  ReceiveState& s = env.state;
  ++s.NewCodeCounter;
  s.NewCodeQuotes = 0;
  s.NewCodeReprints = 0;
  // The 29th code since the count began redraws the whole table and prints the count. Restarting
  // at 1 rather than 0 keeps statusLineUpkeep running.
  if (s.NewCodeCounter > 28) {
    if (env.views.QuoteTable) env.views.QuoteTable->hqalldsp();
    PrintNewCodeStatus(env);
    s.NewCodeCounter = 1;
  }
  return true;
}

// Reprints the status line on every 501st record while NewCodeCounter is above 0. The 21st reprint
// still prints but sets the counter to 0, which ends the series until another code is appended. An
// appended record passes through here as well and counts as the first of its 501.
void statusLineUpkeep(ReceiveEnv& env) {
  ReceiveState& s = env.state;
  if (s.NewCodeCounter <= 0) return;
  ++s.NewCodeQuotes;
  if (s.NewCodeQuotes <= 500) return;
  s.NewCodeQuotes = 0;
  ++s.NewCodeReprints;
  if (s.NewCodeReprints > 20) {
    s.NewCodeCounter = 0;
    s.NewCodeReprints = 0;
  }
  PrintNewCodeStatus(env);
}

}  // namespace

int FindQuoteRow(const store::Market& m, std::int32_t code, std::uint8_t classByte) {
  return store::QuoteRowOf(m, code, classByte);
}

// The range rules rewrite only the Shenzhen "other" class: 200001 becomes a B share and 200000
// stays, since the bounds are exclusive.
std::uint8_t FixUpClass(std::int32_t code, std::uint8_t cls) {
  if (code == 1696 || code == 1896) cls = MC::kSzA;
  if (cls == MC::kSzOther && code > 200000 && code < 300000) cls = MC::kSzB;
  if (cls == MC::kSzOther && code > 180000 && code < 190000) cls = MC::kSzA;
  return cls;
}

// The ranges admit what FixUpClass produces: 1696 and 180001..189999 pass as Shenzhen A,
// 200001..299999 as Shenzhen B.
bool NewCodeInRange(std::uint8_t cls, std::int32_t code) {
  switch (cls) {
    case MC::kShA:
      return code >= 500000 && code <= 699999;
    case MC::kShB:
      return code >= 900000 && code <= 999999;
    case MC::kShOther:
      return code > 1 && code <= 299999;
    case MC::kSzA:
      return (code > 0 && code < 10000) || (code > 180000 && code < 190000) ||
             (code > 300000 && code < 390000);
    case MC::kSzB:
      return code > 200000 && code < 300000;
    case MC::kSzOther:
      return code > 100000 && code < 200000;
    default:
      return false;
  }
}

// Zero is accepted for last, open, high and low, so a security without a trade today passes as
// long as its previous close is set.
bool NewCodePassesChecks(const QuoteRec& r) {
  return r.PrevClose >= 1 && r.PrevClose <= 10000000 && r.Last >= 0 && r.Last <= 10000000 &&
         r.High >= r.Low && r.Low <= r.Open && r.High >= r.Last && r.Amount >= 0.0f && r.Volume >= 0;
}

bool QuoteChanged(const QuoteRec& row, const QuoteRec& rec, std::int32_t clockTime) {
  // A received value of 0 or less counts as no news, not as a change to zero.
  auto moved = [](std::int32_t received, std::int32_t stored) { return received > 0 && received != stored; };
  bool changed = rec.Volume > row.Volume || rec.Amount > row.Amount || moved(rec.Open, row.Open) ||
                 moved(rec.PrevClose, row.PrevClose) || moved(rec.Low, row.Low) ||
                 moved(rec.High, row.High) || moved(rec.Last, row.Last) ||
                 (clockTime >= 925 && clockTime <= 930);
  if (!changed) {
    for (std::size_t i = 0; i < store::kBookLevels && !changed; ++i)
      changed = moved(rec.BidVol[i], row.BidVol[i]) || moved(rec.BidPrice[i], row.BidPrice[i]) ||
                moved(rec.AskVol[i], row.AskVol[i]) || moved(rec.AskPrice[i], row.AskPrice[i]);
  }
  // A lower day volume in the afternoon is an old record arriving late.
  if (rec.Volume > 0 && rec.Volume < row.Volume && clockTime >= 1311 && clockTime <= 1499) changed = false;
  return changed;
}

void PrintNewCodeStatus(ReceiveEnv& env) {
  if (!env.hooks.PrintStatus) return;
  const std::string text = "已收到代码：" + FormatPicture(env.market.QuoteCount, "####");
  // The segment is a local passed by address, so the hook must copy whatever it keeps.
  const StatusSegment seg{15, text};
  env.hooks.PrintStatus(StatusPane::kEvents, {&seg, 1});
}

IntakeResult ApplyQuoteRecord(ReceiveEnv& env, QuoteRec& rec, std::uint8_t& classByte) {
  store::Market& m = env.market;
  classByte = FixUpClass(rec.Code, classByte);
  rec.MarketCode = classByte;
  // Bytes no GBK reader takes never reach the table or a file.
  (void)MendGbkText(rec.Name);

  IntakeResult result;
  const int row = FindQuoteRow(m, rec.Code, classByte);
  if (row > 0) {
    QuoteRec& stored = m.QuoteTable[row];
    // The stored name goes into rec, so both the analysis and the name copy below receive a real
    // one.
    if (nameMissing(rec)) rec.Name = stored.Name;
    if (QuoteChanged(stored, rec, m.ClockTime)) {
      result = IntakeResult::Changed;
      if (env.hooks.AnalyseTick) env.hooks.AnalyseTick(m, row, rec);
    } else {
      result = IntakeResult::Unchanged;
      stored.Name = rec.Name;
    }
  } else if (appendNewCode(env, rec, classByte)) {
    result = IntakeResult::Appended;
  } else {
    return IntakeResult::Dropped;
  }

  statusLineUpkeep(env);
  // Unchanged records refresh the window as well, and a changed one does so only after the
  // analysis has run.
  refreshFront(env, rec, classByte);
  return result;
}

}  // namespace velmo::receive
