#pragma once
// The workstation started on a fresh demo folder (two years of day bars, ten
// days of 5-minute bars), for the tests that drive the chart window; and the
// chart window shown, when one is (header only).
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/demo_session.h"
#include "chart/forms/frm_kline.h"
#include "platform/palette.h"
#include "quotes/forms/frm_hq.h"

namespace velmo::testing_support {

inline constexpr std::int32_t kChartDataDate = 20260102;

// The demo folder's day as the session starts on it: closed, as the demo
// tool writes it (it takes no quote), or opened and not closed, as a
// morning's run of that day left it at 10:30 (its quotes go into the rows).
enum class ChartDay { kClosed, kOpened };

struct ChartSession : DemoSession {
  // savFolder: the data folder's \sav, where the line files go.
  explicit ChartSession(bool savFolder = false, ChartDay day = ChartDay::kClosed)
      : DemoSession(kChartDataDate, 10 * 3600.0 + 30 * 60, 2, 10, false,
                    [day](const store::testing_support::TempRoot& tmp) {
                      if (day == ChartDay::kOpened) SaveHeadOpenedAtTenThirty(tmp, kChartDataDate);
                    }) {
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

// The day chart with `bars` bars on screen, opened from the quote table.
inline chart::frmKline* OpenDayChartFromQuoteTable(DemoSession& run, std::int16_t bars) {
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  run.ws().Chart.VisibleBars = bars;
  return OpenChartFromQuoteTable(run);
}

// Pixels of QBColor n in a pane's image.
inline int PixelsOf(const QImage& image, int n) {
  const VbColor c = ResolveVbColor(QBColor(n));
  const QRgb rgb = static_cast<QRgb>(RedOf(c) << 16 | GreenOf(c) << 8 | BlueOf(c));
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == rgb;
  return count;
}

// A picture of the chart window as <name>.png in the folder the variable
// `folderVariable` names, when it is set (to look at).
inline void KeepChartPicture(chart::frmKline& k, const char* folderVariable, const std::string& name) {
  if (const char* dir = std::getenv(folderVariable)) {
    QApplication::processEvents();
    EXPECT_TRUE(k.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

}  // namespace velmo::testing_support
