#include "platform/forms/esc_close.h"

#include <QKeySequence>
#include <QShortcut>

namespace velmo {

void CloseOnEscape(QWidget& window, std::function<void()> close) {
  // A shortcut of the window, not a key handler: a child with the focus (a
  // list, an edit box) would otherwise see the key first and drop it.  One
  // per window: two shortcuts on one key are ambiguous and neither fires, so
  // a second call replaces the step of the first.
  constexpr auto kName = "CloseOnEscape";
  auto* esc = window.findChild<QShortcut*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
  if (esc) {
    QObject::disconnect(esc, &QShortcut::activated, nullptr, nullptr);
  } else {
    esc = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    esc->setObjectName(QString::fromLatin1(kName));
    esc->setContext(Qt::WindowShortcut);
  }
  QWidget* w = &window;
  QObject::connect(esc, &QShortcut::activated, w, [w, close = std::move(close)] {
    if (close) {
      close();
    } else {
      w->close();
    }
  });
}

void CloseOnEscapeInside(QWidget& panel, std::function<void()> close) {
  CloseOnEscape(panel, std::move(close));
  for (QShortcut* esc : panel.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
    esc->setContext(Qt::WidgetWithChildrenShortcut);
}

}  // namespace velmo
