#pragma once
// The x of the selected-bar cursor line, one rule for every pane of the
// K-line view (price, volume and indicator windows): the bar's centre as the
// full redraw placed it, to whole pixels with halves to even.
#include <cmath>
#include <optional>

#include "platform/rounding.h"

namespace velmo::store {

// (bar - firstBar) x barPitch + bodyHalfWidth + 1, rounded half to even;
// none when that is not finite.
inline std::optional<double> KlineCursorX(int bar, int firstBar, float barPitch, float bodyHalfWidth) {
  const float x = static_cast<float>(bar - firstBar) * barPitch + bodyHalfWidth + 1.0f;
  if (!std::isfinite(x)) return std::nullopt;
  return RoundHalfEvenDouble(static_cast<double>(x));
}

}  // namespace velmo::store
