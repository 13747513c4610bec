#include "receive/forms/vm_mform.h"

#include <algorithm>
#include <chrono>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>

#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"
#include "receive/receive_timer.h"

namespace velmo::receive {

vmMForm::vmMForm(StartupEnv& start, ReceiveEnv& receive, const StripEventHooks& events)
    // No title bar, no buttons, not in the task bar, always on top.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      start_(start),
      receive_(receive),
      events_(events),
      initBox_(std::make_unique<Frminit>()) {
  setWindowTitle(QStringLiteral("Velmo"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The strip is seldom the active window: its events pane's tooltip shows
  // all the same.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  // The slivers the panes leave free (below them, right of the time pane)
  // show the strip's own ground: black, like the panes.
  QPalette ground = palette();
  ground.setColor(QPalette::Window, Qt::black);
  setPalette(ground);
  setAutoFillBackground(true);
  for (int i = 0; i < kStatusPanes; ++i) {
    auto* pic = new PictureBox(this, ScaleMode::Twips);
    pic->setFocusPolicy(Qt::NoFocus);  // the form sees every key first
    pic->KeyDown = [this](int keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    Pic[static_cast<std::size_t>(i)] = pic;
  }
  // The events pane's text whole: a click shows it in a box.
  Pic[StatusPane::kEvents]->MouseUp = [this](int button, int, double, double) {
    const std::string text = EventsText();
    if (button == 1 && !text.empty()) start_.dialogs.MsgBox(text);
  };
  Timer1 = new QTimer(this);
  Timer1->setInterval(kTimer1IntervalMs);
  Timer1->setTimerType(Qt::PreciseTimer);
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

vmMForm::~vmMForm() {
  if (busy_) QApplication::restoreOverrideCursor();
}

bool vmMForm::Form_Load(const StartupHooks& hooks) {
  return RunStartup(start_, *this, hooks) == StartupResult::Started;
}

void vmMForm::Form_Activate() { StripActivated(events_); }

void vmMForm::Form_KeyDown(int keyCode, int shift) { StripKeyDown(events_, keyCode, shift); }

void vmMForm::Form_Unload() {
  Timer1->stop();
  initBox_->Unload();
  hide();
  EndEventLoop();
}

void vmMForm::EndEventLoop() {
  // Not quit(): that asks every window to close once more, and one window
  // that declines (a dialog that asks first, a run that ends later) leaves
  // the program running with no window to close.  Everything the program
  // keeps is on file by now.
  QCoreApplication::exit(0);
}

void vmMForm::Timer1_Timer() {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t before = receive_.driver.PacketCounts().Received;
  receive::Timer1_Timer(receive_);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto& t = receive_.state.TickTimes;
  ++t.Ticks;
  t.TotalMs += ms;
  t.MaxMs = std::max(t.MaxMs, ms);
  if (receive_.driver.PacketCounts().Received != before) {
    ++t.Busy;
    t.BusyMs += ms;
  }
}

void vmMForm::PrintStatus(int pane, std::span<const StatusSegment> text) {
  if (pane < 0 || pane >= kStatusPanes) return;
  PrintStatusSegments(Pic[static_cast<std::size_t>(pane)]->canvas(), text);
  if (pane != StatusPane::kEvents) return;
  lastEvent_.clear();
  for (const StatusSegment& s : text) lastEvent_ += s.Text;
  ShowEventsText();
}

void vmMForm::StandingEvent(std::string_view text) {
  const bool shown = !standing_.empty() && lastEvent_ == standing_;
  standing_.assign(text);
  if (text.empty() && shown)
    PrintStatus(StatusPane::kEvents, {});  // clears the pane and the tooltip's line
  else
    ShowEventsText();
}

std::string vmMForm::EventsText() const {
  std::string text = lastEvent_;
  const auto add = [&text](std::string_view head, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += head;
    text += part;
  };
  if (standing_ != lastEvent_) add("\n\n", standing_);
  add("\n\n启动时：\n", notices_);
  return text;
}

void vmMForm::ShowEventsText() {
  const std::string text = EventsText();
  // Rich text, so a long line wraps inside the screen.
  Pic[StatusPane::kEvents]->setToolTip(
      text.empty() ? QString()
                   : QStringLiteral("<p style='white-space:pre-wrap'>") + QString::fromStdString(text).toHtmlEscaped() +
                         QStringLiteral("</p>"));
}

ReceiveTimerHooks vmMForm::TimerHooks() {
  ReceiveTimerHooks h;
  h.Enabled = [this] { return Timer1->isActive(); };
  h.Stop = [this] { Timer1->stop(); };
  h.Start = [this] { Timer1->start(); };
  return h;
}

double vmMForm::ScreenWidth() const { return ScreenSizeTwips().width(); }
double vmMForm::ScreenHeight() const { return ScreenSizeTwips().height(); }

void vmMForm::UnloadStrip() {
  hide();
  EndEventLoop();
}

void vmMForm::ShowStripTopmost() {
  show();
  raise();
}

void vmMForm::SetStripFont(const std::string& face) { setFont(MakeVbFont(face, kStripFontPoints)); }

double vmMForm::StripTextHeight() const { return PixelsToTwips(QFontMetrics(font()).lineSpacing()); }

void vmMForm::PlaceStrip(const StripPlace& p) {
  const int left = TwipsToPixels(p.Left), top = TwipsToPixels(p.Top);
  setGeometry(left, top, TwipsToPixels(p.Left + p.Width) - left, TwipsToPixels(p.Top + p.Height) - top);
}

void vmMForm::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void vmMForm::ShowInitBox() { initBox_->ShowLoading(); }
void vmMForm::UnloadInitBox() { initBox_->Unload(); }
void vmMForm::EnableTimer() { Timer1->start(kTimer1IntervalMs); }

void vmMForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void vmMForm::keyPressEvent(QKeyEvent* event) {
  const VbKey key = VbKeyFromQt(*event);
  if (key.keyCode != 0) Form_KeyDown(key.keyCode, key.shift);
}

void vmMForm::closeEvent(QCloseEvent* event) {
  if (!events_.MayCloseAtOnce()) {
    event->ignore();
    return;
  }
  event->accept();
  Form_Unload();
}

// --- Panes -----------------------------------------------------------------

Canvas& vmMForm::Panes::Pic(int pane) {
  const int i = pane >= 0 && pane < kStatusPanes ? pane : StatusPane::kEvents;
  return form_.Pic[static_cast<std::size_t>(i)]->canvas();
}

double vmMForm::Panes::StripWidth() const { return PixelsToTwips(form_.width()); }
double vmMForm::Panes::StripHeight() const { return PixelsToTwips(form_.height()); }

void vmMForm::Panes::PlacePic(int pane, double left, double top, double width, double height) {
  if (pane < 0 || pane >= kStatusPanes) return;
  // Edges to whole pixels, so neighbouring panes meet without a gap.
  const int l = TwipsToPixels(left), t = TwipsToPixels(top);
  form_.Pic[static_cast<std::size_t>(pane)]->setGeometry(l, t, TwipsToPixels(left + width) - l,
                                                         TwipsToPixels(top + height) - t);
}

void vmMForm::Panes::KeepNotices(std::string_view lines) {
  form_.notices_.assign(lines);
  form_.ShowEventsText();
}

void vmMForm::Panes::SetPicVisible(int pane, bool visible) {
  if (pane < 0 || pane >= kStatusPanes) return;
  form_.Pic[static_cast<std::size_t>(pane)]->setVisible(visible);
}

}  // namespace velmo::receive
