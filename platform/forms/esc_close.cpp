#include "platform/forms/esc_close.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

namespace velmo {
namespace {

// An open pop-up (a drop-down list, a menu, a completer's list) owns Esc:
// the key closes it and nothing more.  A drop-down list closes itself while
// Qt asks whether a shortcut may have the key, without claiming it, so the
// window's Esc then found no pop-up in the way and closed the window too.
// This claims the key for the pop-up first, application-wide: no window's
// Esc fires while a pop-up is open, and the pop-up still gets the key.
class PopupKeepsEscape final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() != nullptr) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) key->accept();
    }
    return false;
  }
};

// Installed once, by the first window that closes on Esc.
void KeepEscapeForPopups() {
  constexpr auto kName = "PopupKeepsEscape";
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || app->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly)) return;
  auto* filter = new PopupKeepsEscape(app);
  filter->setObjectName(QString::fromLatin1(kName));
  app->installEventFilter(filter);
}

}  // namespace

void CloseOnEscape(QWidget& window, std::function<void()> close) {
  // A shortcut of the window, not a key handler: a child with the focus (a
  // list, an edit box) would otherwise see the key first and drop it.  One
  // per window: two shortcuts on one key are ambiguous and neither fires, so
  // a second call replaces the step of the first.
  KeepEscapeForPopups();
  constexpr auto kName = "CloseOnEscape";
  auto* esc = window.findChild<QShortcut*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
  if (esc) {
    QObject::disconnect(esc, &QShortcut::activated, nullptr, nullptr);
  } else {
    esc = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    esc->setObjectName(QString::fromLatin1(kName));
    esc->setContext(Qt::WindowShortcut);
  }
  QWidget* w = &window;
  QObject::connect(esc, &QShortcut::activated, w, [w, close = std::move(close)] {
    if (close) {
      close();
    } else {
      w->close();
    }
  });
}

void CloseOnEscapeInside(QWidget& panel, std::function<void()> close) {
  CloseOnEscape(panel, std::move(close));
  for (QShortcut* esc : panel.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
    esc->setContext(Qt::WidgetWithChildrenShortcut);
}

}  // namespace velmo
