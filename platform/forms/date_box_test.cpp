#include "platform/forms/date_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velmo {
namespace date_box_test {
namespace {

// A plain box and, after it, a date box holding a date; shown.
struct DateWindow {
  QWidget window;
  QLineEdit* before = new QLineEdit;
  QLineEdit* date = new QLineEdit("20260101");
  DateWindow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(date);
    MakeDateBox(*date);
    window.show();
  }
};

// A prefilled date is replaced by what is typed, whether the box took the
// focus by a click, by Tab or from the program; a plain box keeps appending.
TEST(DateBox, TypingReplacesThePrefilledDateHoweverTheBoxTakesTheFocus) {
  for (int how = 0; how < 3; ++how) {
    DateWindow w;
    QWidget& window = w.window;
    QLineEdit* before = w.before;
    QLineEdit* date = w.date;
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

// Keys typed into the box before its focus came (a date typed at once as
// the box's window opens, in the same or in an inactive window): they are
// the date, whole and unselected, and the next key adds to them.  Left and
// taken again by Tab, the box selects its text as ever.
TEST(DateBox, KeysTypedBeforeTheFocusCameStayTypedAndUnselected) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "window active" : "window not active yet");
    QWidget other;
    other.show();
    DateWindow w;
    QWidget& window = w.window;
    QLineEdit* before = w.before;
    QLineEdit* date = w.date;
    QWidget& front = active ? window : other;
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    before->setFocus();
    date->setFocus();
    date->selectAll();  // as the window selects it when it opens on the box
    QTest::keyClicks(date, "20261214");
    if (!active) {
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(date->hasFocus());
    EXPECT_EQ(date->text().toStdString(), "20261214");
    EXPECT_EQ(date->selectedText().toStdString(), "");
    QTest::keyClick(date, '9');
    EXPECT_EQ(date->text().toStdString(), "202612149");
    QTest::keyClick(date, Qt::Key_Backtab);
    QTest::keyClick(before, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QTest::keyClicks(date, "20250301");
    EXPECT_EQ(date->text().toStdString(), "20250301");
  }
}

}  // namespace
}  // namespace date_box_test
}  // namespace velmo
