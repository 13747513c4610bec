#pragma once
// frmKline: the chart window.  Its panes are picture boxes, each a persistent
// Canvas of the pane's size (PictureBox::canvas()), placed by the two layouts
// (chart/chart_window.h): picK (price), picN (volume), picA(0..3) (indicator
// windows), Picscale (date axis), labtm (data window), picD (quote panel),
// picJ (side panel), selPic with selVSc (side list), DynaP, DynaN, DynaA
// (minute chart), gPic (minute tip), PicOX (classic-analysis panel), PakPic
// (panel tracker), with the text box F10Txt, the frames FrmeRoll and FrmeChg
// and the vertical toolbar Toolb at the left.
//
// The window previews every key (FrmKlineHooks::KeyDown), except while one of
// its input boxes has the focus: then every key but Esc is the box's.  Menu
// items and toolbar buttons reach FrmKlineHooks by name and number; the
// state they show is the chart's ChartCommandState.
//
// Positions are the window's pixels; the window itself is placed by its
// frame.  The form's Form_* handlers run the logic of chart/chart_window.h.
#include <array>
#include <functional>
#include <map>
#include <string>

#include <QMainWindow>

#include "chart/chart_env.h"
#include "chart/chart_form.h"
#include "platform/command_table.h"
#include "platform/forms/frame_place.h"
#include "platform/forms/picture_box.h"

class QAction;
class QGroupBox;
class QMenu;
class QScrollBar;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace velmo::chart {

struct FrmKlineHooks {
  // Key preview: virtual-key code and shift mask (1 Shift, 2 Ctrl, 4 Alt).
  std::function<void(int keyCode, int shift)> KeyDown = [](int, int) {};
  // A menu item chosen, by its name ("Kmenu_avg", "KmPop(3)").
  std::function<void(const std::string& item)> MenuClick = [](const std::string&) {};
  // Toolbar button 1..24 clicked; a check button's pressed state has changed
  // first.
  std::function<void(int button)> ButtonClick = [](int) {};
  // After the window has closed (query-unload and unload have run).
  std::function<void()> Closed = [] {};
  // Once shown, the window manager's frame differs from the one the last
  // placing allowed for: the view is to be laid out again.
  std::function<void()> FrameChanged = [] {};
  // The side list: its scroll bar's value changed; a button released over
  // the list at height y (pixels), with the list's text height.
  std::function<void(int value)> selVSc_Change = [](int) {};
  std::function<void(double y, double textHeight)> selPic_MouseUp = [](double, double) {};
};

class frmKline final : public QMainWindow, public ChartForm {
 public:
  explicit frmKline(ChartEnv env, QWidget* parent = nullptr);
  ~frmKline() override;

  FrmKlineHooks Hooks;
  // The commands of the menus (the host's), asked for each item's check mark
  // and enabled state before the command state's own; none: the state alone.
  const CommandTable* Commands = nullptr;

  // The panes.
  PictureBox* picK = nullptr;
  PictureBox* picN = nullptr;
  std::array<PictureBox*, 4> picA{};
  PictureBox* Picscale = nullptr;
  PictureBox* labtm = nullptr;
  PictureBox* picD = nullptr;
  PictureBox* picJ = nullptr;
  PictureBox* selPic = nullptr;
  QScrollBar* selVSc = nullptr;
  PictureBox* DynaP = nullptr;
  PictureBox* DynaN = nullptr;
  PictureBox* DynaA = nullptr;
  PictureBox* gPic = nullptr;
  PictureBox* PicOX = nullptr;
  PictureBox* PakPic = nullptr;
  QTextEdit* F10Txt = nullptr;
  QGroupBox* FrmeRoll = nullptr;
  QGroupBox* FrmeChg = nullptr;
  QToolBar* Toolb = nullptr;

  // The picture box of a pane, or nullptr for the controls that are not one.
  PictureBox* Pane(Control c) const;
  QWidget* ControlWidget(Control c) const;
  // A menu, submenu or pop-up by name (KmuRight and kmenu_pop pop up from the
  // indicator windows), or nullptr.
  QMenu* MenuNamed(const std::string& name) const;
  QAction* ActionNamed(const std::string& name) const;
  QToolButton* Button(int number) const;

  // A text box of a chart panel: while it has the focus the window's key
  // preview leaves every key but Esc to it.
  void RegisterInputBox(QWidget* box);

  // The window's handlers.
  void Form_Load();

  // ChartForm.
  void SetCaption(std::string_view text) override;
  void SetVisible(Control c, bool shown) override;
  bool IsVisible(Control c) const override;
  void SetAutoRedraw(Control c, bool keep) override;
  void SetBackColor(Control c, std::int32_t color) override;
  void SetForeColor(Control c, std::int32_t color) override;
  void SetFontName(Control c, std::string_view face) override;
  void SetFontSize(Control c, double points) override;
  void SetFontBold(Control c, bool bold) override;
  void ShowCommandState(const ChartCommandState& state) override;
  void FillIndicatorPopup(std::span<const std::string> captions) override;
  double ScreenWidthTwips() const override;
  double ScreenHeightTwips() const override;
  void PlaceWindow(const WindowPlace& place) override;
  float ScaleWidth() const override;
  float ScaleHeight() const override;
  float ControlWidth(Control c) const override;
  float TextWidth(Control c, std::string_view text) const override;
  float TextHeight(Control c, std::string_view text) const override;
  const ChartGeometry& Geometry() const override { return geometry_; }
  void ApplyGeometry(const ChartGeometry& g) override;

  // The frame's extra size (title bar and borders) the last placing allowed
  // for; the host places the window again when the window manager's frame
  // turns out to differ once shown.
  QSize FrameExtra() const { return placer_->Margins(); }
  QSize FrameExtraPlaced() const { return placer_->PlacedMargins(); }
  bool Laying() const { return laying_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitToolbar(int height);
  void BuildMenus();
  void BuildToolbar();
  void ConnectPanes();
  PaneBox* BoxOf(Control c);
  bool InputBoxHasFocus() const;

  ChartEnv env_;
  QWidget* client_ = nullptr;
  ChartGeometry geometry_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QAction*> actions_;
  std::array<QToolButton*, kToolbarButtons + 1> buttons_{};
  std::vector<QWidget*> inputBoxes_;
  FramePlacer* placer_ = nullptr;
  bool laying_ = false;
};

}  // namespace velmo::chart
