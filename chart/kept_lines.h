#pragma once
// Kept drawings: a finished figure turned from pane pixels into bar dates,
// minute slots and prices, appended to UserLines and saved; and every kept
// figure of the current period (or of today's minute chart) drawn again by
// the full redraws, with the copy pen.
//
// K-line points: bar n = round(FirstBar + (x - BodyHalfWidth - 1) / BarPitch),
// held within 1..BarCount, its date field kept; price = RangeLow +
// (PriceAxisBottom - y) / (PriceAxisBottom - PaneTitleHeight) x RangeSpan.
// An end of a line (tools 1 and 2) beyond the bars shown is first moved
// along the line to the nearest bar shown.
// Back: the highest bar up to LastBar whose date is not after the kept date
// (0 when none: one pitch left of bar 1), and the inverse price mapping.
//
// Minute points: slot s = (x - M) / P, M = 8 x width of "A", P = (W - 2.1 M)
// / 240, held at 0 or more; X1 = round(10 s2) x 10000 + round(10 s1); price =
// Bottom + (H - y) / (H - T) x Span.  Back: s1 = (X1 mod 10000) / 10, s2 =
// X1 / 100000 (a real quotient), x = M + P s.
#include <cstdint>
#include <vector>

#include "chart/kline_state.h"
#include "chart/line_file.h"
#include "platform/canvas.h"
#include "store/bars.h"

namespace velmo::chart {

// What the K-line conversions read; PaneTitleHeight and PriceAxisBottom of
// the view are set again from picK here.
struct KlineLinesView {
  KlineViewState& View;
  const store::BarSet& Kline;
  std::int16_t CurPeriod = 0;
  Canvas* picK = nullptr;
};

// The minute chart's scale (thousandths of a yuan) and the title height T.
struct MinuteLinesView {
  float Bottom = 0.0f;
  float Span = 1.0f;
  float TitleHeight = 0.0f;
  std::int32_t DataDate = 0;
  Canvas* DynaP = nullptr;
};

enum class KeepResult { Kept, Full, Refused };

// Appends the figure (the table's 121st is not kept; a figure with no bars
// loaded or a non-finite value is refused).  The caller saves.
KeepResult KeepKLineDrawing(UserLines& lines, KlineLinesView v, float x1, float y1, float x2, float y2, int tool);
KeepResult KeepMinuteDrawing(UserLines& lines, const MinuteLinesView& v, float x1, float y1, float x2, float y2,
                             int tool);

// The bar of a kept date: the highest j in 1..last whose date field is not
// after `date`, 0 when none.  Each run of rising dates is searched by halves,
// from the newest run down.  `runs` is scratch (run starts), kept by the caller.
int BarOfDate(const store::BarSet& k, int last, std::int32_t date, std::vector<int>& runs);
// Fills `runs` for bars 1..last once for several BarOfDate calls.
void FindDateRuns(const store::BarSet& k, int last, std::vector<int>& runs);
int BarOfDateInRuns(const store::BarSet& k, int last, std::int32_t date, const std::vector<int>& runs);

void DrawKeptLines(const UserLines& lines, KlineLinesView v, std::vector<int>& runs);
void DrawAngleFan(const UserLines& lines, const MinuteLinesView& v);

// The slots packed in X1.
double FirstSlotOf(std::int32_t x1);
double SecondSlotOf(std::int32_t x1);

}  // namespace velmo::chart
