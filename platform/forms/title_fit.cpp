#include "platform/forms/title_fit.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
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

void WidenTo(QDialog& d, int pixels) {
  if (const QScreen* screen = d.screen()) pixels = std::min(pixels, screen->availableGeometry().width() * 9 / 10);
  // Message and input boxes size themselves from their layouts and ignore a
  // minimum width; a spacer across the layout widens them.
  const QMargins m = d.layout() ? d.layout()->contentsMargins() : QMargins();
  auto* spacer = new QSpacerItem(pixels - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  if (auto* grid = qobject_cast<QGridLayout*>(d.layout())) {
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (auto* box = qobject_cast<QBoxLayout*>(d.layout())) {
    box->addItem(spacer);
  } else {
    delete spacer;
    d.setMinimumWidth(std::max(d.minimumWidth(), pixels));
  }
}

void WidenForTitle(QDialog& d) { WidenTo(d, TitleRoomPixels(d.windowTitle())); }

void WidenForInput(QDialog& d, const QString& text) {
  const QFontMetrics fm = d.fontMetrics();
  // The line's frame and the cursor, and the dialog's margins.
  const QMargins m = d.layout() ? d.layout()->contentsMargins() : QMargins();
  WidenTo(d, fm.horizontalAdvance(text) + 3 * fm.averageCharWidth() + 16 + m.left() + m.right());
}

}  // namespace velmo
