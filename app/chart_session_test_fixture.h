#pragma once
// The workstation started on a fresh demo folder (two years of day bars, ten
// days of 5-minute bars), for the tests that drive the chart window; and the
// chart window shown, when one is (header only).
#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/workstation_app.h"
#include "chart/forms/frm_kline.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::testing_support {

inline constexpr std::int32_t kChartDataDate = 20260102;

struct ChartSession {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{kChartDataDate, 10 * 3600.0 + 30 * 60};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;

  // savFolder: the data folder's \sav, where the line files go.
  explicit ChartSession(bool savFolder = false) {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 2;
    o.FiveMinuteDays = 10;
    o.DataDate = kChartDataDate;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o));
    EXPECT_TRUE(st.ok()) << st.message();
    if (savFolder) std::filesystem::create_directories(tmp.root().root() / "sav");
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    EXPECT_TRUE(app->Start());
    QApplication::processEvents();
  }
  Workstation& ws() { return app->State(); }
};

inline chart::frmKline* ShownChart() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<chart::frmKline*>(w); k && k->isVisible()) return k;
  return nullptr;
}

}  // namespace velmo::testing_support
