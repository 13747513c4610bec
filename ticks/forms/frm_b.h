#pragma once
// FrmB: the one-line banner of the big-trade monitor.  The start-up loads it
// without showing it and puts it against the right edge of the screen; it
// has nothing more to do yet.
#include <QWidget>

class QLabel;

namespace velmo::ticks {

class FrmB : public QWidget {
 public:
  // Its size in twips: one line of text.
  static constexpr double kWidthTwips = 4800;
  static constexpr double kHeightTwips = 300;

  explicit FrmB(QWidget* parent = nullptr);

  // Loaded, not shown: left = the screen's width (twips) minus its own.
  void Form_Load(double screenWidthTwips);

  QLabel* Label1 = nullptr;
};

}  // namespace velmo::ticks
