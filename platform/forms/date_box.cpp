#include "platform/forms/date_box.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace velmo {

namespace {

class SelectOnFocus final : public QObject {
 public:
  explicit SelectOnFocus(QLineEdit& box) : QObject(&box) { box.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = static_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
      // What the user has typed into the box since it last took the focus
      // (keys typed while its window opened reach it before the focus does)
      // is the new date and stays unselected, so the next key adds to it.
      // A focus that comes by the keys selects at once: the keys typed while
      // the window opens follow it before any event is handled (they are
      // told of the focus as they come, the window not active yet).  One that
      // comes by a click, after the event that gave it: the click's press
      // would otherwise put the cursor at the clicked place and drop the
      // selection.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason && !box->isModified()) box->selectAll();
      QPointer<QLineEdit> alive(box);
      QTimer::singleShot(0, this, [alive] {
        if (alive && alive->hasFocus() && !alive->isModified()) alive->selectAll();
      });
    } else if (event->type() == QEvent::FocusOut) {
      box->setModified(false);
    }
    return false;
  }
};

}  // namespace

void MakeDateBox(QLineEdit& box) { new SelectOnFocus(box); }

}  // namespace velmo
