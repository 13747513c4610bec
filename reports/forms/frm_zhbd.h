#pragma once
// FrmZhbd: the combined report window, six ranked lists of one market class
// in two rows of three (List1..List3 on top, List4..List6 below), each under
// its caption label Label1(0..5).  Fixed border, no minimise or maximise
// button, on top of the other windows.  The window sees every key first:
// Esc closes it, every other key goes to the list that has the focus (Enter
// opens nothing).  A double-click on an item hands the list's number and
// selected index to List_DblClick.
//
// Layout at load: 0.95 x 0.8 of the screen, whole window, centred; every list
// a third of the inside wide, under its label; the top labels half their
// height below the top, the top lists two label heights down; the lists' font
// 11 points.  The two rows of lists share the inside's height less three label
// heights, so the bottom lists end at the inside's edge.
//
// ZhbdWindowQt is the window as the fillers use it (reports/combined_window.h):
// it loads the form on first use and again after a close; closing unloads it.
#include <array>
#include <functional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/forms/frame_place.h"
#include "reports/combined_window.h"

class QLabel;
class QListWidget;

namespace velmo::reports {

class FrmZhbd final : public QWidget {
 public:
  explicit FrmZhbd(QWidget* parent = nullptr);

  // Lays the window out, shows it on top, still empty.
  void Form_Load();
  void Form_KeyPress(int keyAscii);

  std::array<QLabel*, kZhbdColumns> Label1{};
  std::array<QListWidget*, kZhbdColumns> List{};  // List1..List6

  // A double-click on list `k` (0..5), with its selected index (-1 none).
  std::function<void(int k, int selectedIndex)> List_DblClick = [](int, int) {};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOut();
  FramePlacer* placer_;
};

class ZhbdWindowQt final : public ZhbdWindow {
 public:
  // `dblClick` is what a double-click runs.
  explicit ZhbdWindowQt(std::function<void(int k, int selectedIndex)> dblClick) : dblClick_(std::move(dblClick)) {}
  ~ZhbdWindowQt() override;

  void FillList(int k, std::span<const std::string> items) override;
  void SetLabel(int k, std::string_view caption) override;
  void SetCaption(std::string_view caption) override;
  void Show() override;
  void Close() override;

  // The form while loaded, else null.
  FrmZhbd* Form() const { return form_; }

 private:
  FrmZhbd& loaded();
  std::function<void(int, int)> dblClick_;
  QPointer<FrmZhbd> form_;
};

}  // namespace velmo::reports
