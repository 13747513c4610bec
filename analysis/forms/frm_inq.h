#pragma once
// FrmInq: the day-information pop-up of the K-line chart, a small fixed
// topmost window of twelve caption/value rows (Label1, Label2) with the day
// editor's edit box InTxt.  It shows what it is given: the texts come from
// analysis/day_info, the editing from the day editor there; the window only
// lays out, reports double-clicks and the edit box's keys, and hands the
// keyboard focus back to the chart unless an edit is open.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <QWidget>

#include "analysis/day_info/day_rows.h"

class QLabel;
class QLineEdit;

namespace velmo::analysis {

class FrmInq final : public QWidget {
 public:
  static constexpr int kWidth = 170, kHeight = 250;  // pixels

  FrmInq();

  std::array<QLabel*, kInqRows> Label1{};
  std::array<QLabel*, kInqRows> Label2{};
  QLineEdit* InTxt = nullptr;

  // Load: the window font, topmost at (left, top) in screen pixels, 170 x 250.
  void Form_Load(int left, int top);
  // inqCaption: the title and captions of the view, the rows laid out and
  // every value emptied.
  void inqCaption(std::string_view title, bool cdp);
  // The value texts given; a row without one keeps its text.
  void ShowRows(const InqRowTexts& rows);
  std::string ValueText(int row) const;

  // The edit box over Label2(row), empty, shown and focused; hidden again.
  void OpenEdit(int row);
  void CloseEdit();
  bool EditOpen() const;

  // Events for the day editor and the chart.
  std::function<void(int row)> Label1_DblClick = [](int) {};
  std::function<void(std::string text)> InTxt_Enter = [](std::string) {};
  std::function<void()> InTxt_Escape = [] {};
  // The keyboard focus back to the chart window.
  std::function<void()> FocusChart = [] {};
  // Whether the edit box is open (Editing 1): Activate then keeps the focus.
  std::function<bool()> Editing = [] { return false; };
  // QueryUnload: the closing questions; the window then closes.
  std::function<void()> QueryUnload = [] {};

  // Runs the closing questions once and closes the window.
  void Unload();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool unloading_ = false;
};

}  // namespace velmo::analysis
