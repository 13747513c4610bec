#pragma once
// Places a top-level window by its frame.  A place given to a window is the
// whole window, title bar and borders included when a window manager draws
// them; its inside is what is left.  The frame is not known until the window
// manager has taken the window after it shows, and may change later (another
// theme, a window manager started late), so the placer watches for it and
// places the window again whenever the frame's margins differ from the ones
// it placed with.  Without a window manager the margins are nil and the
// inside is the place.
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace velmo {

enum class FrameFit {
  kFill,         // the frame fills the place; the inside shrinks by the margins
  kFillFixed,    // as kFill, and the user cannot resize the window
  kInsideFixed,  // the inside keeps its size; the frame grows up and left from
                 // the place's bottom-right corner by the margins
};

// The frame's size less the inside's, each at least nil: while a window
// manager is still reparenting a window, Qt may measure the frame against a
// stale size, which would make the margins negative.
QSize FrameMargins(const QWidget& window);

class FramePlacer : public QObject {
 public:
  // `replaced` runs after the window was placed again for a new frame, so its
  // owner can lay out the new inside.
  explicit FramePlacer(QWidget* window, std::function<void()> replaced = {});

  // `frame` in pixels of the screen.
  void Place(QRect frame, FrameFit fit = FrameFit::kFill);
  // The frame size less the inside size: nil before the window manager framed it.
  QSize Margins() const;
  // The margins the window was last placed with.
  QSize PlacedMargins() const { return appliedMargins_; }
  // The inside a frame of `size` leaves with the current margins.
  QSize InsideOf(QSize size) const;
  bool Placed() const { return placed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();
  void Check();

  QWidget* window_;
  std::function<void()> replaced_;
  QRect frame_;
  FrameFit fit_ = FrameFit::kFill;
  QSize appliedMargins_;
  bool placed_ = false;
  QPoint inside_{-1, -1};  // where the inside was put, on the screen; (-1, -1) before a frame was known
  int corrections_ = 0;
  bool applying_ = false;
};

}  // namespace velmo
