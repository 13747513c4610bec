#pragma once
// FrmInBox ("股名锁定"): the small box of the name lock that asks for the
// keyword.  It holds no state of its own: every opening starts with an empty
// text box.  确认 or Enter in the text box runs FrmHq.SearthName with the text
// as typed (blanks kept) when it is not empty, and closes the box either way;
// 取消 and the close box just close it.
#include <QDialog>

#include "quotes/name_lock.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo::quotes {

class FrmInBox : public QDialog {
 public:
  // The state and hooks must outlive the box.
  FrmInBox(ViewState& v, store::Market& m, const QuoteViewHooks& hooks, QWidget* parent = nullptr);

  // SeaName "股名锁定" (menu 帮助 of the quote window): opens the box, modeless,
  // with an empty text box; a box already open just comes to the front.
  void ShowFromMenu();

  // Esc leaves the box as 取消 does.
  void reject() override { CmdEsc_Click(); }

 private:
  void Cmdok_Click();
  void CmdEsc_Click();

  ViewState& v_;
  store::Market& m_;
  const QuoteViewHooks& hooks_;

  QLabel* Lab = nullptr;
  QLineEdit* Txt = nullptr;
  QPushButton* Cmdok = nullptr;
  QPushButton* CmdEsc = nullptr;
};

}  // namespace velmo::quotes
