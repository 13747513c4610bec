/*
 * Lays out a small caption/value window and routes its mouse, keyboard and closing events to
 * callbacks. Form_Load must come before each new showing, since it clears the flag by which Unload
 * and closeEvent run QueryUnload just once between them; inqCaption then places and empties the
 * rows, and ShowRows fills them. Double-clicks on captions and Enter or Escape in the edit box
 * arrive through eventFilter and go out as calls, so the window itself decides nothing about
 * editing.
 */
#include "analysis/forms/frm_inq.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/forms/screen.h"
#include "platform/rounding.h"
#include "platform/twips.h"

namespace velmo::analysis {

namespace {

QFont WindowFont(bool bold) { return MakeVbFont("宋体", 11, bold); }

}  // namespace

FrmInq::FrmInq()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
  setObjectName("FrmInq");
  // Showing the window does not make it the active one, so the keyboard stays where it was.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  setFont(WindowFont(true));
  for (int i = 0; i < kInqRows; ++i) {
    auto* caption = new QLabel(this);
    caption->setObjectName(QString("Label1_%1").arg(i));
    // A plain QLabel has no double-click signal to connect to, so its events are watched here.
    caption->installEventFilter(this);
    auto* value = new QLabel(this);
    value->setObjectName(QString("Label2_%1").arg(i));
    Label1[static_cast<std::size_t>(i)] = caption;
    Label2[static_cast<std::size_t>(i)] = value;
  }
  InTxt = new QLineEdit(this);
  InTxt->setObjectName("InTxt");
  InTxt->setFont(WindowFont(false));
  InTxt->resize(TwipsToPixels(975), TwipsToPixels(270));
  InTxt->installEventFilter(this);
  InTxt->hide();
}

void FrmInq::Form_Load(int left, int top) {
  unloading_ = false;
  setFont(WindowFont(true));
  move(left, top);
}

void FrmInq::inqCaption(std::string_view title, bool cdp) {
  setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  const std::array<std::string_view, kInqRows> captions = InqCaptions(cdp);
  const QFontMetrics fm(font());
  const int a = fm.horizontalAdvance('A');
  const double line = 1.2 * fm.boundingRect(QString::fromUtf8("国")).height();
  int bottom = 0;
  for (int i = 0; i < kInqRows; ++i) {
    QLabel* c = Label1[static_cast<std::size_t>(i)];
    QLabel* v = Label2[static_cast<std::size_t>(i)];
    c->setFont(WindowFont(false));
    v->setFont(WindowFont(true));
    const std::string_view t = captions[static_cast<std::size_t>(i)];
    c->setText(QString::fromUtf8(t.data(), static_cast<int>(t.size())));
    // Each top is rounded from the full product, so rounding errors do not add up: with a line of
    // 16.8 pixels the rows start at 0, 17, 34 and 50.
    const int top = RoundHalfEven(i * line);
    const int h = QFontMetrics(c->font()).height();
    c->setGeometry(a / 3, top, QFontMetrics(c->font()).horizontalAdvance(c->text()), h);
    const int left = c->x() + c->width() + a;
    v->setGeometry(left, top, std::max(0, width() - left), h);
    v->clear();
    bottom = top + h;
  }
  // The window grows when the font's rows are taller than its height holds.
  setFixedSize(kWidth, std::max(kHeight, bottom + a / 3));
}

void FrmInq::ShowRows(const InqRowTexts& rows) {
  for (int i = 0; i < kInqRows; ++i)
    if (const auto& t = rows[static_cast<std::size_t>(i)]) Label2[static_cast<std::size_t>(i)]->setText(QString::fromStdString(*t));
}

std::string FrmInq::ValueText(int row) const {
  if (row < 0 || row >= kInqRows) return {};
  return Label2[static_cast<std::size_t>(row)]->text().toStdString();
}

// The caller passes a row from 0 to kInqRows - 1. Editing() has to be true by the time the
// activation event arrives, or event() hands the focus back to the chart.
void FrmInq::OpenEdit(int row) {
  const QLabel* v = Label2[static_cast<std::size_t>(row)];
  InTxt->move(v->x(), v->y());
  InTxt->clear();
  InTxt->show();
  InTxt->raise();
  activateWindow();
  InTxt->setFocus();
}

void FrmInq::CloseEdit() { InTxt->hide(); }
// Also false while the window itself is hidden, since isVisible takes the parents into account.
bool FrmInq::EditOpen() const { return InTxt->isVisible(); }

void FrmInq::Unload() {
  if (unloading_) return;
  // Set before QueryUnload, so that an Unload or close made during the questions does not ask them
  // again.
  unloading_ = true;
  QueryUnload();
  hide();
}

bool FrmInq::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < kInqRows; ++i)
      if (watched == Label1[static_cast<std::size_t>(i)]) {
        Label1_DblClick(i);
        return true;
      }
  }
  if (watched == InTxt && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      InTxt_Enter(InTxt->text().toStdString());
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      InTxt_Escape();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

bool FrmInq::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !Editing()) FocusChart();
  return QWidget::event(e);
}

void FrmInq::closeEvent(QCloseEvent* e) {
  if (!unloading_) {
    unloading_ = true;
    QueryUnload();
  }
  e->accept();
}

}  // namespace velmo::analysis
