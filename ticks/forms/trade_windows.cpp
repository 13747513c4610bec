#include "ticks/forms/trade_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <utility>

#include "platform/forms/picture_box.h"
#include "platform/forms/type_ahead.h"
#include "platform/picture.h"
#include "platform/twips.h"
#include "store/bar_at.h"
#include "ticks/big_trades.h"
#include "ticks/forms/frm_end.h"
#include "ticks/forms/frm_jsb.h"
#include "ticks/forms/frm_mx.h"

namespace velmo::ticks {

TradeWindows::TradeWindows(TradeWindowEnv env, TradeWindowHooks hooks) : env_(env), hooks_(std::move(hooks)) {}

TradeWindows::~TradeWindows() {
  delete mx_.data();
  delete jsb_.data();
  delete end_.data();
}

void TradeWindows::DyDspmx() {
  if (mx_) mx_->DyDspmx();
}
void TradeWindows::DyDspbybo() {
  if (mx_) mx_->DyDspbybo();
}
void TradeWindows::CalcBybo() {
  if (mx_) mx_->CalcBybo();
}
void TradeWindows::byboSumLabel() {
  if (mx_) mx_->byboSumLabel();
}
void TradeWindows::ByboSumDsp() {
  if (mx_) mx_->ByboSumDsp();
}

void TradeWindows::ShowDetails(int view) {
  if (!mx_) {
    TradeDetailEnv env{env_.m, env_.windows, env_.root};
    env.OpenKeyWizard = [this](int key) { hooks_.OpenKeyWizard(key); };
    FrmMxHooks hooks;
    hooks.ShowTaskbarWindow = [this] { hooks_.ShowTaskbarWindow(); };
    hooks.HideTaskbarWindow = [this] { hooks_.HideTaskbarWindow(); };
    hooks.ShowStatusStrip = [this](bool shown) { hooks_.ShowStatusStrip(shown); };
    hooks.StripHeight = [this] { return hooks_.StripHeight(); };
    // Esc or the close box goes back to the chart window behind.
    hooks.Unloaded = [this] {
      mx_ = nullptr;
      hooks_.FocusChart();
    };
    mx_ = new FrmMx(std::move(env), std::move(hooks));
  } else {
    // Opened again while open: the scroll bars of the new view.
    mx_->frmMxInit();
  }
  if (view >= store::ActiveViewOf::kTrades && view <= store::ActiveViewOf::kBook) shownView_ = view;
  mx_->show();
  mx_->raise();
  mx_->activateWindow();
  switch (view) {
    case store::ActiveViewOf::kTrades: mx_->DspCjMx(); break;
    case store::ActiveViewOf::kBidAsk: mx_->DspByboMx(); break;
    case store::ActiveViewOf::kBook: mx_->dspByboSum(); break;
    default: break;
  }
  // A paging key typed at once after the one that opened the window pages
  // its list, not the chart behind it to another security.
  HoldTypedKeysFor(*mx_);
}

void TradeWindows::ShowBigTradeList(std::int32_t date) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Today's big trades still pending in memory go into the file first, as the
  // day's list and the tracker have them, so the windows agree.
  if (date == env_.m.DataDate && store::BigTradesWaiting(env_.m.BigTrades)) (void)FlushBigTrades(env_.m, env_.root);
  const bool found = ticks::ShowBigTradeList(env_.m, date, env_.root, list_);
  QApplication::restoreOverrideCursor();
  // A date without big trades still opens the window, its date box being the
  // way to other days; asked from the open window's own date box, the list
  // says so itself and no box takes the focus from the date box.
  const bool open = jsb_ && jsb_->isVisible();
  if (!found && !open) env_.dialogs.MsgBox(kNoBigTradesText);
  if (!jsb_) {
    jsb_ = new FrmJsb(env_.m, list_);
    jsb_->ShowBigTradeList = [this](std::int32_t d) { ShowBigTradeList(d); };
  }
  jsb_->show();
  jsb_->raise();
  jsb_->ListLoaded(date, found);
  if (!found) {
    jsb_->activateWindow();
    jsb_->Text1->setFocus();
    jsb_->Text1->selectAll();
    // The date the user goes on to type, at once after the Enter that
    // answered the message, is the date box's.
    HoldTypedKeysFor(*jsb_);
  }
}

void TradeWindows::ShowDayBigTrades(int bar) {
  const store::BarRec* b = store::BarAt(env_.m.Kline, bar);
  if (b == nullptr) return;
  const std::int32_t date = b->Date;
  LoadDayBigTrades(env_.m, date, env_.root);
  const std::int32_t n = env_.m.BigTrades.DayBigTradeCount;
  if (n <= 0) {
    ClearBigTradeList();
    return;
  }
  if (!end_) {
    end_ = new FrmEnd(env_.m.BigTrades, env_.m.Settings);
    end_->FocusChart = [this] { hooks_.FocusChart(); };
    // Closed: gone for every caller at once, though Qt deletes it later.
    end_->Unloaded = [this] {
      env_.chart.BigTradeListShown = 0;
      end_ = nullptr;
    };
    end_->Form_Load(TwipsToPixels(hooks_.StripHeight()));
    env_.chart.BigTradeListShown = 1;
  }
  {
    const QSignalBlocker quiet(end_->VSc1);
    end_->VSc1->setVisible(n > kDayBigTradeRows);
    end_->VSc1->setRange(0, DayBigTradeScrollMax(n));
    end_->VSc1->setValue(0);
  }
  // The caption first: a wider window for it lays the list out anew.
  end_->SetCaption(QString::fromUtf8("澄川大手笔") + QString::fromStdString(FormatPicture(date, "00000000")));
  end_->dsp(0);
  end_->show();
  end_->raise();
}

bool TradeWindows::BigTradeListLoaded() const { return !end_.isNull(); }

void TradeWindows::CloseBigTradeList() {
  if (end_) end_->close();
}

void TradeWindows::ClearBigTradeList() {
  if (end_) end_->Pic1->canvas().Cls();
}

FrmMx* TradeWindows::Mx() const { return mx_.data(); }

FrmJsb* TradeWindows::Jsb() const { return jsb_.data(); }

FrmEnd* TradeWindows::End() const { return end_.data(); }

}  // namespace velmo::ticks
