#pragma once
// A minute view as its painters see it: the security it shows (its series,
// quote row and minute), the switches the chart window's menus and keys set,
// the live state the full redraw and the live update pass to each other, the
// panes to draw on, and the hooks to the neighbours that finish a redraw.
//
// The painters never reach into a window or the market's current security:
// they draw what they are handed on the Canvas of each pane (a missing pane is
// a skipped step) and call the hooks, which do nothing until the neighbour
// that owns them is connected.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "minute/minute_geometry.h"
#include "platform/canvas.h"
#include "platform/xor_figure.h"
#include "store/market.h"
#include "store/settings_file.h"

namespace velmo::minute {

// The chart window's switches that the minute painters read (16-bit, 0 at
// start-up, not saved).
struct MinuteSwitches {
  std::int16_t LimitRulerOn = 0;    // 涨跌停幅度: -1 on
  std::int16_t OpenRulerOn = 0;     // 开盘价标尺: -1 on
  std::int16_t IndexOverlayOn = 0;  // 指数走势叠加: 1 on
  int OverlayRowSH = 0;             // QuoteTable rows of 000001 and 399001 (0: none)
  int OverlayRowSZ = 0;
  std::int16_t VolAtPriceOn = 0;     // 走势图量价累积 (F4): 1 on
  std::int16_t KeepLinesOn = 0;      // 保留图形划线: 1 on
  std::int16_t MinuteIndWindow = 0;  // 1 while the view has the indicator pane DynaA
  std::int16_t SmallIndicatorKind = 0;  // 0 MACD .. 5 N-RATE, shown in DynaA
};

// The minute panes a cursor line crosses.
enum MinutePane { kPaneP = 0, kPaneN = 1, kPaneA = 2, kMinutePanes = 3 };

struct MinuteViewState {
  MinuteScaleRec MinuteScale;
  // The panes' geometry as the last full redraw measured it (a resize always
  // repaints in full); every later drawing until the next redraw uses it, so
  // an erase lands where the figure was drawn.
  MinuteGeometry Geometry;
  bool GeometrySet = false;
  // Index overlay: centre price / Bottom of the security's scale (or the
  // index's larger move); valid only while OverlayRatioSet.
  float OverlayRatio = 0.0f;
  bool OverlayRatioSet = false;
  float SmoothPrice = 0.0f;            // thousandths, while the lines are drawn
  std::int32_t LastSegmentFrom = 0;    // price at the start of the live segment
  std::int16_t LastMinuteDrawn = 0;    // minute slot drawn up to
  // The last MinuteLine entry filled (by the loader or the live update); the
  // redraw repeats it up to the clock's minute.  -1: not known, the line is
  // drawn as it stands.
  int LineFilledTo = -1;

  // The live segments on DynaP, drawn with the XOR pen: the last minute's
  // price and average segments exactly as drawn.  The live update erases these;
  // a full redraw clears them with the image.
  XorFigure LivePrice;
  XorFigure LiveAverage;

  // Volume at price: -1 no bars on the pane (rows to be sized), 1 the bars of
  // VolAtPriceRows are on it.  Rows 0..R, R = height - 1; row 0 unused.
  std::int16_t VolAtPriceReady = -1;
  std::vector<std::int32_t> VolAtPriceRows;
  std::int32_t VolAtPriceMax = 0;
  // The bars on the pane: the end x of row r's bar (NaN none), drawn from x =
  // VolAtPriceLeft on y = VolAtPriceBase - r.
  std::vector<double> VolAtPriceEnds;
  double VolAtPriceLeft = 0;
  double VolAtPriceBase = 0;

