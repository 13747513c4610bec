#include "chart/forms/frm_tech.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "chart/chart_test_fixture.h"
#include "platform/forms/list_click_test_support.h"

namespace velmo::chart {
namespace frm_tech_test {
namespace {

struct TechWindow : testing_support::ChartFixture {
  ChartEnv env = Env();
  TechWindow() {
    store::IndicatorDef& d = Indicators.Entries[4];
    d.Code = "BOLL";
    for (auto& row : d.Params) row.fill(-1);
    d.Params[0].fill(20);
    Kline.OnRedrawOverlay = [this] { Calls.push_back("RedrawOverlay"); };
  }
  int RowOf(const FrmTech& t, const char* code) const {
    for (int i = 0; i < t.List1->count(); ++i)
      if (t.List1->item(i)->text().startsWith(QString::fromUtf8(code) + " ")) return i;
    return -1;
  }
};

TEST(FrmTechWindow, ShowsTheModelAndTakesTypedValues) {
  TechWindow f;
  auto* t = new FrmTech(f.env, f.Indicators, TechMode::Overlay);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  EXPECT_EQ(t->windowTitle(), QString::fromUtf8("选择技术指标及设定参数"));
  EXPECT_FALSE(t->OkCmd->isVisibleTo(t));
  EXPECT_TRUE(t->AddOkCmd->isVisibleTo(t));
  EXPECT_FALSE(t->IntCmd->isEnabled());
  EXPECT_FALSE(t->Combo1->isEnabled());
  EXPECT_EQ(t->Combo1->count(), 13);
  EXPECT_EQ(t->Combo1->currentIndex(), 0);  // the day chart's period
  ASSERT_TRUE(::velmo::testing_support::ClickListRow(*t->List1, f.RowOf(*t, "BOLL")));
  EXPECT_EQ(t->Text[0]->text(), "20");
  EXPECT_TRUE(t->Text[0]->isEnabled());
  EXPECT_FALSE(t->Text[1]->isEnabled());
  EXPECT_EQ(t->VSc[0]->value(), 20);
  EXPECT_TRUE(t->Combo1->isEnabled());
  t->Text_Change(0, "26.5");
  EXPECT_EQ(f.Indicators.Entries[4].Params[0][0], 26);
  EXPECT_EQ(t->VSc[0]->value(), 26);
  t->VSc[0]->setValue(0);  // the scroll bar moved to its top
  EXPECT_EQ(f.Indicators.Entries[4].Params[0][0], 0);
  EXPECT_EQ(t->Text[0]->text(), "");
  bool closed = false;
  t->Closed = [&] { closed = true; };
  t->OkCmd_Click();
  EXPECT_TRUE(closed);
  EXPECT_EQ(f.Market.Settings.PaneIndicator[0], 4);
  EXPECT_EQ(f.Chart.IndOverlayOn, -1);
  EXPECT_EQ(f.Calls, (std::vector<std::string>{"RedrawOverlay"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FrmTechWindow, TheCloseBoxHasNoneOfTheButtonsEffects) {
  TechWindow f;
  f.Chart.IndOverlayOn = -1;
  auto* t = new FrmTech(f.env, f.Indicators, TechMode::Pane);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  ASSERT_TRUE(::velmo::testing_support::ClickListRow(*t->List1, f.RowOf(*t, "BOLL")));
  t->close();
  EXPECT_EQ(f.Chart.IndOverlayOn, -1);
  EXPECT_EQ(f.Market.Settings.PaneIndicator, (std::array<std::int16_t, 5>{}));
  EXPECT_TRUE(f.Calls.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// 确认 for an indicator window draws the window and then the legend's
// values, so a formula's line names are not left without theirs until the
// cursor moves.
TEST(FrmTechWindow, ConfirmForAWindowDrawsItsLegendValues) {
  TechWindow f;
  f.Chart.CurPane = 2;
  f.Kline.OnDrawTitles = [&f](int position) { f.Calls.push_back("DrawTitles " + std::to_string(position)); };
  auto* t = new FrmTech(f.env, f.Indicators, TechMode::Pane);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  const int row = f.RowOf(*t, "BOLL");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(::velmo::testing_support::ClickListRow(*t->List1, row));
  QTest::mouseClick(t->OkCmd, Qt::LeftButton);
  EXPECT_EQ(f.Market.Settings.PaneIndicator[2], 4);
  EXPECT_EQ(f.Calls, (std::vector<std::string>{"DrawIndicator 1 4", "DrawTitles -1"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The list takes the focus when the dialog opens, and a Qt list then makes
// its first row current by itself: nothing is chosen until the user clicks a
// row, so the boxes stay disabled and 确认 changes no window.
TEST(FrmTechWindow, TheListTakingTheFocusChoosesNothing) {
  TechWindow f;
  f.Chart.CurPane = 1;
  f.Market.Settings.PaneIndicator[1] = 7;
  auto* t = new FrmTech(f.env, f.Indicators, TechMode::Pane);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  t->activateWindow();
  t->List1->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(t->List1->hasFocus());
  EXPECT_EQ(t->List1->currentRow(), -1);
  EXPECT_FALSE(t->Text[0]->isEnabled());
  EXPECT_FALSE(t->Combo1->isEnabled());
  QTest::mouseClick(t->OkCmd, Qt::LeftButton);
  EXPECT_EQ(f.Market.Settings.PaneIndicator[1], 7);
  EXPECT_TRUE(f.Calls.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// From the keyboard: a code typed into the list chooses its row and Enter
// is 确认 (the dialog's default button), not 恢复默认参数; the period list
// shows the chart's period from the opening, and the boxes edit its slot.
TEST(FrmTechWindow, ACodeTypedAndEnterConfirmsItForThePeriodShown) {
  TechWindow f;
  f.Chart.CurPane = 2;
  f.Market.Settings.CurPeriod = 1;  // the week chart
  auto* t = new FrmTech(f.env, f.Indicators, TechMode::Pane);
  bool closed = false;
  t->Closed = [&] { closed = true; };
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  EXPECT_EQ(t->Combo1->currentIndex(), 1);
  EXPECT_EQ(t->Combo1->currentText().toStdString(), "周K线");
  t->activateWindow();
  t->List1->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QTest::keyClicks(t->List1, "BOLL");
  ASSERT_EQ(t->List1->currentRow(), f.RowOf(*t, "BOLL"));
  ASSERT_TRUE(t->Text[0]->isEnabled());
  EXPECT_TRUE(t->OkCmd->isDefault());
  EXPECT_FALSE(t->ResCmd->isDefault());
  // The week's parameter, not the day's.
  f.Indicators.Entries[4].Params[0][1] = 30;
  t->List1_Click(t->List1->currentRow());
  EXPECT_EQ(t->Text[0]->text(), "30");
  t->Text_Change(0, "31");
  EXPECT_EQ(f.Indicators.Entries[4].Params[0][1], 31);
  EXPECT_EQ(f.Indicators.Entries[4].Params[0][0], 20);

  t->List1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(t->List1, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(closed) << "Enter left the dialog open";
  EXPECT_EQ(f.Market.Settings.PaneIndicator[2], 4);
  EXPECT_EQ(f.Indicators.Entries[4].Params[0][1], 31) << "the defaults were restored";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows are a code and a blank-padded description: the end of a row is
// its blanks, with no ellipsis drawn for them at the list's edge.
TEST(FrmTechWindow, RowsEndInTheirBlanksWithoutAnEllipsis) {
  TechWindow f;
  auto* t = new FrmTech(f.env, f.Indicators, TechMode::Pane);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  ASSERT_GT(t->List1->count(), 0);
  const QRect row = t->List1->visualItemRect(t->List1->item(0));
  const QImage image = t->List1->viewport()->grab().toImage();
  const int right = std::min(row.right(), image.width() - 1);
  const QRgb base = image.pixel(right - 1, row.top());
  int inked = 0;
  for (int x = right - 14; x < right; ++x)
    for (int y = row.top(); y <= row.bottom(); ++y) inked += image.pixel(x, y) != base ? 1 : 0;
  EXPECT_EQ(inked, 0);
  delete t;
}

}  // namespace
}  // namespace frm_tech_test
}  // namespace velmo::chart
