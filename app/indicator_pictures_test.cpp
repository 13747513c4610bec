// Each built-in indicator alone in the first indicator window of a demo
// security's day chart in the running workstation: its window gets lines
// besides its frame and legend.  VELMO_INDICATORS=<names> (codes or legend
// names, comma separated, e.g. "KDJ,FKD,SKD") picks the indicators, all with
// a calculator when unset; VELMO_INDICATOR_PNG_DIR=<folder> keeps a picture
// of the chart window per indicator, <name>.png, to look at.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "app/workstation_app.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "indicators/catalogue.h"
#include "quotes/forms/frm_hq.h"

namespace velmo {
namespace indicator_pictures_test {
namespace {

using testing_support::ShownChart;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The built-in row a name stands for: its table code or its legend head
// ("FKD(" answers to FKD); nullptr for none.
const indicators::BuiltInIndicator* Named(const std::string& name) {
  const std::string want = Upper(name);
  for (const indicators::BuiltInIndicator& b : indicators::BuiltInIndicators()) {
    std::string head = Upper(b.Head);
    if (!head.empty() && head.back() == '(') head.pop_back();
    if (Upper(b.Code) == want || head == want) return &b;
  }
  return nullptr;
}

struct Picked {
  std::string Name;
  int Id;
};

std::vector<Picked> PickedIndicators() {
  std::vector<Picked> out;
  if (const char* list = std::getenv("VELMO_INDICATORS"); list && *list) {
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
      name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
      if (name.empty()) continue;
      const indicators::BuiltInIndicator* b = Named(name);
      EXPECT_NE(b, nullptr) << "no built-in indicator " << name;
      if (b) out.push_back({name, b->Id});
    }
    return out;
  }
  for (const indicators::BuiltInIndicator& b : indicators::BuiltInIndicators()) {
    if (b.Calc || b.OneLine) out.push_back({std::string(b.Code), b.Id});
  }
  return out;
}

// Pixels that differ between two pictures of one window.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(IndicatorPictures, EachIndicatorAloneInTheFirstWindowOfADayChart) {
  testing_support::ChartSession run;
  store::Market& m = run.ws().Market;
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  m.Settings.IndicatorWindows = 0;  // one window
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  run.ws().Chart.VisibleBars = 120;
  const auto redraw = [&](int id) {
    // The slot set as the indicator chooser sets it, then the full redraw
    // (the day item does nothing while the day chart shows).
    m.Settings.PaneIndicator[1] = static_cast<std::int16_t>(id);
    run.app->Wires().chartHost->Kline.Draw();
    QApplication::processEvents();
    return k->picA[0]->canvas().image();
  };
  // An id past the table: the frame alone.
  const QImage frame = redraw(indicators::kBuiltInLast + 40);
  const char* dir = std::getenv("VELMO_INDICATOR_PNG_DIR");
  for (const Picked& p : PickedIndicators()) {
    SCOPED_TRACE(p.Name);
    // Lines, not only the legend: a good part of a window's width.
    EXPECT_GT(Differing(redraw(p.Id), frame), frame.width()) << p.Name;
    if (dir) {
      EXPECT_TRUE(k->grab().save(QString::fromStdString(std::string(dir) + "/" + p.Name + ".png")));
    }
  }
  k->close();
}

}  // namespace
}  // namespace indicator_pictures_test
}  // namespace velmo
