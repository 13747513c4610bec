#include "platform/forms/date_box.h"

#include <QEvent>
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
    if (event->type() == QEvent::FocusIn) {
      // After the event that gave the focus: a click's press would otherwise
      // put the cursor at the clicked place and drop the selection.
      QPointer<QLineEdit> box(static_cast<QLineEdit*>(watched));
      QTimer::singleShot(0, this, [box] {
        if (box && box->hasFocus()) box->selectAll();
      });
    }
    return false;
  }
};

}  // namespace

void MakeDateBox(QLineEdit& box) { new SelectOnFocus(box); }

}  // namespace velmo
