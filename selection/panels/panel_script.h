#pragma once
// The panel script notation: each condition type's panel as a list of steps
// read left to right, one entry per type, so that a table row of a panel and
// its entry here read alike token by token:
//
//   "text";        T("text")      print, the pen stays on the line after it
//   "text"         L("text")      print, then end the line
//   ¶              P              end the line (at a line start: an empty line)
//   [n]            B(n)           box n, left edge at the pen's x
//   [n+]           Bp(n)          box n, one width of "A" right of the pen's x
//   [n hold]       B(n, kHold)    ... and the pen stays at the box's left edge
//   [n+ hold]      Bp(n, kHold)
//   [n under m]    Under(n, m)    box n, left edge at box m's left edge
//   [n after Fm]   AfterF(n, m)   box n, left edge at frame m's right edge
//   {Fn}           F(n)           frame n, left edge at the pen's x
//   {Fn+}          Fp(n)          frame n, one width of "A" right of the pen's x
//   →Fn            ToF(n)         the pen's x to frame n's right edge
//   (words)        ToBoxRight(n)  the pen's x to box n's right edge
//                  Do(fn)         a step of its own: fn(run) at that point
//
// Placing a box: top at the pen's y minus a quarter of the height of "A",
// shown, then the pen's x to its right edge (unless held).  Placing a frame:
// top at the pen's y minus 1.5 heights of "A", its two captions set from the
// entry's Frames, shown; the pen stays.
//
// A new panel is one PanelScript entry in the table of its range (for example
// panels_0_16.cpp) and, for a new range file, one line in panel_table.cpp.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmo::selection {

class PanelRun;

enum class StepKind : std::uint8_t {
  Print, PrintLine, EndLine, Box, BoxUnder, BoxAfterFrame, Frame, PenToFrameRight, PenToBoxRight, Custom
};

inline constexpr bool kHold = true;

struct PanelStep {
  StepKind Kind = StepKind::EndLine;
  std::string_view Text = {};
  int N = 0;          // the box or frame placed or read
  int M = 0;          // the box or frame whose edge is read
  bool Plus = false;  // one width of "A" right of the pen
  bool Hold = false;  // the pen stays at the box's left edge
  void (*Fn)(PanelRun&) = nullptr;
};

constexpr PanelStep T(std::string_view text) { return {StepKind::Print, text}; }
constexpr PanelStep L(std::string_view text) { return {StepKind::PrintLine, text}; }
inline constexpr PanelStep P{StepKind::EndLine};
constexpr PanelStep B(int n, bool hold = false) { return {StepKind::Box, {}, n, 0, false, hold}; }
constexpr PanelStep Bp(int n, bool hold = false) { return {StepKind::Box, {}, n, 0, true, hold}; }
constexpr PanelStep Under(int n, int m) { return {StepKind::BoxUnder, {}, n, m}; }
constexpr PanelStep AfterF(int n, int m) { return {StepKind::BoxAfterFrame, {}, n, m}; }
constexpr PanelStep F(int n) { return {StepKind::Frame, {}, n}; }
constexpr PanelStep Fp(int n) { return {StepKind::Frame, {}, n, 0, true}; }
constexpr PanelStep ToF(int n) { return {StepKind::PenToFrameRight, {}, 0, n}; }
constexpr PanelStep ToBoxRight(int n) { return {StepKind::PenToBoxRight, {}, 0, n}; }
constexpr PanelStep Do(void (*fn)(PanelRun&)) { return {StepKind::Custom, {}, 0, 0, false, false, fn}; }

// A frame the panel shows and the captions its branch gives the two buttons.
struct PanelFrameCaptions {
  int Frame = 0;  // 1..3; 0 ends the list
  std::string_view First, Second;
};

struct PanelScript {
  int Type = -1;
  std::string_view Item;               // the catalogue item's name
  std::array<int, 7> Boxes{};          // the boxes shown, in order of placing; 0 ends
  std::array<PanelFrameCaptions, 3> Frames{};
  std::span<const PanelStep> Steps;
};

// The panel of condition type `type` (0..52, or a type of the later panels),
// nullptr for a type without one.
const PanelScript* FindPanelScript(int type);

// Each range's table, in type order.
std::span<const PanelScript> PanelScripts0To16();
std::span<const PanelScript> PanelScripts17To52();
std::span<const PanelScript> PanelScripts53To143();

}  // namespace velmo::selection
