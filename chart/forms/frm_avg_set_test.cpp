/*
 * These tests drive the average-line editor through its own widgets and then read the settings
 * tables it was opened on. AvgSet supplies the tables, the scripted dialogs, the chart's period
 * and a redraw counter, and opens a dialog over them. The dialog edits a copy, so a test that
 * needs other starting lines writes them into the tables and then builds a new dialog. No event
 * loop runs between the steps, so deferred deletes are delivered by hand after the dialog closes.
 */
#include "chart/forms/frm_avg_set.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/forms/qt_colors.h"

namespace velmo::chart {
namespace frm_avg_set_test {
namespace {

// The dialog keeps references to `tables` and `dialogs`, and its callbacks capture `this`, so an
// AvgSet must stay where it was built and must outlive its dialog.
struct AvgSet {
  AvgSet() {
    tables.AvgLineTable[0].Count = 3;
    // Lines count from 1: slots 1, 2 and 3 get 5, 10 and 15 days, all in the same colour.
    for (int n = 1; n <= 3; ++n) tables.AvgLineTable[0].Lines[static_cast<std::size_t>(n)] = {std::int16_t(5 * n), 0xFF};
    dlg = new FrmAvgSet(tables, dialogs, [this] { return period; }, [this] { ++redraws; });
    dlg->show();
  }
  // The QPointer turns null when the dialog is deleted earlier, and deleting null does nothing.
  // The body runs before the members are destroyed, so a dialog still open goes before the tables
  // it refers to.
  ~AvgSet() { delete dlg.data(); }
  store::Settings tables;
  ScriptedDialogs dialogs;
  int period = 0;
  int redraws = 0;
  QPointer<FrmAvgSet> dlg;
};

TEST(FrmAvgSet, ShowsTheDaySlotAndTheCloseBoxDropsTheEdits) {
  AvgSet a;
  EXPECT_EQ(a.dlg->windowTitle(), QStringLiteral("均线系统（天数，颜色）设定"));
  ASSERT_EQ(a.dlg->List1->count(), 3);
  EXPECT_EQ(a.dlg->List1->item(1)->text(), QStringLiteral("均线2  10"));
  EXPECT_EQ(a.dlg->Combo2->count(), 13);
  a.dlg->AddCmd->click();
  EXPECT_EQ(a.dlg->List1->count(), 4);
  a.dlg->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The fourth line was only in the copy, so the table still counts three.
  EXPECT_EQ(a.tables.AvgLineTable[0].Count, 3);
  EXPECT_EQ(a.redraws, 0);
}

TEST(FrmAvgSet, ConfirmOnAnotherPeriodSavesWithoutARedrawAndACancelledColourStays) {
  AvgSet a;
  a.dlg->List1->setCurrentRow(0);
  // Setting the row in code does not emit itemClicked, so the signal is sent by hand.
  Q_EMIT a.dlg->List1->itemClicked(a.dlg->List1->item(0));
  a.dlg->ColorCmd->click();  // the colour dialog cancelled
  // Index 1 selects table slot 1, which has no lines; the line added next therefore goes there and
  // not into slot 0.
  a.dlg->Combo2->setCurrentIndex(1);
  EXPECT_EQ(a.dlg->List1->count(), 0);
  a.dlg->AddCmd->click();
  a.dlg->OKCmd->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(a.tables.AvgLineTable[1].Count, 1);
  EXPECT_EQ(a.tables.AvgLineTable[0].Lines[1].Color, 0xFF);
  // The edited slot is 1 while the period callback returns 0, so saving must not redraw.
  EXPECT_EQ(a.redraws, 0);
}

TEST(FrmAvgSet, ConfirmOfTheChartsPeriodRedraws) {
  AvgSet a;
  Q_EMIT a.dlg->List1->itemClicked(a.dlg->List1->item(2));
  // A fraction is rounded, not cut off: 7.6 becomes 8.
  a.dlg->Combo1->setEditText(QStringLiteral("7.6"));
  a.dlg->DayCmd->click();
  EXPECT_EQ(a.dlg->List1->item(2)->text(), QStringLiteral("均线3  8"));
  // The answer is queued before the click because the colour is asked for during it.
  a.dialogs.AnswerChooseColor(0x00FF00);
  a.dlg->ColorCmd->click();
  a.dlg->OKCmd->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(a.tables.AvgLineTable[0].Lines[3], (store::AvgLine{8, 0x00FF00}));
  // Combo2 was left on slot 0, which equals the period, so exactly one redraw is due.
  EXPECT_EQ(a.redraws, 1);
}

// Item views take mouse input on their viewport, and visualItemRect is in viewport coordinates.
// The row must exist and be laid out on a shown list.
void ClickRow(QListWidget* list, int row) {
  const QRect r = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// A click on a line shows its days in the days box; each line added gets a
// colour of its own that shows on the black chart, price and volume lines
// alike, and keeps it through 确认.
// The lists take the focus at the opening and by Tab without showing a line
// as chosen: no line is until the user clicks one.
TEST(FrmAvgSet, AListTakingTheFocusShowsNoLineAsChosen) {
  AvgSet a;
  a.dlg->show();
  QApplication::setActiveWindow(a.dlg.data());
  ASSERT_TRUE(QTest::qWaitForWindowActive(a.dlg.data()));
  a.dlg->List1->setFocus(Qt::ActiveWindowFocusReason);
  a.dlg->List2->setFocus(Qt::TabFocusReason);
  // A stock Qt item view makes its first item current when it takes the focus with none; -1 shows
  // that these lists do not.
  EXPECT_EQ(a.dlg->List1->currentRow(), -1);
  EXPECT_EQ(a.dlg->List2->currentRow(), -1);
  ClickRow(a.dlg->List1, 1);
  EXPECT_EQ(a.dlg->List1->currentRow(), 1);
}

TEST(FrmAvgSet, AClickShowsTheLinesDaysAndAnAddedLineHasAVisibleColourOfItsOwn) {
  AvgSet a;
  a.tables.VolAvgLineTable[0].Count = 2;
  a.tables.VolAvgLineTable[0].Lines[1] = {5, static_cast<std::int32_t>(QBColor(14))};
  a.tables.VolAvgLineTable[0].Lines[2] = {10, static_cast<std::int32_t>(QBColor(13))};
  // The dialog opened by AvgSet copied the tables before the volume lines were set, so it is
  // replaced by one that sees them.
  delete a.dlg.data();
  a.dlg = new FrmAvgSet(a.tables, a.dialogs, [] { return 0; }, [] {});
  a.dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(a.dlg.data()));
  ClickRow(a.dlg->List1, 1);
  EXPECT_EQ(a.dlg->Combo1->currentText(), QStringLiteral("10"));
  ClickRow(a.dlg->List2, 0);
  EXPECT_EQ(a.dlg->Combo1->currentText(), QStringLiteral("5"));

  ClickRow(a.dlg->List1, 0);
  for (int k = 0; k < 3; ++k) QTest::mouseClick(a.dlg->AddCmd, Qt::LeftButton);
  // The click makes the volume list the target of the next addition, so the price list ends at 3 +
  // 3 = 6 lines and the volume list at 2 + 1 = 3.
  ClickRow(a.dlg->List2, 1);
  QTest::mouseClick(a.dlg->AddCmd, Qt::LeftButton);
  ASSERT_EQ(a.dlg->List1->count(), 6);
  ClickRow(a.dlg->List1, 5);
  EXPECT_EQ(a.dlg->Combo1->currentText(), QStringLiteral("0"));
  QTest::mouseClick(a.dlg->OKCmd, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Indexes 0 to 5 are the price lines and 6 to 8 the volume lines. Checking starts at 3 because
  // the first three price lines share one colour; that leaves 3, 4, 5 and 8, the added ones.
  std::vector<std::int32_t> colours;
  for (int n = 1; n <= 6; ++n) colours.push_back(a.tables.AvgLineTable[0].Lines[static_cast<std::size_t>(n)].Color);
  for (int n = 1; n <= 3; ++n) colours.push_back(a.tables.VolAvgLineTable[0].Lines[static_cast<std::size_t>(n)].Color);
  for (std::size_t i = 3; i < colours.size(); ++i) {
    if (i == 6 || i == 7) continue;  // the volume lines the table had
    EXPECT_NE(colours[i], 0) << i;
    for (std::size_t j = 0; j < colours.size(); ++j)
      if (j != i) {
        EXPECT_NE(colours[i], colours[j]) << i << " " << j;
      }
  }
}

// The colour the sample shows, from its picture on the screen.
QColor SampleColour(const FrmAvgSet& d) {
  // The centre pixel is read to stay clear of any border.
  const QImage shown = d.Pic1->grab().toImage();
  return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// A line chosen with the arrow keys is chosen as a click chooses it: the days
// box shows its days and the sample its colour, and 天数修改确认 then changes
// that line, in either list.
TEST(FrmAvgSet, ALineChosenByTheKeysShowsItsDaysAndColourAndTakesTheNewDays) {
  AvgSet a;
  // Each line needs a different colour here, or the sample could not tell which line is shown.
  const std::int32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int n = 1; n <= 3; ++n) a.tables.AvgLineTable[0].Lines[static_cast<std::size_t>(n)].Color = colours[n - 1];
  a.tables.VolAvgLineTable[0].Count = 2;
  a.tables.VolAvgLineTable[0].Lines[1] = {5, 0x00FFFF};
  a.tables.VolAvgLineTable[0].Lines[2] = {20, 0xFF00FF};
  delete a.dlg.data();
  a.dlg = new FrmAvgSet(a.tables, a.dialogs, [] { return 0; }, [] {});
  a.dlg->show();
  QApplication::setActiveWindow(a.dlg.data());
  ASSERT_TRUE(QTest::qWaitForWindowActive(a.dlg.data()));
  FrmAvgSet& d = *a.dlg;

  d.List1->setFocus(Qt::TabFocusReason);
  // With no current row yet, the first Down lands on row 0.
  QTest::keyClick(d.List1, Qt::Key_Down);
  EXPECT_EQ(d.List1->currentRow(), 0);
  EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("5"));
  EXPECT_EQ(SampleColour(d), ToQColor(colours[0]));
  QTest::keyClick(d.List1, Qt::Key_Down);
  EXPECT_EQ(d.List1->currentRow(), 1);
  EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("10"));
  EXPECT_EQ(SampleColour(d), ToQColor(colours[1]));
  d.Combo1->setEditText(QStringLiteral("12"));
  QTest::mouseClick(d.DayCmd, Qt::LeftButton);
  EXPECT_EQ(d.List1->item(1)->text(), QStringLiteral("均线2  12"));

  d.List2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d.List2, Qt::Key_Down);
  QTest::keyClick(d.List2, Qt::Key_Down);
  EXPECT_EQ(d.List2->currentRow(), 1);
  EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("20"));
  EXPECT_EQ(SampleColour(d), ToQColor(0xFF00FF));
  d.Combo1->setEditText(QStringLiteral("30"));
  QTest::mouseClick(d.DayCmd, Qt::LeftButton);
  QTest::keyClick(d.List2, Qt::Key_Up);
  EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("5"));

  QTest::mouseClick(d.OKCmd, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(a.tables.AvgLineTable[0].Lines[2], (store::AvgLine{12, colours[1]}));
  EXPECT_EQ(a.tables.AvgLineTable[0].Lines[1].Days, 5);
  EXPECT_EQ(a.tables.VolAvgLineTable[0].Lines[2].Days, 30);
}

}  // namespace
}  // namespace frm_avg_set_test
}  // namespace velmo::chart
