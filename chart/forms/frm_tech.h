#pragma once
// FrmTech: the indicator chooser and parameter editor as a window over its
// model (chart/tech_chooser.h).  Loaded at every opening and destroyed when
// it closes; modeless and topmost, it takes the focus back whenever another
// window of the program becomes active while it is open.
#include <array>
#include <functional>

#include <QDialog>

#include "chart/chart_env.h"
#include "chart/tech_chooser.h"
#include "platform/forms/controls.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velmo::chart {

class FrmTech final : public QDialog {
 public:
  // `table` is the chart's IndicatorTable (e.indicators), writable.
  FrmTech(const ChartEnv& e, store::IndicatorTable& table, TechMode mode, QWidget* parent = nullptr);

  const TechChooser& Model() const { return model_; }

  // Called once the dialog has closed (by a button or its close box).
  std::function<void()> Closed = [] {};

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  VbListBox* List1 = nullptr;
  std::array<QLineEdit*, 4> Text{};
  std::array<QScrollBar*, 4> VSc{};
  QLabel* Label1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QPushButton* ResCmd = nullptr;
  QLabel* Pic1 = nullptr;
  QPushButton* IntCmd = nullptr;
  QPushButton* OkCmd = nullptr;
  QPushButton* AddOkCmd = nullptr;
  QPushButton* EscCmd = nullptr;

  // The handlers, as the controls call them.
  void List1_Click(int row);
  void Combo1_Click(int row);
  void VSc_Change(int p, int value);
  void Text_Change(int p, const QString& text);
  void ResCmd_Click();
  void OkCmd_Click();
  void EscCmd_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Sync();
  void Finish();

  ChartEnv env_;
  store::IndicatorTable& table_;
  TechChooser model_;
  bool syncing_ = false;
  bool finished_ = false;
};

}  // namespace velmo::chart
