#include "platform/forms/title_fit.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QBoxLayout>
#include <QSpacerItem>

namespace velmo {

int TitleRoomPixels(const QString& title) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics fm(font);
  // The icon and the three buttons, each about a line high, and the frame's
  // padding on either side.
  const int button = fm.height() + 6;
  return fm.horizontalAdvance(title) + 4 * button + 2 * fm.averageCharWidth() * 2;
}

void WidenForTitle(QDialog& d) {
  const int need = TitleRoomPixels(d.windowTitle());
  // Message and input boxes size themselves from their layouts and ignore a
  // minimum width; a spacer across the layout widens them.
  const QMargins m = d.layout() ? d.layout()->contentsMargins() : QMargins();
  auto* spacer = new QSpacerItem(need - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  if (auto* grid = qobject_cast<QGridLayout*>(d.layout())) {
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (auto* box = qobject_cast<QBoxLayout*>(d.layout())) {
    box->addItem(spacer);
  } else {
    delete spacer;
    d.setMinimumWidth(std::max(d.minimumWidth(), need));
  }
}

}  // namespace velmo
