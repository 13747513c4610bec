#include "platform/forms/esc_close.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velmo {
namespace esc_close_test {
namespace {

// Esc pressed on a child that holds the focus reaches the window's step, as a
// user presses it; the list and the edit box would swallow a key handler's Esc.
TEST(CloseOnEscape, EscOnAFocusedChildRunsTheWindowsCloseStep) {
  for (int child = 0; child < 2; ++child) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget;
    list->addItem("a");
    auto* edit = new QLineEdit;
    layout->addWidget(list);
    layout->addWidget(edit);
    int closes = 0;
    CloseOnEscape(window, [&closes] { ++closes; });
    window.show();
    QApplication::setActiveWindow(&window);
    QWidget* target = child == 0 ? static_cast<QWidget*>(list) : edit;
    target->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(closes, 1) << "child " << child;
  }
}

// Two shortcuts on one key would be ambiguous and neither would fire: a
// second call for the window replaces the first one's step.
TEST(CloseOnEscape, ASecondCallReplacesTheFirstsStep) {
  QWidget window;
  int first = 0, second = 0;
  CloseOnEscape(window, [&first] { ++first; });
  CloseOnEscape(window, [&second] { ++second; });
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(CloseOnEscape, WithoutAStepEscClosesTheWindow) {
  QWidget window;
  CloseOnEscape(window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace esc_close_test
}  // namespace velmo
