#pragma once
// FrmKey ("键盘输入"): the keyboard wizard's box.  Fixed border, no minimise or
// maximise button, not in the task bar; the hit list Lst over the text box
// Txt.  The handlers delegate to quotes/key_wizard.h; the window only mirrors
// its KeyBox.  The box is made anew by every OpenKeyWizard and deletes itself
// when it closes.
#include <QWidget>

#include "platform/forms/frame_place.h"

#include "quotes/key_wizard.h"
#include "receive/startup.h"

class QLineEdit;
class QListWidget;

namespace velmo::quotes {

// What the wizard needs for the whole run; the app makes one and keeps it.
struct KeyWizardContext {
  KeyWizardEnv env;                    // DoKeyEntry's state and hooks
  const receive::KeyboardList& keys;   // the list searched
  const receive::StripPlace& strip;    // the status strip as the start-up placed it
};

class FrmKey final : public QWidget {
 public:
  // `ctx` must outlive the box.
  explicit FrmKey(KeyWizardContext& ctx, QWidget* parent = nullptr);

  // Loading the box: the chart's day-information pop-up closed, the place on
  // the screen, Lst's font.
  void Form_Load();
  // Txt gets the focus and `text` (which runs the search), the caret after it.
  void StartWith(const QString& text);

  const KeyBox& box() const { return box_; }

  // Controls under their names.
  QListWidget* Lst = nullptr;
  QLineEdit* Txt = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Txt_Change();
  // Key-down and key-press of Txt; true when the key goes no further.
  bool Txt_KeyDown(int keyCode);
  bool Txt_KeyPress(int keyAscii);
  // Key-down of Lst; true when the key goes no further.
  bool Lst_KeyDown(QKeyEvent* event);
  void Lst_DblClick();
  void Form_Deactivate();
  // Lst from the box's lines and highlight; the highlight alone.
  void ShowHits();
  void ShowHighlight();
  // Closes the box, then runs the chosen entry, if any.
  void Finish(const KeyBoxAction& action);

  KeyWizardContext& ctx_;
  KeyBox box_;
  FramePlacer* placer_ = nullptr;
};

// OpenKeyWizard(code): with KeyWizardState 1, loads and shows a new box, not
// modal, with the character of `charCode` typed into it, and sets
// KeyWizardState 2; otherwise nothing.  Returns the box shown, or nullptr.
// The quote table's digit keys, the status strip's digit keys and the chart
// window's digit and letter keys call it.
FrmKey* OpenKeyWizard(KeyWizardContext& ctx, int charCode);

}  // namespace velmo::quotes
