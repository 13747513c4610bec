// Receiving and day processing: the receive loop's surroundings, the start-up
// form that stays as the status strip, the received day lines and F10 texts,
// and the automatic open of day inside the receive tick.
#include <memory>

#include "app/wiring.h"
#include "receive/feed_side_effects.h"
#include "receive/forms/frm_msg.h"
#include "receive/forms/vm_mform.h"
#include "receive/front_views.h"
#include "receive/open_day.h"

namespace velmo {
namespace {

struct ReceiveParts {
  std::unique_ptr<receive::ReceiveEnv> receiveEnv;
  std::unique_ptr<receive::StartupEnv> startEnv;
  receive::FrmMsg frmMsg;
  std::unique_ptr<receive::DayEnv> dayEnv;
  std::unique_ptr<receive::vmMForm> strip;
};

void connectReceive(Wiring& w) {
  Workstation& ws = w.ws;
  const AppServices& svc = w.svc;
  ReceiveParts& p = w.Keep(std::make_unique<ReceiveParts>());
  receive::ConnectFeedSideEffects(w.receiveHooks, ws.RecvDay, ws.Market, svc.root);

  p.receiveEnv = std::make_unique<receive::ReceiveEnv>(receive::ReceiveEnv{
      ws.Market, ws.Receive, svc.driver, svc.clock, svc.root, w.front, w.receiveHooks, w.tradeHooks});
  p.startEnv = std::make_unique<receive::StartupEnv>(receive::StartupEnv{
      ws.Market, ws.Indicators, ws.IndRules, ws.Conditions, ws.Receive, ws.Keys, ws.Startup, ws.Chart, svc.driver,
      svc.clock, svc.root, svc.dialogs, svc.lock, svc.programFolder});
  w.stripEvents.ActiveView = [&ws] { return ws.Windows.ActiveView; };
  p.strip = std::make_unique<receive::vmMForm>(*p.startEnv, *p.receiveEnv, w.stripEvents);
  receive::vmMForm& strip = *p.strip;
  w.receiveHooks.PrintStatus = [&strip](int pane, std::span<const receive::StatusSegment> text) {
    strip.PrintStatus(pane, text);
  };
  w.receiveHooks.StandingEvent = [&strip](std::string_view text) { strip.StandingEvent(text); };

  // Day processing: the automatic open of day inside the receive tick, the
  // received day lines and the F10 texts.
  w.timerHooks = strip.TimerHooks();
  w.dayHooks.ResetNewCodeCounter = [&ws] { ws.Receive.NewCodeCounter = 0; };
  w.dayHooks.SayDone = [&strip](std::string_view line) {
    const receive::StatusSegment seg{14, line};  // yellow, as the start-up's notices
    strip.PrintStatus(receive::StatusPane::kEvents, {&seg, 1});
  };
  // The open of day: the day before's index lines leave the strip with its
  // figures, and every window draws the new day.
  w.dayHooks.DayOpened = [&w, &strip] {
    for (const int pane : {receive::StatusPane::kShanghai, receive::StatusPane::kShenzhen}) strip.PrintStatus(pane, {});
    receive::DrawEveryViewAnew(w.front);
  };
  p.dayEnv = std::make_unique<receive::DayEnv>(receive::DayEnv{ws.Market, ws.Indicators, ws.Keys, svc.clock,
                                                               svc.root, svc.dialogs, p.frmMsg, w.timerHooks,
                                                               w.snapshotHooks, w.dayHooks});
  receive::ConnectDayProcessing(w.receiveHooks, *p.dayEnv);

  w.receiveEnv = p.receiveEnv.get();
  w.startEnv = p.startEnv.get();
  w.dayEnv = p.dayEnv.get();
  w.strip = p.strip.get();
}

const bool registered = RegisterConnectStep({"receive", ConnectOrder::kReceive, connectReceive});

}  // namespace
}  // namespace velmo
