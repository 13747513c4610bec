#pragma once
// The VB-style controls every form places: a label, a command button and a
// list box, each made on its parent at a place given in pixels (TwipsPlace
// converts a form's twips), with the control's name when it has one; and a
// label with the mouse events of a VB label.  Texts are UTF-8.
#include <QLabel>
#include <functional>
#include <string_view>

class QFont;
class QListWidget;
class QMouseEvent;
class QPushButton;
class QWidget;

namespace velmo {

// A control's place on its parent, pixels.  A place without a size (W or H
// 0) only moves the control: it keeps the size it has.
struct ControlPlace {
  int X = 0, Y = 0, W = 0, H = 0;
};
// A place given in twips, each length to whole pixels.
ControlPlace TwipsPlace(double left, double top, double width = 0, double height = 0);

// Puts a control made elsewhere (a frame, a tab page) at `at`.
void PlaceControl(QWidget* w, ControlPlace at);

QLabel* AddLabel(QWidget* parent, std::string_view text, ControlPlace at, std::string_view name = {});
QPushButton* AddButton(QWidget* parent, std::string_view caption, ControlPlace at, std::string_view name = {});
// A list box in `font`, unsorted, single selection; with columns > 1 its lines
// flow down and on into the next column, as a multi-column list box.
QListWidget* AddListBox(QWidget* parent, ControlPlace at, const QFont& font, int columns = 1,
                        std::string_view name = {});

// A label with the mouse events of a VB label: MouseUp for every button (1
// left, 2 right, 4 middle), then Click for the left one released over it.
class VbLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void(int button)> MouseUp;
  std::function<void()> Click;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace velmo
