/*
 * Builds a fixed-size frameless banner filled by one label. Form_Load only moves it to the
 * screen's top right corner, so showing it is left to the caller.
 */
#include "ticks/forms/frm_b.h"

#include <QLabel>

#include "platform/twips.h"

namespace velmo::ticks {

FrmB::FrmB(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("FrmB");
  setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(0, 0, width(), height());
}

void FrmB::Form_Load(double screenWidthTwips) {
  move(TwipsToPixels(screenWidthTwips - kWidthTwips), 0);
}

}  // namespace velmo::ticks
