#pragma once
// FrmInd: the buy/sell indication dialog, "买进卖出指示".  Modeless, topmost
// and centred on the screen; the rule list List1, the rule's text Pic1 with
// the six boxes Frame1..Frame6 placed inside it, and the buttons 确认 (OkCmd),
// 放弃 (EscCmd) and 取消指示 (CanCmd).  The boxes are thin views of the
// dialog's model (analysis/indication): an edit goes to the model and the
// controls are set again from it.
#include <array>
#include <functional>

#include <QStyledItemDelegate>
#include <QWidget>

#include <utility>

#include "analysis/indication/ind_rule_text.h"
#include "analysis/indication/indication.h"
#include "platform/forms/picture_box.h"

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace velmo::analysis {

// A rule's list line is its code and its description, each a fixed field of
// blanks-filled characters; in a proportional font the blanks do not line
// the descriptions up, so the line is drawn in two columns: the code, and the
// description at one left edge past the widest code.  The line's text stays
// as it is (the rule is found by its first characters).
class IndRuleLineDelegate final : public QStyledItemDelegate {
 public:
  static constexpr int kIndCodeChars = 10;
  explicit IndRuleLineDelegate(QObject* parent);
  // The code column as wide as the list's widest code and two letters.
  void FitCodeColumn(const QListWidget& list);
  static std::pair<QString, QString> SplitLine(const QString& line);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int codeWidth_ = 0;
};

class FrmInd final : public QWidget {
 public:
  static constexpr double kWidthTwips = 6600, kHeightTwips = 5805;

  explicit FrmInd(IndicationDialogState& d);

  QListWidget* List1 = nullptr;
  PictureBox* Pic1 = nullptr;
  std::array<QFrame*, kIndBoxCount> Frame{};
  std::array<QLineEdit*, kIndBoxCount> Text{};
  std::array<QScrollBar*, kIndBoxCount> VSc{};
  QPushButton* OkCmd = nullptr;
  QPushButton* EscCmd = nullptr;
  QPushButton* CanCmd = nullptr;

  // One of the ways out; true when the dialog is to close.
  std::function<bool(IndicationExit)> Leave = [](IndicationExit) { return true; };
  // Gives the keyboard focus back to the chart window.
  std::function<void()> FocusChart = [] {};

  // Each showing: centred, the list rebuilt from the model, the picture
  // empty and the boxes hidden.
  void Form_Load();
  void List1_Click();
  // Pic1's font measures, for the rule's layout.
  IndTextMetrics Metrics();
  // Every box's controls from the model.
  void ShowBoxes();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Exit(IndicationExit how);
  IndicationDialogState& d_;
  IndRuleLineDelegate* codes_ = nullptr;
  bool leaving_ = false;
  bool syncing_ = false;
};

}  // namespace velmo::analysis
