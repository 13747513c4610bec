/*
 * Works out where the six panes of the status strip go, prints date and time on them, and turns
 * index quotes into coloured text. Layout sets the fonts, measures a letter, hands the numbers to
 * a geometry function that touches no surface, then places the panes before clearing and printing.
 * Index lines and the driver's line end in one routine that clears a pane and prints segments in
 * order. Nothing is kept here between calls: the strip and the market are passed in.
 */
#include "receive/status_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/palette.h"
#include "platform/picture.h"

namespace velmo::receive {

namespace {

constexpr int kPaletteWhite = 15;
constexpr int kPaletteLightGreen = 10;
constexpr int kPaletteLightRed = 12;
constexpr int kPaletteYellow = 14;
constexpr double kPaneHeightDivisor = 1.05;
constexpr double kTimePaneInset = 10;  // twips between the time pane and the strip's right edge
constexpr int kShenzhenSearchRows = 100;

Canvas& pane(StatusStripView& strip, int i) { return strip.Pic(i); }

void printLine(Canvas& pic, const IndexStatusLine& line) {
  const auto segs = line.Segments();
  PrintStatusSegments(pic, segs);
}

}  // namespace

StatusStripLayout StatusStripGeometry(double letterWidth, double stripWidth, double stripHeight,
                                      int screenClass) {
  StatusStripLayout l{};
  const double h = stripHeight / kPaneHeightDivisor;
  const double wide = 25 * letterWidth, narrow = 10 * letterWidth;
  for (StatusPaneBox& b : l) b.Height = h;
  l[0].Width = l[1].Width = l[2].Width = wide;
  l[3].Width = narrow;
  // A running sum, so the widths of panes 0 to 3 must be set first. With W = 105 the lefts are
  // 2625, 5250, 7875 and 8925.
  for (int i = 1; i <= 4; ++i) l[i].Left = l[i - 1].Left + l[i - 1].Width;
  if (screenClass <= 1) {
    l[5].Visible = false;
    l[4].Width = stripWidth - l[4].Left;
  } else {
    l[5].Width = narrow;
    // Placed from the right edge, and the events pane takes what is left: for a strip of 19200 and
    // W = 105, Left is 19200 - 1050 - 10 = 18140 and pane 4 is 18140 - 8925 = 9215 wide.
    l[5].Left = stripWidth - l[5].Width - kTimePaneInset;
    l[4].Width = l[5].Left - l[4].Left;
  }
  // A strip narrower than the fixed panes leaves the events pane no room
  // rather than a negative width.
  l[4].Width = std::max(0.0, l[4].Width);
  return l;
}

StatusStripLayout LayoutStatusBar(StatusStripView& strip, int screenClass, const Clock& clock) {
  for (int i = 0; i < kStatusPanes; ++i) {
    Canvas& pic = pane(strip, i);
    pic.SetFontName(kStatusPaneFont);
    pic.SetFontSize(kStatusPaneFontPoints);
    pic.SetBackColor(QBColor(0));
  }
  // Measured after the loop above, because the width of "A" depends on the font just set.
  const double w = pane(strip, 0).TextWidth("A");
  const StatusStripLayout l = StatusStripGeometry(w, strip.StripWidth(), strip.StripHeight(), screenClass);
  for (int i = 0; i < kStatusPanes; ++i) {
    const StatusPaneBox& b = l[static_cast<std::size_t>(i)];
    strip.PlacePic(i, b.Left, b.Top, b.Width, b.Height);
    strip.SetPicVisible(i, b.Visible);
  }
  for (int i = 0; i < kStatusPanes; ++i) {
    Canvas& pic = pane(strip, i);
    pic.Cls();
    pic.SetForeColor(QBColor(kPaletteWhite));
  }
  Canvas& date = pane(strip, StatusPane::kDate);
  date.Print("创  ");
  date.Print(FormatStripDate(clock.Today()));
  // The same threshold as in StatusStripGeometry, so the time is printed just when its pane is
  // visible.
  if (screenClass > 1) pane(strip, StatusPane::kTime).Print(FormatStripTime(clock.Seconds()));
  return l;
}

void DrawStatusBar(StatusStripView& strip, const store::Market& m) {
  const store::QuoteRec* sh = m.QuoteTable.Row(1);
  if (sh && sh->Code == 1)
    printLine(pane(strip, StatusPane::kShanghai),
              MakeIndexStatusLine("沪", sh->Last, sh->PrevClose, static_cast<double>(sh->Amount)));
  // Capped at the table's highest row so the indexing below stays inside a shorter table; a
  // highest row below 1 skips the loop.
  const int last = std::min(kShenzhenSearchRows, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (r.Code != 399001) continue;
    printLine(pane(strip, StatusPane::kShenzhen),
              MakeIndexStatusLine("深", r.Last, r.PrevClose, static_cast<double>(r.Amount)));
    break;
  }
}

std::array<StatusSegment, 4> IndexStatusLine::Segments() const {
  return {StatusSegment{kPaletteWhite, Mark}, StatusSegment{Color, Price}, StatusSegment{Color, Change},
          StatusSegment{kPaletteYellow, Amount}};
}

IndexStatusLine MakeIndexStatusLine(std::string_view mark, std::int32_t last, std::int32_t prevClose,
                                    double amountHundreds) {
  IndexStatusLine l;
  // Strictly below: an unchanged index counts as rising and shows "+0.00 " in light red.
  const bool falling = last < prevClose;
  l.Mark = std::string(mark);
  l.Color = static_cast<std::uint8_t>(falling ? kPaletteLightGreen : kPaletteLightRed);
  l.Price = FormatPicture(last / 1000.0, "0000.00") + (falling ? "↓" : "↑");
  // The subtraction is done in double, so two far-apart 32-bit prices cannot overflow. The falling
  // picture has no sign because the negative value brings its own: (9876543 - 9988883) / 1000
  // gives "-112.34 ".
  l.Change = FormatPicture((static_cast<double>(last) - prevClose) / 1000.0, falling ? "#0.00 " : "+#0.00 ");
  l.Amount = FormatPicture(amountHundreds / 1000000.0, "###0.00");
  return l;
}

void PrintStatusSegments(Canvas& pic, std::span<const StatusSegment> segments) {
  pic.Cls();
  for (const StatusSegment& s : segments) {
    pic.SetForeColor(QBColor(s.Color));
    pic.Print(s.Text);
  }
}

bool PrintDriverStatus(StatusStripView& strip, std::string_view driverStatus) {
  // Returns before the clear, so an empty status leaves the events pane's present text alone.
  if (driverStatus.empty()) return false;
  const StatusSegment seg{kPaletteYellow, driverStatus};
  PrintStatusSegments(pane(strip, StatusPane::kEvents), {&seg, 1});
  return true;
}

std::string FormatStripDate(std::int32_t d) {
  char buf[16];
  // The remainders cut out the fields: 20260106 gives 2026, then 202601 % 100 = 1, then 6, padded
  // to "2026-01-06".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(d / 10000 % 10000),
                static_cast<int>(d / 100 % 100), static_cast<int>(d % 100));
  return buf;
}

std::string FormatStripTime(double seconds) {
  // Clamped before the cast, since converting a double beyond int's range is undefined; NaN and
  // infinities become midnight, and 86399 is 23:59:59.
  const double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86399.0) : 0.0;
  const int t = static_cast<int>(std::floor(s));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
  return buf;
}

}  // namespace velmo::receive
