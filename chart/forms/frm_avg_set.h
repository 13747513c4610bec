#pragma once
// FrmAvgSet: the average-line editor "均线系统（天数，颜色）设定", modeless and
// topmost, over an edit copy of both average-line tables (AvgLineEditor).
// 确认 writes the copy into the tables and has the K-line view drawn anew when
// the chart's period changed; 放弃 and the close box drop the copy.
#include <functional>
#include <memory>

#include <QDialog>

#include "chart/chart_avg_lines.h"
#include "platform/dialogs.h"
#include "platform/forms/controls.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmo::chart {

class FrmAvgSet final : public QDialog {
 public:
  // `tables` and `dialogs` outlive the dialog; `curPeriod` reads CurPeriod at
  // 确认; `redraw` draws the K-line view anew.
  FrmAvgSet(store::Settings& tables, Dialogs& dialogs, std::function<int()> curPeriod,
            std::function<void()> redraw, QWidget* parent = nullptr);
  ~FrmAvgSet() override;

  const AvgLineEditor& Editor() const { return editor_; }

  VbListBox* List1 = nullptr;
  VbListBox* List2 = nullptr;
  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QLabel* Pic1 = nullptr;
  QPushButton* DayCmd = nullptr;
  QPushButton* ColorCmd = nullptr;
  QPushButton* AddCmd = nullptr;
  QPushButton* DelCmd = nullptr;
  QPushButton* OKCmd = nullptr;
  QPushButton* EscCmd = nullptr;

 private:
  void Refill();
  // A line chosen (its Click): its days and colour shown.
  void ChooseLine(AvgList list, int row);
  void StoreDays();
  void ShowSelectedDays();

  store::Settings& tables_;
  Dialogs& dialogs_;
  std::function<int()> curPeriod_;
  std::function<void()> redraw_;
  AvgLineEditor editor_;
};

}  // namespace velmo::chart
