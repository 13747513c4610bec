#pragma once
// What the chart window's logic asks of its form: the controls by name, their
// fonts, colours and visibility, the menus' state, the text measures the
// layouts need and the placing of the window and its panes.  frmKline
// implements it with Qt; the tests record the calls.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_menu.h"

namespace velmo::chart {

enum class Control : std::uint8_t {
  Toolb,
  picK,
  picN,
  picA0,
  picA1,
  picA2,
  picA3,
  Picscale,
  labtm,
  picD,
  picJ,
  selPic,
  selVSc,
  DynaP,
  DynaN,
  DynaA,
  gPic,
  F10Txt,
  PicOX,
  FrmeRoll,
  FrmeChg,
  PakPic,
};
inline constexpr int kControlCount = static_cast<int>(Control::PakPic) + 1;
std::string_view ControlName(Control c);
Control IndicatorWindow(int i);  // picA(i), i 0..3
// The box of a control the layouts place, or nullptr for the others.
PaneBox* BoxOf(ChartGeometry& g, Control c);

// The chart panes whose background is the chart colour and which draw from
// the data on every Paint.
inline constexpr Control kChartPanes[] = {Control::picK,  Control::picN,  Control::picA0, Control::picA1,
                                          Control::picA2, Control::picA3, Control::picD,  Control::picJ,
                                          Control::DynaP, Control::DynaN, Control::DynaA};

class ChartForm {
 public:
  virtual ~ChartForm() = default;

  virtual void SetCaption(std::string_view text) = 0;
  virtual void SetVisible(Control c, bool shown) = 0;
  virtual bool IsVisible(Control c) const = 0;
  // Whether the window system keeps a copy of the drawing (every surface here
  // keeps its image whatever this says; the Paint handlers still run).
  virtual void SetAutoRedraw(Control c, bool keep) = 0;
  virtual void SetBackColor(Control c, std::int32_t color) = 0;
  virtual void SetForeColor(Control c, std::int32_t color) = 0;
  virtual void SetFontName(Control c, std::string_view face) = 0;
  virtual void SetFontSize(Control c, double points) = 0;
  virtual void SetFontBold(Control c, bool bold) = 0;
  // Every check mark, enabled and visible state and pressed button shown.
  virtual void ShowCommandState(const ChartCommandState& state) = 0;
  // The indicator pop-up's run-time items KmPop(1..n), one per caption.
  virtual void FillIndicatorPopup(std::span<const std::string> captions) = 0;

  // The screen's size in twips.
  virtual double ScreenWidthTwips() const = 0;
  virtual double ScreenHeightTwips() const = 0;
  // The window's place (twips): its frame's top left at Left, Top, and its
  // inside Width x Height.
  virtual void PlaceWindow(const WindowPlace& place) = 0;
  // Inner width and height in pixels (below the menu bar), the toolbar's and
  // the side list scroll bar's widths.
  virtual float ScaleWidth() const = 0;
  virtual float ScaleHeight() const = 0;
  virtual float ControlWidth(Control c) const = 0;
  // Text measures in pixels in the control's current font.
  virtual float TextWidth(Control c, std::string_view text) const = 0;
  virtual float TextHeight(Control c, std::string_view text) const = 0;
  virtual const ChartGeometry& Geometry() const = 0;
  virtual void ApplyGeometry(const ChartGeometry& g) = 0;
};

}  // namespace velmo::chart
