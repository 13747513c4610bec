#pragma once
// Keeps a window that has no minimise button from being minimised by itself.
// Some window managers give every window a minimise button whatever the
// window asks for, and minimise a dialog together with the window that owns
// it: one click on a small dialog's button would then hide the quote window
// and, with it, the status strip, with no task bar to bring them back.  A
// window whose flags hold no minimise button and that is minimised while it
// is the active window (its own button, or a key of the window manager's)
// is shown again at once; one minimised along with its owner, while the
// owner was the active window, stays minimised with it.
#include <QObject>

namespace velmo {

class MinimiseGuard final : public QObject {
 public:
  explicit MinimiseGuard(QObject* parent = nullptr);
  ~MinimiseGuard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velmo
