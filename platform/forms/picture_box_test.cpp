/*
 * Checks which callbacks a PictureBox raises, in which order and with what arguments. A log
 * attached to the box turns callbacks into text lines; each test triggers events, then takes the
 * lines and compares them with the expected list. Taking empties the log, so a later check sees
 * only what happened since.
 */
#include "platform/forms/picture_box.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace velmo {
namespace picture_box_test {
namespace {

// Every event the box raised, in order, as text.
struct Log {
  std::vector<std::string> events;
  // The callbacks hold a pointer to this Log, so it must stay where it is while the box can raise
  // events.
  void Attach(PictureBox& box) {
    auto pointer = [this](const char* what) {
      return [this, what](int button, int shift, double x, double y) {
        events.push_back(std::string(what) + " " + std::to_string(button) + " " +
                         std::to_string(shift) + " " + std::to_string(int(x)) + "," +
                         std::to_string(int(y)));
      };
    };
    box.MouseDown = pointer("down");
    box.MouseMove = pointer("move");
    box.MouseUp = pointer("up");
    box.Click = [this] { events.push_back("click"); };
    box.DblClick = [this] { events.push_back("dblclick"); };
    box.Paint = [this] { events.push_back("paint"); };
    box.Resize = [this] { events.push_back("resize"); };
    box.KeyDown = [this](int k, int s) {
      events.push_back("keydown " + std::to_string(k) + " " + std::to_string(s));
    };
    box.KeyUp = [this](int k, int s) {
      events.push_back("keyup " + std::to_string(k) + " " + std::to_string(s));
    };
    box.KeyPress = [this](int a) { events.push_back("keypress " + std::to_string(a)); };
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Delivers the event straight to the widget before returning, so no event loop is needed and a
// position outside the box still reaches it.
void Mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons held, Qt::KeyboardModifiers mods = {}) {
  QMouseEvent e(type, at, w.mapToGlobal(at), button, held, mods);
  QApplication::sendEvent(&w, &e);
}

TEST(PictureBox, PaintRunsOnFirstShowResizeAndRefreshOnly) {
  PictureBox box;
  Log log;
  log.Attach(box);
  box.resize(50, 40);
  // The resize event of a hidden box is still pending; canvas() itself brings the surface to the
  // new size, and no callback runs.
  EXPECT_EQ(box.canvas().PixelWidth(), 50) << "a hidden box can be drawn into";
  EXPECT_TRUE(log.Take().empty());
  box.show();
  QApplication::processEvents();
  // The pending resize arrives before the show event, so there is one Paint, not two.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"resize", "paint"}));
  box.resize(80, 30);
  QApplication::processEvents();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"resize", "paint"}));
  EXPECT_EQ(box.canvas().PixelWidth(), 80);
  // The box has been shown before, so neither the second show nor the repaint request runs Paint.
  box.hide();
  box.show();
  box.update();
  QApplication::processEvents();
  EXPECT_TRUE(log.Take().empty()) << "an uncovered box shows its image again";
  box.Refresh();
  // No event processing is needed before this check, because Refresh calls Paint directly.
  EXPECT_EQ(log.Take(), std::vector<std::string>{"paint"});
}

TEST(PictureBox, PointerEventsCarryVbButtonsShiftAndScaleCoordinates) {
  PictureBox box(nullptr, ScaleMode::Twips);
  box.resize(100, 100);
  Log log;
  log.Attach(box);
  Mouse(box, QEvent::MouseButtonPress, {10, 4}, Qt::RightButton, Qt::RightButton,
        Qt::ControlModifier);
  Mouse(box, QEvent::MouseMove, {12, 130}, Qt::NoButton, Qt::RightButton | Qt::LeftButton);
  Mouse(box, QEvent::MouseButtonRelease, {12, 130}, Qt::RightButton, Qt::LeftButton);
  Mouse(box, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  // The expected positions are 15 twips to a pixel: 10,4 becomes 150,60 and 12,130 becomes
  // 180,1950. The move reports left and right held as 1 + 2 = 3. The right button's release
  // outside the box ends the press, so the left button's release inside it gives no click either.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"down 2 2 150,60", "move 3 0 180,1950",
                                                  "up 2 0 180,1950", "up 1 1 75,75"}))
      << "a release outside the box is no click";
}

TEST(PictureBox, DoubleClickComesInVbOrder) {
  PictureBox box;
  box.resize(20, 20);
  Log log;
  log.Attach(box);
  Mouse(box, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton);
  Mouse(box, QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton);
  // Qt sends this event in place of a second press, hence no second "down" in the log.
  Mouse(box, QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton);
  Mouse(box, QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"down 1 0 3,3", "up 1 0 3,3", "click",
                                                  "dblclick", "up 1 0 3,3"}));
}

TEST(PictureBox, KeysArriveAsVirtualKeyCodesAndTypedCharacters) {
  PictureBox box;
  Log log;
  log.Attach(box);
  QKeyEvent keypad7(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
  // The last argument marks an auto-repeat; this release must leave no line, so the single "keyup"
  // comes from the next event, with mask 0.
  QKeyEvent upRepeat(QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier, QString(), true);
  QKeyEvent upRelease(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
  for (QKeyEvent* e : {&keypad7, &enter, &up, &upRepeat, &upRelease}) {
    QApplication::sendEvent(&box, e);
  }
  // Keypad 7 gives key code 96 + 7 = 103 but types the character "7", code 55. The Up key carries
  // no text and so has no "keypress" line.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"keydown 103 0", "keypress 55", "keydown 13 0",
                                                  "keypress 13", "keydown 38 1", "keyup 38 0"}));
}

}  // namespace
}  // namespace picture_box_test
}  // namespace velmo
