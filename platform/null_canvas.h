#pragma once
// NullCanvas: a surface that draws nothing, for the calculators' rule mode that
// only wants the numbers.  The pen and the properties behave as on any Canvas;
// text is measured with the fixed metrics of canvas.h.
#include "platform/canvas.h"

namespace velmo {

class NullCanvas final : public Canvas {
 public:
  explicit NullCanvas(int widthPixels = 0, int heightPixels = 0,
                      velmo::ScaleMode mode = velmo::ScaleMode::Pixels)
      : Canvas(mode, widthPixels, heightPixels) {}
  void Resize(int widthPixels, int heightPixels) { SetPixelSize(widthPixels, heightPixels); }

 protected:
  void DoCls(VbColor) override {}
  void DoLine(double, double, double, double, VbColor, LineKind) override {}
  void DoPSet(double, double, VbColor) override {}
  void DoCircle(double, double, double, VbColor) override {}
  void DoPrint(double, double, std::string_view) override {}
  int TextWidthPixels(std::string_view text) const override { return FixedTextWidthPixels(text); }
  int TextHeightPixels() const override { return kFixedTextHeightPixels; }
};

}  // namespace velmo
