#include "platform/forms/menu_bar_keys.h"

#include <QApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace velmo {

namespace {

// The application's style, with the bar's current title (selected, its menu
// not open) drawn as the open one.
class KeyboardTitleStyle final : public QProxyStyle {
 public:
  explicit KeyboardTitleStyle(const QString& base) : QProxyStyle(base) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem shown = *item;
        shown.state |= State_Sunken;
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

void ShowKeyboardTitle(QMenuBar& bar) {
  auto* style = new KeyboardTitleStyle(QApplication::style()->name());
  style->setParent(&bar);
  bar.setStyle(style);
}

}  // namespace velmo
