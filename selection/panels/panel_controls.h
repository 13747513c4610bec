#pragma once
// PanelControls: the parameter boxes Pic1..Pic7 (each a text box Textn and a
// scroll bar VScn) and the option frames Frme1..Frme3 (Option1..Option6) of
// the selection dialog's panel, as the VB controls behave, without Qt.  The
// window shows this state (selection/panels/frm_panel.h); tests use it alone.
//
// Places are in twips inside the panel surface.  Box n and frame f are
// numbered from 1, as their controls are; a number outside 1..7 (1..3, 1..6
// for the option buttons) does nothing and reads an empty control.
//
// What a change runs, as the controls do:
//   SetText      a text that differs from the box's runs TextChange(n) at once;
//   SetValue     a value outside the bar's range is refused (the bar keeps its
//                value); one that differs runs ValueChange(n) at once;
//   SetMin/Max   a value left outside the new range is brought to its nearest
//                end without a handler (a range change writes no item);
//   SelectOption deselects the other button of its frame and runs
//                OptionClick(k), also when it was selected already.
// The handlers run nested inside the call that changed the control.
//
// The controls on show are kept in the order they were shown: a panel shows
// its boxes and frames as its sentence reaches them, so that order is the
// order they read in, which the keyboard follows.
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace velmo::selection {

inline constexpr int kPanelBoxCount = 7;
inline constexpr int kPanelFrameCount = 3;
inline constexpr int kPanelOptionCount = 6;
inline constexpr int kPanelBarMin = 0;
inline constexpr int kPanelBarMax = 32767;

struct PanelBox {
  double Left = 0, Top = 0;
  double Width = 735, Height = 255;
  bool Visible = false;
  std::string Text;
  int Value = 0;
  int Min = kPanelBarMin;
  int Max = kPanelBarMax;
};

struct PanelFrame {
  double Left = 0, Top = 0;
  double Width = 975, Height = 615;
  bool Visible = false;
};

struct PanelOption {
  std::string Caption;
  bool Selected = false;
};

// A box or a frame on show: box n (1..7) or frame f (1..3).
struct PanelControlRef {
  bool IsFrame = false;
  int N = 0;
  bool operator==(const PanelControlRef&) const = default;
};

class PanelControls {
 public:
  PanelControls();

  const PanelBox& Box(int n) const;
  const PanelFrame& Frame(int f) const;
  const PanelOption& Option(int k) const;

  void MoveBox(int n, double left, double top);
  void ShowBox(int n, bool visible);
  void SetText(int n, std::string text);
  // False when the value lies outside the bar's range (nothing changes).
  bool SetValue(int n, int value);
  // The bar moved to the value, or to the nearest end of its range, without
  // running its handler.
  void MoveBarQuietly(int n, int value);
  void SetMin(int n, int min);
  void SetMax(int n, int max);
  // Size and initial state, as the window made them (no handler runs).
  void SetBoxShape(int n, double left, double top, double width, double height);

  void MoveFrame(int f, double left, double top);
  void ShowFrame(int f, bool visible);
  void SetFrameShape(int f, double left, double top, double width, double height);
  void SetCaption(int k, std::string caption);
  void SelectOption(int k);

  // The boxes and frames on show, in the order they were shown.
  std::span<const PanelControlRef> ShownOrder() const { return {shown_.data(), shownCount_}; }

  std::function<void(int box)> TextChange;
  std::function<void(int box)> ValueChange;
  std::function<void(int option)> OptionClick;

 private:
  PanelBox* box(int n);
  PanelFrame* frame(int f);
  void Shown(PanelControlRef c, bool visible);

  std::array<PanelBox, kPanelBoxCount> boxes_{};
  std::array<PanelFrame, kPanelFrameCount> frames_{};
  std::array<PanelOption, kPanelOptionCount> options_{};
  std::array<PanelControlRef, kPanelBoxCount + kPanelFrameCount> shown_{};
  std::size_t shownCount_ = 0;
};

}  // namespace velmo::selection
