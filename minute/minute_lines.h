#pragma once
// The lines and bars of a minute series, drawn over the plot of the view that
// hands them: the chart window's minute panes and each minute pane of the
// multi-stock view draw their series with this one painter, each on its own
// geometry.
//
// Minutes 0..last of `line`: for each minute the price segment (QBColor 14),
// the average segment (QBColor 15, none for an index), the smoothed price
// (QBColor 13, where the look has one) on the price surface, and the minute's
// volume bar on the volume surface (which may be the price surface itself),
// as tall as MinuteBarVolume.
// A minute without a price (below 1) repeats the last point and has a bar of
// no height.  The last minute is drawn with the XOR pen of the price surface,
// which stays set; its figures are handed back as drawn, so a live update can
// take them off again.  A coordinate that is not a real number is a skipped
// step.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/canvas.h"
#include "platform/xor_figure.h"
#include "store/minute_store.h"
#include "store/quote_rec.h"

namespace velmo::minute {

// How a view puts minutes, prices and volumes on its surfaces (pixels).
class MinutePlot {
 public:
  virtual ~MinutePlot() = default;
  // Minute slot i on the time axis, and where minute 0's segments begin.
  virtual double X(int slot) const = 0;
  virtual double StartX() const = 0;
  // A price (thousandths of a yuan) on the price part; its lowest row.
  virtual double PriceY(double price) const = 0;
  virtual double PriceBottom() const = 0;
  // The average price of a minute with volume (thousandths).
  virtual double AveragePrice(const store::MinuteRec& e) const = 0;
  // The top of a one-minute volume's bar, and the row it stands on.
  virtual double VolumeTop(float volume) const = 0;
  virtual double VolumeBase() const = 0;
};

// What differs between the views' looks.
struct MinuteLineLook {
  bool SmoothLine = true;  // the smoothed price of the chart window
  // One colour for every bar; none: white unchanged, green falling, red rising.
  std::optional<VbColor> BarColor;
};

// The last minute as drawn, and the running values the next step starts from.
struct MinuteLinesDrawn {
  XorFigure LivePrice;
  XorFigure LiveAverage;
  XorFigure LiveBar;
  double PrevPriceY = 0, LastPriceY = 0;  // the price point before the last minute and at it
  double PrevAverageY = 0, LastAverageY = 0;
  float LastBase = 0;  // the cumulative volume before the last minute (0 at minute 0)
  // The smoothed price (thousandths, from minute 0's price on) and the price
  // the last priced minute's segment starts from, which keeps the value it is
  // handed while no minute has a price.
  float SmoothPrice = 0;
  std::int32_t LastSegmentFrom = 0;
};

// The volume a minute's bar stands for: minute 0's cumulative volume (what
// traded up to the end of the first minute), a later minute's rise over the
// minute before; a fall, or a value that is no finite number, is 0.  For an
// index series it is the amount.  A minute outside the line is 0.
float MinuteBarVolume(std::span<const store::MinuteRec> line, int minute);

// Draws minutes 0..last of `line` (which holds them); `drawn` comes back with
// the last minute's figures and the running values.  A null surface is not
// drawn on.
void DrawMinuteLines(Canvas* price, Canvas* volume, std::span<const store::MinuteRec> line, int last, bool isIndex,
                     const MinutePlot& plot, const MinuteLineLook& look, MinuteLinesDrawn& drawn);

// A received quote into minute n of a series: its price, amount and volume
// (for an index the amount stands for the volume).
void TakeQuoteIntoMinute(store::MinuteRec& e, int n, const store::QuoteRec& row, bool isIndex);

}  // namespace velmo::minute
