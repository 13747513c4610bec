#include "platform/forms/type_ahead.h"

#include <deque>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/forms/type_ahead_x11.h"

namespace velmo {

namespace {

// How long the keys typed after an answer wait for a window to take them.
constexpr int kAnswerWaitMs = 1500;

struct HeldKey {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  quint32 scanCode = 0, virtualKey = 0, nativeModifiers = 0;
  QString text;
  bool autoRepeat = false;
  quint16 count = 1;
};

HeldKey HeldOf(const QKeyEvent& e) {
  return HeldKey{e.key(),           e.modifiers(),        e.nativeScanCode(), e.nativeVirtualKey(),
                 e.nativeModifiers(), e.text(),           e.isAutoRepeat(),   static_cast<quint16>(e.count())};
}

// One for the application, made on first use and found again by its name.
class TypedKeys final : public QObject {
 public:
  static TypedKeys* Of(bool make) {
    constexpr auto kName = "TypedKeys";
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return nullptr;
    auto* keeper = app->findChild<TypedKeys*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    if (keeper == nullptr && make) {
      keeper = new TypedKeys(app);
      keeper->setObjectName(QString::fromLatin1(kName));
    }
    return keeper;
  }

  // The keys from now on go to `window`; what is held goes to it at once.
  void KeysFor(QWidget& window) {
    Begin();
    window_ = &window;
    told_ = nullptr;
    shownOnce_ = window.isVisible();
    answer_ = Answer::None;
    wait_.stop();
    if (WindowGone()) {
      Stop();
      return;
    }
    GiveHeld();
    if (Ready()) Stop();
  }

  // The dialog is answered: the keys from now on are held for what opens.
  void Answered() {
    Begin();
    window_ = nullptr;
    answer_ = Answer::Open;
    wait_.stop();
  }

  // The answered dialog's loop is over.  Nothing typed meanwhile: no hold is
  // left; else the keys wait a while for a window to take them, and then go
  // to the window that has the focus.
  void AnswerOver() {
    if (!holding_ || answer_ != Answer::Open) return;
    if (held_.empty()) {
      Stop();
      return;
    }
    answer_ = Answer::Over;
    wait_.start(kAnswerWaitMs);
  }

