#pragma once
// The quote panel box picD beside the price pane, in the K-line and the minute
// view: the five-level panel of a stock, or the breadth panel of an index.
//
// Every drawing clears the box and paints everything again from a copy of the
// live row of the security it is given.  A drawing writes no shared value: the elapsed
// minutes and the volume-ratio base are worked out in local copies, so what
// other windows show never depends on what the user looked at here.
//
// The texts of a panel are worked out first, as a list of cells (caption,
// value text, value colour, row, column); the painter only places them.  A
// value whose condition fails (no previous close, no volume, a price not
// received yet, ...) or which is not a real number has an empty text: the
// caption stands alone.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "minute/minute_view.h"
#include "platform/canvas.h"
#include "store/bar_rec.h"
#include "store/market.h"
#include "store/settings_file.h"

namespace velmo::minute {

// One caption with its value.  Stock panel: rows 1..18, column 0 left, 1
// right; index panel: rows 1..14, column 0.
struct PanelCell {
  std::string_view Caption;
  std::string Value;      // empty: the caption alone
  VbColor ValueColor = 0;
  int Row = 0;
  int Column = 0;
  bool operator==(const PanelCell&) const = default;
};

// At most 36 cells, no allocation beyond the short value texts.
struct PanelCells {
  std::array<PanelCell, 36> Cells{};
  int Count = 0;
  void Add(PanelCell c) {
    if (Count < static_cast<int>(Cells.size())) Cells[static_cast<std::size_t>(Count++)] = std::move(c);
  }
  std::span<const PanelCell> View() const { return std::span(Cells).first(static_cast<std::size_t>(Count)); }
};

// UpColor above the reference, FlatColor equal to it, DownColor below (prices
// in thousandths of a yuan; the panels pass the previous close).
VbColor UpDownColor(std::int32_t value, std::int32_t reference, const store::ColorTable& colors);
// Sets the text colour of the box by that rule; draws nothing.
void SetUpDownColor(Canvas& picD, std::int32_t value, std::int32_t reference, const store::ColorTable& colors);

// The elapsed trading minutes as the volume ratio counts them: 1..240.
int RatioMinutes(int elapsedMinutes);

// The volume-ratio base A (shares): the record's 5-day average volume; in the
// day K-line view the mean volume of the bars s..BarCount - 1 (s = BarCount -
// 5 when BarCount is above 5, else 1) rounded halves to even, when there is
// such a bar.  `bars` is 1-based (bars[0] unused); a count beyond the bars
// held is cut to them.
std::int32_t VolumeRatioBase(const store::QuoteRec& q, bool dayKlineView, std::span<const store::BarRec> bars,
                             std::int32_t barCount);

// The ratio text: (day volume / A) x (240 / minutes) as "###0.00", minutes
// clamped into 1..240; empty when A is not above 0 or the ratio is no number.
std::string VolumeRatioText(std::int32_t dayVolume, std::int32_t base, int elapsedMinutes);

// The 18 rows of the stock panel for record `q` (its volume-ratio base `base`,
// the elapsed minutes as the clock has them).
PanelCells StockQuoteCells(const store::QuoteRec& q, std::int32_t base, int elapsedMinutes,
                           const store::ColorTable& colors);

// The 14 rows of the index panel for index record `q` (the breadth in the
// reused fields: rising 116, falling 84, unchanged 88, bid total 108, ask
// total 112).
PanelCells IndexQuoteCells(const store::QuoteRec& q, const store::ColorTable& colors);

// What the panel draws and reads.
struct QuotePanelView {
  // The security shown: its market (index or stock panel), code and live Row.
  const MinuteSecurity& Security;
  const store::ColorTable& Colors;
  std::string_view TableFontName;
  double TableFontSize = 12;
  int ScreenClass = 2;        // 1 at most 800 pixels wide, 2 wider
  bool DayKlineView = false;  // CurPeriod 0 with MinuteChartFlag 0
  bool WideViewOn = false;    // the name goes to the price pane as well
  Canvas* picD = nullptr;
  Canvas* picK = nullptr;
  // The bars the view shows (1-based) and their count: the day view's
  // volume-ratio base.
  std::span<const store::BarRec> Bars = {};
  std::int32_t BarCount = 0;
  int ElapsedMinutes = 0;  // trading minutes elapsed today
};

// The panel of the security given: the index panel when its market is an
// index market, else the stock panel.  Nothing without the box or the row.
void DrawQuotePanel(const QuotePanelView& v);
void DrawIndexQuotePanel(const QuotePanelView& v);

}  // namespace velmo::minute
