/*
 * Gathers the connect steps that register before main, runs them in sorted order on one Wiring,
 * then forwards start-up and receive ticks to the status strip those steps set.
 */
#include "app/workstation_app.h"

#include <algorithm>
#include <cstring>

#include "app/wiring.h"
#include "quotes/forms/frm_hq.h"
#include "receive/forms/vm_mform.h"

namespace velmo {

namespace {

std::vector<ConnectStep>& stepTable() {
  // Built on first use, so a registering initializer in another file finds it ready whatever order
  // the files initialize in.
  static std::vector<ConnectStep> steps;
  return steps;
}

}  // namespace

bool RegisterConnectStep(ConnectStep step) {
  stepTable().push_back(step);
  return true;
}

std::vector<ConnectStep> ConnectSteps() {
  std::vector<ConnectStep> steps = stepTable();
  // Order 20 runs before 50 whatever the names; equal Orders go by name, so link order decides
  // nothing between differently named subsystems.
  std::stable_sort(steps.begin(), steps.end(), [](const ConnectStep& a, const ConnectStep& b) {
    if (a.Order != b.Order) return a.Order < b.Order;
    return std::strcmp(a.Subsystem, b.Subsystem) < 0;
  });
  return steps;
}

void ConnectAll(Wiring& w) {
  for (const ConnectStep& step : ConnectSteps()) step.Connect(w);
}

WorkstationApp::WorkstationApp(AppServices services) : w_(std::make_unique<Wiring>(std::move(services))) {
  ConnectAll(*w_);
}

// Defaulted here because unique_ptr needs the complete Wiring to delete it.
WorkstationApp::~WorkstationApp() = default;

bool WorkstationApp::Start() { return w_->strip->Form_Load(w_->startHooks); }

void WorkstationApp::ReceiveTick() { w_->strip->Timer1_Timer(); }

Workstation& WorkstationApp::State() { return w_->ws; }
quotes::FrmHq& WorkstationApp::QuoteWindow() { return *w_->hq; }
receive::vmMForm& WorkstationApp::StatusStrip() { return *w_->strip; }
const Wiring& WorkstationApp::Wires() const { return *w_; }

}  // namespace velmo
