#pragma once
// FrmMsg: the progress box of the day-processing commands, one tab per
// command, shown modeless and on top while a command runs.  The commands
// reach it through DayJobProgress (receive/day_job.h).
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include "receive/day_job.h"

namespace velmo::receive {

class FrmMsg final : public QWidget, public DayJobProgress {
 public:
  explicit FrmMsg(QWidget* parent = nullptr);

  // DayJobProgress.
  void SetTab(MsgTab tab) override;
  void SetText(MsgLabel label, std::string_view text) override;
  void Show() override;  // centred on the screen
  void Hide() override;

  // Kept on top of the other windows from the start (the box's load).
  void Form_Load();
  void Form_Deactivate() {}
  void Form_Unload() {}

  // Controls under their names.
  QTabWidget* SSTab1;
  QLabel* Label1;  // tab 0
  QLabel* oLabItem;
  QLabel* oLabCode;
  QLabel* Label4;  // tab 1
  QLabel* aLabCode;
  QLabel* Label6;  // tab 2
  QLabel* cLabItem;
  QLabel* cLabCode;
  QLabel* Label2;  // tab 3
  QLabel* Label3;

 private:
  QLabel* labelOf(MsgLabel label) const;
};

}  // namespace velmo::receive
