#pragma once
// FrmF10 "信息浏览": the news browser.  File1 lists the news files of one
// category in \news\ (names in any case, in name order, so the oldest date
// first); the four category buttons list another, "显示内容" (Command5) and
// Enter in the list show the selected file, or the first when none is
// selected; a double click shows the selected one.  Showing closes the
// browser first.  The colour options set F10ColorScheme for the next text
// shown.  Modeless, topmost, centred on the screen; no minimise or maximise
// box.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QWidget>

#include "platform/data_root.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velmo::reports {

class FrmF10 final : public QWidget {
 public:
  // `root` and `colorScheme` (F10ColorScheme) must outlive the window;
  // `showNewsFile` is ShowNewsFile(name).
  FrmF10(const DataRoot& root, std::int16_t& colorScheme, std::function<void(const std::string&)> showNewsFile,
         QWidget* parent = nullptr);

  QListWidget* File1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command5 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;

  // Form_Load with NewsCategory: centred, the list of that category.
  void Form_Load(int newsCategory);
  // File1's folder and pattern ("*.", "*.SHA", ...): the list read anew.
  void SetPattern(std::string_view pattern);
  std::string_view Pattern() const { return pattern_; }

  // The handlers.
  void Command5_Click();
  void File1_DblClick();
  void Option_Click(int scheme);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFile(const std::string& name);
  const DataRoot& root_;
  std::int16_t& colorScheme_;
  std::function<void(const std::string&)> showNewsFile_;
  std::string pattern_ = "*.";
};

}  // namespace velmo::reports
