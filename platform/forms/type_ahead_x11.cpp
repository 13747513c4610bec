// The keys typed while a modal box opens, on an X display.  A modal box
// blocks every other window of the program, and the toolkit drops a key of a
// blocked window before any of the program's event filters sees it.  Until
// the window manager has given the box the X focus, what the user types still
// reaches the window typed in, so those keys are taken here, as the X server
// sends them and before the toolkit reads them, and sent back to the box
// through the server once it has the focus, in the order typed.
//
// The toolkit reads every event the server has sent before it delivers the
// first of them, so the keys typed just after the one that opens the box were
// read already, for the window typed in, and wait to be delivered there when
// the box opens.  The keys read are therefore followed from the start: those
// not delivered yet when a box opens are taken for it as well.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>

#include "platform/forms/type_ahead.h"
#include "platform/forms/type_ahead_x11.h"

namespace velmo {

namespace {

// More keys than a user types before any window manager has moved the focus;
// past them the keys go their own way.
constexpr std::size_t kMostHeld = 512;
// A key sent back through the server comes within a few milliseconds.
constexpr int kLostMs = 2000;

std::uint8_t TypeOf(const xcb_generic_event_t& e) { return static_cast<std::uint8_t>(e.response_type & ~0x80); }

bool SentByAClient(const xcb_generic_event_t& e) { return (e.response_type & 0x80) != 0; }

xcb_connection_t* Connection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app == nullptr) return nullptr;
  const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// One for the application, on an X display only.
class ModalKeys final : public QObject, public QAbstractNativeEventFilter {
 public:
  static ModalKeys* Of(bool make) {
    constexpr auto kName = "ModalKeys";
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return nullptr;
    auto* keeper = app->findChild<ModalKeys*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    if (keeper == nullptr && make && Connection() != nullptr) {
      keeper = new ModalKeys(app);
      keeper->setObjectName(QString::fromLatin1(kName));
    }
    return keeper;
  }

  ~ModalKeys() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  // From now on the keys are held for `box`, also those read already and
  // not delivered yet.
  void Begin(QDialog& box) {
    box_ = &box;
    focused_ = false;
    for (const xcb_key_press_event_t& k : read_)
      if (held_.size() < kMostHeld) Hold(k);
    read_.clear();
  }

