#pragma once
// The status strip along the bottom of the screen: six panes in one row,
// laid out and first drawn by the start-up, then written by the receive loop
// through ReceiveHooks::PrintStatus (receive/receive_hooks.h).
//
//   pane    width            shows
//   Pic(0)  25 W             沪 000001: last, change, amount
//   Pic(1)  25 W             深 399001: the same
//   Pic(2)  25 W             "创  " and the date (small screens: the time too)
//   Pic(3)  10 W             receive progress
//   Pic(4)  the rest         events; the driver's line when no feed can arrive
//   Pic(5)  10 W, wide only  the time
//
// W is the width of "A" in Pic(0) once its font (宋体 10 points) is set.  All
// lengths here are twips, as the strip's surfaces measure them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "receive/receive_hooks.h"
#include "store/market.h"

namespace velmo::receive {

inline constexpr int kStatusPanes = 6;
inline constexpr const char* kStatusPaneFont = "宋体";
inline constexpr double kStatusPaneFontPoints = 10;

// The strip as its layout and drawing see it.  The window (receive/forms/
// vm_mform.h) implements it; tests use recording canvases.  Surfaces and
// lengths are in twips.
class StatusStripView {
 public:
  virtual ~StatusStripView() = default;
  // Pane 0..5; any other number is pane 4 (never out of range).
  virtual Canvas& Pic(int pane) = 0;
  virtual double StripWidth() const = 0;
  virtual double StripHeight() const = 0;
  // Sizes and places a pane inside the strip; its surface takes the new size.
  virtual void PlacePic(int pane, double left, double top, double width, double height) = 0;
  virtual void SetPicVisible(int pane, bool visible) = 0;
  // The start-up's notices whole, one a line: the events pane shows them on
  // one line, cut where the pane ends, and keeps them to show whole on
  // demand.  Does nothing by default.
  virtual void KeepNotices(std::string_view /*lines*/) {}
};

// Where LayoutStatusBar put the panes (twips), for the window and the tests.
struct StatusPaneBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool operator==(const StatusPaneBox&) const = default;
};
using StatusStripLayout = std::array<StatusPaneBox, kStatusPanes>;

// The geometry alone: W is the width of "A" in the panes' font, the strip's
// size in twips.  ScreenClass 1 (at most 800 pixels) has no time pane and
// Pic(4) reaches the strip's right edge; 2 puts Pic(5) 10 twips inside it.
StatusStripLayout StatusStripGeometry(double letterWidth, double stripWidth, double stripHeight,
                                      int screenClass);

// Sets each pane's font, height and black background, places the panes,
// clears them (fore colour white) and prints "创  " with the PC date on Pic(2)
// and, on wide screens, the PC time on Pic(5).  Returns the layout.
StatusStripLayout LayoutStatusBar(StatusStripView& strip, int screenClass, const Clock& clock);

// Draws the two index panes from QuoteTable: Pic(0) from row 1 when it holds
// code 1 (000001), Pic(1) from the first of rows 1..100 holding code 399001.
// A pane without its row is not touched.
void DrawStatusBar(StatusStripView& strip, const store::Market& m);

// The line of one index on its pane: the mark in white, then last / 1000 as
// "0000.00" with "↑" and the change as "+#0.00 " in light red, or with "↓"
// and "#0.00 " in light green when the last is below the previous close, then
// the amount (hundreds of yuan) / 1,000,000 as "###0.00" in yellow: units of
// 100 million yuan.  Prices in thousandths of a yuan.
struct IndexStatusLine {
  std::string Mark, Price, Change, Amount;
  std::uint8_t Color = 12;  // palette colour of price and change
  std::array<StatusSegment, 4> Segments() const;
};
IndexStatusLine MakeIndexStatusLine(std::string_view mark, std::int32_t last, std::int32_t prevClose,
                                    double amountHundreds);

// Clears the pane and prints the segments on one line, each in its palette
// colour: what ReceiveHooks::PrintStatus does on the strip.
void PrintStatusSegments(Canvas& pic, std::span<const StatusSegment> segments);

// The driver's own line (ReceiveState::DriverStatus) on the events pane in
// yellow, when it has one: the feed could not be opened, so no quote arrives.
// Returns whether it printed.
bool PrintDriverStatus(StatusStripView& strip, std::string_view driverStatus);

// "yyyy-mm-dd" of a yyyymmdd date, "hh:mm:ss" of seconds since midnight (the
// whole seconds, as the PC clock shows them).
std::string FormatStripDate(std::int32_t yyyymmdd);
std::string FormatStripTime(double seconds);

}  // namespace velmo::receive
