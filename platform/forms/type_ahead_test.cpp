#include "platform/forms/type_ahead.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/date_box.h"

namespace velmo {
namespace type_ahead_test {
namespace {

// The window the keys are typed in: a box with the focus, and a shortcut on
// F5 and on 8 (as the chart's period key and the keys that open the
// keyboard wizard).
struct Behind {
  QWidget window;
  QLineEdit* edit = new QLineEdit(&window);
  int shortcuts = 0;

  Behind() {
    for (const QKeySequence& k : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::Key_8)}) {
      auto* a = new QAction(&window);
      a->setShortcut(k);
      a->setShortcutContext(Qt::WindowShortcut);
      window.addAction(a);
      QObject::connect(a, &QAction::triggered, &window, [this] { ++shortcuts; });
    }
    window.setGeometry(0, 0, 300, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
  }
};

// The window that opens: two boxes, the second a password box.
struct Opening {
  QWidget window;
  QLineEdit* first = new QLineEdit(&window);
  QLineEdit* second = new QLineEdit(&window);

  Opening() {
    auto* l = new QVBoxLayout(&window);
    l->addWidget(first);
    l->addWidget(second);
    second->setEchoMode(QLineEdit::Password);
    window.setGeometry(400, 0, 300, 100);
  }
  // Shown with the focus in its first box, the keys held for it; the window
  // manager has not activated it yet.
  void Open() {
    window.show();
    first->setFocus();
    HoldTypedKeysFor(window);
  }
};

// Until `done` or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(10);
  return done();
}

void Type(QWidget* to, const std::string& keys) {
  for (char c : keys) {
    if (c == '\t') {
      QTest::keyClick(to, Qt::Key_Tab);
    } else {
      QTest::keyClick(to, c);
    }
  }
}

// Typed in the window behind before the new one has the focus: the keys go
// to the new window's boxes as they come, in order, the Tab moving on to the
// password box, and nothing of them reaches the window behind or its
// shortcuts.  Once the window manager activates the new window, keys go
// their normal way.
TEST(TypeAhead, KeysTypedBeforeTheWindowHasTheFocusLandInItsBoxesInOrder) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  Opening opening;
  opening.Open();
  ASSERT_NE(QApplication::activeWindow(), &opening.window);
  Type(behind.edit, "8001\t1234");
  QTest::keyClick(behind.edit, Qt::Key_F5);
  EXPECT_EQ(opening.first->text(), "8001");
  EXPECT_EQ(opening.second->text(), "1234");
  EXPECT_EQ(behind.edit->text(), "");
  EXPECT_EQ(behind.shortcuts, 0);
  QApplication::setActiveWindow(&opening.window);
  ASSERT_TRUE(WaitFor([&] { return !TypedKeysHeld(); }));
  QTest::keyClick(opening.second, '5');
  EXPECT_EQ(opening.second->text(), "12345");
  QApplication::setActiveWindow(&behind.window);
  behind.edit->setFocus();
  QTest::keyClick(behind.edit, '7');
  EXPECT_EQ(behind.edit->text(), "7");
}

// A key typed at once after the one that opened a window, that is one of
// the new window's own shortcuts (the chart's F5), runs that shortcut,
// though the window is not active yet: the toolkit would offer it to no
// shortcut of an inactive window, and the window behind must not take it.
TEST(TypeAhead, AShortcutOfTheOpeningWindowTypedBeforeItHasTheFocusRunsThere) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  Opening opening;
  int own = 0;
  auto* a = new QAction(&opening.window);
  a->setShortcut(QKeySequence(Qt::Key_F5));
  a->setShortcutContext(Qt::WindowShortcut);
  opening.window.addAction(a);
  QObject::connect(a, &QAction::triggered, &opening.window, [&own] { ++own; });
  opening.Open();
  ASSERT_NE(QApplication::activeWindow(), &opening.window);
  QTest::keyClick(behind.edit, Qt::Key_F5);
  QTest::keyClick(behind.edit, '3');
  EXPECT_EQ(own, 1);
  EXPECT_EQ(behind.shortcuts, 0);
  EXPECT_EQ(opening.first->text(), "3");  // the keys after it still go to the focused box
}

