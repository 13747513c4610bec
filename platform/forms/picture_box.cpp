/*
 * Connects a widget's Qt events to plain callbacks and keeps the picture in a canvas of its own.
 * Drawing goes into the canvas, whose change hook asks for a repaint; paintEvent only copies the
 * exposed part of the image and never runs the Paint callback. Callbacks that are not set are
 * skipped.
 */
#include "platform/forms/picture_box.h"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/forms/keys.h"
#include "platform/vkeys.h"

namespace velmo {

int VbButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
  }
}

int VbButtons(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= vbLeftButton;
  if (buttons & Qt::RightButton) bits |= vbRightButton;
  if (buttons & Qt::MiddleButton) bits |= vbMiddleButton;
  return bits;
}

PictureBox::PictureBox(QWidget* parent, velmo::ScaleMode mode)
    : QWidget(parent), canvas_(0, 0, mode) {
  // Qt need not clear the background first, as the image covers the exposed area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // moves without a button held are events too
  canvas_.SetChangedHook([this](const QRect& area) { update(area); });
}

void PictureBox::Refresh() {
  if (Paint) Paint();
  if (isVisible()) update();  // shown at the next pass of the event loop, once
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect r = event->rect();
  p.drawImage(r, canvas_.image(), r);
}

void PictureBox::resizeEvent(QResizeEvent*) {
  // The canvas takes the new size before the callbacks run, so they draw on the right surface.
  // Until the first show, Paint is left to showEvent.
  canvas_.Resize(width(), height());
  if (Resize) Resize();
  if (shown_ && Paint) Paint();
}

void PictureBox::showEvent(QShowEvent*) {
  if (shown_) return;
  shown_ = true;
  if (Paint) Paint();
}

void PictureBox::Pointer(const std::function<void(int, int, double, double)>& handler, int button,
                         const QMouseEvent& event) const {
  if (!handler) return;
  const QPointF at = event.position();
  // Rounds down, so a position of -0.5 left of the box becomes pixel -1, not 0.
  handler(button, VbShiftMask(event.modifiers()), canvas_.FromPixels(std::floor(at.x())),
          canvas_.FromPixels(std::floor(at.y())));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  Pointer(MouseDown, VbButton(event->button()), *event);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  Pointer(MouseMove, VbButtons(event->buttons()), *event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  Pointer(MouseUp, VbButton(event->button()), *event);
  // Needs a press seen earlier and a release inside the box. A double click does not set pressed_,
  // so the release after it raises no second Click.
  if (pressed_ && rect().contains(event->position().toPoint()) && Click) Click();
  pressed_ = false;
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) {
  if (DblClick) DblClick();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
  const VbKey key = VbKeyFromQt(*event);
  // KeyDown comes before KeyPress, and either can occur without the other.
  if (KeyDown && key.keyCode != 0) KeyDown(key.keyCode, key.shift);
  if (!KeyPress) return;
  if (const int ascii = VbKeyAscii(*event); ascii != 0) KeyPress(ascii);
}

void PictureBox::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;  // a held key sends KeyDown repeatedly, KeyUp once
  const VbKey key = VbKeyFromQt(*event);
  if (KeyUp && key.keyCode != 0) KeyUp(key.keyCode, key.shift);
}

}  // namespace velmo
