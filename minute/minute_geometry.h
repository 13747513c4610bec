#pragma once
// The coordinate system every painter of the minute view shares.
//
//   M      left margin: 8 x the width of "A" in the price pane's font (pixels)
//   x(i)   minute slot i (0 = 09:30 .. 240 = 15:00): M + (W - 2.1 M) i / 240;
//          slot 0 on the frame's left edge, slot 240 a tenth of a margin inside
//          its right edge
//   y(p)   a price p (thousandths of a yuan) on the price pane:
//          H1 - (p - Bottom) / Span x H1, H1 = the pane's height - 1; the bottom
//          price on the last pixel row, the top price on row 0
//   bar    a one-minute volume v on the volume pane: from y = Hn up to
//          (1 - v / MaxVolume) x Hn, Hn = the volume pane's height
//
// The frame's eight grid columns divide W - 2M; the minute positions spread
// over W - 2.1 M.  The two are deliberately not aligned.
#include <cmath>
#include <cstdint>

namespace velmo::minute {

// Minutes across the time axis.
inline constexpr float kDayMinutes = 240.0f;

// Top, Span and Bottom in thousandths of a yuan; MaxVolume is the largest
// one-minute volume (shares; for an index the series carries amounts).  Span
// and MaxVolume are at least 1 once a full redraw has computed them.
struct MinuteScaleRec {
  float Top = 0.0f;
  float Span = 1.0f;
  float Bottom = 0.0f;
  float MaxVolume = 1.0f;
  bool operator==(const MinuteScaleRec&) const = default;
};

struct MinuteGeometry {
  double M = 0;   // margin, pixels
  double W = 0;   // width of the minute panes
  double H1 = 0;  // price pane height - 1
  double Hn = 0;  // volume pane height

  double X(double slot) const { return M + (W - 2.1 * M) * slot / kDayMinutes; }
  // Pixels per minute, for the cursor's inverse mapping.
  double Step() const { return (W - 2.1 * M) / kDayMinutes; }
  double PriceY(double price, const MinuteScaleRec& s) const {
    return H1 - (price - s.Bottom) / s.Span * H1;
  }
  double VolumeTop(double volume, const MinuteScaleRec& s) const {
    return (1.0 - volume / s.MaxVolume) * Hn;
  }
  // A point the live update may draw: 0 < y <= H1 (and a real number).
  bool InPricePane(double y) const { return std::isfinite(y) && y > 0 && y <= H1; }
};

// M from the width of "A" in the price pane's font.
inline double MinuteMargin(double textWidthA) { return 8.0 * textWidthA; }

}  // namespace velmo::minute
