#include "platform/forms/frame_place.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace velmo {

FramePlacer::FramePlacer(QWidget* window, std::function<void()> replaced)
    : QObject(window), window_(window), replaced_(std::move(replaced)) {
  window_->installEventFilter(this);
}

QSize FrameMargins(const QWidget& window) {
  const QSize m = window.frameGeometry().size() - window.size();
  return {std::max(0, m.width()), std::max(0, m.height())};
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
    window_->move(frame_.topLeft());
  } else {
    const QSize outer = window_->size() + m;
    window_->move(frame_.right() + 1 - outer.width(), frame_.bottom() + 1 - outer.height());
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
    if (t == QEvent::Move || t == QEvent::Resize) Check();
    if (t == QEvent::Show) {
      Check();
      // A window manager tells its frame's size some time after the window
      // shows, and Qt raises no event for it: look again a few times.
      for (int ms : {50, 250, 1000}) QTimer::singleShot(ms, this, [this] { Check(); });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velmo
