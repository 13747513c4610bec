#pragma once
// FrmCyc "分析周期切换顺序设定": the editor of the chart's period cycle order.
// It works on a copy (PeriodCycleDraft): choosing a name in Combo1 appends
// it to List1, a double click on List1 removes the selected entry, 确认
// writes the copy into the order and 放弃 leaves the order as it was; both
// close the form.  Each opening makes a fresh form, so Combo1 holds the
// thirteen names once.  Topmost and modeless.
#include <array>
#include <cstdint>

#include <QWidget>

#include "chart/chart_periods.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmo::chart {

class FrmCyc final : public QWidget {
 public:
  // `cycle` (PeriodCycle) must outlive the form.
  explicit FrmCyc(std::array<std::int16_t, 14>& cycle, QWidget* parent = nullptr);

  QLabel* Lab1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLabel* Lab2 = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* Cmd_DateOK = nullptr;
  QPushButton* Cmd_DateCansel = nullptr;

  const PeriodCycleDraft& Draft() const { return draft_; }

  // The handlers.
  void Combo1_Click(int index);
  void List1_DblClick();
  void Cmd_DateOK_Click();
  void Cmd_DateCansel_Click();

 private:
  std::array<std::int16_t, 14>& cycle_;
  PeriodCycleDraft draft_;
};

}  // namespace velmo::chart
