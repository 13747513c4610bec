#pragma once
// FrmPak: the panel analysis window (综合盘口分析), the current security's
// panel day records one row per day, newest first, in the form of PakMode
// (ticks/pak_window.h), with the position statistics over a range in the
// frame clFrm.  Topmost, modeless, without minimise and maximise buttons.
//
// The window keeps its own copy of the panel table: every opening and every
// refill takes it again when the chart's security has changed since, so a
// list never mixes another security's days into this one's.
#include <cstdint>
#include <functional>

#include <QWidget>

#include "ticks/pak_table.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmo::ticks {

// What the window reads of the chart.
struct FrmPakEnv {
  // Whether `pak` holds the chart's current security, and the load of its
  // table into `pak`.
  std::function<bool(const PakTable& pak)> Current = [](const PakTable&) { return true; };
  std::function<void(PakTable& pak)> Load = [](PakTable&) {};
  // The dates of the chart's first bar, first visible bar and last visible
  // bar (0 without bars).
  std::function<std::int32_t()> FirstBarDate = [] { return 0; };
  std::function<std::int32_t()> FirstVisibleDate = [] { return 0; };
  std::function<std::int32_t()> LastVisibleDate = [] { return 0; };
};

class FrmPak final : public QWidget {
 public:
  explicit FrmPak(FrmPakEnv env);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command5 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  QListWidget* List1 = nullptr;
  QGroupBox* clFrm = nullptr;
  QLineEdit* clTxt1 = nullptr;
  QLineEdit* clTxt2 = nullptr;
  QLabel* clLab = nullptr;
  QPushButton* CmdClOk = nullptr;
  QPushButton* CmdClEsc = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;

  int PakMode = 0;
  std::int32_t PakStartDate = 0;
  // The window's own panel table.
  PakTable Pak;

  // A chart command: PakMode := mode, the opening steps (the table of the
  // current security, the start date of the first visible bar, the frame
  // hidden, 持仓统计 for mode 1 only, the list filled), centred, shown.
  void Open(int mode);
  void add_pak();
  void ModeButton(int mode);
  void Command4_Click();
  void CmdClEsc_Click();
  void CmdClOk_Click();
  void Command5_Click();

 private:
  void takeTable();
  FrmPakEnv env_;
};

}  // namespace velmo::ticks
