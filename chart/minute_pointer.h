#pragma once
// The minute price pane's pointer (DynaP): the data window over the minute
// under the pointer, the minute cursor placed by a left release with no
// drawing tool, and tools 1 to 5 drawn with XOR rubber bands.  The band now
// on the pane and the finished figures are XorRecords, erased only as drawn
// (a full redraw of the minute chart has cleared them with the image).
//
// Geometry: M = 8 x width of "A" (DynaP's font), W and H the pane's size, P =
// (W - 2.1 M) / 240, the slot under x round((x - M) / P).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/xor_record.h"
#include "platform/canvas.h"
#include "store/chart_state.h"

namespace velmo::chart {

struct DynaPointerState {
  float DynaAnchorX = 0.0f, DynaAnchorY = 0.0f;
  float DynaLastX = 0.0f, DynaLastY = 0.0f;
  float BandX1 = -1.0f, BandY1 = 0.0f, BandX2 = 0.0f, BandY2 = -1.0f;
  std::int32_t DynaStage = 0;
  XorRecord Band;                   // the rubber band or circles now on the pane
  std::vector<XorRecord> Finished;  // finished figures still on the pane
};

struct DynaPointerHooks {
  std::function<void(double x)> MinuteCursorAtX = [](double) {};
  std::function<void(float x1, float y1, float x2, float y2, int tool)> KeepMinuteDrawing =
      [](float, float, float, float, int) {};
  // labtm at DynaP's left + x, shown, cleared and given the text.
  std::function<void(double x, const std::string& text)> ShowDataWindow = [](double, const std::string&) {};
};

struct DynaPointer {
  DynaPointerState& S;
  store::ChartState& Chart;  // DrawTool, KeepLinesOn
  float& RubberSlope;        // shared with the K-line pane's rubber line
  const DynaPointerHooks& Hooks;
  Canvas* DynaP = nullptr;
  float Top = 0.0f, Bottom = 0.0f;  // MinuteScale, thousandths
  std::int32_t CurMinute = 0;
};

// "0000" of minute slot d's time (store::MinIdxToTime), "-", "###0.00" of the price in yuan.
std::string MinuteDataWindowText(int d, float priceThousandths);

// Returns y, raised to 1 when the data window was shown for a pointer above.
double dspdynatmpr(DynaPointer& p, double x, double y);
void DynaRubberLine(DynaPointer& p, double x, double y);

void DynaP_MouseDown(DynaPointer& p, int button, int shift, double x, double y);
void DynaP_MouseMove(DynaPointer& p, int buttons, int shift, double x, double y);
void DynaP_MouseUp(DynaPointer& p, int button, int shift, double x, double y);

// Every figure recorded on DynaP erased.
void EraseAllFigures(DynaPointer& p);
// Every record forgotten, nothing drawn: the pane they were on is gone.
void ForgetFigures(DynaPointerState& s);

}  // namespace velmo::chart
