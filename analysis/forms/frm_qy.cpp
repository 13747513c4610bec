/*
 * Places nine caption/value rows in a window sized from the font and set near the bottom of the
 * screen. Form_Load sets the fonts, title, position and captions but leaves the values alone, so
 * ShowRows has to follow it or the previous texts stay. Activation and closing go out through
 * FocusChart and Form_Unload, which the owner supplies.
 */
#include "analysis/forms/frm_qy.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include "platform/forms/screen.h"
#include "platform/rounding.h"
#include "platform/twips.h"
#include "platform/utf8.h"

namespace velmo::analysis {

FrmQy::FrmQy()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
  setObjectName("FrmQy");
  setAttribute(Qt::WA_ShowWithoutActivating);
  for (int i = 0; i < kQyRows; ++i) {
    auto* caption = new QLabel(this);
    caption->setObjectName(QString("Label1_%1").arg(i));
    auto* value = new QLabel(this);
    value->setObjectName(QString("Label2_%1").arg(i));
    Label1[static_cast<std::size_t>(i)] = caption;
    Label2[static_cast<std::size_t>(i)] = value;
  }
}

void FrmQy::Form_Load(int left, int screenHeight, std::string_view name) {
  setFont(MakeVbFont("宋体", 12));
  const QFontMetrics fm(font());
  const QRect ch = fm.boundingRect(QString::fromUtf8("国"));
  // A glyph 16 pixels high gives 9 * 1.5 * 16 = 216. On a screen of 1080 the top is then 1080 -
  // 259.2, rounded to 821, which leaves 43 pixels for the title bar and the gap below.
  const int height = RoundHalfEven(9 * 1.5 * ch.height());
  const int top = RoundHalfEven(screenHeight - 1.2 * height);
  setFixedSize(kWidth, height);
  move(left, top);
  const std::string title = "区域成本统计 - " + std::string(Utf8Prefix(name, 5));
  setWindowTitle(QString::fromStdString(title));
  const QFont rowFont = MakeVbFont("宋体", 10);
  const int rowHeight = QFontMetrics(rowFont).height();
  for (int i = 0; i < kQyRows; ++i) {
    QLabel* c = Label1[static_cast<std::size_t>(i)];
    QLabel* v = Label2[static_cast<std::size_t>(i)];
    c->setFont(rowFont);
    v->setFont(rowFont);
    const std::string_view t = QyCaptions()[static_cast<std::size_t>(i)];
    c->setText(QString::fromUtf8(t.data(), static_cast<int>(t.size())));
    const int y = RoundHalfEven(i * 1.3 * ch.height());
    const int x = TwipsToPixels(120);
    c->setGeometry(x, y, QFontMetrics(rowFont).horizontalAdvance(c->text()), rowHeight);
    // The date range is the widest value: it starts further left.
    const int vx = (i == 0 ? 3 : 5) * ch.width();
    // With a glyph 16 pixels wide the date range starts at 48 and gets 130 pixels; the other
    // values start at 80 and get 98.
    v->setGeometry(vx, y, std::max(0, kWidth - vx), rowHeight);
  }
}

void FrmQy::ShowRows(const std::array<std::string, kQyRows>& rows) {
  for (int i = 0; i < kQyRows; ++i)
    Label2[static_cast<std::size_t>(i)]->setText(QString::fromStdString(rows[static_cast<std::size_t>(i)]));
}

std::string FrmQy::ValueText(int row) const {
  if (row < 0 || row >= kQyRows) return {};
  return Label2[static_cast<std::size_t>(row)]->text().toStdString();
}

bool FrmQy::event(QEvent* e) {
  // There is no edit box here to keep the keyboard for, so the focus goes back without a
  // condition.
  if (e->type() == QEvent::WindowActivate) FocusChart();
  return QWidget::event(e);
}

void FrmQy::closeEvent(QCloseEvent* e) {
  Form_Unload();
  e->accept();
}

}  // namespace velmo::analysis
