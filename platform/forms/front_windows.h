#pragma once
// FrontWindows: which of the program's views (ActiveView codes, 1 quote
// table .. 6 multi-stock view) the window the user has in front shows.  The
// window manager decides what is in front: a click, Alt+Tab or a task list
// activates a window without any command of the program.  Each subsystem
// that makes a view window adds a row telling whether a window is its view
// and which code it stands for now; when the window manager activates one of
// them, `toFront` is called with its code.
//
// A window that shows no view (a dialog, a pop-up, the status strip, the
// keyboard wizard's box) changes nothing: the view behind it stays the front
// view.  When a view window goes away while another view window stays active
// (a window closed by its close box while the user works in another), the
// active one is reported again once the closing is over, so a code that the
// closing set for a window not in front does not stay.
#include <functional>
#include <vector>

#include <QObject>

class QWidget;

namespace velmo {

class FrontWindows final : public QObject {
 public:
  // The code of the view `window` shows now, 0 when it is not this row's
  // window.
  using ViewOf = std::function<int(const QWidget* window)>;

  // Watches every window of the application from now on.
  explicit FrontWindows(std::function<void(int view)> toFront, QObject* parent = nullptr);
  ~FrontWindows() override;

  void Add(ViewOf viewOf);
  // No window is watched any more, and the rows are dropped.
  void Stop();
  // The view `window` shows, 0 for none.
  int ViewOfWindow(const QWidget* window) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The active window's view reported, when it shows one and is visible.
  void ReportActive();

  std::function<void(int view)> toFront_;
  std::vector<ViewOf> rows_;
  bool recheckPosted_ = false;
};

}  // namespace velmo
