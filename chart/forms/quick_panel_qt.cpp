/*
 * Builds four labelled edit boxes and two buttons inside the window's frame. Typing and button
 * presses go out through TextChanged, Ok and Esc, which are read at each event and so may be set
 * after construction; Show carries the panel's state the other way. The connections hold this
 * object's address and end with the frame, so it has to stay in place for as long as the frame can
 * send events.
 */
#include "chart/forms/quick_panel_qt.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "chart/forms/frm_kline.h"
#include "platform/forms/esc_close.h"
#include "platform/rounding.h"
#include "platform/twips.h"

namespace velmo::chart {

namespace {

QRect Twips(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

}  // namespace

QuickPanelControls::QuickPanelControls(frmKline& win) : frame_(win.FrmeChg) {
  // A frame of the window's own colours over the chart's black panes.
  frame_->setPalette(QApplication::palette());
  frame_->setAutoFillBackground(true);
  const char* labels[4] = {"参数一", "参数二", "参数三", "参数四"};
  // Each label starts 120 twips below the top of its box, and the rows are 480 twips apart.
  const double labelY[4] = {360, 840, 1320, 1800};
  const double boxY[4] = {240, 720, 1200, 1680};
  for (int p = 0; p < 4; ++p) {
    auto* l = new QLabel(QString::fromUtf8(labels[p]), frame_);
    l->move(TwipsToPixels(120), TwipsToPixels(labelY[p]));
    QLineEdit* t = new QLineEdit(frame_);
    t->setObjectName(QStringLiteral("pTxt%1").arg(p + 1));
    t->setGeometry(Twips(840, boxY[p], 615, 270));
    // p counts from 0, so the box named pTxt1 reports 0.
    QObject::connect(t, &QLineEdit::textEdited, frame_, [this, p](const QString& s) {
      if (!syncing_) TextChanged(p, s.toStdString());
    });
    win.RegisterInputBox(t);
    pTxt[static_cast<std::size_t>(p)] = t;
  }
  pCmdok = new QPushButton(QStringLiteral("确认"), frame_);
  pCmdok->setGeometry(Twips(1560, 1200, 615, 255));
  pCmdEsc = new QPushButton(QStringLiteral("放弃"), frame_);
  pCmdEsc->setGeometry(Twips(1560, 1680, 615, 255));
  QObject::connect(pCmdok, &QPushButton::clicked, frame_, [this] { Ok(); });
  QObject::connect(pCmdEsc, &QPushButton::clicked, frame_, [this] { Esc(); });
  // Esc in the panel is its 放弃; elsewhere it stays the chart's.
  CloseOnEscapeInside(*frame_, [this] { Esc(); });
}

void QuickPanelControls::Show(const QuickPanel& q) {
  syncing_ = true;
  for (std::size_t p = 0; p < 4; ++p) {
    const QString text = QString::fromStdString(q.Boxes[p].Text);
    // setText moves the caret to the end, so a box that already holds the text is left alone while
    // the user types in it.
    if (pTxt[p]->text() != text) pTxt[p]->setText(text);
    pTxt[p]->setEnabled(q.Boxes[p].Enabled);
  }
  syncing_ = false;
  if (q.Shown) {
    // Left and Top are taken as pixels, without the twips conversion used for the controls inside.
    frame_->move(RoundHalfEven(q.Left), RoundHalfEven(q.Top));
    frame_->raise();
  }
  frame_->setVisible(q.Shown);
}

}  // namespace velmo::chart
