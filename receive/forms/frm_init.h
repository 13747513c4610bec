#pragma once
// Frminit: the progress box of the start-up ("正在调入系统数据，请稍候......")
// and of the quote window's exit save ("正在写入系统数据,请稍候......"): a
// small box titled with the program's name, no minimise or maximise button,
// not in the task bar, centred on the screen and on top.  The two labels sit
// at the same place; the progress bar stays hidden.
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace velmo::receive {

class Frminit final : public QWidget {
 public:
  explicit Frminit(QWidget* parent = nullptr);

  // Centred on the screen (twips turned into pixels, rounded) and shown on
  // top, with Label1 (start-up) or Label2 (exit save) visible.
  void ShowLoading();
  void ShowSaving();
  // Unloads the box.
  void Unload();

  QLabel* Label1;
  QLabel* Label2;
  QProgressBar* ProBar1;

 private:
  void showCentred();
};

}  // namespace velmo::receive