  // Minute under the cursor, -1 none.
  std::int16_t MinuteCursor = -1;
  // The cursor line on each pane as drawn: (CursorX, 1)-(CursorX, height).
  double CursorX = 0;
  bool CursorOn[kMinutePanes] = {false, false, false};
  double CursorHeight[kMinutePanes] = {0, 0, 0};
  // True while the recorded line is taken off for a repaint of the panes.
  bool CursorHidden = false;
};

struct MinutePanes {
  Canvas* DynaP = nullptr;     // price pane
  Canvas* DynaN = nullptr;     // volume pane
  Canvas* DynaA = nullptr;     // indicator pane (shown while MinuteIndWindow is 1)
  Canvas* Picscale = nullptr;  // time-axis strip
  Canvas* gPic = nullptr;      // the minute tip box
};

// What finishes a redraw and what the minute view asks of its window.  Every
// member does nothing by default.
struct MinuteHooks {
  // Chart window: today's kept drawings of the security on DynaP with the
  // pane's current pen (DrawAngleFan).
  std::function<void()> DrawAngleFan = [] {};
  // Indicator engine: the small indicator panel on DynaA for minutes
  // first..last (DrawSmallIndicator).
  std::function<void(int kind, int first, int last)> DrawSmallIndicator = [](int, int, int) {};
  // Quote panels: the stock or index quote panel and the side panel.
  std::function<void()> DrawQuotePanel = [] {};
  std::function<void()> DrawSidePanel = [] {};
  // Overlays: the day-information pop-up FrmInq, unloaded when open.
  std::function<void()> CloseDayInfo = [] {};
  // Trade details: the big-trade list window FrmEnd, unloaded when open.
  std::function<void()> CloseBigTradeList = [] {};
  // Chart window: hide the pointer data window labtm, the order-book panel
  // PakPic and the big-trade frame FrmeJsb.
  std::function<void()> HideChartBoxes = [] {};
  // Chart window caption (UTF-8).
  std::function<void(std::string_view)> SetCaption = [](std::string_view) {};
  // The tip box gPic: placed at the top left of the side panel picJ, sized
  // (pixels) and shown; and hidden.
  std::function<void(double width, double height)> OpenTipBox = [](double, double) {};
  std::function<void()> HideTipBox = [] {};
};

// The security a minute view shows: what the painters draw, handed to them.
// The chart fills it from its current security before each step
// (CurrentMinuteSecurity below); a second chart or a pane of the multi-stock
// view hands its own.
struct MinuteSecurity {
  std::uint8_t Market = 0;  // store::MarketCode
  std::string_view Code;    // six digits
  int Index = 0;            // its QuoteTable row (CurIdx); 0 none
  // Its live quote row (the frame's previous close, the live update, the
  // panels); nullptr when it has none.
  const store::QuoteRec* Row = nullptr;
  // The quote as the view last took it (the redraw's scale and caption); the
  // last copy stays while the row is gone.  nullptr reads as an empty quote.
  const store::QuoteRec* Quote = nullptr;
  // Its minute series, entries 0..245; the live update writes the minutes it
  // draws, the redraw repeats the last one filled up to Minute.
  std::span<store::MinuteRec> Line;
  int Minute = 0;  // the minute slot the series runs to
};

// The market index drawn over a stock's minute chart: its quote row and the
// store of its recorded minutes (none: no overlay).
struct MinuteIndexOverlay {
  const store::QuoteRec* Index = nullptr;
  const store::MinuteStore* Minutes = nullptr;
};

struct MinuteView {
  const MinuteSecurity& Security;
  const store::ColorTable& Colors;
  MinuteSwitches& Switches;
  MinuteViewState& State;
  MinutePanes Panes;
  const MinuteHooks& Hooks;
  MinuteIndexOverlay Overlay{};
};

// The market's current security (row CurIdx, its MinuteLine and CurMinute) as
// the minute painters take it.
MinuteSecurity CurrentMinuteSecurity(store::Market& m);
// The index the overlay reads for `market` (399001 for Shenzhen, 000001
// otherwise) from the rows FindOverlayRows found, with the market's minute store.
MinuteIndexOverlay IndexOverlayOf(const store::Market& m, const MinuteSwitches& s, std::uint8_t market);
// The steps the chart runs before its minute view's full redraw and live
// update: CurMinute from the market clock, and CurQuote from row CurIdx when
// it is one.  Whether there is such a row.
bool TakeMinuteClock(store::Market& m);

// The geometry of the last full redraw, or, before any, of the panes as they
// are now (M from DynaP's font; a missing pane counts as of no size).
MinuteGeometry GeometryOf(const MinuteView& v);
MinuteGeometry MeasureGeometry(const MinuteView& v);

}  // namespace velmo::minute

namespace velmo::minute {

// The rows the index overlay reads: the first QuoteTable rows (1..QuoteCount)
// with MarketCode 16 and code 1, and with MarketCode 16 and code 399001, into
// OverlayRowSH and OverlayRowSZ; a row not found is 0 (none), and the
// overlay of that exchange is then not drawn.
void FindOverlayRows(const store::Market& m, MinuteSwitches& s);

// 涨跌停幅度 and 开盘价标尺 (store::ChartState's LimitScaleOn, OpenRulerOn):
// on (-1) when off, off when on (any value but 0).  Their check mark is
// whether they are on.
void ToggleRuler(std::int16_t& on);
inline bool RulerShown(std::int16_t on) { return on != 0; }
// 指数走势叠加 (IndexOverlayOn): on (1) when off, off when on (1); turned on,
// the index rows are found again.
void ToggleIndexOverlay(std::int16_t& on, const store::Market& m, MinuteSwitches& s);
inline bool IndexOverlayShown(std::int16_t on) { return on == 1; }

}  // namespace velmo::minute
