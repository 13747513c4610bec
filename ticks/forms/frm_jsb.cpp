/*
 * Shows one page of a big-trade list and asks for another date through a callback. Scrolling and
 * the paging keys both move VSc, whose change signal sets FirstRow and redraws through disp. Enter
 * in the date box runs Text1_KeyPress, which calls ShowBigTradeList. The window keeps references
 * to the market and the list, so both must outlive it, and ListLoaded must follow each refill of
 * the list.
 */
#include "ticks/forms/frm_jsb.h"

#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/forms/controls.h"
#include "platform/forms/date_box.h"
#include "platform/forms/esc_close.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/twips.h"
#include "ticks/trade_window_paint.h"

namespace velmo::ticks {

namespace {

QRect rectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }

// Enter in the date box reaches the window as a key press of 13.
class DateBox final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(int)> KeyPress;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Enter stops here once KeyPress is set, so QLineEdit does not emit returnPressed for it.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && KeyPress) {
      KeyPress(13);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
};

}  // namespace

// The range is tested before rounding, so the result fits 32 bits: "1128.6x" reads as 1128.6 and
// gives 1129, while "9E9" gives 0.
std::int32_t TypedDate(std::string_view text) {
  const double v = ParseLeadingNumber(text);
  if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return 0;
  return RoundHalfEven(v);
}

FrmJsb::FrmJsb(const store::Market& m, const BigTradeListState& list)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      m_(m),
      list_(list) {
  setObjectName("FrmJsb");
  setWindowTitle(QString::fromUtf8("《澄川量》大手笔明细"));
  // The designed form less its caption and borders: the controls' area.
  setFixedSize(TwipsToPixels(6765), TwipsToPixels(7995));
  Pic = new PictureBox(this);
  Pic->setObjectName("Pic");
  Pic->setGeometry(rectOf(TwipsPlace(0, 75, 6765, 7365)));
  Canvas& c = Pic->canvas();
  c.SetFontName("System");
  c.SetBackColor(TradeColorsOf(m.Settings).QuoteBack);
  VSc = new QScrollBar(Qt::Vertical, Pic);
  VSc->setObjectName("VSc");
  VSc->setGeometry(rectOf(TwipsPlace(6450, 0, 240, 7335)));
  Label1 = AddLabel(this, "分析其它日期的大手笔明细，请输入新的日期：", TwipsPlace(120, 7680, 3960, 255), "Label1");
  auto* box = new DateBox(this);
  Text1 = box;
  Text1->setObjectName("Text1");
  Text1->setGeometry(rectOf(TwipsPlace(4080, 7560, 1215, 375)));
  Text1->setMaxLength(9);
  MakeDateBox(*Text1);
  Command1 = AddButton(this, "按时间/恢复", TwipsPlace(5400, 7560, 1335, 375), "Command1");
  Command1->setEnabled(false);

  // Load: the first row 0, the page size, the scroll range.
  FirstRow = 0;
  P = BigTradePageSize(c.ScaleHeight(), c.TextHeight("金"));
  VSc->setRange(0, BigTradeListScrollMax(list_.Count, P));
  // At least 1, so that a page step still moves the list when P is 0.
  VSc->setPageStep(std::max(1, P));
  Pic->Paint = [this] { disp(); };
  box->KeyPress = [this](int k) { Text1_KeyPress(k); };
  connect(VSc, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) VSc_Change(v);
  });
  CloseOnEscape(*this);
  // The window sees its controls' keys first, for the paging keys.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void FrmJsb::ListLoaded(std::int32_t date, bool found) {
  found_ = found;
  const Canvas& c = Pic->canvas();
  P = BigTradePageSize(c.ScaleHeight(), c.TextHeight("金"));
  // A new list starts at its top, whatever its length.
  FirstRow = 0;
  // Changing the range or value can emit valueChanged, which would redraw halfway through the
  // update. The flag holds that back, which is why FirstRow is set by hand and disp is called once
  // at the end.
  syncing_ = true;
  VSc->setRange(0, BigTradeListScrollMax(list_.Count, P));
  VSc->setPageStep(std::max(1, P));
  VSc->setValue(0);
  syncing_ = false;
  setWindowTitle(QString::fromUtf8("《澄川》当日大手笔明细，日期：") +
                 QString::fromStdString(FormatPicture(date, "00000000")));
  disp();
}

void FrmJsb::disp() {
  Canvas& c = Pic->canvas();
  const TradeColors colors = TradeColorsOf(m_.Settings);
  DispBigTradeList(c, m_, list_, FirstRow, P, colors);
  // found_ starts true, so a window opened on an empty list before any load shows no message.
  if (!found_ && list_.Count == 0) {
    // Where the first row would stand.
    c.SetForeColor(colors.Title);
    c.SetCurrentX(c.TextWidth("A"));
    c.SetCurrentY(c.TextHeight("金") / 8);
    c.Print(kNoBigTradesText);
  }
}

void FrmJsb::VSc_Change(int value) {
  if (value < 0) return;
  FirstRow = value;
  disp();
}

bool FrmJsb::PageKey(const QKeyEvent& e) {
  if (e.modifiers() != Qt::NoModifier || (e.key() != Qt::Key_PageDown && e.key() != Qt::Key_PageUp)) return false;
  // The bar clips the step to its range and signals only a real change, so a press at either end
  // redraws nothing but still counts as handled.
  VSc->triggerAction(e.key() == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd
                                                 : QAbstractSlider::SliderPageStepSub);
  return true;
}

void FrmJsb::keyPressEvent(QKeyEvent* e) {
  if (!PageKey(*e)) QWidget::keyPressEvent(e);
}

// Runs ahead of the child's own key handling. The constructor installs it on the children that
// exist then, so a control created later would keep its paging keys to itself.
bool FrmJsb::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && PageKey(*static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

void FrmJsb::Text1_KeyPress(int keyAscii) {
  if (keyAscii != 13) return;
  // Text that is no number still makes the call, with date 0, so the callback must cope with 0.
  ShowBigTradeList(TypedDate(Text1->text().toStdString()));
}

}  // namespace velmo::ticks
