#include "platform/forms/esc_close.h"

#include <QApplication>
#include <QComboBox>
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

// Esc with a drop-down list open closes the list only; the next Esc is the
// window's.  The key goes where a user's goes: to the open pop-up.
TEST(CloseOnEscape, EscWithADropDownListOpenClosesTheListOnly) {
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "CloseOnEscapeInside" : "CloseOnEscape");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    auto* combo = new QComboBox;
    combo->addItems({"a", "b", "c"});
    panelLayout->addWidget(combo);
    layout->addWidget(panel);
    int closes = 0;
    if (inside) CloseOnEscapeInside(*panel, [&closes] { ++closes; });
    else CloseOnEscape(window, [&closes] { ++closes; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "Alt+Down opens the list";
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    EXPECT_EQ(closes, 1) << "the list closed, Esc is the window's again";
  }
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
