#pragma once
// FrmSrh "信息搜索": the text search window.  Modeless; the search runs in
// the click handler of "开始搜索" (sCmd), letting the event loop run before
// each file with content.  While it runs sCmd is disabled, so it is never
// entered twice; "终止探索" (Command1) and closing the window stop it at its
// next look into a file.  A window closed during a search goes once the
// search has unwound (Closing() tells the opener to make a new one).
#include <functional>

#include <QWidget>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "reports/text_search.h"
#include "store/market.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmo::reports {

class FrmSrh final : public QWidget {
 public:
  // `m`, `root` and `dialogs` must outlive the window.
  FrmSrh(const store::Market& m, const DataRoot& root, Dialogs& dialogs, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* sTxt = nullptr;
  QPushButton* sCmd = nullptr;
  QPushButton* Command1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* rqTxt = nullptr;
  QPlainTextEdit* dspTxt = nullptr;
  QLineEdit* pTxt = nullptr;

  int Scope() const { return scope_; }
  const SearchRun& Run() const { return run_; }
  // The event loop's turn before each file (DoEvents unless replaced; tests
  // click and close from it).
  void SetYield(std::function<void()> yield);
  bool Closing() const { return closing_; }

  // The handlers.
  void sCmd_Click();
  void Command1_Click();
  void Option1_Click();
  void Option2_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  const store::Market& m_;
  const DataRoot& root_;
  Dialogs& dialogs_;
  SearchRun run_;
  int scope_ = 1;
  bool closing_ = false;
};

}  // namespace velmo::reports
