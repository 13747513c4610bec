#include "platform/forms/front_windows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace velmo {

FrontWindows::FrontWindows(std::function<void(int view)> toFront, QObject* parent)
    : QObject(parent), toFront_(std::move(toFront)) {
  if (qApp) qApp->installEventFilter(this);
}

FrontWindows::~FrontWindows() {
  if (qApp) qApp->removeEventFilter(this);
}

void FrontWindows::Add(ViewOf viewOf) {
  if (viewOf) rows_.push_back(std::move(viewOf));
}

void FrontWindows::Stop() {
  if (qApp) qApp->removeEventFilter(this);
  rows_.clear();
}

int FrontWindows::ViewOfWindow(const QWidget* window) const {
  if (!window) return 0;
  for (const ViewOf& row : rows_)
    if (const int view = row(window); view != 0) return view;
  return 0;
}

void FrontWindows::ReportActive() {
  const QWidget* active = QApplication::activeWindow();
  if (!active || !active->isVisible()) return;
  if (const int view = ViewOfWindow(active); view != 0 && toFront_) toFront_(view);
}

bool FrontWindows::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::WindowActivate && type != QEvent::Hide) || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (!w->isWindow()) return false;
  if (type == QEvent::WindowActivate) {
    // Every window that shares the activation hears it; the one activated
    // is the application's active window.
    if (w == QApplication::activeWindow()) ReportActive();
    return false;
  }
  // A view window hidden: once its closing (which may name another view) is
  // over, the window in front says again which view it is.
  if (ViewOfWindow(w) == 0 || recheckPosted_) return false;
  recheckPosted_ = true;
  QTimer::singleShot(0, this, [this] {
    recheckPosted_ = false;
    ReportActive();
  });
  return false;
}

}  // namespace velmo
