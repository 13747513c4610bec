#pragma once
// The VB-style controls every form places: a label, a command button and a
// list box, each made on its parent at a place given in pixels (TwipsPlace
// converts a form's twips), with the control's name when it has one; and a
// label with the mouse events of a VB label.  Texts are UTF-8.
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <string_view>

class QFocusEvent;
class QFont;
class QKeyEvent;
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

// Enter on a command button of `form` that has the focus presses it, as on
// Windows, also where no button is the dialog's default (Qt presses only a
// default button on Enter).  Takes the buttons `form` holds when called.
void PressFocusedButtonOnEnter(QWidget* form);

// Puts a control made elsewhere (a frame, a tab page) at `at`.
void PlaceControl(QWidget* w, ControlPlace at);

QLabel* AddLabel(QWidget* parent, std::string_view text, ControlPlace at, std::string_view name = {});
QPushButton* AddButton(QWidget* parent, std::string_view caption, ControlPlace at, std::string_view name = {});

// A list box with the Click of a VB list box: once Click is set, it runs
// with the new current row when the user moved it, by the mouse or the keys,
// and a row the program sets does not reach it.  Such a list also keeps
// having no current row when it takes the focus, where a Qt list makes its
// first row current by itself (a line the user did not choose, shown as if
// chosen, and a click on it would change nothing).
class VbListBox final : public QListWidget {
 public:
  explicit VbListBox(QWidget* parent = nullptr);
  std::function<void(int row)> Click;
  // Keeps having no current row when it takes the focus without a Click of
  // its own (a list whose window reads clicks on its lines).
  bool NoCurrentOnFocus = false;
  // Enter (either key) in the list, with its current row (-1 for none): the
  // step a window's default button takes for the highlighted line.  Unset,
  // Enter goes on to the window.
  std::function<void(int row)> Enter;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int user_ = 0;  // inside a press of the user's
};

// A list box in `font`, unsorted, single selection; with columns > 1 its lines
// flow down and on into the next column, as a multi-column list box.
VbListBox* AddListBox(QWidget* parent, ControlPlace at, const QFont& font, int columns = 1,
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
