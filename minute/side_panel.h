#pragma once
// The side panel picJ under the quote panel, in the K-line and the minute
// view.  By SidePanelMode ("\" steps it 0, 1, 2, 3, 4, 0, ...) it shows
//   0  the latest trades of the security shown (Trades), newest last;
//   1-3  a small minute chart of the exchange's index 1 / 2 / 3 (Shanghai)
//        or 399001 / 399002 / 399003 (Shenzhen);
//   4  a small minute chart of the security shown.
// An index as the security shown always shows its trades.  Every drawing
// clears the panel and paints it again.
//
// Small chart geometry, in the panel's Arial 7 (pixels):
//   L = 7 x width of "0"; T = 1.1 x height of "上" + 2; H = the chart's
//   bottom (the top of the date strip Picscale less the top of picJ);
//   price area T..B, B = T + 0.6 (H - T), volume area B..H;
//   y(p) = B - (p - SideScaleBottom) / Span x 0.6 (H - T);
//   x(m) = L + m (W - L) / 240.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "minute/minute_view.h"
#include "platform/canvas.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/settings_file.h"

namespace velmo::minute {

inline constexpr int kSideMinutes = store::kMinutesPerSlot + 1;  // entries 0..245
using SideMinuteSeries = std::array<store::MinuteRec, kSideMinutes>;

// The index rows that modes 1..3 show, found once: a remembered row is
// checked (still that code with MarketCode 16 within 1..QuoteCount) and the
// table is scanned again only when the check fails, or, for a code not found,
// when QuoteCount has changed.
struct SideIndexRows {
  std::array<std::int32_t, 6> Codes{1, 2, 3, 399001, 399002, 399003};
  std::array<int, 6> Rows{};        // 0: not found
  std::array<int, 6> ScannedAt{-1, -1, -1, -1, -1, -1};  // QuoteCount of the last scan
  int Scans = 0;                    // table scans so far
};

// The first row 1..QuoteCount with `code` and MarketCode 16, 0 when none.
int FindSideIndexRow(const store::Market& m, SideIndexRows& rows, std::int32_t code);

struct SidePanelState {
  std::int16_t SideIdx = -1;   // the row whose chart is shown; -1 after a failed lookup
  float SideScaleTop = 0.0f;   // thousandths
  float SideScaleBottom = 0.0f;
  float SideVolumeMax = 1.0f;  // shares, at least 1 once drawn
  SideIndexRows IndexRows;
};

struct SidePanelView {
  // The security shown: its market, row Index (mode 4), live Row (the
  // trades' previous close) and the clock's minute slot (Minute), which the
  // small charts run to.
  const MinuteSecurity& Security;
  // Its latest trades, oldest first.
  std::span<const store::TradeRec> Trades;
  // The quote table and minute store the small charts read (the index rows
  // of modes 1..3 and the rows' recorded minutes); nothing of the market's
  // current security.
  const store::Market& Tables;
  const store::ColorTable& Colors;
  std::string_view TableFontName;
  double TableFontSize = 12;
  std::int16_t SidePanelMode = 0;
  std::int16_t& SideRows;  // text rows of the trades list
  SideMinuteSeries& SideMinuteLine;
  SidePanelState& State;
  Canvas* picJ = nullptr;
  // The top of Picscale less the top of picJ, window pixels.
  double ChartBottom = 0;
};

// "\": the next mode, 0 after 4 (a mode out of range also gives 0).
std::int16_t NextSidePanelMode(std::int16_t mode);

// The price scale: the first factor pair around the previous close whose
// top is at least the high and whose bottom at most the low; the third pair
// without a test.  Stock pairs 1.03/0.97, 1.06/0.94, 1.10/0.90; an index's
// 1.03/0.97, 1.05/0.95, 1.10/0.90.
struct SideScale {
  float Top = 0.0f;
  float Bottom = 0.0f;
  bool operator==(const SideScale&) const = default;
};
SideScale SideScaleLadder(std::int32_t prevClose, std::int32_t high, std::int32_t low, bool index);

// The series of row `r` for minutes 0..n (n clamped into 0..240), from the
// minute store of its slot, minute k showing the record the minute chart's
// minute k shows (store::ChartMinuteRecord, with MinuteIndex k): entry 0 the
// previous close with no volume; a recorded minute is taken when its cumulative volume is not above the day
// volume and its price lies within the day's low..high, else the entry before
// repeats one minute later; runs of unrecorded minutes closed by a recorded
// one climb in equal steps at the closing minute's price; minute n takes the
// live price, day volume and amount.  A slot outside the store reads as
// nothing recorded.  Entries above n are left as they were.
void LoadSideMinutes(const store::QuoteRec& r, const store::MinuteStore& store, int n, SideMinuteSeries& out);

// The largest one-minute volume of entries 0..n (entry 0's own volume
// counts), at least 1.
float SideVolumeMaxOf(const SideMinuteSeries& s, int n);

// The trades list: positions first..last of CurTrades (oldest at the top);
// first > last when there are none.  At most rows - 1 lines.
struct TradeTail {
  int First = 0;
  int Last = -1;
  bool operator==(const TradeTail&) const = default;
};
TradeTail SideTradeTail(int count, int rows);

// The rows of the trades list for a list height (pixels) and a text height:
// height / text + 1, halves to even, at least 1.
std::int16_t SideTradeRows(double height, double textHeight);

// Each says whether it drew a small minute chart (read the clock's minute):
// the chart takes that minute as its CurMinute then.
bool DrawSidePanel(SidePanelView& v);
bool ShowSideIndex(SidePanelView& v, std::int32_t code);
bool ShowSideStock(SidePanelView& v);
void DrawSideMinuteChart(SidePanelView& v);
void DrawSideMinuteFrame(SidePanelView& v);
void DrawSideTrades(SidePanelView& v);

// "\" in either view: the side panel stepped by `step`.  Whether it was that
// key (the chart's own key handling may step the panel too; this key is asked
// first, so the panel steps once).
bool SidePanelKey(int keyCode, const std::function<void()>& step);

}  // namespace velmo::minute
