/*
 * Moves a vertical XOR line over the minute panes in answer to arrow keys and mouse releases, and
 * prints the picked minute's figures in the tip. A key or pointer x becomes a minute, the old line
 * is erased from its record in State, then the new one is drawn and recorded. That order matters:
 * XOR removes a line only when it is repeated exactly, so the record must be used before it is
 * overwritten. EraseCursorLine and RedrawCursorLine bracket a repaint and leave MinuteCursor and
 * the recorded position alone.
 */
#include "minute/minute_cursor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/vkeys.h"
#include "store/minute_store.h"

namespace velmo::minute {

namespace {

Canvas* PaneOf(const MinuteView& v, int pane) {
  switch (pane) {
    case kPaneP: return v.Panes.DynaP;
    case kPaneN: return v.Panes.DynaN;
    default: return v.Switches.MinuteIndWindow == 1 ? v.Panes.DynaA : nullptr;
  }
}

// Drawing the same line twice restores the pixels, so this both shows and removes it. The pane's
// own draw mode is put back for the painters that follow.
void XorLine(Canvas& c, double x, double h) {
  const DrawMode old = c.DrawMode();
  c.SetDrawMode(DrawMode::Xor);
  c.Line(x, 1, x, h, QBColor(3));
  c.SetDrawMode(old);
}

// Draws the recorded line again on every pane that has it (which removes it).
void DrawRecorded(MinuteView& v) {
  MinuteViewState& st = v.State;
  // Taken directly rather than through PaneOf, so a line drawn on DynaA can still be erased after
  // MinuteIndWindow has changed. The order must match the pane numbers that index CursorOn.
  Canvas* panes[kMinutePanes] = {v.Panes.DynaP, v.Panes.DynaN, v.Panes.DynaA};
  for (int k = 0; k < kMinutePanes; ++k) {
    if (st.CursorOn[k] && panes[k]) XorLine(*panes[k], st.CursorX, st.CursorHeight[k]);
  }
}

// A hidden line is already off the panes, and drawing it again would bring it back; then only the
// record is cleared.
void RemoveLine(MinuteView& v) {
  if (!v.State.CursorHidden) DrawRecorded(v);
  v.State.CursorHidden = false;
  for (bool& on : v.State.CursorOn) on = false;
}

void DrawLineAt(MinuteView& v, int minute) {
  MinuteViewState& st = v.State;
  const MinuteGeometry g = GeometryOf(v);
  st.CursorX = RoundHalfEvenDouble(minute * g.Step() + g.M);
  st.CursorHidden = false;
  for (int k = 0; k < kMinutePanes; ++k) {
    st.CursorOn[k] = false;
    Canvas* c = PaneOf(v, k);
    if (!c) continue;
    st.CursorHeight[k] = c->ScaleHeight();
    XorLine(*c, st.CursorX, st.CursorHeight[k]);
    st.CursorOn[k] = true;
  }
}

// The font is set before measuring because the box size, ten letters by ten lines, depends on it.
void OpenTip(MinuteView& v) {
  Canvas* t = v.Panes.gPic;
  if (!t) {
    v.Hooks.OpenTipBox(0, 0);
    return;
  }
  t->SetFontSize(11);
  v.Hooks.OpenTipBox(10 * t->TextWidth("A"), 10 * t->TextHeight("A"));
}

// The lower limit is applied last, so a curMinute of 0 still gives 1.
int ClampToDay(int minute, int curMinute) { return std::max(std::min(minute, curMinute), 1); }

}  // namespace

int MinuteAtX(const MinuteGeometry& g, double x, int curMinute) {
  const double S = g.Step();
  double i = 1;
  // Limiting the quotient before the cast keeps a far-off x within int. With S = 1.5 and M = 56, x
  // = 64 gives 5.33 and so minute 5, while x = 20 gives -1, which ClampToDay raises to 1.
  if (S > 0 && std::isfinite(x)) i = RoundHalfEvenDouble(std::clamp((x - g.M) / S, -1.0, 1000.0));
  return ClampToDay(static_cast<int>(i), curMinute);
}

std::int16_t MinuteTipTime(int minute) { return store::MinIdxToTime(minute); }

void MinuteCursorAtX(MinuteView& v, double x) {
  MinuteViewState& st = v.State;
  const int cur = v.Security.Minute;
  if (st.MinuteCursor == -1) {
    OpenTip(v);
  } else {
    st.MinuteCursor = static_cast<std::int16_t>(ClampToDay(st.MinuteCursor, cur));
    RemoveLine(v);
  }
  st.MinuteCursor = static_cast<std::int16_t>(MinuteAtX(GeometryOf(v), x, cur));
  DrawLineAt(v, st.MinuteCursor);
  ShowMinuteTip(v, st.MinuteCursor);
}

void MoveMinuteCursor(MinuteView& v, int direction) {
  MinuteViewState& st = v.State;
  const int cur = v.Security.Minute;
  if (st.MinuteCursor == -1) {
    OpenTip(v);
    st.MinuteCursor = static_cast<std::int16_t>(direction != 0 ? 1 : cur);
  } else {
    int c = ClampToDay(st.MinuteCursor, cur);
    RemoveLine(v);
    // The ends do not wrap: at either limit the line is redrawn where it was.
    if (direction == 1 && c < cur) ++c;
    if (direction == 0 && c > 1) --c;
    st.MinuteCursor = static_cast<std::int16_t>(c);
  }
  DrawLineAt(v, st.MinuteCursor);
  ShowMinuteTip(v, st.MinuteCursor);
}

void ShowMinuteTip(MinuteView& v, int minute) {
  Canvas* t = v.Panes.gPic;
  if (!t) return;
  const std::span<const store::MinuteRec> line = v.Security.Line;
  if (line.size() < 2) return;
  const int i = std::clamp(minute, 0, static_cast<int>(line.size()) - 1);
  const store::MinuteRec& e = line[static_cast<std::size_t>(i)];
  // Minute 0's own volume is the opening auction's and 09:30's trades.
  const double lots = i == 0 ? line[0].CumVolume / 100.0
                             : (static_cast<double>(e.CumVolume) - line[static_cast<std::size_t>(i) - 1].CumVolume) / 100.0;
  auto lead = [](const std::string& text) {
    std::string s(1, ' ');
    s.append(text);
    return s;
  };
  t->Cls();
  t->SetForeColor(QBColor(14));
  t->PrintLine();
  t->PrintLine(" 时  间");
  t->PrintLine(lead(FormatPicture(MinuteTipTime(minute), "0000")));
  t->PrintLine();
  t->PrintLine(" 价  格");
  t->PrintLine(lead(FormatPicture(e.Price / 1000.0, "###0.000")));
  t->PrintLine();
  t->PrintLine(" 成交量");
  t->PrintLine(lead(std::isfinite(lots) ? FormatPicture(lots, "#####0") : std::string("0")));
}

void HideMinuteCursor(MinuteView& v) {
  RemoveLine(v);
  v.Hooks.HideTipBox();
}

// CursorHidden keeps a second call from XORing the line back on.
void EraseCursorLine(MinuteView& v) {
  if (v.State.CursorHidden) return;
  DrawRecorded(v);
  v.State.CursorHidden = true;
}

void RedrawCursorLine(MinuteView& v) {
  if (!v.State.CursorHidden) return;
  DrawRecorded(v);
  v.State.CursorHidden = false;
}

bool MinuteWindowKeyDown(const store::WindowState& w, const store::ChartState& c, int keyCode, int shift,
                         const std::function<MinuteKeyResult(int keyCode, int shift)>& keyDown,
                         const std::function<void()>& closeChart) {
  if (w.MinuteChartFlag == 0 || c.TextViewOn != 0) return false;
  const MinuteKeyResult r = keyDown(keyCode, shift);
  // A close request also counts as a taken key, so the result is true.
  if (r == MinuteKeyResult::CloseChart) closeChart();
  return r != MinuteKeyResult::NotHandled;
}

MinuteKeyResult MinuteKeyDown(MinuteView& v, int keyCode, int shift) {
  const bool plain = (shift & vbShiftMask) == 0;
  switch (keyCode) {
    case vbKeyLeft:
    case vbKeyRight:
      if (!plain) return MinuteKeyResult::NotHandled;
      MoveMinuteCursor(v, keyCode == vbKeyRight ? 1 : 0);
      return MinuteKeyResult::Handled;
    case vbKeyEscape:
      if (v.State.MinuteCursor >= 0) {
        HideMinuteCursor(v);
        // With -1 set, the next Esc asks to close the chart, and the next cursor move opens the
        // tip again.
        v.State.MinuteCursor = -1;
        return MinuteKeyResult::Handled;
      }
      return MinuteKeyResult::CloseChart;
    case vbKeyDivide:
    case vbKeyOemOpenBracket:
    case vbKeyMultiply:
    case vbKeyOemCloseBracket: {
      if (!plain || v.Switches.MinuteIndWindow != 1) return MinuteKeyResult::NotHandled;
      const bool back = keyCode == vbKeyDivide || keyCode == vbKeyOemOpenBracket;
      std::int16_t& kind = v.Switches.SmallIndicatorKind;
      // An out-of-range kind restarts from 0 before the step, so 9 becomes 1 going forward and 5
      // going back.
      if (kind < 0 || kind > 5) kind = 0;
      kind = static_cast<std::int16_t>(back ? (kind <= 0 ? 5 : kind - 1) : (kind >= 5 ? 0 : kind + 1));
      // The panel clears DynaA; the cursor line goes back on after it.
      EraseCursorLine(v);
      v.Hooks.DrawSmallIndicator(kind, 1, v.Security.Minute);
      RedrawCursorLine(v);
      return MinuteKeyResult::Handled;
    }
    default:
      return MinuteKeyResult::NotHandled;
  }
}

bool MinuteMouseUp(MinuteView& v, int button, double x, int drawTool) {
  if (button != vbLeftButton || drawTool != 0) return false;
  MinuteCursorAtX(v, x);
  return true;
}

}  // namespace velmo::minute
