// The trade windows: the detail window FrmMx (trade-by-trade list, bid/ask
// detail list, multi-level book) that the chart's F1, F6 and F8 open and the
// receive loop refreshes while it is in front; the big-trade detail window
// FrmJsb (当日大手笔明细, toolbar button 9) over a date's big-trade file;
// and the day's big-trade list FrmEnd that the chart's End key opens for the
// selected bar's day.
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "platform/picture.h"
#include "platform/twips.h"
#include "ticks/big_trade_list.h"
#include "ticks/big_trades.h"
#include "ticks/forms/frm_end.h"
#include "ticks/forms/frm_jsb.h"
#include "ticks/forms/frm_mx.h"

namespace velmo {
namespace {

struct TradeWindowParts;

// The receive loop's view of FrmMx: nothing while it is closed.
class DetailFront final : public receive::DetailView {
 public:
  explicit DetailFront(TradeWindowParts& p) : p_(p) {}
  void DyDspmx() override;
  void DyDspbybo() override;
  void CalcBybo() override;
  void byboSumLabel() override;
  void ByboSumDsp() override;

 private:
  TradeWindowParts& p_;
};

struct TradeWindowParts {
  explicit TradeWindowParts(Wiring& wiring) : w(wiring), front(*this) {}
  ~TradeWindowParts() {
    delete mx.data();
    delete jsb.data();
    delete end.data();
  }
  Wiring& w;
  QPointer<ticks::FrmMx> mx;
  QPointer<ticks::FrmJsb> jsb;
  QPointer<ticks::FrmEnd> end;
  ticks::BigTradeListState list;
  DetailFront front;

  void ShowDetails(int view);
  void ShowBigTradeList(std::int32_t date);
  void ShowDayBigTrades(int bar);
  void CloseEnd() {
    if (end) end->close();
  }
  void ClearEnd() {
    if (end) end->Pic1->canvas().Cls();
  }
  void FocusChart() const {
    if (chart::frmKline* k = w.chartHost ? w.chartHost->Window() : nullptr) k->activateWindow();
  }
};

void DetailFront::DyDspmx() {
  if (p_.mx) p_.mx->DyDspmx();
}
void DetailFront::DyDspbybo() {
  if (p_.mx) p_.mx->DyDspbybo();
}
void DetailFront::CalcBybo() {
  if (p_.mx) p_.mx->CalcBybo();
}
void DetailFront::byboSumLabel() {
  if (p_.mx) p_.mx->byboSumLabel();
}
void DetailFront::ByboSumDsp() {
  if (p_.mx) p_.mx->ByboSumDsp();
}

void TradeWindowParts::ShowDetails(int view) {
  if (!mx) {
    Workstation& ws = w.ws;
    ticks::TradeDetailEnv env{ws.Market, ws.Windows, w.svc.root};
    env.OpenKeyWizard = [this](int key) { w.chartSeams.Quotes.OpenKeyWizard(key); };
    ticks::FrmMxHooks hooks;
    hooks.ShowTaskbarWindow = [this] { w.chartSeams.Receive.ShowTaskbarWindow(); };
    hooks.HideTaskbarWindow = [this] { w.chartSeams.Receive.HideTaskbarWindow(); };
    hooks.ShowStatusStrip = [this](bool shown) { w.chartSeams.Receive.ShowStatusStrip(shown); };
    hooks.StripHeight = [this] { return w.chartSeams.Receive.StripHeight(); };
    // Esc or the close box goes back to the chart window behind.
    hooks.Unloaded = [this] {
      mx = nullptr;
      FocusChart();
    };
    mx = new ticks::FrmMx(std::move(env), std::move(hooks));
  } else {
    // Opened again while open: the scroll bars of the new view.
    mx->frmMxInit();
  }
  mx->show();
  mx->raise();
  mx->activateWindow();
  switch (view) {
    case store::ActiveViewOf::kTrades: mx->DspCjMx(); break;
    case store::ActiveViewOf::kBidAsk: mx->DspByboMx(); break;
    case store::ActiveViewOf::kBook: mx->dspByboSum(); break;
    default: break;
  }
}

void TradeWindowParts::ShowBigTradeList(std::int32_t date) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool found = ticks::ShowBigTradeList(w.ws.Market, date, w.svc.root, list);
  QApplication::restoreOverrideCursor();
  if (!found) w.svc.dialogs.MsgBox(ticks::kNoBigTradesText);
  if (!jsb) {
    // Kept when closed, as its list is.
    jsb = new ticks::FrmJsb(w.ws.Market, list);
    jsb->ShowBigTradeList = [this](std::int32_t d) { ShowBigTradeList(d); };
  }
  jsb->show();
  jsb->raise();
  jsb->ListLoaded(date);
}

void TradeWindowParts::ShowDayBigTrades(int bar) {
  store::Market& m = w.ws.Market;
  if (bar < 1 || bar > m.Kline.BarCount || bar >= static_cast<int>(m.Kline.Bars.size())) return;
  const std::int32_t date = m.Kline.Bars[static_cast<std::size_t>(bar)].Date;
  ticks::LoadDayBigTrades(m, date, w.svc.root);
  const std::int32_t n = m.BigTrades.DayBigTradeCount;
  if (n <= 0) {
    ClearEnd();
    return;
  }
  if (!end) {
    end = new ticks::FrmEnd(m.BigTrades, m.Settings);
    end->FocusChart = [this] { FocusChart(); };
    // Closed: gone for every caller at once, though Qt deletes it later.
    end->Unloaded = [this] {
      w.ws.Chart.BigTradeListShown = 0;
      end = nullptr;
    };
    end->Form_Load(TwipsToPixels(w.chartSeams.Receive.StripHeight()));
    w.ws.Chart.BigTradeListShown = 1;
  }
  {
    const QSignalBlocker quiet(end->VSc1);
    end->VSc1->setVisible(n > ticks::kDayBigTradeRows);
    end->VSc1->setRange(0, ticks::DayBigTradeScrollMax(n));
    end->VSc1->setValue(0);
  }
  end->dsp(0);
  end->setWindowTitle(QString::fromUtf8("澄川大手笔") + QString::fromStdString(FormatPicture(date, "00000000")));
  end->show();
  end->raise();
}

void connectTradeWindows(Wiring& w) {
  TradeWindowParts& p = w.Keep(std::make_unique<TradeWindowParts>(w));
  w.front.Detail = &p.front;
  chart::TradeSeam& t = w.chartSeams.Trades;
  t.ShowDetails = [&p](int view) { p.ShowDetails(view); };
  t.ShowBigTradeList = [&p](std::int32_t date) { p.ShowBigTradeList(date); };
  t.ShowDayBigTrades = [&p](int bar) { p.ShowDayBigTrades(bar); };
  t.BigTradeListLoaded = [&p] { return !p.end.isNull(); };
  t.CloseBigTradeList = [&p] { p.CloseEnd(); };
  t.ClearBigTradeList = [&p] { p.ClearEnd(); };
}

const bool registered = RegisterConnectStep({"trade_windows", ConnectOrder::kNeighbours, connectTradeWindows});

}  // namespace
}  // namespace velmo
