#include "selection/panels/panel_surface.h"

namespace velmo::selection {

void PanelSurface::Measure() {
  widthA_ = canvas_.TextWidth("A");
  heightA_ = canvas_.TextHeight("A");
  measured_ = true;
}

void PanelSurface::Cls() {
  canvas_.Cls();
  Measure();
  canvas_.SetCurrentY(topLines_ * heightA_);
}

void PanelSurface::Print(std::string_view text) {
  if (!measured_) Measure();
  for (;;) {
    const std::size_t crlf = text.find("\r\n");
    if (crlf == std::string_view::npos) break;
    PrintLine(text.substr(0, crlf));
    text.remove_prefix(crlf + 2);
  }
  if (text.empty()) return;
  canvas_.Print(text);
}

void PanelSurface::PrintLine(std::string_view text) {
  if (!measured_) Measure();
  Print(text);
  canvas_.SetCurrentX(0);
  canvas_.SetCurrentY(canvas_.CurrentY() + heightA_);
}

void PanelSurface::FilledBox(double x1, double y1, double x2, double y2, VbColor color) {
  canvas_.Line(x1, y1, x2, y2, color, LineKind::FilledBox);
}

}  // namespace velmo::selection
