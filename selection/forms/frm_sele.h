#pragma once
// FrmSele: the condition-selection dialog "智能选股", modeless beside the chart
// window.  The catalogue tree and the parameter panel Dpic at the left, the
// buttons in the middle, the chosen-condition list, the range setting and the
// result panel at the right.  The window shows the state of a SelDialog (one
// per opening) and hands it its events; what outlives a closing is the
// workstation's SelDialogState.
//
// The parameter panel is drawn by the DispSel hook when an item is clicked
// (blank while the hook is empty).  "调入条件" and "保存条件" open the
// condition-set window through the OpenCondSets hook.
#include <array>
#include <vector>

#include <QWidget>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/forms/picture_box.h"
#include "selection/cond_set_talk.h"
#include "selection/sel_dialog.h"
#include "selection/sel_run.h"
#include "store/market.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmo::selection {

// What the window calls outside the selection dialog.
struct FrmSeleEnv {
  SelDialogState& state;
  store::CondCatalog& catalogue;
  const store::Market& market;
  const DataRoot& root;
  Dialogs& dialogs;
  SelEngine& engine;
  const SelDialogHooks& hooks;
  // The Unload's reload of the chart's bars of the current security.
  std::function<void()> LoadKline;
};

class FrmSele final : public QWidget {
 public:
  explicit FrmSele(FrmSeleEnv env);

  QLabel* Label1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  PictureBox* Dpic = nullptr;
  std::array<QWidget*, 7> Pic{};         // Pic1..Pic7
  std::array<QLineEdit*, 7> Text{};      // Text1..Text7
  std::array<QScrollBar*, 7> VSc{};      // VSc1..VSc7
  std::array<QGroupBox*, 3> Frme{};      // Frme1..Frme3
  std::array<QRadioButton*, 6> Option{}; // Option1..Option6
  QPushButton* Command1 = nullptr;   // 条件加入
  QPushButton* Command2 = nullptr;   // 条件删除
  QPushButton* Command3 = nullptr;   // 调入条件
  QPushButton* Command4 = nullptr;   // 保存条件
  QPushButton* Command5 = nullptr;   // 显示结果
  QPushButton* Command6 = nullptr;   // 保存结果
  QPushButton* Command7 = nullptr;   // 条件测试
  QPushButton* Command8 = nullptr;   // 退出选股
  QPushButton* Command9 = nullptr;   // 开始选股
  QPushButton* Command10 = nullptr;  // 历史选股
  QPushButton* Command11 = nullptr;  // 中止选股
  QLabel* Label3 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLabel* Label2 = nullptr;
  QRadioButton* Optn1 = nullptr;
  QRadioButton* Optn2 = nullptr;
  QListWidget* List2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* Combo2 = nullptr;
  QListWidget* List4 = nullptr;
  QFrame* PicResult = nullptr;  // the result panel Pic
  QLabel* Label5 = nullptr;
  QLabel* Lab1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Lab2 = nullptr;
  QListWidget* List3 = nullptr;
  QProgressBar* PBar = nullptr;
  QLabel* LabDate = nullptr;  // the date the result was selected for

  // The events, by their names.
  void Form_Load();
  void TreeView1_NodeClick(QTreeWidgetItem* node);
  void Command1_Click();
  void Command2_Click();
  void Command9_Click();
  void Command11_Click();
  void Command5_Click();   // 显示结果
  void Command6_Click();   // 保存结果
  void Command10_Click();  // 历史选股
  void Combo2_Click();
  void List4_DblClick();
  // A condition set loaded in the condition-set window: the chosen list
  // replaced and shown.
  void LoadCondSet(const LoadedCondSet& set);

  // The parameter panel made at least `pixels` high, the window taller when
  // the panel would pass its bottom; it never shrinks.
  void GrowPanel(int pixels);

  SelDialog& dialog() { return model_; }
  // Whether a run of this dialog is under way.
  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildPanel();
  void buildResultPanel();
  void ShowButtons();
  void ShowList2();  // List2 as the model holds it, no line selected
  void ShowList4();
  void ShowResult();
  void RunWith(const std::function<void(const SelRunHooks&)>& run);

  FrmSeleEnv env_;
  SelDialog model_;
  std::vector<HexagramItem> hexagrams_;
  bool running_ = false;
  bool closeAfterRun_ = false;
};

}  // namespace velmo::selection
