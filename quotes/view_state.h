#pragma once
// quotes::ViewState: the state of the quote table window that outlives any one
// event, one plain struct.  The workstation owns one; every test makes its own.
//
// The column slots (ColumnField, ColumnWidth, FirstColumn, LastColumn) are not
// here: they are lasting settings, loaded from and saved to \Velmo.dat, and
// live in store::Settings (store/settings_file.h).  The procedures of this
// subsystem take both.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "quotes/shown_source.h"
#include "store/settings_file.h"

namespace velmo::quotes {

// Field codes 0..43 name the 44 column kinds (quotes/column_catalogue.h).
inline constexpr int kFieldCodeCount = store::kColumnFieldCodes;  // 44
inline constexpr int kColumnSlots = store::kColumnSlots;          // slots / per-field entries 0..48
// The header has labels for slots 0..39, so no layout shows a slot above it.
inline constexpr int kMaxLastColumn = 39;

// ListKind values of the lists this window builds itself.
namespace ListKind {
inline constexpr int kShA = 17;        // "上证A股"
inline constexpr int kShB = 18;        // "上证B股"
inline constexpr int kShBond = 19;     // "上证债券"
inline constexpr int kSzA = 33;        // "深证A股"
inline constexpr int kSzB = 34;        // "深证B股"
inline constexpr int kSzBond = 35;     // "深证债券"
inline constexpr int kGrowth = 37;     // "创业板"
inline constexpr int kAll = 8;         // every security but the indices
inline constexpr int kShFunds = 21;    // Shanghai funds
inline constexpr int kSzFunds = 22;    // Shenzhen funds (a kind of their own)
inline constexpr int kOwnList = 129;   // own-stock list OwnListNo
inline constexpr int kSelection = 130; // last selection result / block from tab 6
inline constexpr int kBlock = 131;     // last block shown / block from tab 7
}  // namespace ListKind

// A scroll bar as the window shows it; the window copies it to its control.
struct ScrollBarState {
  bool Visible = false;
  int Min = 0;
  int Max = 0;
  int SmallChange = 1;
  int LargeChange = 1;
  int Value = 0;

  bool operator==(const ScrollBarState&) const = default;
};

// One user column format (格式１..３, 自定义): columns in slots 0..LastSlot, a
// field code and a width (characters) per slot.  Slots past LastSlot are not
// part of the format.  Values read from the format file are kept as they
// stand; whoever uses a field code as an index checks it first.
inline constexpr int kFormatSlots = 39;  // slots 0..38
struct ColumnFormat {
  std::int16_t LastSlot = 13;
  std::array<std::int16_t, kFormatSlots> Fields{};
  std::array<std::int16_t, kFormatSlots> Widths{};

  bool operator==(const ColumnFormat&) const = default;
};
inline constexpr int kColumnFormatCount = 4;  // entries 0..3
using ColumnFormatSet = std::array<ColumnFormat, kColumnFormatCount>;

// The formats as the format file's loader gives them when the file is missing
// (its built-in defaults); column_layouts.cpp.
ColumnFormatSet LoadDefaultColumnFormats();

// Titles of field codes 0..43 as the window's load assigns them; entries
// 44..48 empty.  column_catalogue.cpp.
std::array<std::string, kColumnSlots> DefaultColumnTitles();

// The caption of kind 0, the window's caption after its load.
std::string DefaultCaption();

struct ViewState {
  // The names' UTF-8 texts as the name column shows them, by their 8 GBK
  // bytes: each name is decoded once, not each time its row is drawn.
  mutable std::unordered_map<std::uint64_t, std::string> NameTexts;

  // --- The display list.  ShownList holds QuoteTable rows at positions
  // 1..ShownCount (position 0 unused); a list build re-creates it and RowKeys
  // with room for QuoteCount + 10 positions after 0.  RowKeys holds one Single
  // per position: the keys of the last sort or report.
  std::vector<std::int16_t> ShownList = std::vector<std::int16_t>(1, 0);
  std::vector<float> RowKeys = std::vector<float>(1, 0.0f);
  int ShownCount = 0;
  int ShownTop = 0;     // page row r shows list position ShownTop + r
  int VisibleRows = 0;  // page rows that fit the table surface (window layout)
  int SelectedRow = 1;  // page row of the selection bar, 1-based
  int ShownPos = 1;     // list position of the security last opened from a list
  int ListKind = ListKind::kShA;

  // Own-stock list and block shown (lists 1..5 are OwnListNo 0..4).
  int OwnListNo = 0;
  int ShownBlockNo = 0;
  ShownSource Source{};  // the file the list on screen came from (quotes/display_list.h)

  // --- Scroll bars: VSc1 is the page position (ShownTop), HSc1 the first
  // scrolled column slot (FirstColumn).
  ScrollBarState VSc1{};
  ScrollBarState HSc1{true, 1, 1, 1, 1, 1};

  // --- Columns (the slots themselves are in store::Settings).
  std::array<std::string, kColumnSlots> ColumnTitle = DefaultColumnTitles();  // by field code
  std::array<std::int16_t, kColumnSlots> SortDirection{};  // by field code: 0 ascending, -1 descending
  ColumnFormatSet ColumnFormats = LoadDefaultColumnFormats();
  // The start found \cfg\XHQFMT.DAT damaged: the exit save writes the four
  // formats alone, keeping nothing of the old file behind them.
  bool ColumnFormatsSaveWhole = false;
  int CurFormat = 0;      // 0..3, the format last chosen
  int CurLayoutCode = 0;  // ItemAdj code of the user's layout: 0, 1, 2 or 99
  // Whether the columns shown are the user's: the settings' at the start, the
  // user's layout (ItemAdj with CurLayoutCode) or the format dialog's 确认;
  // not while a report's, a name search's or a selection's layout is shown.
  bool UserLayoutShown = true;
  int ReportKind = 0;     // the market report chosen last (report layouts 4 and 11 read it)

  // --- Colour dialog: the K-line background type last chosen (0 通俗型,
  // 1 标准型, 2 自定义型).  Not saved; 0 at every start.
  std::uint8_t KBackType = 0;

  // --- Caption.
  int CaptionKind = 0;
  std::int32_t PickResultDate = 0;  // yyyymmdd stored in the picker result file last shown
  std::int32_t SelResultDate = 0;   // the history date of the selection result shown; 0 today
  std::string Caption = DefaultCaption();  // the window's title as dispCaption last set it
};

}  // namespace velmo::quotes
