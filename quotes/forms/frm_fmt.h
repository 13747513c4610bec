#pragma once
// FrmFmt ("显示格式设定"): the column format dialog.  Modeless, above the
// other windows, no control box.  The handlers delegate to the FrmFmt_*
// functions of quotes/format_dialog.h; the window only mirrors FrmFmtState.
#include <QDialog>

#include "quotes/format_dialog.h"

class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace velmo {
class VbListBox;
}

namespace velmo::quotes {

class FrmFmt : public QDialog {
 public:
  // The state and hooks must outlive the window.
  FrmFmt(ViewState& v, store::Settings& s, const QuoteViewHooks& view, const FormatDialogHooks& hooks,
         QWidget* parent = nullptr);

  // MhqFmtFc: loads the dialog when it is not open, then shows it and brings
  // it to the front (an open dialog is not loaded again).
  void ShowFromMenu();

  const FrmFmtState& state() const { return d_; }

  // The Esc key leaves the dialog as "放弃" does.
  void reject() override { EscCmd_Click(); }

 private:
  void Form_Load();
  void Option_Click(int k);
  void List1_Click(int line);
  void List1_DblClick();
  void List2_DblClick(int i);
  void VSc1_Change(int value);
  void OKCmd_Click();
  void EscCmd_Click();
  void DftCmd_Click();
  // List1, WidTxt and VSc1 from the edit copy.
  void ShowEditCopy();

  ViewState& v_;
  store::Settings& s_;
  const QuoteViewHooks& view_;
  const FormatDialogHooks& hooks_;
  FrmFmtState d_;

  VbListBox* List1 = nullptr;
  VbListBox* List2 = nullptr;
  QRadioButton* Option[4] = {};
  QLineEdit* WidTxt = nullptr;
  QScrollBar* VSc1 = nullptr;
};

}  // namespace velmo::quotes
