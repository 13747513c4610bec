#pragma once
// The workstation on a fresh demo folder (a year of day bars) with the
// program's own dialogs, started and its quote window shown and settled: the
// set-up of the tests that run under a real X server and window manager.
#include <memory>

#include "app/workstation_app.h"
#include "app/x_display_test_main.h"
#include "platform/clock.h"
#include "platform/forms/app_services.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::testing_support {

struct DemoDesktop {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  QtDialogs dialogs;
  ManualClock clock{20260102, 10.5 * 3600};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;
  bool started = false;

  explicit DemoDesktop(int settleMs = 800) {
    InstallQtServices();
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = 20260102;
    if (!demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o)).ok()) return;
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    dialogs.SetParent(&app->QuoteWindow());
    started = app->Start();
    SettleEvents(settleMs);
  }
};

}  // namespace velmo::testing_support
