#pragma once
// The controls of the quick parameter panel FrmeChg "修改指标参数" over the
// indicator windows: four labels, the boxes pTxt1..pTxt4, 确认 (pCmdok) and
// 放弃 (pCmdEsc), placed in twips inside the frame.  The panel's state is
// chart::QuickPanel; this shows it and forwards the events.
#include <array>
#include <functional>

#include "chart/indicator_popups.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velmo::chart {

class frmKline;

struct QuickPanelControls {
  // Builds the controls inside the window's FrmeChg and registers the boxes
  // as the window's input boxes.
  explicit QuickPanelControls(frmKline& win);

  std::array<QLineEdit*, 4> pTxt{};
  QPushButton* pCmdok = nullptr;
  QPushButton* pCmdEsc = nullptr;

  std::function<void(int p, const std::string& text)> TextChanged = [](int, const std::string&) {};
  std::function<void()> Ok = [] {};
  std::function<void()> Esc = [] {};

  // Shows the panel's boxes, its place and whether it is shown.
  void Show(const QuickPanel& q);

 private:
  QGroupBox* frame_ = nullptr;
  bool syncing_ = false;
};

}  // namespace velmo::chart