  // The box is done with: what is still held goes where it was typed.
  void End(const QDialog& box) {
    if (box_.data() != &box) return;
    box_ = nullptr;
    SendHeld();
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || message == nullptr) return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    switch (TypeOf(*e)) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        auto& k = *reinterpret_cast<xcb_key_press_event_t*>(e);
        // Given to a box's window before the box handed on the focus, and
        // read once its window is gone: the toolkit would drop it, as a key
        // of a window it no longer has.  It is the key of the window the box
        // was asked from, and goes on from there as any key typed in it.
        if (gone_ != XCB_NONE && k.event == gone_ && goneTo_ != XCB_NONE && !StillShown(gone_)) {
          k.event = goneTo_;
          k.child = XCB_NONE;
        }
        return Key(k);
      }
      case XCB_FOCUS_IN: FocusIn(*reinterpret_cast<xcb_focus_in_event_t*>(e)); return false;
      default: return false;
    }
  }

  // What the program is given: the keys read up to it are not waiting any
  // more.  After a click, neither are keys the toolkit dropped before.
  void Seen(const QEvent& event) {
    switch (event.type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
      case QEvent::KeyRelease: Delivered(static_cast<const QKeyEvent&>(event)); break;
      case QEvent::MouseButtonPress: read_.clear(); break;
      default: break;
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) Closing(watched);
    Seen(*event);
    return false;
  }

 private:
  explicit ModalKeys(QCoreApplication* app) : QObject(app) {
    app->installNativeEventFilter(this);
    app->installEventFilter(this);
    // A key sent back that never comes (its window went first) must not
    // keep every later key on the way round through the server.
    lost_.setSingleShot(true);
    lost_.setInterval(kLostMs);
    connect(&lost_, &QTimer::timeout, this, [this] { onTheWay_ = 0; });
  }

  // A modal box is about to close, and its X window with it.  The keys the
  // server gave that window and the toolkit reads only after it has gone go
  // to its owner's window from then on (see nativeEventFilter).  And when
  // the box has the focus, the focus goes to its owner before the box's
  // window goes: left to the server, the focus would fall back to where the
  // pointer is and then to the window manager's own window until it picks
  // one of ours, and a key typed meanwhile reaches no window of the program.
  // The toolkit gives the owner the focus once the box is gone in any case.
  void Closing(QObject* watched) {
    auto* box = qobject_cast<QDialog*>(watched);
    if (box == nullptr || !box->isWindow() || !box->isModal() || !box->isVisible() || box->internalWinId() == 0)
      return;
    QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible() || owner->internalWinId() == 0) return;
    gone_ = static_cast<xcb_window_t>(box->internalWinId());
    goneTo_ = static_cast<xcb_window_t>(owner->internalWinId());
    xcb_connection_t* c = Connection();
    if (c == nullptr || owner->isMinimized()) return;
    // Asked of the server: the toolkit may not have read the focus change
    // yet when a key answers the box at once.
    xcb_get_input_focus_reply_t* now = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool boxHasIt = now != nullptr && now->focus == gone_;
    std::free(now);
    if (!boxHasIt) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, goneTo_, XCB_CURRENT_TIME);
    xcb_flush(c);
  }

  // A box whose close was refused keeps its window and its keys.
  static bool StillShown(xcb_window_t window) {
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->internalWinId() == window && w->isVisible()) return true;
    return false;
  }

  static const xcb_generic_event_t& Generic(const xcb_key_press_event_t& k) {
    return *reinterpret_cast<const xcb_generic_event_t*>(&k);
  }

  // The box's own X window, once it has one.
  xcb_window_t BoxWindow() const { return box_ ? static_cast<xcb_window_t>(box_->internalWinId()) : XCB_NONE; }

  bool Key(const xcb_key_press_event_t& k) {
    const bool sentBack = SentByAClient(Generic(k)) && onTheWay_ > 0;
    if (sentBack && --onTheWay_ > 0) lost_.start();
    if (box_ && !focused_ && held_.size() < kMostHeld) {
      if (k.event != BoxWindow()) {
        Hold(k);
        return true;
      }
      // The server gives the box keys without a focus change the toolkit
      // counts (the focus following the pointer): they go in as they come,
      // after those held.
      if (!sentBack) {
        Hold(k);
        SendHeld();
        return true;
      }
    }
    // Once the box has the focus, a key typed later must not overtake those
    // sent back that are still on their way.
    if (!sentBack && onTheWay_ > 0 && held_.size() < kMostHeld) {
      Hold(k);
      SendHeld();
      return true;
    }
    // The toolkit reads it now and delivers it later.
    read_.push_back(k);
    if (read_.size() > kMostHeld) read_.pop_front();
    return false;
  }

  // In the order typed: by the server's time of each key (a key sent back
  // keeps its own), those of the same time as they came.
  void Hold(const xcb_key_press_event_t& k) {
    auto at = held_.end();
    while (at != held_.begin() && static_cast<std::int32_t>(k.time - std::prev(at)->time) < 0) --at;
    held_.insert(at, k);
  }

  void Delivered(const QKeyEvent& e) {
    const bool press = e.type() != QEvent::KeyRelease;
    for (auto i = read_.begin(); i != read_.end(); ++i) {
      if (i->time == e.timestamp() && i->detail == e.nativeScanCode() &&
          (TypeOf(Generic(*i)) == XCB_KEY_PRESS) == press) {
        read_.erase(read_.begin(), i + 1);
        return;
      }
    }
  }

  void FocusIn(const xcb_focus_in_event_t& f) {
    // As the toolkit does, not the focus that only follows the pointer.
    if (!box_ || f.event != BoxWindow() || f.detail == XCB_NOTIFY_DETAIL_POINTER) return;
    // The toolkit reads this event next and gives the box the keys; the held
    // ones come back from the server after it.  Keys the toolkit delivered
    // before, held since (typed at once after the answer of a box before),
    // were typed first: they go in now, and into the box's own focused
    // control, set as it showed.
    focused_ = true;
    if (TypedKeysHeld()) HoldTypedKeysFor(*box_);
    SendHeld();
  }

  // To the box while it is there, else to the window each was typed in.
  void SendHeld() {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
      held_.clear();
      return;
    }
    const xcb_window_t to = BoxWindow();
    while (!held_.empty()) {
      xcb_key_press_event_t k = held_.front();
      held_.pop_front();
      if (to != XCB_NONE && k.event != to) {
        k.event = to;
        k.child = XCB_NONE;
      }
      char bytes[32] = {};
      static_assert(sizeof(k) <= sizeof(bytes));
      std::memcpy(bytes, &k, sizeof(k));
      // No mask: the event goes to the client that made the window, this one.
      xcb_send_event(c, 0, k.event, 0, bytes);
      ++onTheWay_;
      lost_.start();
    }
    xcb_flush(c);
  }

  std::deque<xcb_key_press_event_t> held_, read_;
  QPointer<QDialog> box_;
  // The window of the last modal box closed, and that of its owner.
  xcb_window_t gone_ = XCB_NONE, goneTo_ = XCB_NONE;
  QTimer lost_;
  int onTheWay_ = 0;
  bool focused_ = false;
};

}  // namespace

void FollowTypedKeys() { (void)ModalKeys::Of(true); }

void TypedKeySeen(const QEvent& event) {
  if (ModalKeys* keeper = ModalKeys::Of(false)) keeper->Seen(event);
}

KeysBeforeFocus::KeysBeforeFocus(QDialog& dialog) : dialog_(&dialog) {
  if (ModalKeys* keeper = ModalKeys::Of(true)) keeper->Begin(dialog);
}

KeysBeforeFocus::~KeysBeforeFocus() {
  if (ModalKeys* keeper = ModalKeys::Of(false); keeper != nullptr && dialog_) keeper->End(*dialog_);
}

}  // namespace velmo
