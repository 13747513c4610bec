#pragma once
// PictureBox: a window control showing a QtCanvas, with the events of a VB
// picture box as callbacks.
//
// Pointer events carry the button (1 left, 2 right, 4 middle; a move carries
// the buttons held, as bits), the shift mask (1 Shift, 2 Ctrl, 4 Alt) and the
// position in the surface's scale (pixels or twips); while a button is held
// the position can lie outside the box.  The order of a double click is
// MouseDown, MouseUp, Click, DblClick, MouseUp.
//
// The box keeps its image: Paint runs when the box is first shown, after every
// resize once it has been shown, and on Refresh(); a box that was covered just
// shows its image again.  Resize runs before that Paint; for a box resized
// while hidden it runs when the box is shown, before the first Paint.
#include <functional>

#include <QWidget>

#include "platform/forms/qt_canvas.h"

namespace velmo {

class PictureBox : public QWidget {
 public:
  explicit PictureBox(QWidget* parent = nullptr,
                      velmo::ScaleMode mode = velmo::ScaleMode::Pixels);

  // The surface, always of the box's size: a box can be drawn into before it
  // is shown (Qt delivers the resize of a hidden box only when it shows).
  QtCanvas& canvas() {
    canvas_.Resize(width(), height());
    return canvas_;
  }

  // Runs Paint, then shows the image at once.
  void Refresh();

  std::function<void(int button, int shift, double x, double y)> MouseDown;
  std::function<void(int button, int shift, double x, double y)> MouseMove;
  std::function<void(int button, int shift, double x, double y)> MouseUp;
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void(int keyCode, int shift)> KeyDown;
  std::function<void(int keyCode, int shift)> KeyUp;
  // The character typed, for ASCII characters and Enter (13), Backspace (8),
  // Tab (9) and Esc (27); other text gives no KeyPress.
  std::function<void(int keyAscii)> KeyPress;
  std::function<void()> Paint;
  std::function<void()> Resize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Pointer(const std::function<void(int, int, double, double)>& handler, int button,
               const QMouseEvent& event) const;

  QtCanvas canvas_;
  bool shown_ = false;
  bool pressed_ = false;
};

// Qt mouse buttons as VB buttons: one button, and the bits of those held.
int VbButton(Qt::MouseButton button);
int VbButtons(Qt::MouseButtons buttons);

}  // namespace velmo
