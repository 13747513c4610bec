#pragma once
// FormulaManager: what the formula manager window (FrmMag1) shows and does,
// without the window.  The fields below are its controls' contents; the
// window copies what the user typed into them before a command and shows
// them again after it.  Every command shows its messages through Dialogs
// and leaves everything as it was when it stops.
//
// A saved formula lives in two places: its IndicatorTable entry (built-in
// flag 0), which reaches \Velmo.PRA only with the exit save, and its
// FormulaFile (formula/formula_file.h), written at once.  The save writes the
// file first; when that fails nothing else changes.
//
// Codes are compared without regard to case, as the file names are matched.
// The password typed is never kept beyond the password box: the entry holds
// a salted hash of it (store/indicator_def.h), and no message repeats it.
// Each further wrong password in a row waits longer (Retry).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/formula_file.h"
#include "formula/function_catalogue.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "store/indicator_table.h"
#include "store/settings_file.h"

namespace velmo::formula {

// Placement and scale as the entry stores them.
inline constexpr std::uint8_t kPlacePricePane = 1;   // 主图叠加
inline constexpr std::uint8_t kPlaceVolumePane = 2;  // 量图叠加
inline constexpr std::uint8_t kPlaceWindow = 3;      // 副图指标
inline constexpr std::uint8_t kScaleNatural = 1;     // 自然坐标
inline constexpr std::uint8_t kScaleFixed = 2;       // 刻度坐标

// The list item of a user entry that cannot be recalled or drawn.
inline constexpr std::string_view kUnreadableItem = "（无法读取）";

// One row "参数1".."参数4": the texts of its four boxes.
struct ParamRow {
  std::string Name;  // PnTxt
  std::string Min;   // MinTxt
  std::string Max;   // MaxTxt
  std::string Set;   // SetTxt
  bool operator==(const ParamRow&) const = default;
};

struct ManagerFields {
  std::string Name;          // NameTxt
  bool PasswordOn = false;   // MimaChk
  std::string Password;      // MimaTxt
  std::string Description;   // DocTxt
  std::string Text;          // MagTxt
  int Caret = 0;             // characters before the caret in MagTxt
  std::array<ParamRow, kFormulaParams> Rows{};
  std::uint8_t Placement = kPlaceWindow;
  std::uint8_t Scale = kScaleNatural;
  std::string Help;          // FunTxt
};

// An item of the formula list: what it shows and the entry it stands for.
struct FormulaItem {
  std::string Caption;
  int Entry = 0;
};

// Whether a user entry can be listed under its code, recalled and drawn: a
// code usable as a file name that fits its field, a placement 1..3 and a
// scale 1..2.
bool UserEntryReadable(const store::IndicatorDef& d);

// Compares two codes as the formula list and the file names do: blanks at both
// ends dropped, ASCII letters without regard to case.
bool SameFormulaCode(std::string_view a, std::string_view b);

class FormulaManager {
 public:
  FormulaManager(store::IndicatorTable& table, store::Settings& settings, const FunctionCatalogueTable& catalogue,
                 const DataRoot& root, Dialogs& dialogs);

  ManagerFields Fields;
  std::vector<std::string> FunctionList;  // FunLst
  std::vector<FormulaItem> FormulaList;   // FPLst
  int FunctionSelected = -1;              // index into FunctionList, -1 none
  int FormulaSelected = -1;               // index into FormulaList, -1 none
  bool PasswordBoxEnabled = false;        // MimaTxt usable
  // The window's four parameter records (the file's image).
  std::array<FormulaParam, kFormulaParams> ParamRecords{};

  // Called after a command changed the table or a formula file (the chart
  // draws from both).
  std::function<void()> Changed = [] {};

  // Wrong passwords in a row wait longer each before their message.  The app
  // hands every manager it opens the same one, so closing the window does not
  // start the row again; tests replace its Sleep.
  std::shared_ptr<PasswordRetryDelay> Retry = std::make_shared<PasswordRetryDelay>();

  // The load, after the caller filled the catalogue: password off, 副图指标
  // and 自然坐标, both lists rebuilt.
  void Load();
  void Save();            // 编入公式
  void Recall();          // 调出公式
  void Delete();          // 删除公式
  void InsertFunction();  // 插入函数
  void FunctionClicked(int item);
  void FormulaClicked(int item);
  void PasswordClicked(bool ticked);
  // The name box of row `row` changed: its empty boxes get 0, 100 and 10.
  void ParamNameChanged(int row);

 private:
  void FillFormulaList();
  bool PasswordMatches(store::IndicatorDef& d);
  void Message(std::string_view text);

  store::IndicatorTable& table_;
  store::Settings& settings_;
  const FunctionCatalogueTable& catalogue_;
  const DataRoot& root_;
  Dialogs& dialogs_;
};

}  // namespace velmo::formula
