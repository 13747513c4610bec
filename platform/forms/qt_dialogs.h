#pragma once
// The Dialogs of the running program, on Qt's standard dialogs.  Message boxes
// carry Chinese button captions; the font dialog has no colour choice, so the
// colour of the initial FontChoice is handed back unchanged.
#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"

namespace velmo {

class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  // The window the dialogs are centred on and modal to when no other dialog
  // or window of the program is in front.
  void SetParent(QWidget* parent) { parent_ = parent; }

  std::optional<VbColor> ChooseColor(VbColor initial) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
  std::optional<std::string> OpenFile(std::string_view title, std::string_view filter,
                                      std::string_view initialDir) override;
  std::optional<std::string> SaveFile(std::string_view title, std::string_view filter,
                                      std::string_view initialDir) override;

 protected:
  MsgBoxAnswer ShowMsgBox(const std::string& text, MsgBoxButtons buttons,
                          const std::string& title) override;
  std::optional<std::string> ShowInputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText) override;
  std::optional<std::string> ShowPasswordBox(const std::string& prompt, const std::string& title) override;

 private:
  std::optional<std::string> showInput(const std::string& prompt, const std::string& title,
                                       const std::string& defaultText, bool masked);
  // The dialog or window in front, which a new dialog belongs to.
  QWidget* Owner();

  QPointer<QWidget> parent_;
  // The window the last dialog belonged to.  Right after a modal dialog
  // closes no window is active until the window manager gives the focus
  // back, and a dialog asked in that moment (a message after a question)
  // belongs to the same window, not to the main window, which would be
  // raised with it over the window the user works in.
  QPointer<QWidget> lastOwner_;
};

// Marks `w` (a progress box, shown modeless on top while a job runs and
// asks its questions) as the window every dialog belongs to while it is
// shown: a dialog is then the box's own (transient for it), which the window
// manager stacks in front of it and lets take the focus, whether or not the
// box itself has it.  Owned by the active window instead, a question that
// comes without new input from the user (the second of a job's questions)
// is put behind the box that has the focus.
void OwnDialogsWhileShown(QWidget& w);

// A filter "Text (*.txt)|*.txt|All (*.*)|*.*" as Qt writes it:
// "Text (*.txt);;All (*.*)" (a description already naming its patterns is kept,
// otherwise the patterns are added in brackets).
QString QtFileFilter(std::string_view filter);

}  // namespace velmo
