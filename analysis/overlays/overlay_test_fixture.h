#pragma once
// Bars and scales for the overlay tests, built in code per test.
#include <cstdint>
#include <map>
#include <vector>

#include "analysis/overlays/average_lines.h"
#include "analysis/overlays/overlay_scale.h"
#include "store/bar_rec.h"

namespace velmo::analysis::testing_support {

// Bars 1..n (entry 0 the zero bar), dated 20240101 + i, each flat at its close
// with volume `volume(i)`.
template <class Close, class Volume>
std::vector<store::BarRec> MakeBars(int n, Close close, Volume volume) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Date = 20240100 + i;
    b.Close = b.Open = b.High = b.Low = b.Average = static_cast<float>(close(i));
    b.Volume = static_cast<std::int32_t>(volume(i));
  }
  return bars;
}

inline OverlayScale ScaleOver(std::int32_t first, std::int32_t last, float low, float high) {
  OverlayScale s;
  s.FirstBar = first;
  s.LastBar = last;
  s.BarPitch = 4;
  s.BodyHalfWidth = 1;
  s.PaneTitleHeight = 20;
  s.PriceAxisBottom = 219;
  s.VolumeAxisBottom = 99;
  s.RangeLow = low;
  s.RangeHigh = high;
  s.RangeSpan = high - low > 0 ? high - low : 1;
  s.RangeMaxVolume = 1000;
  return s;
}

// A value table row: absent positions read 0.
class MapRow final : public AverageValueRow {
 public:
  float Get(std::int32_t p) const override {
    const auto it = values.find(p);
    return it == values.end() ? 0.0f : it->second;
  }
  void Set(std::int32_t p, float v) override { values[p] = v; }
  std::map<std::int32_t, float> values;
};

}  // namespace velmo::analysis::testing_support
