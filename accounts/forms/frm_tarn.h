#pragma once
// FrmTarn: the account book window.  A strip at the top opens an account
// (AccountLogin); below it the tab control ZjTab: the trade list, the
// holdings, the realised profits, cash movements, the password change and
// the entry panel with the cost calculator.  The window translates events
// into calls on the view models (AccountLogin, EntryPanel) and the lists'
// painters, and shows their state; every posting is saved as it is
// confirmed, so closing the window writes nothing.
#include <array>
#include <memory>

#include <QWidget>

#include "accounts/account_login.h"
#include "accounts/entry_panel.h"
#include "accounts/holdings_list.h"
#include "accounts/trade_list.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/forms/picture_box.h"
#include "store/market.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

namespace velmo::accounts {

class FrmTarn final : public QWidget {
 public:
  // `m` is the live market: its QuoteTable, DataDate and FeeRate (which the
  // fee box changes).  `cost`: the hashing cost of the login's checks.
  FrmTarn(store::Market& m, const DataRoot& root, Dialogs& dialogs, PasswordHashCost cost = kPasswordHashCost);

  // Top strip.
  QLabel* Label1 = nullptr;
  QLineEdit* ZkTxt = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* MaTxt = nullptr;
  QTabWidget* ZjTab = nullptr;
  // 股票交易一览
  PictureBox* jyPic = nullptr;
  QScrollBar* jyVSc = nullptr;
  QPushButton* jyCmd = nullptr;
  // 股票库存统计
  PictureBox* kcPic1 = nullptr;
  QScrollBar* kcVSc = nullptr;
  PictureBox* kcPic2 = nullptr;
  // 实际赢利一览
  PictureBox* ylPic = nullptr;
  QScrollBar* ylVSc = nullptr;
  std::array<QLineEdit*, 3> ylTxt123{};
  // 资金存取
  QLineEdit* ZjTxt = nullptr;
  // 密码修改
  QLineEdit* MiTxt1 = nullptr;
  QLineEdit* MiTxt2 = nullptr;
  QLineEdit* MiTxt3 = nullptr;
  // 交易计算及输入
  std::array<QLineEdit*, 5> iTxt{};
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QRadioButton* Option4 = nullptr;
  QPushButton* Command1 = nullptr;
  QLabel* iLab1 = nullptr;
  QLabel* iLab2 = nullptr;
  QLabel* iLab3 = nullptr;
  QLineEdit* sxfTxt = nullptr;
  QLineEdit* BbTxt = nullptr;
  QLineEdit* BBTxt1 = nullptr;
  QLineEdit* ylTxt = nullptr;
  QLineEdit* BBTxt2 = nullptr;

  // The handlers, by the events' names.
  void ZjTab_Click(int previousTab);
  void ZjTab_DblClick();
  void jyPic_MouseUp(int button, int shift, double x, double y);
  void jyVSc_Change();
  void jyCmd_Click();
  void Command1_Click();
  void ZjTxt_Enter();
  void iTxt_Enter(int index);
  void kcVSc_Change();
  void ylVSc_Change();
  void ylTxt1_Enter();
  void ylTxt2_Enter();
  // Once per receive tick that took packets: the holdings page, while it is
  // in front, is painted again when a price it was valued at has changed.
  void QuotesTaken();

  AccountLogin& login() { return login_; }
  EntryPanel& panel() { return panel_; }
  const ListGeometry& tradeGeometry() const { return jyGeom_; }
  const ListGeometry& holdingsGeometry() const { return kcGeom_; }
  const ListGeometry& profitGeometry() const { return ylGeom_; }
  int SelectedTradeRow() const { return selectedTradeRow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildStrip();
  void buildTradeTab(QWidget* page);
  void buildListTabs(QWidget* kc, QWidget* yl);
  void buildCashTab(QWidget* page);
  void buildPasswordTab(QWidget* page);
  void buildEntryTab(QWidget* page);
  void loginEnter(void (AccountLogin::*handler)());
  // The account box's key or focus event: true when it was spent taking the
  // number.
  bool ZkTxt_Leaving(QEvent* event);
  // The login's state into the controls; the focus to its box unless
  // `placeFocus` is false.
  void showLogin(bool placeFocus = true);
  // The panel's state into the controls; the focus to the panel's box
  // unless `placeFocus` is false.
  void showPanel(bool placeFocus = true);
  // The focus into the first box of the tab in front; the tabs keep it on a
  // tab without a box.
  void focusTabBox();
  // The code box left with a code not yet looked up.
  void iTxt1_Left(QWidget* to);
  bool codeAwaitsLookup() const;
  void marketChosen(EntrySide side);
  void takeCode(QWidget* to);
  void bringUpTradeList();
  void bringUpHoldings();
  void paintHoldings(int first);
  void bringUpProfits();
  void paintProfits(int first);
  PostingEnv env() { return PostingEnv{root_, m_, dialogs_}; }

  store::Market& m_;
  const DataRoot& root_;
  Dialogs& dialogs_;
  AccountLogin login_;
  EntryPanel panel_;
  ListGeometry jyGeom_;
  ListGeometry kcGeom_;
  ListGeometry ylGeom_;
  // What the holdings page shows was valued from; painted: it shows a page.
  HoldingsWatch holdingsWatch_;
  bool holdingsPainted_ = false;
  int selectedTradeRow_ = 1;
  int lastTab_ = 0;
  // The tab bar's last input was a key (not a click): a tab it chooses is
  // being walked to, and the focus stays on the bar.
  bool barKeys_ = false;
  // The code box was left for a market option: its click takes the code.
  bool codeAwaitsSide_ = false;
};

}  // namespace velmo::accounts
