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

// Puts the inside's top-left corner at `inside`.  QWidget::move places the
// frame by the frame size the widget last heard of, which may be stale, so
// the move is made good for what the widget believes.
void MoveInside(QWidget& window, QPoint inside) {
  const QPoint believed = window.geometry().topLeft() - window.pos();
  window.move(inside - believed);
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
  if (!window_->isVisible()) {
    // Not shown yet: no frame to measure; Qt places the frame when it shows.
    if (fit_ != FrameFit::kInsideFixed) {
      window_->move(frame_.topLeft());
    } else {
      const QSize outer = window_->size() + m;
      window_->move(frame_.right() + 1 - outer.width(), frame_.bottom() + 1 - outer.height());
    }
  } else {
    const QMargins e = EdgesOf(*window_);
    const QSize size = window_->size();
    MoveInside(*window_, fit_ != FrameFit::kInsideFixed
                             ? frame_.topLeft() + QPoint(e.left(), e.top())
                             : QPoint(frame_.right() + 1 - e.right() - size.width(),
                                      frame_.bottom() + 1 - e.bottom() - size.height()));
  }
  applying_ = false;
}

void FramePlacer::Check() {
  if (!placed_ || applying_ || !window_->isVisible() || window_->isMinimized()) return;
  if (Margins() == appliedMargins_) return;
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
