#pragma once
// FrmColor ("系统颜色设定"): the colour and font settings dialog.  Modeless,
// above the other windows, no control box.  The handlers delegate to the
// FrmColor_* functions of quotes/color_dialog.h.
#include <QDialog>

#include "quotes/color_dialog.h"

class QFrame;
class QLineEdit;
class QRadioButton;

namespace velmo {
class VbListBox;
}

namespace velmo::quotes {

class FrmColor : public QDialog {
 public:
  // The state, hooks and dialogs must outlive the window.
  FrmColor(ViewState& v, store::Settings& s, const QuoteViewHooks& view, const ColorDialogHooks& hooks,
           Dialogs& dialogs, QWidget* parent = nullptr);

  // MhqFmtBc: loads the dialog when it is not open, then shows it and brings
  // it to the front.
  void ShowFromMenu();

  const FrmColorState& state() const { return d_; }

  // The Esc key leaves the dialog as "放弃" does.
  void reject() override { EscCmd_Click(); }

 private:
  void Form_Load();
  void Option_Click(int type);
  void List1_Click(int n);
  void List2_Click(int i);
  void MarkPaletteLine();
  void CmdCorSet_Click();
  void SizeCmd_Click();
  void OkCmd_Click();
  void EscCmd_Click();
  // Pic1 and ColorTxt from the state.
  void ShowSample();

  ViewState& v_;
  store::Settings& s_;
  const QuoteViewHooks& view_;
  const ColorDialogHooks& hooks_;
  Dialogs& dialogs_;
  FrmColorState d_;

  QRadioButton* Option[3] = {};
  VbListBox* List1 = nullptr;
  VbListBox* List2 = nullptr;
  QFrame* Pic1 = nullptr;
  QLineEdit* ColorTxt = nullptr;
};

}  // namespace velmo::quotes
