#include "selection/panels/panel_surface.h"

#include <algorithm>

#include "platform/utf8.h"

namespace velmo::selection {

void PanelSurface::Measure() {
  widthA_ = canvas_.TextWidth("A");
  heightA_ = canvas_.TextHeight("A");
  measured_ = true;
}

void PanelSurface::Cls() {
  canvas_.Cls();
  Measure();
  textRight_ = 0;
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
  const double startX = canvas_.CurrentX();
  while (wrapWidth_ > 0 && canvas_.CurrentX() + canvas_.TextWidth(text) > wrapWidth_) {
    const std::size_t head = FittingHead(text, wrapWidth_ - canvas_.CurrentX());
    if (head == 0 || head >= text.size()) break;  // nothing fits: the text runs on as it is
    PrintPiece(text.substr(0, head));
    text.remove_prefix(head);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    canvas_.SetCurrentX(startX);
    canvas_.SetCurrentY(canvas_.CurrentY() + heightA_);
  }
  PrintPiece(text);
}

void PanelSurface::PrintPiece(std::string_view text) {
  if (text.empty()) return;
  canvas_.Print(text);
  textRight_ = std::max(textRight_, canvas_.CurrentX());
}

namespace {

// Where a line may break: before a blank or an opening bracket, after a
// blank, a comma or a closing mark.
bool Opens(char32_t c) { return c == U'（' || c == U'(' || c == U'《' || c == U'“'; }
bool Closes(char32_t c) { return c == U'）' || c == U')' || c == U'》' || c == U'”'; }
bool BreaksBefore(char32_t c) { return c == U' ' || Opens(c); }
bool BreaksAfter(char32_t c) {
  return c == U' ' || c == U'，' || c == U',' || c == U'、' || c == U'。' || c == U'；' || Closes(c);
}

}  // namespace

std::size_t PanelSurface::FittingHead(std::string_view text, double room) const {
  // A break outside brackets is taken before one inside them: "周期" and
  // "（如天、周）" rather than "周期（如天、" and "周）".
  std::size_t lastFit = 0, lastBreak = 0, lastOuterBreak = 0;
  int depth = 0;
  char32_t before = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8Char(text, at);
    const bool headHasText = text.find_first_not_of(' ') < at;  // a line of blanks alone breaks nothing
    if (headHasText && (BreaksBefore(c.CodePoint) || BreaksAfter(before))) {
      lastBreak = at;
      if (depth == 0) lastOuterBreak = at;
    }
    at += c.Length;
    if (canvas_.TextWidth(text.substr(0, at)) > room) break;
    lastFit = at;
    before = c.CodePoint;
    if (Opens(c.CodePoint)) ++depth;
    if (Closes(c.CodePoint) && depth > 0) --depth;
  }
  if (lastFit == text.size()) return lastFit;
  if (lastOuterBreak > 0) return lastOuterBreak;
  return lastBreak > 0 ? lastBreak : lastFit;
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
