/*
 * Lets the user edit the table's colours and font on a draft held in FrmColorState. Loading copies
 * the settings into the draft, the click handlers change it, and OK writes it back and redraws,
 * while Esc just closes. The exception is the background type, which a click stores in ViewState
 * at once.
 */
#include "quotes/color_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/rounding.h"
#include "store/settings_rec.h"
#include "quotes/quote_page.h"

namespace velmo::quotes {

// The index is the palette number handed to QBColor, so the order must stay as it is.
const std::array<const char*, kPaletteCount> kPaletteNames = {
    "黑色", "蓝色", "绿色", "青色", "红色", "紫色", "淡黄色", "灰色",
    "深灰色", "天蓝色", "亮绿色", "亮青色", "亮红色", "亮紫色", "黄色", "白色",
};

// Line i here, kItemMember[i] and Colors[i] mean the same item; reorder them together.
const std::array<const char*, kColorItemCount> kColorItemNames = {
    "上涨颜色", "下跌颜色", "平盘颜色", "成交量颜色", "标题颜色",
    "阳线颜色", "阴线颜色", "刻度颜色", "标示颜色", "行情背景颜色",
};

namespace {

// The ColorTable member behind each List2 line.
constexpr std::array<std::int32_t store::ColorTable::*, kColorItemCount> kItemMember = {
    &store::ColorTable::UpColor,    &store::ColorTable::DownColor, &store::ColorTable::FlatColor,
    &store::ColorTable::VolumeColor, &store::ColorTable::TitleColor, &store::ColorTable::YangColor,
    &store::ColorTable::YinColor,   &store::ColorTable::ScaleColor, &store::ColorTable::MarkColor,
    &store::ColorTable::QuoteBackColor,
};

bool HasItem(const FrmColorState& d) { return d.SelectedItem >= 0 && d.SelectedItem < kColorItemCount; }

// Indexes without a check, so callers test HasItem first or have just set a valid item.
VbColor& ItemColor(FrmColorState& d) { return d.Colors[static_cast<std::size_t>(d.SelectedItem)]; }

// When the selected item is the quote background itself, sample text and background get the same
// colour.
void ShowSample(FrmColorState& d) {
  d.Pic1 = ItemColor(d);
  d.ColorTxtFore = ItemColor(d);
  d.ColorTxtBack = d.Colors[kQuoteBackItem];
}

// The colour dialog started on `start`, the colour being changed; nullopt on
// cancel.
std::optional<VbColor> AskColor(FrmColorState& d, Dialogs& dialogs, VbColor start) {
  std::optional<VbColor> c = dialogs.ChooseColor(start);
  if (c) d.DialogColor = *c;
  return c;
}

}  // namespace

VbColor PaletteColor(int n) { return QBColor(n); }

// Rounds first and clamps after, so the result stays within the two limits. NaN and both
// infinities give the smallest size.
std::int16_t FontPointSize(double points) {
  constexpr auto kLeast = static_cast<std::int16_t>(store::kMinTableFontSize);
  constexpr auto kMost = static_cast<std::int16_t>(store::kMaxTableFontSize);
  if (!std::isfinite(points)) return kLeast;
  return std::clamp<std::int16_t>(RoundHalfEven16(points), kLeast, kMost);
}

std::optional<int> RecomputeVisibleRows(const TableMetrics& m) {
  // Written as a negation so that NaN is refused along with zero and negative heights.
  if (!(m.TextHeightA > 0)) return std::nullopt;
  return WholePageRows(VisibleRowsFor(m.TableHeight, m.HeaderHeight, m.ScrollBarHeight, m.TextHeightA, m.TextHeightA),
                       m.TableHeight, m.HeaderHeight, m.ScrollBarHeight, m.TextHeightA);
}

// Starts from a fresh state, so no selection or sample colour survives from an earlier opening.
void FrmColor_Load(FrmColorState& d, const store::Settings& s) {
  d = FrmColorState{};
  d.Open = true;
  for (std::size_t i = 0; i < kItemMember.size(); ++i) d.Colors[i] = s.ColorTable.*kItemMember[i];
  d.KBack = s.ColorTable.KBackColor;
  d.FontName = s.TableFontName;
  d.FontSize = s.TableFontSize;
}

void FrmColor_List2_Click(FrmColorState& d, int i) {
  if (i < 0 || i >= kColorItemCount) return;
  d.SelectedItem = i;
  ShowSample(d);
}

// Returns the first palette number whose resolved colour equals the item's, or -1 for a colour
// outside the palette or with nothing selected.
int FrmColor_PaletteLine(const FrmColorState& d) {
  if (!HasItem(d)) return -1;
  const VbColor c = ResolveVbColor(d.Colors[static_cast<std::size_t>(d.SelectedItem)]);
  for (int n = 0; n < kPaletteCount; ++n)
    if (ResolveVbColor(PaletteColor(n)) == c) return n;
  return -1;
}

void FrmColor_List1_Click(FrmColorState& d, int n) {
  if (!HasItem(d) || n < 0 || n >= kPaletteCount) return;
  ItemColor(d) = PaletteColor(n);
  ShowSample(d);
}

// True only when a colour was chosen; a cancel leaves the draft as it was.
bool FrmColor_CmdCorSet_Click(FrmColorState& d, Dialogs& dialogs) {
  if (!HasItem(d)) return false;
  const std::optional<VbColor> c = AskColor(d, dialogs, ItemColor(d));
  if (!c) return false;
  d.Pic1 = *c;
  ItemColor(d) = *c;
  return true;
}

void FrmColor_Option_Click(FrmColorState& d, ViewState& v, int type, Dialogs& dialogs) {
  if (type < kKBackPlain || type > kKBackCustom) return;
  // Stored before the colour is asked for, so cancelling the colour dialog keeps the custom type
  // with the previous KBack.
  v.KBackType = static_cast<std::uint8_t>(type);
  if (type != kKBackCustom) return;
  if (const std::optional<VbColor> c = AskColor(d, dialogs, d.KBack)) {
    d.Pic1 = *c;
    d.KBack = *c;
  }
}

void FrmColor_SizeCmd_Click(FrmColorState& d, Dialogs& dialogs) {
  FontChoice start;
  start.name = d.FontName;
  start.size = d.FontSize;
  const std::optional<FontChoice> f = dialogs.ChooseFont(start);
  if (!f) return;
  d.FontName = f->name;
  // The chosen size may be fractional or out of range, so it is brought within limits before it
  // enters the draft.
  d.FontSize = FontPointSize(f->size);
}

void FrmColor_OkCmd_Click(FrmColorState& d, ViewState& v, store::Settings& s, const QuoteViewHooks& view,
                          const ColorDialogHooks& hooks) {
  // The plain and standard types replace the draft's KBack; the custom type keeps the chosen
  // colour.
  if (v.KBackType == kKBackPlain) d.KBack = vbBlack;
  if (v.KBackType == kKBackStandard) d.KBack = kKBackStandardColor;
  s.ColorTable.KBackColor = d.KBack;
  for (std::size_t i = 0; i < kItemMember.size(); ++i) s.ColorTable.*kItemMember[i] = d.Colors[i];
  s.TableFontSize = d.FontSize;
  s.TableFontName = d.FontName;
  d.Open = false;
  // The settings must be complete by now. The table is measured after this call, and VisibleRows
  // is updated before the final hqdisp.
  view.iteminit();
  // If there is no measurement or no usable text height, the old VisibleRows stays.
  if (const std::optional<TableMetrics> m = hooks.MeasureTable()) {
    if (const std::optional<int> rows = RecomputeVisibleRows(*m)) v.VisibleRows = *rows;
  }
  hooks.colorset();
  view.hqdisp();
}

void FrmColor_EscCmd_Click(FrmColorState& d) { d.Open = false; }

}  // namespace velmo::quotes
