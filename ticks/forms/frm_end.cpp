/*
 * Shows a page of big trades in a floating window that hands the focus back. Form_Load places the
 * window and prints the header strip, and dsp draws the rows from a given first row. A scroll goes
 * through VSc1_Change to dsp and then to FocusChart. The trades and settings are held by
 * reference, so both must outlive the window.
 */
#include "ticks/forms/frm_end.h"

#include <algorithm>

#include <QCloseEvent>
#include <QEvent>
#include <QScrollBar>

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/title_fit.h"
#include "platform/rounding.h"
#include "platform/twips.h"
#include "ticks/big_trade_list.h"
#include "ticks/trade_window_paint.h"

namespace velmo::ticks {

namespace {

QRect rectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }

// The system caption-text colour, white in the standard scheme.
constexpr VbColor kCaptionText = static_cast<VbColor>(0x80000009);

PictureBox* Picture(QWidget* parent, const char* name, ControlPlace at) {
  auto* p = new PictureBox(parent);
  p->setObjectName(name);
  p->setGeometry(rectOf(at));
  p->setFocusPolicy(Qt::NoFocus);
  Canvas& c = p->canvas();
  c.SetFontName("System");
  c.SetBackColor(ResolveVbColor(kCaptionText));
  return p;
}

}  // namespace

FrmEnd::FrmEnd(const store::BigTradeState& bt, const store::Settings& settings)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      bt_(bt),
      settings_(settings) {
  setObjectName("FrmEnd");
  // A close deletes the window, so it must be made with new, and pointers to it must be dropped
  // once Unloaded has run.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QString::fromUtf8("澄川大手笔"));
  setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));
  Pic2 = Picture(this, "Pic2", TwipsPlace(0, 0, 2865, 390));
  Pic1 = Picture(this, "Pic1", TwipsPlace(0, 375, 2865, 3390));
  VSc1 = new QScrollBar(Qt::Vertical, Pic1);
  VSc1->setObjectName("VSc1");
  VSc1->setGeometry(rectOf(TwipsPlace(2520, 0, 285, 3255)));
  VSc1->setPageStep(12);
  VSc1->setFocusPolicy(Qt::NoFocus);
  connect(VSc1, &QScrollBar::valueChanged, this, [this](int) { VSc1_Change(); });
}

void FrmEnd::Form_Load(int bottomReserve) {
  const QSize screen = ScreenSizePixels();
  // At 15 twips a pixel, a 768-pixel screen gives (11520 - 4158) / 14, about 525.9, rounded to
  // 526; the window is 252 high, so the clamp lowers that to 516 less bottomReserve.
  const double top = (PixelsToTwips(screen.height()) - 1.1 * kHeightTwips) / 14;
  // Never below 0, because std::clamp needs its upper bound at or above its lower one.
  const int lowest = std::max(0, screen.height() - height() - bottomReserve);
  move(120, std::clamp(RoundHalfEven(top), 0, lowest));
  Canvas& c = Pic2->canvas();
  c.SetForeColor(vbBlack);
  // Printed before SetCaption, which returns without printing when the width stays the same.
  PrintDayBigTradeHeader(c);
  SetCaption(QString::fromUtf8("澄川大手笔"));
}

void FrmEnd::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  const int width = std::max(TwipsToPixels(kWidthTwips), TitleRoomPixels(caption));
  if (width == this->width()) return;
  // The scroll bar keeps its place at the list's right edge.
  const int barFromRight = Pic1->width() - VSc1->x();
  setFixedWidth(width);
  Pic2->resize(width, Pic2->height());
  Pic1->resize(width, Pic1->height());
  VSc1->move(width - barFromRight, VSc1->y());
  PrintDayBigTradeHeader(Pic2->canvas());
}

// The colour is read at each draw, so a changed setting shows the next time the list is drawn.
void FrmEnd::dsp(int first) { DspDayBigTrades(Pic1->canvas(), bt_, first, ResolveVbColor(settings_.ColorTable.UpColor)); }

void FrmEnd::VSc1_Change() {
  dsp(VSc1->value());
  FocusChart();
}

bool FrmEnd::event(QEvent* e) {
  // The base class handles the activation first; only then does the focus go back.
  const bool done = QWidget::event(e);
  if (e->type() == QEvent::WindowActivate) FocusChart();
  return done;
}

void FrmEnd::closeEvent(QCloseEvent* e) {
  Unloaded();
  QWidget::closeEvent(e);
}

}  // namespace velmo::ticks
