/*
 * Settles dialog titles for the callers and supplies the scripted dialogs used by tests. The
 * public message, input and password calls replace an empty title with the program title, then
 * pass on to the virtual Show functions. The scripted versions record the prompt first and then
 * take the next answer from a queue, so a dialog nobody scripted still appears in the record.
 */
#include "platform/dialogs.h"

#include <ostream>
#include <utility>

namespace velmo {

namespace {

// An empty queue and a scripted cancel both come back as nothing, but the scripted one is used up.
// The answer is moved out before pop_front destroys its slot.
template <typename T>
std::optional<T> Take(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> a = std::move(queue.front());
  queue.pop_front();
  return a;
}

const char* KindName(DialogKind k) {
  switch (k) {
    case DialogKind::MsgBox: return "MsgBox";
    case DialogKind::InputBox: return "InputBox";
    case DialogKind::ChooseColor: return "ChooseColor";
    case DialogKind::ChooseFont: return "ChooseFont";
    case DialogKind::OpenFile: return "OpenFile";
    case DialogKind::SaveFile: return "SaveFile";
    case DialogKind::PasswordBox: return "PasswordBox";
  }
  // Reached only by a value outside the enum, since every kind returns above.
  return "?";
}

}  // namespace

MsgBoxAnswer Dialogs::MsgBox(std::string_view text, MsgBoxButtons buttons,
                             std::string_view title) {
  return ShowMsgBox(std::string(text), buttons,
                    title.empty() ? programTitle_ : std::string(title));
}

std::optional<std::string> Dialogs::InputBox(std::string_view prompt, std::string_view title,
                                             std::string_view defaultText) {
  return ShowInputBox(std::string(prompt), title.empty() ? programTitle_ : std::string(title),
                      std::string(defaultText));
}

std::optional<std::string> Dialogs::PasswordBox(std::string_view prompt, std::string_view title) {
  return ShowPasswordBox(std::string(prompt), title.empty() ? programTitle_ : std::string(title));
}

std::ostream& operator<<(std::ostream& os, const DialogPrompt& p) {
  os << KindName(p.kind) << " \"" << p.text << "\" title=\"" << p.title << '"';
  if (!p.detail.empty()) os << " detail=\"" << p.detail << '"';
  return os;
}

// GoogleTest finds this function by its name and uses it to print a prompt in failure messages.
void PrintTo(const DialogPrompt& p, std::ostream* os) { *os << p; }

// Six queues serve seven kinds of dialog, because password boxes draw on inputBox_. A test can
// compare this with 0 to see that every scripted answer was used.
std::size_t ScriptedDialogs::pendingAnswers() const {
  return msgBox_.size() + inputBox_.size() + color_.size() + font_.size() + openFile_.size() +
         saveFile_.size();
}

MsgBoxAnswer ScriptedDialogs::ShowMsgBox(const std::string& text, MsgBoxButtons buttons,
                                         const std::string& title) {
  prompts_.push_back({DialogKind::MsgBox, text, title, {}});
  // This queue holds plain answers rather than optionals, so Take does not fit it.
  if (!msgBox_.empty()) {
    const MsgBoxAnswer a = msgBox_.front();
    msgBox_.pop_front();
    return a;
  }
  switch (buttons) {
    case MsgBoxButtons::OK: return MsgBoxAnswer::OK;
    case MsgBoxButtons::OKCancel: return MsgBoxAnswer::Cancel;
    // YesNo leaves the switch for the No below, which also answers for a value outside the enum.
    case MsgBoxButtons::YesNo: break;
  }
  return MsgBoxAnswer::No;
}

std::optional<std::string> ScriptedDialogs::ShowInputBox(const std::string& prompt,
                                                         const std::string& title,
                                                         const std::string& defaultText) {
  prompts_.push_back({DialogKind::InputBox, prompt, title, defaultText});
  return Take(inputBox_);
}

std::optional<std::string> ScriptedDialogs::ShowPasswordBox(const std::string& prompt, const std::string& title) {
  prompts_.push_back({DialogKind::PasswordBox, prompt, title, {}});
  // Answers go out in the order the boxes are shown: with "a" and "b" queued, a password box shown
  // before an input box gets "a".
  return Take(inputBox_);
}

std::optional<VbColor> ScriptedDialogs::ChooseColor(VbColor initial) {
  prompts_.push_back({DialogKind::ChooseColor, {}, {}, {}});
  // A prompt has only text fields, so the starting colour goes to a list of its own, indexed by
  // colour dialogs alone.
  colorStarts_.push_back(initial);
  return Take(color_);
}

// The font offered at the start is not recorded, only that the dialog was shown.
std::optional<FontChoice> ScriptedDialogs::ChooseFont(const FontChoice&) {
  prompts_.push_back({DialogKind::ChooseFont, {}, {}, {}});
  return Take(font_);
}

// The filter is kept as the prompt's detail; the starting folder is ignored, so a test cannot
// check it here.
std::optional<std::string> ScriptedDialogs::OpenFile(std::string_view title,
                                                     std::string_view filter,
                                                     std::string_view) {
  prompts_.push_back({DialogKind::OpenFile, {}, std::string(title), std::string(filter)});
  return Take(openFile_);
}

std::optional<std::string> ScriptedDialogs::SaveFile(std::string_view title,
                                                     std::string_view filter,
                                                     std::string_view) {
  prompts_.push_back({DialogKind::SaveFile, {}, std::string(title), std::string(filter)});
  return Take(saveFile_);
}

}  // namespace velmo
