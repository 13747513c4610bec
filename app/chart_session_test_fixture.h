#pragma once
// The workstation started on a fresh demo folder (two years of day bars, ten
// days of 5-minute bars), for the tests that drive the chart window; and the
// chart window shown, when one is (header only).
#include <QApplication>
#include <QKeyEvent>

#include <filesystem>

#include "app/demo_session.h"
#include "chart/forms/frm_kline.h"
#include "quotes/forms/frm_hq.h"

namespace velmo::testing_support {

inline constexpr std::int32_t kChartDataDate = 20260102;

struct ChartSession : DemoSession {
  // savFolder: the data folder's \sav, where the line files go.
  explicit ChartSession(bool savFolder = false) : DemoSession(kChartDataDate, 10 * 3600.0 + 30 * 60, 2, 10) {
    if (savFolder) std::filesystem::create_directories(tmp.root().root() / "sav");
  }
};

inline chart::frmKline* ShownChart() { return ShownWindow<chart::frmKline>(); }

// Enter on the quote table's selected row opens its chart in the period set.
inline chart::frmKline* OpenChartFromQuoteTable(DemoSession& run) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(run.app->QuoteWindow().HqPic, &enter);
  QApplication::processEvents();
  return ShownChart();
}

}  // namespace velmo::testing_support