// A window whose tree and list have no current item yet (filled as it
// opens), the keys typed before it has the focus: each acts from the item
// the control makes current as it takes the focus, as the same keys do once
// the window shows.  Right opens the tree's first item and Down goes on to
// its first child; after Tab, Down goes from the list's first row to its
// second.  The Tab leaves the list with the current row its focus gives it,
// as the same Tab does once the window shows: the first row, or none for a
// list that keeps no current row on the focus.
TEST(TypeAhead, KeysTypedBeforeTheWindowHasTheFocusActFromTheItemItsFocusMakesCurrent) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  for (const bool keepsNone : {false, true}) {
    SCOPED_TRACE(keepsNone ? "a list that keeps no current row" : "a list");
    QWidget window;
    auto* tree = new QTreeWidget(&window);
    auto* list = new VbListBox(&window);
    list->NoCurrentOnFocus = keepsNone;
    auto* l = new QVBoxLayout(&window);
    l->addWidget(tree);
    l->addWidget(list);
    tree->setHeaderHidden(true);
    for (const char* name : {"first", "second"}) {
      auto* top = new QTreeWidgetItem(tree, QStringList{name});
      for (const char* child : {"a", "b"}) (void)new QTreeWidgetItem(top, QStringList{child});
    }
    list->addItems({"one", "two", "three"});
    window.setGeometry(400, 0, 300, 300);
    window.show();
    HoldTypedKeysFor(window);
    ASSERT_NE(QApplication::activeWindow(), &window);
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Tab}) QTest::keyClick(behind.edit, k);
    ASSERT_EQ(list->currentRow(), keepsNone ? -1 : 0) << "the Tab into the list left it another current row";
    QTest::keyClick(behind.edit, Qt::Key_Down);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(0));
    EXPECT_EQ(list->currentRow(), keepsNone ? 0 : 1);
    EXPECT_EQ(behind.edit->text(), "");
  }
}

// A date box that its window opens on, its date selected: the keys typed
// while the window opens replace the date and stay unselected once the
// focus comes, the next key adding to them.
TEST(TypeAhead, ADateBoxTakesTheKeysTypedWhileItOpenedWholeAndUnselected) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  Opening opening;
  MakeDateBox(*opening.first);
  opening.first->setText("20261201");
  opening.Open();
  opening.first->selectAll();
  Type(behind.edit, "20261214");
  QApplication::setActiveWindow(&opening.window);
  ASSERT_TRUE(WaitFor([&] { return !TypedKeysHeld(); }));
  QTest::qWait(20);
  EXPECT_EQ(opening.first->text(), "20261214");
  EXPECT_EQ(opening.first->selectedText(), "");
  QTest::keyClick(opening.first, '9');
  EXPECT_EQ(opening.first->text(), "202612149");
}

