#pragma once
// FrmDgpk: the multi-stock view.  Two, four, six or nine consecutive
// securities of the current list side by side, each pane gPic(i) with its
// name label Labmq(i) and quote line Labpr(i) at its top.  The window sees
// every key before its controls; a right-button release on a pane, the menu
// key or Shift+F10 opens the pop-up DgWinSet with the four pane counts, the
// current one checked; a click on a name label, or Up and Down, selects a
// pane for the keyboard wizard.
//
// Drawing into a pane marks only the changed pixels for repainting, so the
// records of one receive tick, whichever panes they touch, are shown in one
// repaint when the tick's handler returns.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <QWidget>

#include "multistock/multistock_view.h"
#include "platform/data_root.h"
#include "platform/forms/controls.h"
#include "platform/forms/picture_box.h"
#include "store/window_state.h"

class QAction;
class QMenu;

namespace velmo::multistock {

// The current list as the quote table holds it: positions 1..Count of List
// are QuoteTable rows; Top is the table's first shown row minus 1.
struct ShownListView {
  std::span<const std::int16_t> List;
  int Count = 0;
  int Top = 0;
};

// What the view asks of its neighbours; every member does nothing by default.
struct FrmDgpkHooks {
  std::function<ShownListView()> ShownList = [] { return ShownListView{}; };
  // The keyboard wizard with the typed digit's character (48..57).
  std::function<void(int keyChar)> OpenKeyWizard = [](int) {};
  // The quote table redrawn (FrmHq.hqdisp).
  std::function<void()> hqdisp = [] {};
  // The chart window: its mode for the current security (ShowChartMode), and
  // shown, loaded first when it was closed.
  std::function<void(int flag)> ShowChartMode = [](int) {};
  std::function<void()> ShowChart = [] {};
  // Height of the status strip, pixels.
  std::function<int()> StripHeight = [] { return 0; };
};

class FrmDgpk final : public QWidget {
 public:
  FrmDgpk(store::Market& m, store::WindowState& windows, MultiStockState& state, const DataRoot& root,
          FrmDgpkHooks hooks, QWidget* parent = nullptr);

  // Caption, SelectedPane and PaneCursorBar -1, PageStart from ShownTop,
  // ActiveView 6, Dg_init.
  void Form_Load();
  // Sizes the window over the screen above the status strip, lays out
  // PaneCount panes, and loads and draws them from PageStart.  The selection
  // stays only when its pane is still shown, and is shown again.
  void Dg_init();
  // The panes of PaneCount over the window as large as it is, loaded and
  // drawn from PageStart (Dg_init's second half) when `newPanes` or when the
  // size holds another count of panes; else each with the security it holds.
  void LayOutPanes(bool newPanes);
  void Form_KeyDown(int keyCode, int shift);
  void gPic_MouseUp(int pane, int button);
  // DgWinSet from the keyboard: under the selected pane's name label, or at
  // the first pane's top without a selection.
  void PopUpCountMenu();
  void Labmq_Click(int pane);
  // Dg2WinSet .. Dg9WinSet.
  void DgWinSet_Click(int paneCount);
  // Esc: closes, then the chart window in its current mode (pan mode off for
  // a K-line chart).
  void Escape();

  // The pane procedures the receive path and the keyboard wizard call; the
  // wizard's dgDynaP and dgKline show the shared cursor again in the pane
  // they redrew.
  void gPic_lab(int pane);
  void dgDspNewHq(int pane);
  void dgDynaP(int pane);
  void newdgDynaP(int pane);
  void dgKline(int pane);
  void dgMoveCur(int direction);

  MultiStockView& View() { return view_; }

  std::array<PictureBox*, kMaxPanes> gPic{};
  std::array<VbLabel*, kMaxPanes> Labmq{};
  std::array<QLabel*, kMaxPanes> Labpr{};
  QMenu* DgWinSet = nullptr;
  std::array<QAction*, 4> DgNWinSet{};  // 双股, 四股, 六股, 九股: PaneCount checked

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // A new size once shown (the screen's room above the strip, or the
  // user's): the panes laid out and drawn again for it.
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Form_QueryUnload();
  void Form_Unload();
  void SetName(int pane, std::string_view gbk);
  void SetQuote(int pane, std::string_view text, VbColor color);
  void PaintLabel(QLabel* l, VbColor back, VbColor fore);
  void CheckPaneCount();

  store::Market& m_;
  store::WindowState& windows_;
  MultiStockState& state_;
  const DataRoot& root_;
  FrmDgpkHooks hooks_;
  PaneLabels labels_;
  MultiStockView view_;
  // What each label shows now, so a record that changes nothing sets nothing.
  std::array<std::string, kMaxPanes> names_;
  std::array<std::string, kMaxPanes> quotes_;
  std::array<VbColor, kMaxPanes> quoteColors_{};
  int labelHeight_ = 0;
  bool sizing_ = false;  // Dg_init sets the size: its own layout follows
};

}  // namespace velmo::multistock
