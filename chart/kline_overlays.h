#pragma once
// The K-line redraw's overlays by table: one ordered row per overlay or
// classic-analysis painter, with the switch or check mark that turns it on,
// the painter, the pane whose repaint shows it again, and whether it widens
// the price range.  A subsystem adds its rows from its own connect step; the
// full redraw, the price pane's repaint and the menus that switch an overlay
// read the table, so adding an overlay touches no other file.
//
// A painter gets what the table hands it (OverlayFrame): the panes, the
// view's geometry, the bars and the chart's switches read-only.  Rows run in
// Order; rows of one Order in the order they were added.  The redraw's own
// steps sit between the rows at the orders of OverlayOrder.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_menu.h"
#include "chart/kline_painter.h"
#include "chart/kline_state.h"
#include "store/bars.h"
#include "store/chart_state.h"
#include "store/settings_rec.h"

namespace velmo::chart {

// What an overlay's painter is handed.
struct OverlayFrame {
  KlinePanes Panes;
  // Visible range, cursor, bar pitch and axis geometry.  A painter that
  // lays its own scale over the price pane (the kept lines) writes the
  // title strip and axis bottom it used, as the bar painter does.
  KlineViewState& View;
  const store::BarSet& Bars;       // bars 1..BarCount and the range extremes
  const store::ChartState& Chart;  // the switches and the analyses' days, reversal and rule
  const store::Settings& Settings;  // the average-line tables
  KlineBuffers& Buffers;            // the average lines' values, which the titles read
  // The bar a bar-following overlay (chips, hexagram panel) shows; the last
  // visible bar for the live refresh.
  std::int16_t Bar = 0;
};

// The pane whose own repaint (its paint event, without a full redraw) draws
// the row again.
enum class OverlayPane : std::uint8_t { Price, Volume, Other };

struct KlineOverlay {
  std::string Name;  // one of the kOverlay* names below, or a later subsystem's
  int Order = 0;     // OverlayOrder
  OverlayPane Pane = OverlayPane::Other;
  // The full redraw hands the row the cursor bar (the last visible bar
  // without a cursor) instead of the last visible bar.
  bool FollowsCursor = false;
  // Whether the row is on: its switch or the check mark of its menu item.
  std::function<bool(const store::ChartState&, const ChartCommandState&)> On;
  std::function<void(const OverlayFrame&)> Paint;
  // Empty: the row draws inside the range of the bars.  Otherwise, while the
  // row is on, the full redraw lets it lower `low` and raise `high` (the bars'
  // range over the visible bars) before the scale is drawn.
  std::function<void(const OverlayFrame&, float& low, float& high)> WidenRange;
  // Empty: the live refresh leaves the row alone.  Otherwise, once a received
  // quote has been merged into the last visible bar (the frame's Bar) and the
  // view can show it, the row replaces what it drew for that bar.
  std::function<void(const OverlayFrame&)> PaintLive;
};

// Where the rows stand among the redraw's own steps: a row with Order below
// kQuotePanel is drawn before the quote panel, one below kIndicators after
// the quote panel and the sizing of the value tables and before the
// indicator windows (the average lines first), one below
// kVolumeAccumulationPanel after the side panel, one below kOverlayIndicator
// before the price pane's overlay indicator, the others after it.
namespace OverlayOrder {
inline constexpr int kKeptLines = 130;
inline constexpr int kQuotePanel = 140;  // the redraw's quote panel and sizing
inline constexpr int kPriceAverages = 140;
inline constexpr int kVolumeAverages = 141;
inline constexpr int kMainLifeLine = 190;
inline constexpr int kIndicators = 200;  // the redraw's indicator windows and side panel
inline constexpr int kBuySellMarks = 220;
inline constexpr int kPriceVolumeBands = 230;
inline constexpr int kHexagramPanel = 240;
inline constexpr int kNClock = 250;
inline constexpr int kVolumeAccumulationPanel = 260;  // the redraw shows PicOX here
inline constexpr int kVolumeAccumulation = 261;
inline constexpr int kOXChart = 270;
inline constexpr int kFloatChips = 280;
inline constexpr int kTradeChips = 290;
inline constexpr int kDivergence = 300;
inline constexpr int kBoll = 301;
inline constexpr int kBasisLine = 302;
inline constexpr int kChannel = 303;
inline constexpr int kDarkHorse = 304;
inline constexpr int kSar = 305;
inline constexpr int kOverlayIndicator = 310;  // the redraw's overlay indicator
inline constexpr int kBrandLines = 320;        // 320 + kind - 1, kinds 1..6
inline constexpr int kEnd = 1 << 30;
}  // namespace OverlayOrder

// The names the chart's own commands call a row by (a cursor move redraws
// the chips, a menu item draws its overlay once more to take it away).
inline constexpr std::string_view kOverlayKeptLines = "KeptLines";
inline constexpr std::string_view kOverlayPriceAverages = "PriceAverages";
inline constexpr std::string_view kOverlayVolumeAverages = "VolumeAverages";
inline constexpr std::string_view kOverlayFloatChips = "FloatChips";
inline constexpr std::string_view kOverlayTradeChips = "TradeChips";
inline constexpr std::string_view kOverlayHexagramPanel = "HexagramPanel";
inline constexpr std::string_view kOverlayChannel = "Channel";
inline constexpr std::string_view kOverlayBoll = "Boll";
inline constexpr std::string_view kOverlayDivergence = "Divergence";
inline constexpr std::string_view kOverlaySar = "Sar";
inline constexpr std::string_view kOverlayBuySellMarks = "BuySellMarks";
inline constexpr std::string_view kOverlayOXChart = "OXChart";
inline constexpr std::string_view kOverlayMainLifeLine = "MainLifeLine";
inline constexpr std::string_view kOverlayPriceVolumeBands = "PriceVolumeBands";
inline constexpr std::string_view kOverlayNClock = "NClock";
inline constexpr std::string_view kOverlayVolumeAccumulation = "VolumeAccumulation";
inline constexpr std::string_view kOverlayBasisLine = "BasisLine";
inline constexpr std::string_view kOverlayDarkHorseLine = "DarkHorseLine";
// The brand line of kind 1..6 ("BrandLine1".."BrandLine6": 1 DrawCyc,
// 2 DrawPoBu, 3 DrawQuXi, 4 DrawLife, 5 DrawFsl, 6 DrawXiol) over the visible
// bars on the price pane.
std::string BrandLineOverlay(int kind);

// The places the chart keeps for the overlays of its own switches and menu
// items: the row's name, order, pane and switch.  The subsystem that paints
// one adds OverlayRow(name, painter) and needs to know nothing more.
struct OverlayPlace {
  std::string_view Name;
  int Order;
  OverlayPane Pane;
  bool FollowsCursor;
  bool (*On)(const store::ChartState&, const ChartCommandState&);
};
std::span<const OverlayPlace> OverlayPlaces();
// The row at place `name` with `paint`; a name that is no place gives a row
// that is never on (and is still found by name).
KlineOverlay OverlayRow(std::string_view name, std::function<void(const OverlayFrame&)> paint);

class KlineOverlayTable {
 public:
  // Adds a row after every row of a lower or equal Order.
  void Add(KlineOverlay row);
  std::span<const KlineOverlay> Rows() const { return rows_; }
  // The first row of that name, or nullptr.
  const KlineOverlay* Find(std::string_view name) const;

 private:
  std::vector<KlineOverlay> rows_;
};

// Whether a row is on (a row without a switch is off).
bool OverlayOn(const KlineOverlay& row, const store::ChartState& chart, const ChartCommandState& commands);

// Paints the rows that are on with from <= Order < to, in order.  Each row
// gets `frame`, with the cursor bar for the rows that follow it.
void PaintOverlays(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands,
                   int from, int to);
// The same over the rows of one pane.
void PaintPaneOverlays(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands,
                       OverlayPane pane, int from, int to);
// The live painters of the rows that are on, in order (the live refresh).
void PaintLiveOverlays(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands);
// The row `name` painted once whether on or not (the caller switches it);
// false when there is no such row.
bool PaintOverlay(const KlineOverlayTable& t, std::string_view name, const OverlayFrame& frame);

// low..high widened by every row that is on and widens the range.
void WidenPriceRange(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands,
                     float& low, float& high);

}  // namespace velmo::chart
