#pragma once
// The price scale of the minute chart, as a pure function of the security's
// quote, the rulers and the overlaid index.
//
//   limit ruler   previous close +-10 % (an index +-5 %); OverlayRatio 1.1
//   automatic     high x 1.001 and low x 0.999, then made symmetric about the
//                 centre C (the previous close, or the open under the open
//                 ruler) so that it reaches the farther extreme
//   overlay       (not for an index) OverlayRatio = C / Bottom, raised to the
//                 index's high / previous close or previous close / low when
//                 larger; the scale then widens, still symmetric about C, until
//                 the index's larger relative move fits
//
// Bad input is taken as follows: an open of 0 or below (before the first
// trade) centres the open ruler on the previous close; a Bottom of 0 or below,
// or an index with no previous close or low, leaves out the widening (and a
// Bottom of 0 or below leaves the overlay without a ratio, so it is not drawn).
// Span comes out at least 1.
#include <cstdint>
#include <span>

#include "minute/minute_geometry.h"
#include "store/minute_store.h"
#include "store/quote_rec.h"

namespace velmo::minute {

struct MinuteScaleInputs {
  std::int32_t PrevClose = 0;  // thousandths
  std::int32_t Open = 0;
  std::int32_t High = 0;
  std::int32_t Low = 0;
  bool IsIndex = false;  // IsIndexMarket(CurMarket)
  std::int16_t LimitRulerOn = 0;
  std::int16_t OpenRulerOn = 0;
  std::int16_t IndexOverlayOn = 0;
  // The overlaid index's row (000001 or 399001), nullptr when none is known.
  const store::QuoteRec* OverlayIndex = nullptr;
};

struct MinuteScaleResult {
  float Top = 0.0f;
  float Span = 1.0f;
  float Bottom = 0.0f;
  // Set only under the limit ruler (not for an index) and by the overlay
  // step; otherwise the caller keeps its last value and draws no overlay.
  bool OverlayRatioSet = false;
  float OverlayRatio = 0.0f;
};

MinuteScaleResult MinuteScale(const MinuteScaleInputs& in);

// The largest volume bar of minutes 0..curMinute of `line`, at least 1:
// minute 0's bar is its cumulative volume (the first minute's trades), a
// later one its rise over the minute before (a fall counts as 0), as the
// bars are drawn (MinuteBarVolume), so the scale holds every bar.
// Minutes beyond the line are ignored.
float MinuteMaxVolume(std::span<const store::MinuteRec> line, int curMinute);

}  // namespace velmo::minute
