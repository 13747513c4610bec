#pragma once
// Keeps the program's windows wholly on the screen, above the status strip.
// Most windows are laid out at a fixed size and shown where the window
// manager puts them, or at a place computed for another screen; at 1024x768
// some would run off the screen's bottom or under the strip.  The keeper
// watches every top-level window the application shows: one whose frame does
// not lie wholly in the free area is moved into it as little as possible,
// keeping its size (one larger than the area shrinks to it, unless its size
// is fixed).  A window that fits is left where it is.  The frame is
// only known once the window manager has framed the window, so a window is
// checked again as it moves and resizes for a short while after it shows;
// none is moved before the window system shows it (exposed), as a window
// manager still taking a window on put one moved then at the screen's corner.
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <unordered_set>

class QWidget;

namespace velmo {

// Where a frame `frame` goes to lie in `area`: moved as little as possible;
// one wider or taller than the area keeps the area's left or top edge.
QPoint FitFrameInto(QRect frame, QRect area);

// Places `window`, not shown yet and with no place of its own, so that its
// frame stands centred over `owner`'s (the active window when none is
// given; the screen without one) and wholly on that screen.  The window
// manager's frame is not known before the show: the owner's margins stand
// for it.  The keeper's checks after the show still hold the window in the
// free area.
void CentreOverOwner(QWidget& window, const QWidget* owner = nullptr);

class OnScreenKeeper final : public QObject {
 public:
  // `freeArea` gives the area in screen pixels that windows may take.
  explicit OnScreenKeeper(std::function<QRect()> freeArea, QObject* parent = nullptr);
  ~OnScreenKeeper() override;

  // A window that places itself outside the free area on purpose (the strip).
  void Exempt(const QWidget* window);
  // Checks `window` now.
  void Fit(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool watched(const QWidget& w) const;

  std::function<QRect()> freeArea_;
  std::unordered_set<const QObject*> exempt_;
  // Shown a moment ago: checked again as the window manager frames them.
  std::unordered_set<const QObject*> settling_;
  // Being shown: left alone until the show is done.
  std::unordered_set<const QObject*> placing_;
  // The largest frame margins a window manager gave any window: the guess
  // for a window it has not framed yet.
  QMargins learned_;
  bool fitting_ = false;
};

}  // namespace velmo