  bool Holding() const { return holding_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!holding_) return false;
    const QEvent::Type type = event->type();
    // This filter comes before the modal boxes' keeper and may take the key.
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease ||
        type == QEvent::MouseButtonPress)
      TypedKeySeen(*event);
    if (giving_ > 0) {
      if (event->type() != QEvent::ShortcutOverride || QApplication::activeWindow() == window_.data()) return false;
      event->accept();
      return true;
    }
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && answer_ == Answer::None && WindowGone()) {
      // Closed (by one of the keys it was given): the keys are the other
      // windows' again.
      Stop();
      return false;
    }
    switch (type) {
      case QEvent::ShortcutOverride:
        if (Passes(watched)) return false;
        // No shortcut of the window typed in takes the key; its press
        // follows and is taken below.
        event->accept();
        return true;
      case QEvent::KeyPress:
        if (!watched->isWidgetType() && !watched->isWindowType()) return false;
        if (Passes(watched)) return false;
        held_.push_back(HeldOf(*static_cast<QKeyEvent*>(event)));
        if (window_) GiveHeld();
        return true;
      case QEvent::MouseButtonPress:
        // The user turned to the mouse: the hold ends.
        if (answer_ != Answer::Open) Stop();
        return false;
      case QEvent::Show:
        if (watched == window_.data()) shownOnce_ = true;
        return false;
      case QEvent::Hide:
      case QEvent::WindowActivate:
      case QEvent::FocusIn:
        // Looked at once the event is done with.
        QTimer::singleShot(0, this, [this] { Check(); });
        return false;
      default: return false;
    }
  }

 private:
  enum class Answer { None, Open, Over };

  explicit TypedKeys(QObject* parent) : QObject(parent) {
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, [this] {
      if (!holding_ || answer_ != Answer::Over) return;
      window_ = QApplication::activeWindow();
      GiveHeld();
      Stop();
    });
  }

  void Begin() {
    if (holding_) return;
    holding_ = true;
    held_.clear();
    qApp->installEventFilter(this);
  }

  // The window has the keys itself: active, the focus in it.
  bool Ready() const {
    const QWidget* focus = QApplication::focusWidget();
    return window_ && window_->isVisible() && QApplication::activeWindow() == window_.data() && focus != nullptr &&
           focus->window() == window_.data();
  }

  // Gone: closed after it showed, or deleted.
  bool WindowGone() const { return window_.isNull() || (shownOnce_ && !window_->isVisible()); }

  // A key for the window itself while nothing is held goes its own way.
  bool Passes(const QObject* receiver) const {
    if (!window_ || !held_.empty()) return false;
    if (receiver->isWindowType()) return receiver == static_cast<const QObject*>(window_->windowHandle());
    return receiver->isWidgetType() && static_cast<const QWidget*>(receiver)->window() == window_.data();
  }

  void Check() {
    if (!holding_ || answer_ != Answer::None) return;
    if (WindowGone() || Ready()) Stop();
  }

  // The held keys to the window's focused control (the window itself when
  // none), in order, as typed keys reach it: a Tab among them moves on to
  // the next box, and the keys after it land there.  Qt offers a key sent so
  // to the shortcuts first, which go by the active window: the window's own
  // while it is active, and none while another one is.
  void GiveHeld() {
    while (holding_ && !held_.empty()) {
      if (WindowGone()) {
        Stop();
        return;
      }
      QWidget* w = window_.data();
      if (w->focusWidget() == nullptr) GiveFirstFocus(*w);
      QWidget* to = w->focusWidget() != nullptr ? w->focusWidget() : w;
      const HeldKey k = held_.front();
      held_.pop_front();
      const bool early = QApplication::activeWindow() != w;
      if (early && RunOwnShortcut(*w, k)) {
        FollowFocus(FocusReasonOf(k));
        continue;
      }
      if (early) FocusTo(to, told_.isNull() ? Qt::ActiveWindowFocusReason : Qt::OtherFocusReason);
      ++giving_;
      QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text,
                      k.autoRepeat, k.count);
      QCoreApplication::sendEvent(to, &press);
      --giving_;
      if (early) FollowFocus(FocusReasonOf(k));
    }
  }

  // A key given before the window is active that moved its focus (a Tab, a
  // handler giving the next box the focus): the controls are told of it as
  // the toolkit tells them once the window is active (a control told it
  // lost the focus may hand it on again: a code box that refuses its code
  // takes it back).
  void FollowFocus(Qt::FocusReason why) {
    for (int moves = 0; moves < 4; ++moves) {
      if (WindowGone() || told_.isNull()) return;
      QWidget* now = window_->focusWidget();
      if (now == nullptr || now == told_.data()) return;
      FocusTo(now, why);
      why = Qt::OtherFocusReason;
    }
  }

  static Qt::FocusReason FocusReasonOf(const HeldKey& k) {
    if (k.key == Qt::Key_Backtab || (k.key == Qt::Key_Tab && (k.modifiers & Qt::ShiftModifier)))
      return Qt::BacktabFocusReason;
    return k.key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::OtherFocusReason;
  }

  // A key that is one of the window's own shortcuts (the chart's F5 to its
  // minute view) runs it: the toolkit offers a key sent to a window that is
  // not active yet to no shortcut of it.  A shortcut of one control only is
  // left to that control.
  static bool RunOwnShortcut(QWidget& w, const HeldKey& k) {
    if (k.key == 0 || k.key == Qt::Key_unknown) return false;
    const QKeySequence typed(QKeyCombination(k.modifiers & ~Qt::KeypadModifier, static_cast<Qt::Key>(k.key)));
    for (QAction* a : w.findChildren<QAction*>()) {
      if (a->shortcutContext() == Qt::WidgetShortcut || !a->isEnabled() || !a->shortcuts().contains(typed)) continue;
      a->trigger();
      return true;
    }
    for (QShortcut* s : w.findChildren<QShortcut*>()) {
      if (s->context() == Qt::WidgetShortcut || !s->isEnabled() || !s->keys().contains(typed)) continue;
      Q_EMIT s->activated();
      return true;
    }
    return false;
  }

  // The toolkit tells a control of a window that is not active yet nothing
  // of the focus it is given, nor the control it leaves that it lost it: it
  // sends both only once the window is active.  Meanwhile the keys given to
  // the window would act on controls that know nothing of the focus: a list
  // or tree makes its first item current only as it takes the focus (an
  // arrow key would only make that item current, and the key after it act
  // on the wrong item), a box selects its text as Tab enters it, and a box
  // takes what was typed into it as the focus leaves it (a code looked up,
  // an edit finished).  So the control that is to take a held key is told of
  // the focus it will have once its window is active, and the one that had
  // it before of the focus it lost, with the reason the key gives.
  void FocusTo(QWidget* to, Qt::FocusReason why) {
    if (to == nullptr || told_.data() == to) return;
    if (QWidget* was = told_.data(); was != nullptr && was->window() == window_.data()) {
      QFocusEvent out(QEvent::FocusOut, why);
      QCoreApplication::sendEvent(was, &out);
    }
    told_ = to;
    if (to == window_.data()) return;
    QFocusEvent in(QEvent::FocusIn, why);
    QCoreApplication::sendEvent(to, &in);
  }

  // A window that never had the focus has no focused control yet; its
  // activation would give the focus to the first control Tab reaches, and
  // that is where its keys go meanwhile.
  static void GiveFirstFocus(QWidget& w) {
    for (QWidget* c = w.nextInFocusChain(); c != nullptr && c != &w; c = c->nextInFocusChain()) {
      if (c->window() == &w && c->isVisibleTo(&w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
        c->setFocus(Qt::TabFocusReason);
        return;
      }
    }
  }

  void Stop() {
    holding_ = false;
    answer_ = Answer::None;
    held_.clear();
    wait_.stop();
    window_ = nullptr;
    told_ = nullptr;
    qApp->removeEventFilter(this);
  }

  std::deque<HeldKey> held_;
  QPointer<QWidget> window_;
  // The control last told of the focus it will have (FocusTo).
  QPointer<QWidget> told_;
  QTimer wait_;
  Answer answer_ = Answer::None;
  int giving_ = 0;
  bool holding_ = false, shownOnce_ = false;
};

}  // namespace

void HoldTypedKeysFor(QWidget& window) {
  if (TypedKeys* keeper = TypedKeys::Of(true)) keeper->KeysFor(window);
}

void ShowInFront(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
  HoldTypedKeysFor(window);
}

bool TypedKeysHeld() {
  const TypedKeys* keeper = TypedKeys::Of(false);
  return keeper != nullptr && keeper->Holding();
}

KeysAfterAnswer::KeysAfterAnswer(QDialog& dialog) : dialog_(&dialog) {
  QObject::connect(&dialog, &QDialog::finished, &dialog, [] {
    if (TypedKeys* keeper = TypedKeys::Of(true)) keeper->Answered();
  });
}

KeysAfterAnswer::~KeysAfterAnswer() {
  if (dialog_) QObject::disconnect(dialog_.data(), &QDialog::finished, dialog_.data(), nullptr);
  if (TypedKeys* keeper = TypedKeys::Of(false)) keeper->AnswerOver();
}

}  // namespace velmo
