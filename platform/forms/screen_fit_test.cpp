#include "platform/forms/screen_fit.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace velmo {
namespace screen_fit_test {
namespace {

// A dialog is placed by Qt over its owner as it shows.  The keeper sees the
// show before the dialog places itself; a move then (the dialog still at the
// screen's corner, outside the free area) would keep Qt from centring it, and
// every question would open at the top of the screen, away from its window.
TEST(OnScreenKeeper, ADialogStillOpensOverItsOwner) {
  OnScreenKeeper keeper([] { return QRect(0, 40, 1024, 680); });
  QWidget owner;
  owner.setGeometry(300, 250, 500, 360);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  QMessageBox box(&owner);
  box.setText("?");
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QApplication::processEvents();
  const QPoint off = box.geometry().center() - owner.geometry().center();
  EXPECT_LE(off.manhattanLength(), 4) << box.geometry().x() << "," << box.geometry().y();
}

// A window shown outside the free area is still moved into it.
TEST(OnScreenKeeper, AWindowShownAboveTheFreeAreaIsMovedIntoIt) {
  OnScreenKeeper keeper([] { return QRect(0, 40, 1024, 680); });
  QWidget w;
  w.setGeometry(100, 0, 300, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.geometry().y() >= 40; }));
  EXPECT_EQ(w.geometry().x(), 100);
}

}  // namespace
}  // namespace screen_fit_test
}  // namespace velmo
