#pragma once
// The drawing of one pane of the multi-stock view: its frame and grid, its
// name label and quote line, its minute chart, and the chart's live update.
//
// Every procedure takes the pane 0..8; a pane outside that, or one without a
// surface, is a skipped step.  A pane's minute chart is drawn from
// PaneMinuteLine right after LoadPaneMinuteLine(pane) has filled it; the live
// update reads nothing of that buffer but the slot it writes, since another
// pane may have been loaded since.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "multistock/multistock_view.h"
#include "store/quote_rec.h"
#include "store/settings_rec.h"

namespace velmo::multistock {

// The geometry of a pane's chart area, pixels from the pane's top left,
// measured afresh from the surface and its name label on every call.
struct PaneGeometry {
  double T = 0;   // height of the name label: the chart's top
  double W = 0;   // inner width
  double H = 0;   // inner height
  double TH = 0;  // text height of "A"
  double th = 0;  // 1.2 x TH: the time-label strip
  double mw = 0;  // 6 x width of "A": the price-scale strip
  double U = 0;   // H - th - T: the usable height
  double P = 0;   // W - mw - 1: the scale separator, right edge of the plot
  double yD = 0;  // T + 0.64 U: price part above, volume part below
  double yB = 0;  // T + U: zero volume, the time axis
  double hP = 0, hV = 0;  // 0.64 U and 0.36 U
  double s = 0;           // P / 240: one minute
  double X(int minute) const { return (minute + 1) * s; }
};
PaneGeometry PaneGeometryOf(const Canvas& c, double labelHeight);

// A label of the scale strip, its top at `top`: at P + 2, or, when it is
// wider than the room right of that, moved left so that it ends inside the
// pane; a figure of more digits than even the scale's shortest unit brings
// into the strip is shown whole rather than cut at the pane's edge.
void PrintScaleLabel(Canvas& c, const PaneGeometry& g, double top, std::string_view text);

// One way of writing a scale's figures: each value divided by `Divisor`, in
// `Picture`, followed by `Suffix` (a unit such as "万").
struct ScaleUnit {
  double Divisor;
  std::string_view Picture, Suffix;
};

// The labels of `values` (into `out`, one each) in the first of `units` in
// which the widest of them fits the strip right of P + 2; one unit for all
// the labels of a scale, the last one when none fits.
void FitScaleLabels(const Canvas& c, const PaneGeometry& g, std::span<const double> values,
                    std::span<const ScaleUnit> units, std::span<std::string> out);

// The volume scale's two labels, 2/3 and 1/3 of `maxVolume` (shares), as the
// strip right of P + 2 holds them: "####0" while the wider of them fits
// there, else in units of 10,000 ("####0万"), else of 100 million
// ("##0.00亿"), as the program shows its other large figures; one unit for
// both labels.  A figure too wide even in 亿 stays in 亿.
std::array<std::string, 2> VolumeScaleLabels(const Canvas& c, const PaneGeometry& g, double maxVolume);

// The price scale's five labels, low + (5 − k) / 5 × (high − low) for k = 1
// to 5 (in yuan or points), as the strip right of P + 2 holds them: "##0.00"
// while the widest fits there, else with one decimal ("##0.0"), else whole
// ("##0"): an index's 1507.35 reads 1507.4 or 1507 rather than running to
// the pane's edge.
std::array<std::string, 5> PriceScaleLabels(const Canvas& c, const PaneGeometry& g, double low, double high);

// Prices of the quote line as the quote table shows them: two decimals, and
// the third of a security quoted to the tenth of a fen (a fund's 0.852).
inline constexpr std::string_view kQuotePricePicture = "###0.00#";

// The quote line of a pane, built in place (no allocation): a blank, the
// last price kQuotePricePicture with "↑" (rise or unchanged) or "↓", the last trade's
// lots "###0" and "手", the change "#0.00%" when there is a previous close,
// then bid and ask: "(bid/ask)" with 9 panes, "（买bid，ask卖）" with fewer.
// A security not traded yet (last price below 1) shows neither price, lots
// nor change, only the bid and ask, in the labels' own TitleColor.
struct QuoteLineText {
  std::array<char, 160> Buf{};
  std::size_t Len = 0;
  VbColor Color = 0;
  std::string_view Text() const { return {Buf.data(), Len}; }
  void Append(std::string_view s);
};
QuoteLineText QuoteLineOf(const store::QuoteRec& r, int paneCount, const store::ColorTable& colors);

// Clears the pane and draws its frame, axis lines and dotted grids in
// ScaleColor.
void gPic_lab(MultiStockView& v, int pane);

// The pane's name label and quote line from its QuoteRec (found again by
// code and market when the table was re-sorted); nothing when the pane has
// no security.
void dgDspNewHq(MultiStockView& v, int pane);

// The pane's minute chart from PaneMinuteLine: price, average (not for an
// index) and volume bars, the last minute with the XOR pen and recorded;
// then the labels (dgDspNewHq) and the price, volume and time scales.  A day
// of one price so far (or none yet) is drawn on a scale over that price and
// the previous close, so every pane shows when the view opens; a pane with
// no price at all shows its labels alone.
void dgDynaP(MultiStockView& v, int pane);

// The live update of a minute pane from its QuoteRec: a full redraw when the
// day's high or low left the scale; else within the same minute the last
// minute's figures are erased and drawn again to the new values, and at a
// new minute a segment is added from where the last one ended.  The bar of
// the current minute stands for the volume since the minute began, and is
// erased exactly before it is drawn again.  Nothing is allocated.
void newdgDynaP(MultiStockView& v, int pane);

// Erases the pane's recorded XOR figures (while the surface still holds
// them) and forgets them.
void EraseLiveFigures(MultiStockView& v, int pane);

}  // namespace velmo::multistock
