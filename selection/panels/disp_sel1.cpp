/*
 * Draws the panel of the later condition types. DispSel1 chooses by type: a hexagram type goes to
 * HexagramPanel, which paints text and bars itself, and another type in range runs the step script
 * found for it. Steps, prints and line ends share the surface's pen, so their order settles where
 * each part stands.
 */
#include "selection/panels/disp_sel1.h"

#include <string>

#include "platform/palette.h"
#include "platform/rounding.h"

namespace velmo::selection {
namespace {

// A field as printed: a NUL the table may still hold shows as a blank.
std::string Printable(std::string_view field) {
  std::string s(field);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

}  // namespace

void HexagramPanel(PanelRun& run, const HexagramLookup& hexagram) {
  const int h = run.Item.P[3];
  HexagramShown e;
  // With h out of range or an empty hexagram function, e keeps its empty views: name and text
  // print as blanks, and the size test below makes all six lines broken.
  if (h >= 1 && h <= kHexagramCount && hexagram) e = hexagram(h);
  PanelSurface& s = run.Surface;
  s.Cls();
  run.Step(P);
  run.Step(T(" 在 "));
  run.Step(B(2));
  s.Print(" 日前，dedi卦象为：");
  s.PrintLine(Printable(e.Name));
  s.EndLine();
  // The six lines, the top one first, centred on the surface.
  Canvas& c = s.canvas();
  c.SetDrawMode(DrawMode::Copy);
  const VbColor colour = QBColor(kHexagramColour);
  const double x0 = RoundHalfEvenDouble((c.ScaleWidth() - kHexagramLineLength) / 2);
  const double y0 = s.Y();
  for (int k = 6; k >= 1; --k) {
    // k counts from the bottom: k = 6 reads the sixth character and lands at y0 + 100, k = 1 reads
    // the first and lands at y0 + 600.
    const double y = RoundHalfEvenDouble(y0 + (7 - k) * kHexagramLinePitch);
    const auto i = static_cast<std::size_t>(k - 1);
    if (i < e.Pattern.size() && e.Pattern[i] == '1') {
      s.FilledBox(x0, y, x0 + kHexagramLineLength, y + kHexagramBarHeight, colour);
    } else {
      s.FilledBox(x0, y, x0 + kHexagramBarEnd, y + kHexagramBarHeight, colour);
      s.FilledBox(x0 + kHexagramBarStart, y, x0 + kHexagramLineLength, y + kHexagramBarHeight, colour);
    }
  }
  s.EndLine();
  s.EndLine();
  std::string text = " ";
  text += Printable(e.Text);
  s.PrintLine(text);
  s.EndLine();
  s.PrintLine(" 注：在0日前表示当日，1日前表示昨日");
  run.Bind(2);
}

void DispSel1(PanelRun& run, const HexagramLookup& hexagram) {
  const int type = run.Item.Type;
  if (IsHexagramType(type)) {
    HexagramPanel(run, hexagram);
    return;
  }
  run.Surface.Cls();
  if (type < kPanelLastOwnType + 1 || type > kPanelLastType) return;
  if (const PanelScript* script = FindPanelScript(type)) run.Run(*script);
}

}  // namespace velmo::selection
