// The workstation.  main builds the one Workstation, connects the subsystems
// that are there, and hands over to the start-up form vmMForm, whose load is
// the start-up and which stays as the status strip.  The program takes no
// arguments; a second copy ends at once (exit status 1).
#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>

#include "app/workstation.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/forms/app_services.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "platform/twips.h"
#include "quotes/column_format_file.h"
#include "quotes/column_layouts.h"
#include "quotes/view_state.h"
#include "receive/day_job.h"
#include "receive/feed_side_effects.h"
#include "receive/forms/frm_msg.h"
#include "receive/forms/vm_mform.h"
#include "receive/open_day.h"
#include "receive/receive_hooks.h"
#include "receive/startup.h"
#include "store/quote_snapshot.h"
#include "store/trade_file.h"

namespace {

using namespace velmo;

// The quote table window until its subsystem is built: the main window with
// its caption and nothing in it.  Closing it ends the program, as closing
// the quote window does (its exit save comes with the quote window).
class QuoteWindowStandIn final : public QMainWindow {
 public:
  explicit QuoteWindowStandIn(std::function<void()> onClose) : onClose_(std::move(onClose)) {
    setWindowTitle(QString::fromStdString(quotes::DefaultCaption()));
    setStyleSheet(QStringLiteral("QMainWindow { background: black; }"));
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (onClose_) onClose_();
  }

 private:
  std::function<void()> onClose_;
};

// The window in front for the receive loop: the quote table (ActiveView 1,
// as the quote window's load sets it), which has no rows to redraw yet.
class FrontWindows final : public receive::FrontView {
 public:
  std::uint8_t ActiveView() const override { return Active; }
  std::uint8_t Active = 1;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the program ends through its windows' unload
  InstallQtServices();

  const DataRoot root(DataRoot::FromEnvironment());
  QtDialogs dialogs;
  const SystemClock clock;
  UdpRecvDriver driver;
  SingleInstanceLock lock;
  auto ws = std::make_unique<Workstation>();

  // --- The receive loop and its neighbours.
  FrontWindows front;
  receive::ReceiveHooks receiveHooks;
  const store::TradeHooks tradeHooks;
  const store::SnapshotHooks snapshotHooks;
  receive::ReceiveEnv receiveEnv{ws->Market, ws->Receive, driver, clock, root, front, receiveHooks, tradeHooks};
  receive::StartupEnv startEnv{ws->Market,  ws->Indicators, ws->IndRules, ws->Conditions,
                               ws->Receive, ws->Keys,       ws->Startup,  driver,
                               clock,       root,           dialogs,      lock,
                               QCoreApplication::applicationDirPath().toStdString()};

  std::unique_ptr<QuoteWindowStandIn> hq;
  receive::StripEventHooks stripEvents;
  stripEvents.ActiveView = [&front] { return static_cast<int>(front.Active); };
  stripEvents.FocusWindow = [&hq](receive::FrontWindow w) {
    if (w == receive::FrontWindow::QuoteTable && hq) hq->activateWindow();
  };
  receive::vmMForm strip(startEnv, receiveEnv, stripEvents);
  receiveHooks.PrintStatus = [&strip](int pane, std::span<const receive::StatusSegment> text) {
    strip.PrintStatus(pane, text);
  };

  // Day processing: the automatic open of day inside the receive tick, the
  // received day lines and the F10 texts.
  receive::FrmMsg frmMsg;
  const receive::ReceiveTimerHooks timerHooks = strip.TimerHooks();
  receive::DayHooks dayHooks;
  dayHooks.ResetNewCodeCounter = [&ws] { ws->Receive.NewCodeCounter = 0; };
  receive::DayEnv dayEnv{ws->Market, ws->Indicators, ws->Keys,    clock,         root,
                         dialogs,    frmMsg,         timerHooks, snapshotHooks, dayHooks};
  receive::ConnectDayProcessing(receiveHooks, dayEnv);
  receive::ConnectFeedSideEffects(receiveHooks, ws->RecvDay, ws->Market, root);

  // --- The start-up, with the quote window stand-in.
  receive::StartupHooks startHooks;
  quotes::ConnectHqFmtHooks(startHooks.Settings, ws->Quotes, root);
  startHooks.LoadQuoteWindow = [&] {
    quotes::ClampColumnLayout(ws->Market.Settings);
    hq = std::make_unique<QuoteWindowStandIn>([&] {
      driver.CloseCard();
      strip.Form_Unload();
    });
    hq->move(0, 0);
    dialogs.SetParent(hq.get());
  };
  startHooks.ShowQuoteWindow = [&hq](double width, double height) {
    hq->resize(TwipsToPixels(width), TwipsToPixels(height));
    hq->show();
  };
  startHooks.FocusQuoteWindow = [&hq] {
    hq->raise();
    hq->activateWindow();
  };
  if (!strip.Form_Load(startHooks)) return 1;
  return app.exec();
}
