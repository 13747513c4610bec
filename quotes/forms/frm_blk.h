#pragma once
// FrmBlk ("选择股票及板块设定"): the stock chooser and block editor.  Modeless,
// above the other windows, no minimise or maximise button.  The handlers
// delegate to the FrmBlk_* functions of quotes/stock_chooser.h; the window only
// mirrors FrmBlkState.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "quotes/stock_chooser.h"

class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velmo {
class PictureBox;
}

namespace velmo::quotes {

class FrmBlk : public QDialog {
 public:
  // Everything referenced must outlive the window.
  FrmBlk(ViewState& v, store::Market& m, store::WindowState& links, const DataRoot& root, const QuoteViewHooks& view,
         const ChartHooks& chart, const store::KlineHooks& kline, QWidget* parent = nullptr);

  // MhqOpenSelect (quote window) and Kmenu_Selt (chart window): loads the
  // dialog when it is not open, then shows it and brings it to the front.
  void ShowFromMenu();

  const FrmBlkState& state() const { return d_; }

  // The Esc key closes the dialog as "取消" does.
  void reject() override { close(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void List1_Click(int row);
  void List2_DblClick();
  void CmdOk1_Click();
  void CmdEsc1_Click();
  void List3_Click(int row);
  void List4_DblClick();
  void CmdOK_Click();
  void CmdEsc_Click();
  void List5_Click(int row);
  void List6_DblClick();
  void List7_DblClick();
  void CodeTxt_Change(const QString& text);
  void CodeTxt_KeyEnter();
  void CmdBlkAdd_Click();
  void BlkRen_Click();
  void CmdAddOk_Click();
  void CmdAddEsc_Click();
  void CmdBlkDel_Click();
  void CmdDelOk_Click();
  void CmdDelEsc_Click();
  void CmdStkAdd_Click();
  void CmdStkDel_Click();
  void CmdStkClr_Click();
  void Command1_Click();

  // After a handler: a dialog the logic closed is hidden, else the controls
  // show the state.
  void AfterHandler();
  void ShowState();

  FrmBlkEnv env_;
  FrmBlkState d_;
  // The lines each list box shows, so an unchanged list is not refilled.
  std::vector<std::string> shown_[7];

 public:
  // Controls under their names (public for the window tests).
  QTabWidget* SSTab1 = nullptr;
  VbListBox* List1 = nullptr;
  VbListBox* List2 = nullptr;
  VbListBox* List3 = nullptr;
  VbListBox* List4 = nullptr;
  VbListBox* List5 = nullptr;
  VbListBox* List6 = nullptr;
  VbListBox* List7 = nullptr;
  QLineEdit* CodeTxt = nullptr;
  QLineEdit* Text1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  PictureBox* Pic1 = nullptr;
  QPushButton* CmdOk1 = nullptr;
  QPushButton* CmdEsc1 = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* CmdEsc = nullptr;
  QPushButton* CmdBlkAdd = nullptr;
  QPushButton* CmdBlkDel = nullptr;
  QPushButton* BlkRen = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* CmdStkAdd = nullptr;
  QPushButton* CmdStkDel = nullptr;
  QPushButton* CmdStkClr = nullptr;
  QPushButton* CmdAddOk = nullptr;
  QPushButton* CmdAddEsc = nullptr;
  QPushButton* CmdDelOk = nullptr;
  QPushButton* CmdDelEsc = nullptr;
};

}  // namespace velmo::quotes
