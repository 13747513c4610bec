/*
 * Shows a text over the chart in a read-only box and scrolls it by key. ShowTextOverChart works
 * out the place, sets the chart's textViewOn flag and fills the box; ScrollTextOverChart takes a
 * key only while that flag is 1 and the box is visible. The flag belongs to the caller and is not
 * reset here.
 */
#include "reports/forms/news_text_box.h"

#include <algorithm>

#include <QPalette>
#include <QScrollBar>
#include <QTextEdit>

#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/vkeys.h"

namespace velmo::reports {

QRect TextBoxPlace(const QRect& picK, const QRect& picscale) {
  const int bottom = picscale.top() + picscale.height();
  // QRect's bottom() would be one short, hence top plus height. An axis that ends above the pane's
  // top gives height 0, not a negative one.
  return QRect(picK.left(), picK.top(), picK.width(), std::max(0, bottom - picK.top()));
}

void ShowTextInBox(QTextEdit& box, const QRect& place, const TextView& view) {
  box.setGeometry(place);
  box.show();
  box.raise();
  box.clear();
  box.setReadOnly(true);
  box.setAcceptRichText(false);
  box.setUndoRedoEnabled(false);
  box.setLineWrapMode(QTextEdit::WidgetWidth);
  box.setFont(MakeVbFont("宋体", view.FontSize));
  QPalette p = box.palette();
  p.setColor(QPalette::Base, ToQColor(view.Back));
  p.setColor(QPalette::Text, ToQColor(view.Fore));
  box.setPalette(p);
  // Set before the text goes in, so that the text takes it. setPlainText keeps the current format
  // only while the cursor is at the start, where clear() has left it.
  box.setTextColor(ToQColor(view.Fore));
  box.setPlainText(QString::fromUtf8(view.Text.data(), static_cast<qsizetype>(view.Text.size())));
  box.verticalScrollBar()->setValue(0);
  box.setFocus(Qt::OtherFocusReason);
}

// A scroll key counts as taken even when the bar is already at its end and nothing moves.
bool ScrollTextBox(QTextEdit& box, int keyCode) {
  QScrollBar* v = box.verticalScrollBar();
  QScrollBar* h = box.horizontalScrollBar();
  switch (keyCode) {
    case vbKeyPageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case vbKeyPageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case vbKeyUp: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case vbKeyDown: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case vbKeyLeft: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case vbKeyRight: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    default: return false;
  }
}

void ShowTextOverChart(QTextEdit& box, const QRect& picK, const QRect& picscale, const std::optional<TextView>& view,
                       std::int16_t& textViewOn) {
  // Without a text, the flag and whatever the box shows stay as they were.
  if (!view) return;
  textViewOn = 1;
  ShowTextInBox(box, TextBoxPlace(picK, picscale), *view);
}

bool ScrollTextOverChart(QTextEdit* box, int keyCode, int shift, std::int16_t textViewOn) {
  // The null test has to come before isVisible().
  if (shift != 0 || textViewOn != 1 || box == nullptr || !box->isVisible()) return false;
  return ScrollTextBox(*box, keyCode);
}

}  // namespace velmo::reports
