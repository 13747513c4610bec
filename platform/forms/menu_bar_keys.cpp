/*
 * Changes a menu bar in two independent ways: a proxy style alters how a selected title is
 * painted, and an event filter redirects key presses that arrive while no title is active. Both
 * helper objects are children of the bar and go away with it.
 */
#include "platform/forms/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace velmo {

namespace {

// The application's style, with the bar's current title (selected, its menu
// not open) drawn as the open one.
class KeyboardTitleStyle final : public QProxyStyle {
 public:
  explicit KeyboardTitleStyle(const QString& base) : QProxyStyle(base) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        // The option passed in is const, so the extra state is set on a copy.
        QStyleOptionMenuItem shown = *item;
        shown.state |= State_Sunken;
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// Watches one bar's keys: see GiveIdleKeysToView.
class IdleBarKeys final : public QObject {
 public:
  IdleBarKeys(QMenuBar& bar, std::function<QWidget*()> view) : QObject(&bar), bar_(bar), view_(std::move(view)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // With an active title the bar is in use and handles its own keys.
    if (watched != &bar_ || event->type() != QEvent::KeyPress || bar_.activeAction() != nullptr) return false;
    // Asked again for each key, so the answer may change between presses.
    QWidget* view = view_ ? view_() : nullptr;
    QWidget* to = view != nullptr && view->isVisible() ? view : bar_.window();
    if (to == view) {
      view->setFocus(Qt::OtherFocusReason);
    } else {
      bar_.clearFocus();
    }
    const auto& e = static_cast<const QKeyEvent&>(*event);
    // The receiver gets a fresh event, and returning true keeps the bar from handling the old one
    // as well.
    QKeyEvent key(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
                  e.text(), e.isAutoRepeat(), e.count());
    QApplication::sendEvent(to, &key);
    return true;
  }

 private:
  QMenuBar& bar_;
  std::function<QWidget*()> view_;
};

}  // namespace

void GiveIdleKeysToView(QMenuBar& bar, std::function<QWidget*()> view) {
  bar.installEventFilter(new IdleBarKeys(bar, std::move(view)));
}

void ShowKeyboardTitle(QMenuBar& bar) {
  auto* style = new KeyboardTitleStyle(QApplication::style()->name());
  // QWidget::setStyle does not take ownership, so the bar is made the parent.
  style->setParent(&bar);
  bar.setStyle(style);
}

}  // namespace velmo
