#pragma once
// FrmJsb: the big-trade detail window, every security's big trades of one
// date (BigTradeList, ticks/big_trade_list.h) a page at a time, with its
// scroll bar VSc and the date box Text1 that loads another date.  Topmost,
// modeless.  It reads no file: Enter in the date box asks for the load
// through ShowBigTradeList, and the loader hands the new list back through
// ListLoaded.
#include <cstdint>
#include <functional>

#include <QWidget>

#include "platform/forms/picture_box.h"
#include "store/market.h"
#include "ticks/big_trade_list.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velmo::ticks {

class FrmJsb final : public QWidget {
 public:
  FrmJsb(const store::Market& m, const BigTradeListState& list);

  PictureBox* Pic = nullptr;
  QScrollBar* VSc = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;  // 按时间/恢复: disabled

  // The first row shown and the page size p (a page holds p + 1 rows).
  std::int32_t FirstRow = 0;
  int P = 0;

  // Enter in the date box: the date typed (its leading number, rounded; 0
  // when it is no number or does not fit 32 bits).
  std::function<void(std::int32_t date)> ShowBigTradeList = [](std::int32_t) {};

  // After a load of `date`: the page size, the scroll range, the caption, and
  // the list from its top.  A date without big trades (`found` false) shows
  // an empty list that says so in its first row.
  void ListLoaded(std::int32_t date, bool found = true);
  void disp();
  void VSc_Change(int value);
  void Text1_KeyPress(int keyAscii);

  // PgDn and PgUp page the list as the scroll bar's page steps do, wherever
  // the focus is in the window (the date box has no use for them, and the
  // list, a picture box, would take them and do nothing): true when `e` was
  // one of them.
  bool PageKey(const QKeyEvent& e);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const store::Market& m_;
  const BigTradeListState& list_;
  bool found_ = true;
  bool syncing_ = false;
};

// The date of the date box's text.
std::int32_t TypedDate(std::string_view text);

}  // namespace velmo::ticks
