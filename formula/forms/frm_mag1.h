#pragma once
// FrmMag1 ("自编公式管理"): the formula manager window over a FormulaManager.
// Modeless and on top of the other windows; neither maximize nor minimize
// button.  Every handler copies the controls into the manager's fields, runs
// the manager's command and shows the fields again.
#include <array>

#include <QWidget>

#include "formula/formula_manager.h"
#include "platform/forms/controls.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmo::formula {

class FrmMag1 final : public QWidget {
 public:
  // The manager must outlive the window.
  explicit FrmMag1(FormulaManager& manager, QWidget* parent = nullptr);

  // The load: the manager's load, the window topmost; then shown.
  void Form_Load();
  // Shown and brought forward.
  void ShowManager();

  QLineEdit* NameTxt = nullptr;
  QCheckBox* MimaChk = nullptr;
  QLineEdit* MimaTxt = nullptr;
  QPushButton* EnterCmd = nullptr;
  QPushButton* DelCmd = nullptr;
  QPushButton* EscCmd = nullptr;
  QLineEdit* DocTxt = nullptr;
  QPushButton* UseCmd = nullptr;
  QPushButton* InsCmd = nullptr;
  QPlainTextEdit* MagTxt = nullptr;
  QRadioButton* COptn1 = nullptr;
  QRadioButton* COptn2 = nullptr;
  VbListBox* FunLst = nullptr;
  QRadioButton* KOptn = nullptr;
  QRadioButton* NOptn = nullptr;
  QRadioButton* AOptn = nullptr;
  VbListBox* FPLst = nullptr;
  QPlainTextEdit* FunTxt = nullptr;
  std::array<QLineEdit*, kFormulaParams> PnTxt{};
  std::array<QLineEdit*, kFormulaParams> MinTxt{};
  std::array<QLineEdit*, kFormulaParams> MaxTxt{};
  std::array<QLineEdit*, kFormulaParams> SetTxt{};

 private:
  void Pull();  // controls -> fields
  void Push();  // fields -> controls
  void PushLists();
  void ShowPasswordBox();
  void Command(void (FormulaManager::*cmd)());

  FormulaManager& m_;
  bool pushing_ = false;
};

}  // namespace velmo::formula
