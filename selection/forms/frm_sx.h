#pragma once
// FrmSx: the combined range selection "综合条件选股", modeless beside the quote
// window.  Nine rows of a lower and an upper bound box, the help text at the
// right, "开始综合选股" and "放弃综合选股" below.  Its load shows the bounds last
// stored; the start stores the typed bounds, unloads the window and hands on
// to the quote window's SelectC.
#include <array>
#include <functional>

#include <QWidget>

#include "selection/sel_combined.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmo::selection {

class FrmSx final : public QWidget {
 public:
  // `selectC`: FrmHq.SelectC over the stored bounds (empty: nothing).
  FrmSx(SxBounds& bounds, std::function<void()> selectC);

  std::array<QLabel*, 9> Label{};       // the rows' captions
  std::array<QLabel*, 9> UnitLabel{};   // between the two boxes
  std::array<QLineEdit*, 20> Text{};    // Text1..Text19 at their numbers; 17 and 0 unused
  QPlainTextEdit* Text17 = nullptr;     // the help text
  QFrame* Frame1 = nullptr;
  QPushButton* Command1 = nullptr;      // 开始综合选股
  QPushButton* Command2 = nullptr;      // 放弃综合选股

  void Form_Load();
  void Command1_Click();
  void Command2_Click();

 private:
  SxBounds& bounds_;
  std::function<void()> selectC_;
};

// The help text of Text17: three lines, each ended by CR LF.
extern const char* const kSxHelpText;
// A bound as its box shows it ("##0.000").
std::string SxBoxText(float bound);

}  // namespace velmo::selection
