#pragma once
// Dialogs: message boxes, input boxes and the colour, font and file dialogs,
// behind one interface so tests script the answers.
//
// Questions are asked with Yes and No buttons, and any answer but Yes counts as
// No (IsYes).  A message box without a title of its own shows the program title
// ("Velmo" unless set).  Texts are UTF-8.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/palette.h"

namespace velmo {

enum class MsgBoxButtons { OK, YesNo, OKCancel };
enum class MsgBoxAnswer { OK, Cancel, Yes, No };

constexpr bool IsYes(MsgBoxAnswer a) { return a == MsgBoxAnswer::Yes; }

struct FontChoice {
  std::string name = "宋体";
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  VbColor color = 0;

  bool operator==(const FontChoice&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  const std::string& ProgramTitle() const { return programTitle_; }
  void SetProgramTitle(std::string title) { programTitle_ = std::move(title); }

  // An empty title stands for the program title.
  MsgBoxAnswer MsgBox(std::string_view text, MsgBoxButtons buttons = MsgBoxButtons::OK,
                      std::string_view title = {});
  // The typed text, or nothing when the box was cancelled.
  std::optional<std::string> InputBox(std::string_view prompt, std::string_view title = {},
                                      std::string_view defaultText = {});
  // An input box for a password: what is typed shows masked.
  std::optional<std::string> PasswordBox(std::string_view prompt, std::string_view title = {});
  // Colours as 24-bit RGB values (red in the low byte).
  virtual std::optional<VbColor> ChooseColor(VbColor initial) = 0;
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
  // filter: "Text (*.txt)|*.txt|All (*.*)|*.*", description and pattern pairs
  // separated by "|".  The result is the chosen path.
  virtual std::optional<std::string> OpenFile(std::string_view title, std::string_view filter,
                                              std::string_view initialDir) = 0;
  virtual std::optional<std::string> SaveFile(std::string_view title, std::string_view filter,
                                              std::string_view initialDir) = 0;

 protected:
  // The title is already settled.
  virtual MsgBoxAnswer ShowMsgBox(const std::string& text, MsgBoxButtons buttons,
                                  const std::string& title) = 0;
  virtual std::optional<std::string> ShowInputBox(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::string& defaultText) = 0;
  // A Dialogs without a masked box of its own shows a plain one.
  virtual std::optional<std::string> ShowPasswordBox(const std::string& prompt, const std::string& title) {
    return ShowInputBox(prompt, title, {});
  }

 private:
  std::string programTitle_ = "Velmo";
};

enum class DialogKind { MsgBox, InputBox, ChooseColor, ChooseFont, OpenFile, SaveFile, PasswordBox };

// What a dialog showed: the message or prompt, the title of its window, and
// for an input box its default text, for a file dialog its filter.
struct DialogPrompt {
  DialogKind kind = DialogKind::MsgBox;
  std::string text = {};
  std::string title = {};
  std::string detail = {};

  bool operator==(const DialogPrompt&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DialogPrompt& p);
void PrintTo(const DialogPrompt& p, std::ostream* os);

// Dialogs for tests: answers are taken in order from one queue per kind, and
// every dialog shown is recorded.  A dialog without a scripted answer is
// cancelled: a question answers No (an OK/Cancel box Cancel, an OK box OK),
// the other dialogs give nothing.  A password box takes the input boxes'
// answers and is recorded as a PasswordBox.
class ScriptedDialogs final : public Dialogs {
 public:
  void AnswerMsgBox(MsgBoxAnswer a) { msgBox_.push_back(a); }
  void AnswerInputBox(std::optional<std::string> a) { inputBox_.push_back(std::move(a)); }
  void AnswerChooseColor(std::optional<VbColor> a) { color_.push_back(a); }
  void AnswerChooseFont(std::optional<FontChoice> a) { font_.push_back(std::move(a)); }
  void AnswerOpenFile(std::optional<std::string> a) { openFile_.push_back(std::move(a)); }
  void AnswerSaveFile(std::optional<std::string> a) { saveFile_.push_back(std::move(a)); }

  const std::vector<DialogPrompt>& prompts() const { return prompts_; }
  // The colour each colour dialog opened at, in order.
  const std::vector<VbColor>& colorStarts() const { return colorStarts_; }
  // Scripted answers not yet taken, of every kind.
  std::size_t pendingAnswers() const;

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
  std::deque<MsgBoxAnswer> msgBox_;
  std::deque<std::optional<std::string>> inputBox_;
  std::deque<std::optional<VbColor>> color_;
  std::deque<std::optional<FontChoice>> font_;
  std::deque<std::optional<std::string>> openFile_;
  std::deque<std::optional<std::string>> saveFile_;
  std::vector<DialogPrompt> prompts_;
  std::vector<VbColor> colorStarts_;
};

}  // namespace velmo
