#pragma once
// FrmMx: the trade detail window.  One drawing surface Pic, which keeps its
// image, for the three views (the trade-by-trade list, the bid/ask detail
// list, the multi-level book) and the two lists' scroll bars VSc1 and VSc2
// inside it.  It covers the screen above the status strip; the chart window
// stays open behind it.  Its events go to the logic (ticks/trade_detail.h);
// after each the scroll bars show the logic's state.
#include <functional>

#include <QWidget>

#include "platform/forms/picture_box.h"
#include "ticks/trade_detail.h"

class QScrollBar;

namespace velmo::ticks {

// What the window reaches beyond the market: the task bar and the status
// strip (twips high), which minimising and restoring hide and show.
struct FrmMxHooks {
  std::function<void()> ShowTaskbarWindow = [] {};
  std::function<void()> HideTaskbarWindow = [] {};
  std::function<void(bool shown)> ShowStatusStrip = [](bool) {};
  std::function<double()> StripHeight = [] { return 0.0; };
  // After the unload (the window is deleted later).
  std::function<void()> Unloaded = [] {};
};

class FrmMx final : public QWidget {
 public:
  // `env`'s Close and SetCaption are the window's own.
  FrmMx(TradeDetailEnv env, FrmMxHooks hooks);

  PictureBox* Pic = nullptr;
  QScrollBar* VSc1 = nullptr;
  QScrollBar* VSc2 = nullptr;
  // 1 while shown, 0 while minimised.
  int MxShown = 0;

  TradeDetail& logic() { return *logic_; }

  void Form_Load();
  void frmMxInit();
  // Minimised: the task bar back and the strip hidden; restored: the other
  // way (the task-bar routines do nothing unless HideTaskBar is 1).
  void Form_Resize();

  // The openers and the live refreshes, through the logic.
  void DspCjMx();
  void DspByboMx();
  void dspByboSum();
  void DyDspmx();
  void DyDspbybo();
  void CalcBybo();
  void byboSumLabel();
  void ByboSumDsp();
  void Pic_KeyDown(int keyCode, int shift);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // A new size once shown (the user's, or the screen's room above the
  // strip): the surface and the open view laid out again for it, a list the
  // keys moved on the page it stands on (TradeDetail::Resized).
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The scroll bars as the logic's lists stand.
  void ShowScroll();

  FrmMxHooks hooks_;
  std::unique_ptr<TradeDetail> logic_;
  store::WindowState& windows_;
  const store::Settings& settings_;
  bool syncing_ = false;
};

}  // namespace velmo::ticks
