#pragma once
// FrmQy: the range-statistics pop-up of a right drag over the price pane,
// nine caption/value rows in a small topmost window near the bottom of the
// screen.  The texts come from analysis/day_info; the window lays out and
// hands the keyboard focus back to the chart when activated.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <QWidget>

#include "analysis/day_info/day_rows.h"

class QLabel;

namespace velmo::analysis {

class FrmQy final : public QWidget {
 public:
  static constexpr int kWidth = 178, kHeight = 240;  // pixels before the height is set from the font

  FrmQy();

  std::array<QLabel*, kQyRows> Label1{};
  std::array<QLabel*, kQyRows> Label2{};

  // Load: topmost at `left` (screen pixels), near the bottom of a screen
  // `screenHeight` pixels high; the title after "区域成本统计 - " is the
  // first five characters of `name` (UTF-8); the rows laid out.
  void Form_Load(int left, int screenHeight, std::string_view name);
  void ShowRows(const std::array<std::string, kQyRows>& rows);
  std::string ValueText(int row) const;

  std::function<void()> FocusChart = [] {};
  // Unload: the flag cleared by the caller.
  std::function<void()> Form_Unload = [] {};

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
};

}  // namespace velmo::analysis
