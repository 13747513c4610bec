#pragma once
// The panel tracker box: the panel figures of the day under the chart's
// cursor, as lines of (row factor, colour, text) that PrintPanelTrack lays
// out in the box, each at x = w / 2 and y = k x h, w and h the width and
// height of "多" in the box's font.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "ticks/pak_table.h"

namespace velmo::ticks {

struct TrackLine {
  double K = 0;    // the row factor
  int QbColor = 0;
  std::string Text;
  bool operator==(const TrackLine&) const = default;
};

struct PanelTrackPicture {
  std::vector<TrackLine> Lines;
  bool Found = false;       // the day has a record
  int BigTradeCount = 0;    // of the record found
};

// The record of `day`: the walk from the newest record back, stopping at the
// first one older than the day; 0 when none.
int PanelTrackRecord(const PakTable& pak, std::int32_t day);

// The box's lines for the cursor day (a bar's date field: a minute period's
// MMDD x 10000 + hhmm matches no record).
PanelTrackPicture PanelTrackLines(const PakTable& pak, std::int32_t day);

// Clears the box and prints the lines.
void PrintPanelTrack(Canvas& box, const PanelTrackPicture& picture);

// The box's size in pixels for `picture` in the box's font: at least the
// 1335 x 2535 twips the box was drawn for, and as large as the lines need
// (each at half a character in, the last row of any day, the widest of
// `picture`'s lines and of the longest figures a day gives), so that the
// mapped font's taller, wider letters are never cut.
struct TrackBoxSize {
  int Width = 0, Height = 0;
};
TrackBoxSize PanelTrackBoxSize(const Canvas& box, const PanelTrackPicture& picture);

// The big-trade count from which the day's big-trade list follows the cursor.
inline constexpr int kTrackBigTrades = 3;

}  // namespace velmo::ticks
