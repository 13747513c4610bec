#pragma once
// FrmYj: the hexagram selection "易经卦象选股", modeless beside the chart window.
// The 64 hexagrams in List1 with the chosen one drawn in Pic1, the period and
// range lists, the run's progress and its result List2.  A run goes through
// the selection engine's workers on copies of what it reads, so the lists
// may change while it runs; a second run is refused, and a close asked for
// during a run closes the window once the run has ended.  The period and the
// history date live as long as the window.
#include <cstdint>
#include <functional>
#include <vector>

#include <QWidget>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/forms/picture_box.h"
#include "quotes/block_files.h"
#include "selection/cond_catalogue.h"
#include "selection/sel_run.h"
#include "store/market.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace velmo::selection {

struct FrmYjEnv {
  const store::Market& market;
  const DataRoot& root;
  Dialogs& dialogs;
  SelEngine& engine;  // its Hexagrams are the patterns of the table
  // The names and texts of hexagrams 1..64 (fewer: the rest empty).
  std::vector<HexagramItem> hexagrams;
  // The result handed to the quote table (the chart unloaded, ActiveView 1,
  // dspSel); empty: nothing.
  std::function<void(const quotes::SelResultMask& mask, std::int32_t histDate)> ShowResult;
};

class FrmYj final : public QWidget {
 public:
  explicit FrmYj(FrmYjEnv env);

  QLabel* Label1 = nullptr;
  QListWidget* List1 = nullptr;
  PictureBox* Pic1 = nullptr;
  QProgressBar* PBar = nullptr;
  QListWidget* List2 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* Combo2 = nullptr;
  QListWidget* List3 = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* CmdHis = nullptr;
  QPushButton* CmdEsc = nullptr;

  void Form_Load();
  void List1_Click();
  void Combo1_Click();
  void Combo2_Click();
  void List3_DblClick();
  void CmdOK_Click();
  void CmdHis_Click();
  void List2_DblClick();

  // FrmYj.selectFb over `pattern` with the window's period and history date.
  void selectFb(const std::string& pattern);

  int Period() const { return period_; }
  std::int32_t HistDate() const { return histDate_; }
  bool Running() const { return running_; }
  const quotes::SelResultMask& SelResultMask() const { return mask_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string ChosenPattern() const;

  FrmYjEnv env_;
  int period_ = 0;
  std::int32_t histDate_ = 0;
  quotes::SelResultMask mask_;
  bool running_ = false;
  bool closeAfterRun_ = false;
};

}  // namespace velmo::selection
