#include "platform/forms/date_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velmo {
namespace date_box_test {
namespace {

// A prefilled date is replaced by what is typed, whether the box took the
// focus by a click, by Tab or from the program; a plain box keeps appending.
TEST(DateBox, TypingReplacesThePrefilledDateHoweverTheBoxTakesTheFocus) {
  for (int how = 0; how < 3; ++how) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* date = new QLineEdit("20260101");
    layout->addWidget(before);
    layout->addWidget(date);
    MakeDateBox(*date);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    if (how == 0) QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(4, date->height() / 2));
    if (how == 1) QTest::keyClick(before, Qt::Key_Tab);
    if (how == 2) date->setFocus();
    ASSERT_TRUE(date->hasFocus()) << how;
    QCoreApplication::processEvents();
    QTest::keyClicks(date, "20250301");
    EXPECT_EQ(date->text().toStdString(), "20250301") << how;
  }
}

}  // namespace
}  // namespace date_box_test
}  // namespace velmo
