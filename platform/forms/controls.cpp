/*
 * Creates labels, buttons and list boxes on a parent, and gives them VB behaviour for Enter, list
 * clicks and mouse releases. The Add functions name and place a control through one shared helper.
 * In the list box, the mouse and key handlers raise a counter while Qt's own handler runs, and the
 * row-change connection calls Click only while the counter is above zero.
 */
#include "platform/forms/controls.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/forms/picture_box.h"
#include "platform/twips.h"

namespace velmo {

namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

void place(QWidget* w, ControlPlace at, std::string_view name) {
  if (!name.empty()) w->setObjectName(text(name));
  PlaceControl(w, at);
}

}  // namespace

void PlaceControl(QWidget* w, ControlPlace at) {
  // Both lengths must be positive: {5, 5, 80, 0} moves the control and ignores the 80.
  if (at.W > 0 && at.H > 0)
    w->setGeometry(at.X, at.Y, at.W, at.H);
  else
    w->move(at.X, at.Y);
}

ControlPlace TwipsPlace(double left, double top, double width, double height) {
  return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QLabel* AddLabel(QWidget* parent, std::string_view caption, ControlPlace at, std::string_view name) {
  auto* l = new QLabel(text(caption), parent);
  place(l, at, name);
  return l;
}

QPushButton* AddButton(QWidget* parent, std::string_view caption, ControlPlace at, std::string_view name) {
  auto* b = new QPushButton(text(caption), parent);
  place(b, at, name);
  return b;
}

namespace {

class EnterPresses final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    // A default or autoDefault button already presses itself on Enter, so Qt keeps those.
    if (!button || button->autoDefault() || button->isDefault() || !button->isEnabled()) return false;
    button->click();
    return true;
  }
};

}  // namespace

void PressFocusedButtonOnEnter(QWidget* form) {
  auto* filter = new EnterPresses(form);
  for (QPushButton* b : form->findChildren<QPushButton*>()) b->installEventFilter(filter);
}

VbListBox::VbListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    // Click runs while the press is still being handled, so a setCurrentRow made inside Click that
    // changes the row calls Click again.
    if (user_ > 0 && Click) Click(row);
  });
}

namespace {
// Marks the time the list handles one of the user's presses.
struct UserStep {
  // A count, not a flag: when one handler runs inside another, the inner one's end leaves the
  // outer still marked.
  int& depth;
  explicit UserStep(int& d) : depth(d) { ++depth; }
  ~UserStep() { --depth; }
};
}  // namespace

void VbListBox::focusInEvent(QFocusEvent* e) {
  // Read before Qt's handler, which may make the first row current. The row then goes -1, 0, -1,
  // and a later click on row 0 is a real change.
  const bool none = currentRow() < 0;
  QListWidget::focusInEvent(e);
  if ((Click || NoCurrentOnFocus) && none && currentRow() >= 0) setCurrentRow(-1);
}

void VbListBox::mousePressEvent(QMouseEvent* e) {
  UserStep step(user_);
  QListWidget::mousePressEvent(e);
}

void VbListBox::mouseMoveEvent(QMouseEvent* e) {
  UserStep step(user_);
  QListWidget::mouseMoveEvent(e);
}

void VbListBox::keyPressEvent(QKeyEvent* e) {
  // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift or Ctrl with Enter
  // goes on to the list.
  if (Enter && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Enter(currentRow());
    e->accept();
    return;
  }
  UserStep step(user_);
  QListWidget::keyPressEvent(e);
}

VbListBox* AddListBox(QWidget* parent, ControlPlace at, const QFont& font, int columns, std::string_view name) {
  auto* l = new VbListBox(parent);
  place(l, at, name);
  l->setFont(font);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setSortingEnabled(false);
  if (columns > 1) {
    l->setFlow(QListView::TopToBottom);
    l->setWrapping(true);
    l->setResizeMode(QListView::Adjust);
    l->setUniformItemSizes(true);
    // The font must be set by now, as the row height comes from it. The cell width comes from
    // `at`, so several columns need a place with a width: 204 pixels in 2 columns gives (204 - 4)
    // / 2 = 100.
    l->setGridSize(QSize((at.W - 4) / columns, l->fontMetrics().height() + 2));
  }
  return l;
}

void VbLabel::mouseReleaseEvent(QMouseEvent* e) {
  const int button = VbButton(e->button());
  if (MouseUp) MouseUp(button);
  // The label is still used after MouseUp returns, so MouseUp must not delete it.
  if (button == 1 && Click && rect().contains(e->position().toPoint())) Click();
}

}  // namespace velmo
