#pragma once
// FrmEnd: the day's big-trade list of the current security, 12 rows a page
// (DayBigTrades, newest first), over the chart window.  Topmost and never
// keeping the focus: activating or scrolling it hands the focus back to the
// chart, so the chart's keys go on acting while it is open.
#include <functional>

#include <QWidget>

#include "platform/forms/picture_box.h"
#include "store/big_trade_file.h"
#include "store/settings_rec.h"

class QScrollBar;

namespace velmo::ticks {

class FrmEnd final : public QWidget {
 public:
  // Designed size, twips; it comes out at this size.
  static constexpr double kWidthTwips = 2865, kHeightTwips = 3780;

  FrmEnd(const store::BigTradeState& bt, const store::Settings& settings);

  PictureBox* Pic2 = nullptr;  // the header strip
  PictureBox* Pic1 = nullptr;  // the list
  QScrollBar* VSc1 = nullptr;

  // Gives the focus back to the chart window.
  std::function<void()> FocusChart = [] {};
  // The unload (DayBigTradeWindowOpen back to 0).
  std::function<void()> Unloaded = [] {};

  // Topmost at 120 pixels from the left, the Part's top kept on the screen
  // above `bottomReserve` pixels (the status strip).
  void Form_Load(int bottomReserve);
  void dsp(int first);
  // The caption; the window grows wider than designed where the title bar
  // (its icon and the buttons a window manager adds) needs it to show the
  // caption whole, its list and header strip with it.
  void SetCaption(const QString& caption);
  void VSc1_Change();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  const store::BigTradeState& bt_;
  const store::Settings& settings_;
};

}  // namespace velmo::ticks
