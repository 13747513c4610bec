/*
 * Drives FrmJsb on made-up lists, with no file behind them. The tests cover the reset after a new
 * list, paging from each focus place, the reading of typed dates, and typing over a date before
 * Esc. The window refers to the test's own list, so refilling it changes the rows under an open
 * window, and ListLoaded must follow.
 */
#include "ticks/forms/frm_jsb.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QScrollBar>

#include "store/quote_test_fixture.h"

namespace velmo::ticks {
namespace frm_jsb_test {
namespace {

using store::testing_support::ThreeSecurityMarket;

// The rows are all alike, since the tests check positions and not contents. The vector is ten
// entries longer than Count, so Count and not the vector's size marks the end of the list.
void Fill(BigTradeListState& list, int rows) {
  list.BigTradeList.assign(static_cast<std::size_t>(rows) + 10, {});
  for (int i = 0; i < rows; ++i)
    list.BigTradeList[static_cast<std::size_t>(i)] = {{-1, 1000, 10050, store::kBigTradeMarkUp, 50000}, 2};
  list.Count = rows;
}

TEST(FrmJsb, ANewShorterListStartsAtItsTopWithTheScrollRangeItNeeds) {
  const store::Market m = ThreeSecurityMarket(20);
  BigTradeListState list;
  Fill(list, 100);
  FrmJsb w(m, list);
  w.ListLoaded(20031128);
  ASSERT_GT(w.P, 10);
  EXPECT_EQ(w.VSc->maximum(), 100 - w.P + 1);
  EXPECT_EQ(w.windowTitle().toStdString(), "《澄川》当日大手笔明细，日期：20031128");
  w.VSc->setValue(w.VSc->maximum());
  EXPECT_EQ(w.FirstRow, 100 - w.P + 1);

  // The window stands at the bottom of the long list here, so a position left over from it would
  // show.
  Fill(list, 5);
  w.ListLoaded(20031127);
  EXPECT_EQ(w.FirstRow, 0);
  EXPECT_EQ(w.VSc->maximum(), 0);
  EXPECT_EQ(w.VSc->value(), 0);
}

// PgDn and PgUp page the list as the scroll bar does wherever the focus
// stands in the window: the date box (where the window opens), the scroll
// bar, and the list once a row was clicked.
TEST(FrmJsb, PgDnAndPgUpPageTheListWhereverTheFocusStands) {
  const store::Market m = ThreeSecurityMarket(20);
  BigTradeListState list;
  Fill(list, 100);
  FrmJsb w(m, list);
  w.ListLoaded(20031128);
  w.show();
  QApplication::setActiveWindow(&w);
  // Focus goes only to widgets of the active window, so the cases below mean nothing without this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_GT(w.P, 10);
  const struct {
    const char* where;
    std::function<void()> focus;
  } cases[] = {
      {"date box", [&] { w.Text1->setFocus(); }},
      {"scroll bar", [&] { w.VSc->setFocus(); }},
      {"list, a row clicked", [&] { QTest::mouseClick(w.Pic, Qt::LeftButton, {}, QPoint(40, w.Pic->height() / 3)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    w.VSc->setValue(0);
    c.focus();
    // Keys go to the widget that holds the focus and not to the window, so they pass through the
    // event filter.
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(at->window(), &w);
    QTest::keyClick(at, Qt::Key_PageDown);
    EXPECT_EQ(w.FirstRow, w.VSc->pageStep());
    QTest::keyClick(at, Qt::Key_PageDown);
    // Holds while two steps stay within the range: 2P must not exceed 101 - P, so P may be 33 at
    // most.
    EXPECT_EQ(w.FirstRow, 2 * w.VSc->pageStep());
    QTest::keyClick(at, Qt::Key_PageUp);
    EXPECT_EQ(w.FirstRow, w.VSc->pageStep());
    // P is above 10, so ten steps cover at least 110 rows, more than the whole list; the extra
    // presses must stop at the end.
    for (int i = 0; i < 10; ++i) QTest::keyClick(at, Qt::Key_PageDown);
    EXPECT_EQ(w.FirstRow, w.VSc->maximum());
    for (int i = 0; i < 10; ++i) QTest::keyClick(at, Qt::Key_PageUp);
    EXPECT_EQ(w.FirstRow, 0);
  }
  EXPECT_TRUE(w.Text1->text().isEmpty());
}

TEST(FrmJsb, EnterInTheDateBoxAsksForTheDateItsTextBeginsWith) {
  const store::Market m = ThreeSecurityMarket(20);
  BigTradeListState list;
  FrmJsb w(m, list);
  std::vector<std::int32_t> asked;
  w.ShowBigTradeList = [&](std::int32_t d) { asked.push_back(d); };
  // A whole date, a fraction with trailing text, no number, and a number beyond 32 bits. Each is
  // entered once, so four results also prove that key 65 asked for nothing.
  for (const char* text : {"20031128", "1128.6x", "abc", "9E9"}) {
    w.Text1->setText(QString::fromUtf8(text));
    w.Text1_KeyPress(65);  // not Enter: nothing
    w.Text1_KeyPress(13);
  }
  EXPECT_EQ(asked, (std::vector<std::int32_t>{20031128, 1129, 0, 0}));
  EXPECT_EQ(w.Text1->maxLength(), 9);
}

TEST(FrmJsb, ADateTypedOverTheLastReplacesItAndEscCloses) {
  const store::Market m = ThreeSecurityMarket(20);
  BigTradeListState list;
  Fill(list, 3);
  FrmJsb w(m, list);
  w.ListLoaded(20031128);
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The date box: a date typed over the one there replaces it.
  w.Text1->setText("20031128");
  // The click lands near the right edge and must leave the old date ready to be replaced. Were the
  // typing merely appended, the limit of 9 characters would give 200311282.
  QTest::mouseClick(w.Text1, Qt::LeftButton, {}, QPoint(w.Text1->width() - 4, w.Text1->height() / 2));
  // Lets work queued by the click finish before the typing starts.
  QCoreApplication::processEvents();
  QTest::keyClicks(w.Text1, "20031127");
  EXPECT_EQ(w.Text1->text().toStdString(), "20031127");
  // Sent to the date box and not to the window, so Esc must work from inside the control.
  QTest::keyClick(w.Text1, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace frm_jsb_test
}  // namespace velmo::ticks
