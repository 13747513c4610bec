/*
 * Carries out the formula manager's commands: saving, recalling and deleting user formulas and
 * inserting function calls into the text. The commands take their input from Fields and the two
 * selection indexes, leave their results there and report through the dialogs. Load comes first,
 * as it fills both lists. A formula lives in two places: its file holds the parameters and whole
 * text, its table entry the code, password, description and display settings. Each FormulaList
 * item carries its table slot, so Save and Delete must keep list and table in step.
 */
#include "formula/formula_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/text_faults.h"
#include "platform/file_error_text.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/utf8.h"

namespace velmo::formula {

namespace {

constexpr std::string_view kNoName = "请输入公式名称";
constexpr std::string_view kBadParam = "设定的参数值有误，请检查";
constexpr std::string_view kNoFormulaChosen = "请先选定要调出的公式名称";
constexpr std::string_view kNoFunctionChosen = "请先选定要插入的函数名称";
constexpr std::string_view kWrongPassword = "密码输入错误";
constexpr std::string_view kNoDescription = "本公式无说明";
constexpr std::string_view kNameTooLong = "公式名称最多10个字节（5个汉字）";
constexpr std::string_view kParamNameTooLong = "参数名称最多5个字节（2个汉字）";
constexpr std::string_view kTableFull = "公式已满，不能再编入";
constexpr std::string_view kSaveFailed = "公式文件写入失败，公式未保存：";
constexpr std::string_view kSavedWithFaults = "公式已编入，但";
constexpr std::string_view kReadFailed = "公式文件无法读取：";
constexpr std::string_view kUnreadable = "该公式已损坏，无法调出";

constexpr std::size_t kPasswordChars = 10;
constexpr std::size_t kHeadChars = 39;

// Folds ASCII letters only; the bytes of a Chinese character pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The box's leading number to the nearest integer, inside 16 bits.
std::int16_t BoxNumber(std::string_view text) {
  // The clamp has to come before the cast, because converting a double outside the 16-bit range is
  // undefined. A typed 40000 becomes 32767, and a value that is not finite becomes 0.
  const double v = ParseLeadingNumber(text);
  if (!std::isfinite(v)) return 0;
  const double r = RoundHalfEvenDouble(v);
  return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

// The password box as the check takes it: cut to its field, without trailing blanks.
std::string PasswordText(std::string_view typed) {
  // Save hashes and PasswordMatches checks the result of this same cut, so an overlong password
  // typed the same way again still matches.
  return std::string(TrimRight(Utf8Prefix(typed, static_cast<int>(kPasswordChars))));
}

std::string WithoutLeadingBlanks(std::string_view s) {
  const std::size_t at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(s.substr(at));
}

}  // namespace

// Compares codes without outer blanks and without regard to ASCII case, so " abc" and "ABC" are
// one formula. The sizes are compared first because std::equal is given no end for `b`.
bool SameFormulaCode(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

// Decides whether an entry can be recalled: its code must be able to name a file and fit the
// 10-byte field, and placement and scale must lie within 1..3 and 1..2. Entries that fail are
// listed under a substitute caption.
bool UserEntryReadable(const store::IndicatorDef& d) {
  const std::string_view code = Trim(d.Code);
  return IsFormulaNameUsable(code) && FitsGbkBytes(code, kFormulaNameBytes) && d.Placement >= 1 &&
         d.Placement <= 3 && d.Scale >= 1 && d.Scale <= 2;
}

FormulaManager::FormulaManager(store::IndicatorTable& table, store::Settings& settings,
                               const FunctionCatalogueTable& catalogue, const DataRoot& root, Dialogs& dialogs)
    : table_(table), settings_(settings), catalogue_(catalogue), root_(root), dialogs_(dialogs) {}

void FormulaManager::Message(std::string_view text) { dialogs_.MsgBox(text); }

void FormulaManager::Load() {
  Fields.PasswordOn = false;
  PasswordBoxEnabled = false;
  Fields.Placement = kPlaceWindow;
  Fields.Scale = kScaleNatural;
  FunctionList.clear();
  // FunctionCount is used as the last index, not as a number of entries, hence the <= below; the
  // cap keeps it inside the slots.
  const int last = std::min<int>(catalogue_.FunctionCount, kCatalogueSlots - 1);
  for (int i = 0; i <= last; ++i) {
    const FunctionEntry& e = catalogue_.Slots[static_cast<std::size_t>(i)];
    // Other categories are skipped, so a position in this list is not a catalogue slot;
    // FunctionClicked finds the entry again by its name.
    if (e.Category == 1 || e.Category == 5) FunctionList.push_back(e.Name);
  }
  FunctionSelected = -1;
  FillFormulaList();
}

void FormulaManager::FillFormulaList() {
  FormulaList.clear();
  // IndicatorLast is the last slot in use and may exceed what the table holds, so the smaller
  // bound wins. An empty table gives -1 and the loop does not run.
  const int last = std::min<int>(table_.IndicatorLast, static_cast<int>(table_.Entries.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const store::IndicatorDef& d = table_.Entries[static_cast<std::size_t>(i)];
    if (d.BuiltIn != 0) continue;
    // The slot is kept with the caption, because skipped built-in entries make list positions
    // differ from table positions. Unreadable entries are listed as well, which lets Delete reach
    // them.
    FormulaList.push_back({UserEntryReadable(d) ? std::string(Trim(d.Code)) : std::string(kUnreadableItem), i});
  }
  FormulaSelected = -1;
}

// Guards Save over an existing formula, Recall and Delete. An entry whose flag is not -1 passes
// without a look at the password box; otherwise a wrong password is reported here, so callers just
// return.
bool FormulaManager::PasswordMatches(store::IndicatorDef& d) {
  if (d.PasswordFlag != -1) return true;
  const bool right = store::CheckIndicatorPassword(d, PasswordText(Fields.Password));
  Retry->Answered(right);  // a wrong one waits before its message
  if (!right) Message(kWrongPassword);
  return right;
}

// Works in a fixed order: check the input, find the slot, check the password, hash the new one,
// write the file, then change the table. A refusal or failure at any step returns before the table
// is touched.
void FormulaManager::Save() {
  // The name.
  const std::string name(Trim(Fields.Name));
  if (!IsFormulaNameUsable(name)) return Message(kNoName);
  if (!FitsGbkBytes(name, kFormulaNameBytes)) return Message(kNameTooLong);

  // The parameter rows.
  std::array<FormulaParam, kFormulaParams> records{};
  for (int i = 0; i < kFormulaParams; ++i) {
    const ParamRow& row = Fields.Rows[static_cast<std::size_t>(i)];
    FormulaParam& p = records[static_cast<std::size_t>(i)];
    // Cut to 5 characters first, then measured in GBK bytes. "PERIOD" is shortened to "PERIO" and
    // accepted, while three Chinese characters survive the cut but need 6 bytes and are refused.
    p.Name = std::string(TrimRight(Utf8Prefix(row.Name, static_cast<int>(kFormulaParamNameBytes))));
    if (!FitsGbkBytes(p.Name, kFormulaParamNameBytes)) return Message(kParamNameTooLong);
    p.Min = BoxNumber(row.Min);
    p.Max = BoxNumber(row.Max);
    p.Default = BoxNumber(row.Set);
    // The limits themselves are allowed, and a row without a name is not checked. With 1 to 100, a
    // default of 100 passes and 101 is refused.
    if (!Trim(p.Name).empty() && (p.Default > p.Max || p.Default < p.Min)) return Message(kBadParam);
  }

  // The slot: the user formula of the same code, else a new one.
  const int last = std::min<int>(table_.IndicatorLast, static_cast<int>(table_.Entries.size()) - 1);
  int slot = -1;
  for (int i = 1; i <= last; ++i) {
    const store::IndicatorDef& d = table_.Entries[static_cast<std::size_t>(i)];
    // Built-in entries are passed over, so a user formula may bear the code of one without
    // replacing it.
    if (d.BuiltIn == 0 && SameFormulaCode(d.Code, name)) {
      slot = i;
      break;
    }
  }
  const bool fresh = slot < 0;
  if (fresh) {
    // The slot number is also stored as the entry's 16-bit Id, so 32767 is the highest slot that
    // can be given out.
    if (last >= std::numeric_limits<std::int16_t>::max()) return Message(kTableFull);
    slot = last + 1;
  } else if (!PasswordMatches(table_.Entries[static_cast<std::size_t>(slot)])) {
    return;
  }

  // The password's hash before anything is written, so a formula is never
  // saved without the protection asked for.
  store::IndicatorDef hashed;
  if (!store::SetIndicatorPassword(hashed, PasswordText(Fields.Password))) {
    return Message(std::string(kSaveFailed) + "密码无法加密保存");
  }

  // The file first: when it cannot be written nothing is saved.
  FormulaFile file;
  file.Params = records;
  file.Text = Fields.Text;
  if (const Status st = WriteFormulaFile(root_, name, file); !st) {
    return Message(std::string(kSaveFailed) + UserFileErrorText(st.message(), root_.root()));
  }
  // Set only after the write succeeded, so after a failed save the records still hold what they
  // held before.
  ParamRecords = records;

  // The entry.  A new slot starts from a blank definition, so nothing a
  // deleted formula left there comes back.
  if (static_cast<std::size_t>(slot) >= table_.Entries.size()) table_.Entries.resize(static_cast<std::size_t>(slot) + 10);
  // Taken after the resize, which may move the entries and leave an earlier reference dangling.
  store::IndicatorDef& d = table_.Entries[static_cast<std::size_t>(slot)];
  if (fresh) d = store::IndicatorDef{};
  d.Id = static_cast<std::int16_t>(slot);
  d.Code = name;
  d.PasswordFlag = Fields.PasswordOn ? -1 : 0;
  d.BuiltIn = 0;
  // Stored whether or not protection is ticked; PasswordMatches consults it only when the flag is
  // -1.
  d.Password = hashed.Password;
  d.Description = std::string(Utf8Prefix(Fields.Description, 40));
  // Only the first 39 characters go into the table; Recall takes the text from the file.
  d.FormulaHead = std::string(Utf8Prefix(Fields.Text, static_cast<int>(kHeadChars)));
  d.Placement = Fields.Placement;
  d.Scale = Fields.Scale;

  // The list is adjusted in place rather than refilled, which would clear the selection. An
  // overwritten formula takes the new spelling as its caption, for example "ABC" where "abc" was
  // listed.
  if (fresh) {
    table_.IndicatorLast = slot;
    FormulaList.push_back({name, slot});
  } else {
    for (FormulaItem& item : FormulaList) {
      if (item.Entry == slot) item.Caption = name;
    }
  }
  Changed();
  // Saved as it stands; a text the run would read with a value left out or a
  // name it does not know is named, so an empty picture is not the first
  // sign of it.
  if (const std::vector<TextFault> faults = FindFormulaFaults(Fields.Text); !faults.empty())
    Message(std::string(kSavedWithFaults) + DescribeTextFaults(faults) + "，请检查");
}

// Brings the chosen formula back into Fields, the name and description from the table and the text
// and parameters from the file. The fields are filled only once the file has been read, so a
// refusal leaves what the user was editing untouched.
void FormulaManager::Recall() {
  if (FormulaSelected < 0 || FormulaSelected >= static_cast<int>(FormulaList.size())) {
    return Message(kNoFormulaChosen);
  }
  const int entry = FormulaList[static_cast<std::size_t>(FormulaSelected)].Entry;
  if (entry < 0 || entry >= static_cast<int>(table_.Entries.size())) return;
  store::IndicatorDef& d = table_.Entries[static_cast<std::size_t>(entry)];
  if (!UserEntryReadable(d)) return Message(kUnreadable);
  if (!PasswordMatches(d)) return;
  Result<FormulaFile> file = ReadFormulaFile(root_, d.Code);
  if (!file) return Message(std::string(kReadFailed) + UserFileErrorText(file.status().message(), root_.root()));
  ParamRecords = file->Params;
  Fields.Name = std::string(Trim(d.Code));
  Fields.Description = d.Description;
  // Drops spaces only; a line break at the start stays.
  Fields.Text = WithoutLeadingBlanks(file->Text);
  Fields.Caret = 0;
  for (int i = 0; i < kFormulaParams; ++i) {
    const FormulaParam& p = ParamRecords[static_cast<std::size_t>(i)];
    if (Trim(p.Name).empty()) continue;
    ParamRow& row = Fields.Rows[static_cast<std::size_t>(i)];
    row.Name = p.Name;
    row.Min = std::to_string(p.Min);
    row.Max = std::to_string(p.Max);
    row.Set = std::to_string(p.Default);
  }
}

// Removes the chosen formula from the table, the panes and the list, which must agree on the slot
// numbers afterwards. None of the steps here touches the formula's file. Without a selection
// nothing happens and nothing is said.
void FormulaManager::Delete() {
  if (FormulaSelected < 0 || FormulaSelected >= static_cast<int>(FormulaList.size())) return;
  const int k = FormulaList[static_cast<std::size_t>(FormulaSelected)].Entry;
  const int last = std::min<int>(table_.IndicatorLast, static_cast<int>(table_.Entries.size()) - 1);
  // Slot 0 cannot be deleted; it is the entry that panes fall back to below.
  if (k < 1 || k > last) return;
  if (!PasswordMatches(table_.Entries[static_cast<std::size_t>(k)])) return;

  // Later entries move one slot down and take their new positions as ids;
  // the slot they leave is blank.
  for (int i = k; i < last; ++i) {
    // Going upwards, each entry is moved out before its slot is overwritten. Deleting 38 with last
    // = 40 moves 39 to 38 and 40 to 39, then blanks 40 and leaves IndicatorLast at 39.
    table_.Entries[static_cast<std::size_t>(i)] = std::move(table_.Entries[static_cast<std::size_t>(i) + 1]);
    table_.Entries[static_cast<std::size_t>(i)].Id = static_cast<std::int16_t>(i);
  }
  table_.Entries[static_cast<std::size_t>(last)] = store::IndicatorDef{};
  table_.IndicatorLast = last - 1;

  // Panes that showed the deleted formula show entry 0; those that showed a
  // moved entry follow it.
  for (std::int16_t& pane : settings_.PaneIndicator) {
    // In the same example a pane showing 38 goes to 0, one showing 40 goes to 39, and one showing
    // 37 stays.
    if (pane == k) {
      pane = 0;
    } else if (pane > k && pane <= last) {
      --pane;
    }
  }

  // Must come before the selection is reset, as it still needs the index. The remaining items then
  // get the same shift as the table entries.
  FormulaList.erase(FormulaList.begin() + FormulaSelected);
  for (FormulaItem& item : FormulaList) {
    if (item.Entry > k) --item.Entry;
  }
  FormulaSelected = -1;
  Changed();
}

void FormulaManager::InsertFunction() {
  if (FunctionSelected < 0 || FunctionSelected >= static_cast<int>(FunctionList.size())) {
    return Message(kNoFunctionChosen);
  }
  // Caret counts characters while the string is cut by bytes, so the position is limited to the
  // character count and turned into a byte position through the size of `head`.
  const int chars = static_cast<int>(Utf8CharCount(Fields.Text));
  const int p = std::clamp(Fields.Caret, 0, chars);
  const std::string_view head = Utf8Prefix(Fields.Text, p);
  const std::string insert = FunctionList[static_cast<std::size_t>(FunctionSelected)] + "( , )";
  // `head` is a view into Fields.Text, so the whole new string is built before the assignment
  // replaces what it points at.
  Fields.Text = std::string(head) + insert + Fields.Text.substr(head.size());
  // The caret ends up behind the inserted call: from 9, "ABS( , )" with its 8 characters moves it
  // to 17.
  Fields.Caret = p + static_cast<int>(Utf8CharCount(insert));
}

// Selects the function and shows its help. An item outside the list, such as -1 for no row, clears
// the selection and leaves the help text as it was.
void FormulaManager::FunctionClicked(int item) {
  FunctionSelected = item >= 0 && item < static_cast<int>(FunctionList.size()) ? item : -1;
  if (FunctionSelected < 0) return;
  const std::string& name = FunctionList[static_cast<std::size_t>(item)];
  const int last = std::min<int>(catalogue_.FunctionCount, kCatalogueSlots - 1);
  for (int i = 0; i <= last; ++i) {
    const FunctionEntry& e = catalogue_.Slots[static_cast<std::size_t>(i)];
    if (e.Name == name) {
      Fields.Help = e.Help;
      return;
    }
  }
}

void FormulaManager::FormulaClicked(int item) {
  FormulaSelected = item >= 0 && item < static_cast<int>(FormulaList.size()) ? item : -1;
  if (FormulaSelected < 0) return;
  const int entry = FormulaList[static_cast<std::size_t>(item)].Entry;
  if (entry < 0 || entry >= static_cast<int>(table_.Entries.size())) return;
  const std::string& doc = table_.Entries[static_cast<std::size_t>(entry)].Description;
  // A blank description gets a fixed notice, so the help box does not go on showing the previous
  // item's text.
  Fields.Help = Trim(doc).empty() ? std::string(kNoDescription) : doc;
}

// Changes only the fields and the box; the table entry takes the flag over at the next Save.
void FormulaManager::PasswordClicked(bool ticked) {
  Fields.PasswordOn = ticked;
  PasswordBoxEnabled = ticked;
}

// Offers a range of 0 to 100 and a value of 10 for a parameter being named. Only empty boxes are
// filled, so later edits of the name keep the numbers already typed.
void FormulaManager::ParamNameChanged(int row) {
  if (row < 0 || row >= kFormulaParams) return;
  ParamRow& r = Fields.Rows[static_cast<std::size_t>(row)];
  // Moved in rather than assigned from the literal: GCC 12 warns falsely
  // about the literal assignment (-Wrestrict).
  if (r.Min.empty()) r.Min = std::string("0");
  if (r.Max.empty()) r.Max = std::string("100");
  if (r.Set.empty()) r.Set = std::string("10");
}

}  // namespace velmo::formula
