#include "platform/forms/frame_place.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace velmo {

FramePlacer::FramePlacer(QWidget* window, std::function<void()> replaced)
    : QObject(window), window_(window), replaced_(std::move(replaced)) {
  window_->installEventFilter(this);
}

namespace {

// The native window's own margins, read afresh: the widget's frame size is
// refreshed only by a move, and a window placed at the screen's corner
// before its frame came is never moved by the window manager.
QMargins EdgesOf(const QWidget& window) {
  if (const QWindow* native = window.windowHandle()) {
    const QMargins f = native->frameMargins();
    return {std::max(0, f.left()), std::max(0, f.top()), std::max(0, f.right()), std::max(0, f.bottom())};
  }
  const QRect outer = window.frameGeometry(), inner = window.geometry();
  return {std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
          std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom())};
}

}  // namespace

QSize FrameMargins(const QWidget& window) {
  const QMargins e = EdgesOf(window);
  return {e.left() + e.right(), e.top() + e.bottom()};
}

QSize FramePlacer::Margins() const {
  if (!window_->isVisible()) return appliedMargins_;
  return FrameMargins(*window_);
}

QSize FramePlacer::InsideOf(QSize size) const {
  const QSize m = Margins();
  return {std::max(1, size.width() - m.width()), std::max(1, size.height() - m.height())};
}

void FramePlacer::Place(QRect frame, FrameFit fit) {
  frame_ = frame;
  corrections_ = 0;
  fit_ = fit;
  placed_ = true;
  Apply();
}

void FramePlacer::Apply() {
  applying_ = true;
  const QSize m = Margins();
  appliedMargins_ = m;
  if (fit_ != FrameFit::kInsideFixed) {
    const QSize inside = InsideOf(frame_.size());
    if (fit_ == FrameFit::kFillFixed) window_->setFixedSize(inside);
    else window_->resize(inside);
  }
  // Where the inside goes; QWidget::move places the frame by the margins the
  // native window has now.
  const QMargins e = window_->isVisible() ? EdgesOf(*window_) : QMargins();
  const QSize outer = window_->size() + (window_->isVisible() ? FrameMargins(*window_) : m);
  const QPoint frameAt = fit_ != FrameFit::kInsideFixed
                             ? frame_.topLeft()
                             : QPoint(frame_.right() + 1 - outer.width(), frame_.bottom() + 1 - outer.height());
  inside_ = frameAt + QPoint(e.left(), e.top());
  window_->move(frameAt);
  applying_ = false;
}

void FramePlacer::Check() {
  if (!placed_ || applying_ || !window_->isVisible() || window_->isMinimized()) return;
  if (Margins() == appliedMargins_) {
    // A window manager may frame a window after it was placed without moving
    // its inside (a window at the screen's corner keeps its title bar above
    // the screen): the inside is moved where the frame puts it, a few times
    // at most, in case the window manager will not have it there.
    const QPoint now = window_->geometry().topLeft();
    if (now == inside_ || corrections_ >= 3 || inside_ == QPoint(-1, -1)) return;
    ++corrections_;
    applying_ = true;
    window_->move(window_->pos() + (inside_ - now));
    applying_ = false;
    return;
  }
  Apply();
  if (replaced_) replaced_();
}

bool FramePlacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    const QEvent::Type t = event->type();
    if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::WindowActivate) Check();
    if (t == QEvent::Show) {
      Check();
      // A window manager tells its frame's size some time after the window
      // shows, and Qt raises no event for it: look again a few times.  On a
      // busy desktop that takes seconds; a window placed before its frame
      // was known would keep its title bar above the screen's top edge.
      for (int ms : {50, 250, 1000, 2000, 4000, 8000}) QTimer::singleShot(ms, this, [this] { Check(); });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velmo
