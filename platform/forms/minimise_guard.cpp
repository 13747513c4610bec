#include "platform/forms/minimise_guard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velmo {

MinimiseGuard::MinimiseGuard(QObject* parent) : QObject(parent) {
  if (qApp) qApp->installEventFilter(this);
}

MinimiseGuard::~MinimiseGuard() {
  if (qApp) qApp->removeEventFilter(this);
}

bool MinimiseGuard::eventFilter(QObject* object, QEvent* event) {
  if (event->type() != QEvent::WindowStateChange || !object->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(object);
  if (!w->isWindow() || !(w->windowState() & Qt::WindowMinimized)) return false;
  if (w->windowFlags() & Qt::WindowMinimizeButtonHint) return false;
  // Minimised with its owner: the owner was the window in use.
  if (!w->isActiveWindow()) return false;
  // After the state change is done: restoring it inside the change would be
  // undone by the rest of it.
  QTimer::singleShot(0, this, [alive = QPointer<QWidget>(w)] {
    if (!alive || !(alive->windowState() & Qt::WindowMinimized)) return;
    alive->setWindowState(alive->windowState() & ~Qt::WindowMinimized);
    alive->show();
    alive->raise();
    alive->activateWindow();
  });
  return false;
}

}  // namespace velmo
