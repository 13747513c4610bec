#include "receive/forms/frm_init.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QWindow>

#include "platform/forms/screen.h"
#include "platform/twips.h"
#include "receive/startup.h"

namespace velmo::receive {

namespace {

// The box and its controls, twips.
constexpr int kBoxWidth = 4800, kBoxHeight = 1500;
constexpr int kLabelLeft = 480, kLabelTop = 360;
constexpr int kExposeWaitMs = 1000;
constexpr int kBarLeft = 480, kBarTop = 900, kBarWidth = 3840, kBarHeight = 255;

QLabel* label(QWidget* parent, std::string_view text) {
  auto* l = new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
  l->move(TwipsToPixels(kLabelLeft), TwipsToPixels(kLabelTop));
  l->adjustSize();
  return l;
}

}  // namespace

Frminit::Frminit(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Velmo"));
  setFixedSize(TwipsToPixels(kBoxWidth), TwipsToPixels(kBoxHeight));
  setFont(MakeVbFont("宋体", 9));
  Label1 = label(this, kInitLoadText);
  Label2 = label(this, kInitSaveText);
  ProBar1 = new QProgressBar(this);
  ProBar1->setGeometry(TwipsToPixels(kBarLeft), TwipsToPixels(kBarTop), TwipsToPixels(kBarWidth),
                       TwipsToPixels(kBarHeight));
  ProBar1->hide();
  Label2->hide();
}

void Frminit::ShowLoading() {
  Label2->hide();
  Label1->show();
  showCentred();
}

void Frminit::ShowSaving() {
  Label1->hide();
  Label2->show();
  showCentred();
}

void Frminit::Unload() { hide(); }

void Frminit::showCentred() {
  const QSize screen = ScreenSizeTwips();
  move(TwipsToPixels((screen.width() - kBoxWidth) / 2.0), TwipsToPixels((screen.height() - kBoxHeight) / 2.0));
  show();
  raise();
  // The work the box announces holds the event loop.  A window manager
  // frames and exposes the box a moment after it is shown, and a box not yet
  // drawn then stays an empty frame for the whole load or save: wait (a
  // second at most) until it is exposed, and draw it.  No click or key is
  // taken meanwhile: the load or save has not begun, and a command run now
  // would run before it.
  QElapsedTimer waited;
  waited.start();
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kExposeWaitMs);
    if (!windowHandle()->isExposed()) QThread::msleep(2);
  }
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velmo::receive
