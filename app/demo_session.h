#pragma once
// Test helper (header only): the workstation started on a fresh demo folder
// with a fake driver, scripted dialogs and a manual clock, as the tests that
// drive the running windows use it.
#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/workstation_app.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::testing_support {

// The settings head as a morning's run of `dataDate` left it at 10:30 (killed,
// or not closed yet): the day opened and not closed, the market clock saved
// at 10:30.  For DemoSession's `beforeStart`.
inline void SaveHeadOpenedAtTenThirty(const store::testing_support::TempRoot& tmp, std::int32_t dataDate) {
  store::Market m;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  (void)store::LoadSettings(m, indicators, rules, tmp.root());
  m.DataDate = dataDate;
  m.DayOpened = 1;
  m.DayClosed = 0;
  m.MarketSeconds = 10 * 3600.0f + 30 * 60.0f;
  m.LastMinuteTime = 1030;
  ASSERT_TRUE(store::SaveSettingsHead(m, tmp.root()).ok());
}

struct DemoSession {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock;
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;
  std::int32_t signalCode = 0;  // the demo market's signal security, 0 when none

  // `dataDate` is also the clock's date; `seconds` its time of day;
  // `signalSecurity` as DemoOptions has it; `beforeStart` changes the folder
  // once it is written, before the workstation starts on it.
  DemoSession(std::int32_t dataDate, double seconds, int dayYears, int fiveMinuteDays, bool signalSecurity = false,
              const std::function<void(const store::testing_support::TempRoot&)>& beforeStart = {})
      : clock{dataDate, seconds} {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = dayYears;
    o.FiveMinuteDays = fiveMinuteDays;
    o.DataDate = dataDate;
    o.SignalSecurity = signalSecurity;
    const demo::DemoMarket market = demo::MakeDemoMarket(o);
    signalCode = market.SignalCode;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), market);
    EXPECT_TRUE(st.ok()) << st.message();
    if (beforeStart) beforeStart(tmp);
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    EXPECT_TRUE(app->Start());
    QApplication::processEvents();
  }
  Workstation& ws() { return app->State(); }
};

// The first visible top-level window of type T, or nullptr.
template <class T>
T* ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

}  // namespace velmo::testing_support