// The held keys move the focus of a window that is not active yet, which
// the toolkit tells no control of: each box is told as it would be once the
// window shows.  The box a Tab leaves finishes its edit (what leaving a code
// box looks up), and the box it enters selects what it holds, so the keys
// typed replace it; a date box the window opens on, its date not selected
// by the program, takes the date typed whole, as it selects its text on the
// focus; and a date box a handler hands the focus to (Enter in the first
// box) does the same.
TEST(TypeAhead, KeysTypedBeforeTheWindowHasTheFocusTellEachBoxOfTheFocusAsItMoves) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  struct Case {
    const char* name;
    std::string keys;
    bool firstDate, secondDate;
    const char* first;
  };
  const Case cases[] = {
      {"Tab", "8001\t1234", false, false, "8001"},
      {"a date box opened on", "20261214\t1234", true, false, "20261214"},
      {"Enter handing the focus to a date box", "8001\r1234", false, true, "8001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opening opening;
    opening.second->setEchoMode(QLineEdit::Normal);
    if (c.firstDate) {
      MakeDateBox(*opening.first);
      opening.first->setText("20261201");
    }
    if (c.secondDate) MakeDateBox(*opening.second);
    opening.second->setText("20261201");
    std::vector<std::string> finished;
    QObject::connect(opening.first, &QLineEdit::editingFinished, &opening.window,
                     [&] { finished.push_back(opening.first->text().toStdString()); });
    QObject::connect(opening.first, &QLineEdit::returnPressed, &opening.window,
                     [&] { opening.second->setFocus(); });
    opening.Open();
    ASSERT_NE(QApplication::activeWindow(), &opening.window);
    for (char k : c.keys) {
      if (k == '\t') {
        QTest::keyClick(behind.edit, Qt::Key_Tab);
      } else if (k == '\r') {
        QTest::keyClick(behind.edit, Qt::Key_Return);
      } else {
        QTest::keyClick(behind.edit, k);
      }
    }
    EXPECT_EQ(opening.first->text().toStdString(), c.first);
    EXPECT_EQ(opening.second->text().toStdString(), "1234");
    ASSERT_FALSE(finished.empty()) << "the first box's edit never finished";
    EXPECT_EQ(finished.back(), c.first);
    EXPECT_EQ(behind.edit->text(), "");
  }
}

// Closed before it had the focus: the keys typed after that are the window
// behind's again.
TEST(TypeAhead, AWindowClosedBeforeItHadTheFocusLeavesTheKeysToTheWindowBehind) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  auto opening = std::make_unique<Opening>();
  opening->Open();
  Type(behind.edit, "12");
  EXPECT_EQ(opening->first->text(), "12");
  opening->window.hide();
  ASSERT_TRUE(WaitFor([&] { return !TypedKeysHeld(); }));
  opening.reset();
  QApplication::setActiveWindow(&behind.window);
  Type(behind.edit, "3");
  EXPECT_EQ(behind.edit->text(), "3");
}

// A message box answered by Enter, the keys after it typed at once: they
// come while the box's own loop winds up, and go to the window that opens
// on the answer, whole and before the keys typed after it.
TEST(TypeAhead, KeysTypedAfterAMessageBoxsAnswerGoToTheWindowThatOpensOnIt) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  Opening opening;
  {
    QMessageBox box(QMessageBox::Information, "t", "没有该日大手笔数据", QMessageBox::Ok, &behind.window);
    KeysAfterAnswer keep(box);
    QTimer::singleShot(0, &box, [&box] {
      QWidget* at = box.focusWidget() != nullptr ? box.focusWidget() : &box;
      QTest::keyClick(at, Qt::Key_Return);
      // The box is answered and hidden; its loop has not returned yet.
      Type(at, "2026");
    });
    box.exec();
  }
  opening.Open();
  Type(behind.edit, "1214");
  QApplication::setActiveWindow(&opening.window);
  ASSERT_TRUE(WaitFor([&] { return !TypedKeysHeld(); }));
  EXPECT_EQ(opening.first->text(), "20261214");
  EXPECT_EQ(behind.edit->text(), "");
}

// Answered with nothing typed after it: no hold is left behind.
TEST(TypeAhead, AnAnswerWithNothingTypedAfterItLeavesNoHold) {
  Behind behind;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
  {
    QMessageBox box(QMessageBox::Information, "t", "m", QMessageBox::Ok, &behind.window);
    KeysAfterAnswer keep(box);
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
    box.exec();
  }
  EXPECT_FALSE(TypedKeysHeld());
  QTest::keyClick(behind.edit, '3');
  EXPECT_EQ(behind.edit->text(), "3");
}

}  // namespace
}  // namespace type_ahead_test
}  // namespace velmo
