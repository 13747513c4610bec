#pragma once
// The colour and font settings dialog FrmColor ("系统颜色设定") as plain
// state and handlers, the 16-colour palette it offers, and the table's row
// count recomputed after a font change.  The colour scheme itself is
// store::ColorTable in store::Settings (\Velmo.dat positions 700..743), the
// font TableFontName / TableFontSize (position 798).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/palette.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/settings_file.h"

namespace velmo::quotes {

// Palette colour n (0..15) and its name in the dialog's colour list; any
// other n gives black.
inline constexpr int kPaletteCount = 16;
extern const std::array<const char*, kPaletteCount> kPaletteNames;
VbColor PaletteColor(int n);

// The ten setting items of List2, in list order.
inline constexpr int kColorItemCount = 10;
extern const std::array<const char*, kColorItemCount> kColorItemNames;
inline constexpr int kQuoteBackItem = 9;  // 行情背景颜色

// KBackType values.
inline constexpr std::uint8_t kKBackPlain = 0;     // 通俗型: black
inline constexpr std::uint8_t kKBackStandard = 1;  // 标准型: light grey
inline constexpr std::uint8_t kKBackCustom = 2;    // 自定义型: the colour chosen
inline constexpr VbColor kKBackStandardColor = RGB(224, 224, 224);

// A point size from the font dialog as the table keeps it: the nearest whole
// number of points, a half to the even neighbour (10.5 -> 10, 11.5 -> 12),
// held to the sizes the settings keep (kMinTableFontSize..kMaxTableFontSize),
// so that no choice becomes a size the next start refuses.
std::int16_t FontPointSize(double points);

// The quote table's measures after the header was laid out again, all in the
// table's own units (pixels): table height, height of header label 0, height
// of the horizontal scroll bar, text height of "A" in the table font.
struct TableMetrics {
  double TableHeight = 0;
  double HeaderHeight = 0;
  double ScrollBarHeight = 0;
  double TextHeightA = 0;
};
// (table - header - scroll bar - TH / 3) / TH / 1.3, a half to the even
// neighbour, never below 0.  A text height of 0 or less gives nullopt (the
// row count is then left as it was).
std::optional<int> RecomputeVisibleRows(const TableMetrics& m);

// The window's steps "确认" needs besides iteminit and hqdisp.
struct ColorDialogHooks {
  std::function<void()> colorset = [] {};
  // The table's measures once iteminit has applied the new font; nullopt when
  // the window cannot say (VisibleRows then stays).
  std::function<std::optional<TableMetrics>()> MeasureTable = [] { return std::optional<TableMetrics>{}; };
};

struct FrmColorState {
  bool Open = false;
  // The edit copy: one colour per List2 line (上涨 .. 行情背景), the K-line
  // background, the font.
  std::array<VbColor, kColorItemCount> Colors{};
  VbColor KBack = 0;
  std::string FontName;
  std::int16_t FontSize = 12;
  int SelectedItem = -1;         // line of List2, -1 none
  VbColor DialogColor = 0;       // what the colour dialog last returned (black at first)
  VbColor Pic1 = 0;              // the sample box's fill
  VbColor ColorTxtFore = 0;      // "88.88" in the item's colour ...
  VbColor ColorTxtBack = 0;      // ... on the edited table background
};

// The dialog's load: the edit copy from the settings, nothing selected.
void FrmColor_Load(FrmColorState& d, const store::Settings& s);
// A click on item i of List2: Pic1 and the sample show its edited colour.
void FrmColor_List2_Click(FrmColorState& d, int i);
// A click on palette line n of List1: the chosen item's colour := palette
// colour n.  Nothing without a chosen item or for n outside 0..15.
void FrmColor_List1_Click(FrmColorState& d, int n);
// The palette line (0..15) of the chosen item's edited colour, -1 when no
// item is chosen or its colour is none of the palette's.
int FrmColor_PaletteLine(const FrmColorState& d);
// "颜色自定义": the colour dialog for the chosen item, opened at that item's
// edited colour.  A cancelled dialog changes nothing.  Returns whether a
// colour was taken.
bool FrmColor_CmdCorSet_Click(FrmColorState& d, Dialogs& dialogs);
// Type buttons 0..2 ("通俗型", "标准型", "自定义型"): KBackType := type at
// once; "自定义型" then asks the colour dialog for the K-line background (a
// cancel keeps the background the edit copy had).
void FrmColor_Option_Click(FrmColorState& d, ViewState& v, int type, Dialogs& dialogs);
// "字体调整": the font dialog on the edited font; its name and size (see
// FontPointSize) are taken unless cancelled.
void FrmColor_SizeCmd_Click(FrmColorState& d, Dialogs& dialogs);
// "确认": the K-line background by KBackType, the edit copy into the
// settings, close, iteminit, VisibleRows recomputed, colorset, hqdisp.
void FrmColor_OkCmd_Click(FrmColorState& d, ViewState& v, store::Settings& s, const QuoteViewHooks& view,
                          const ColorDialogHooks& hooks);
// "放弃": closes; the edit copy is dropped (KBackType keeps its last choice).
void FrmColor_EscCmd_Click(FrmColorState& d);

}  // namespace velmo::quotes
