#include "platform/forms/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace velmo {

namespace {

// How long a shown window is followed while the window manager frames it:
// on a busy machine the frame can come seconds after the show.
constexpr int kSettleMs = 6000;

int fitAxis(int start, int length, int areaStart, int areaLength) {
  if (length >= areaLength) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// The frame's margins, nil while unknown.  While a window manager is still
// reparenting a window Qt may report margins measured against a stale frame;
// margins no title bar or border has are taken as unknown too.
QMargins marginsOf(const QWidget& w) {
  const QWindow* h = w.windowHandle();
  const QMargins m = h ? h->frameMargins() : QMargins();
  constexpr int kMost = 64;
  for (int v : {m.left(), m.top(), m.right(), m.bottom()})
    if (v < 0 || v > kMost) return {};
  return m;
}

}  // namespace

QPoint FitFrameInto(QRect frame, QRect area) {
  return {fitAxis(frame.x(), frame.width(), area.x(), area.width()),
          fitAxis(frame.y(), frame.height(), area.y(), area.height())};
}

void CentreOverOwner(QWidget& window, const QWidget* owner) {
  if (owner == nullptr) owner = QApplication::activeWindow();
  if (owner == &window || (owner != nullptr && !owner->isVisible())) owner = nullptr;
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect over = owner != nullptr ? owner->frameGeometry() : area;
  const QMargins m = owner != nullptr ? marginsOf(*owner) : QMargins();
  QRect frame(QPoint(), window.size().grownBy(m));
  frame.moveCenter(over.center());
  window.move(FitFrameInto(frame, area));
}

OnScreenKeeper::OnScreenKeeper(std::function<QRect()> freeArea, QObject* parent)
    : QObject(parent), freeArea_(std::move(freeArea)) {
  if (qApp) qApp->installEventFilter(this);
}

OnScreenKeeper::~OnScreenKeeper() {
  if (qApp) qApp->removeEventFilter(this);
}

void OnScreenKeeper::Exempt(const QWidget* window) { exempt_.insert(window); }

bool OnScreenKeeper::watched(const QWidget& w) const {
  if (!w.isWindow() || exempt_.contains(&w)) return false;
  switch (w.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
      return true;
    default:  // menus, tips, splash screens, the desktop: placed by Qt
      return false;
  }
}

void OnScreenKeeper::Fit(QWidget& w) {
  if (fitting_ || !w.isVisible()) return;
  // Not before the window system shows the window: a window manager still
  // taking it on puts a window moved then at the screen's corner.
  if (w.windowHandle() == nullptr || !w.windowHandle()->isExposed()) return;
  const QRect area = freeArea_();
  if (area.isEmpty()) return;
  QMargins m = marginsOf(w);
  if (!m.isNull()) {
    learned_ = QMargins(std::max(learned_.left(), m.left()), std::max(learned_.top(), m.top()),
                        std::max(learned_.right(), m.right()), std::max(learned_.bottom(), m.bottom()));
  } else {
    m = learned_;
  }
  // The frame's place as the window manager draws it around the inside.
  const QRect inside = w.geometry();
  QRect frame = inside.marginsAdded(m);
  // A window the user may resize and that is larger than the area shrinks
  // to it; a fixed one keeps its designed size.
  const QSize room = area.size().shrunkBy(m);
  const bool resizable = w.minimumSize() != w.maximumSize();
  const QSize size = resizable ? inside.size().boundedTo(room).expandedTo(w.minimumSize()) : inside.size();
  const QPoint to = FitFrameInto(QRect(frame.topLeft(), size.grownBy(m)), area);
  if (to == frame.topLeft() && size == inside.size()) return;
  fitting_ = true;
  // The inside is placed, from the margins known here: QWidget::move goes by
  // the widget's own copy of its frame margins, which can lag behind the
  // window manager's frame, and a move to where the widget believes its
  // frame already stands does nothing.
  w.setGeometry(QRect(to + QPoint(m.left(), m.top()), size));
  fitting_ = false;
}

bool OnScreenKeeper::eventFilter(QObject* object, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize && t != QEvent::Hide) return false;
  if (!object->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(object);
  if (!watched(*w)) return false;
  if (t == QEvent::Hide) {
    settling_.erase(w);
    placing_.erase(w);
    return false;
  }
  if (t == QEvent::Show) {
    settling_.insert(w);
    QPointer<QWidget> alive(w);
    QTimer::singleShot(kSettleMs, this, [this, alive, key = static_cast<const QObject*>(w)] {
      settling_.erase(key);
      (void)alive;
    });
    // After the show: the window has its native window and, soon, its frame.
    // A window manager that frames a window around its inside where it
    // stands sends no move, so the checks come on their own as well.
    for (int ms : {0, 50, 150, 400, 1000, 2000, 3500, 5000})
      QTimer::singleShot(ms, this, [this, alive] {
        if (alive) Fit(*alive);
      });
    // No window is moved inside its own show, only by the checks above, which
    // come after it.  A window nobody has placed is placed by Qt in its show
    // handler, after this filter (a dialog over its owner, once a message box
    // has sized itself): a move before that, from the screen's corner where it
    // stands, would keep it there.  And a window placed before its show and
    // moved again in it, before it is mapped, was put at the screen's corner
    // by openbox.
    placing_.insert(w);
    QTimer::singleShot(0, this, [this, key = static_cast<const QObject*>(w)] { placing_.erase(key); });
    return false;
  } else if (!settling_.contains(w) || placing_.contains(w)) {
    return false;
  }
  Fit(*w);
  return false;
}

}  // namespace velmo
