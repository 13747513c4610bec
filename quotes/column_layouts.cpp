/*
 * Turns a layout code into the column slots of store::Settings. ItemAdj has FillLayoutSlots pick
 * either one of the user's ColumnFormats entries or a fixed field list, then lays out the header
 * and redraws through the hooks. Widths are stored by field code, not by slot, so a width set by
 * one layout stays in force when a later layout shows that field without setting it.
 * FillLayoutSlots calls no hook, which lets ColumnsToSave run it on a copy.
 */
#include "quotes/column_layouts.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "quotes/column_catalogue.h"

namespace velmo::quotes {

namespace {

using F = std::int16_t;

// Highest last slot a format can show: its slots are 0..38.
constexpr int kMaxFormatLastSlot = kFormatSlots - 1;

// LastSlot follows from the field count, so 18 codes give 17. The list needs at least one field,
// and neither list may be longer than the format's slots, since the copy loops have no bounds
// check.
ColumnFormat MakeFormat(std::initializer_list<int> fields, std::initializer_list<int> widths) {
  ColumnFormat f;
  f.LastSlot = static_cast<std::int16_t>(fields.size() - 1);
  std::size_t i = 0;
  for (int code : fields) f.Fields[i++] = static_cast<F>(code);
  i = 0;
  for (int w : widths) f.Widths[i++] = static_cast<F>(w);
  return f;
}

// Format 1 and the custom format: name, then fields 1..13; width 8, then 6.
ColumnFormat CodeOrderFormat(int firstField, std::initializer_list<int> leadWidths) {
  ColumnFormat f;
  f.LastSlot = 13;
  f.Fields[0] = static_cast<F>(firstField);
  for (int s = 1; s <= 13; ++s) f.Fields[static_cast<std::size_t>(s)] = static_cast<F>(s);
  // All 14 widths start at 6 and leadWidths then overwrites from slot 0: {6, 8} leaves slot 0 at
  // 6, slot 1 at 8 and slots 2..13 at 6.
  for (int s = 0; s <= 13; ++s) f.Widths[static_cast<std::size_t>(s)] = 6;
  std::size_t i = 0;
  for (int w : leadWidths) f.Widths[i++] = static_cast<F>(w);
  return f;
}

// Codes outside the catalogue are dropped here; cast to size_t, a code of -7 would index far
// beyond the width array.
void SetWidth(store::Settings& s, int field, int width) {
  if (IsFieldCode(field)) s.ColumnWidth[static_cast<std::size_t>(field)] = static_cast<F>(width);
}

// Slots 0.. get `fields`; LastColumn := the last of them.
void FillSlots(store::Settings& s, std::initializer_list<int> fields) {
  std::size_t slot = 0;
  // Slots past the list keep their old codes; LastColumn is what ends the shown part, so 13 codes
  // make it 12.
  for (int code : fields) s.ColumnField[slot++] = static_cast<F>(code);
  s.LastColumn = static_cast<F>(fields.size() - 1);
}

void ApplyUserFormat(store::Settings& s, const ColumnFormat& f) {
  // Clamped before the loop because it bounds the reads from the format: 500 becomes 38, and -4
  // becomes 0, which still shows slot 0.
  const int last = std::clamp<int>(f.LastSlot, 0, kMaxFormatLastSlot);
  s.LastColumn = static_cast<F>(last);
  for (int slot = 0; slot <= last; ++slot) {
    const int code = f.Fields[static_cast<std::size_t>(slot)];
    s.ColumnField[static_cast<std::size_t>(slot)] = static_cast<F>(code);
    SetWidth(s, code, f.Widths[static_cast<std::size_t>(slot)]);
  }
}

// Layouts 5..8 and 10: name, last, change, current volume, position, then X
// and four more, then turnover, 5-day volume ratio and day volume.
void ApplyRankLayout(store::Settings& s, int x, int y1, int y2, int y3, int y4) {
  FillSlots(s, {Field::kName, Field::kLast, Field::kChangePct, Field::kCurVol, Field::kPosition, x, y1, y2,
                y3, y4, Field::kTurnover, Field::kVolRatio5, Field::kVolume});
}

void ApplyLayout4(store::Settings& s, int reportKind) {
  FillSlots(s, {Field::kCode, Field::kName, Field::kPrevClose, Field::kLast, Field::kCurVol, Field::kChangePct,
                Field::kPosition, Field::kStrength, Field::kVolume, Field::kTurnover, Field::kVolRatio5,
                Field::kBid1, Field::kBidVol1, Field::kAsk1, Field::kAskVol1});
  SetWidth(s, Field::kPosition, 4);
  SetWidth(s, Field::kStrength, 8);
  // The replacements must follow FillSlots, which would overwrite them. Slot 7 held kStrength, and
  // its width of 8 stays set although the column is gone.
  if (reportKind == 8 || reportKind == 9) {  // 卖盘多量(增), 买盘空量(减)
    s.ColumnField[7] = Field::kOuterMinusInner;
    SetWidth(s, Field::kOuterMinusInner, 8);
  } else if (reportKind == 10 || reportKind == 11) {  // 外盘追踪, 内盘追踪
    // Both kinds give up slot 7 (kStrength) and slot 8 (kVolume) to show the two volumes side by
    // side.
    s.ColumnField[7] = Field::kInnerVol;
    s.ColumnField[8] = Field::kOuterVol;
    SetWidth(s, Field::kInnerVol, 8);
    SetWidth(s, Field::kOuterVol, 8);
  }
}

void ApplyLayout11(store::Settings& s, int reportKind) {
  FillSlots(s, {Field::kCode, Field::kName, Field::kPrevClose, Field::kLast, Field::kCurVol, Field::kChangePct,
                Field::kHigh, Field::kLow, Field::kVolume, Field::kAmount, Field::kBid1, Field::kBidVol1,
                Field::kAsk1, Field::kAskVol1});
  SetWidth(s, Field::kVolume, 8);
  SetWidth(s, Field::kAmount, 9);
  struct ByReport {
    int Kind, Field, Width;  // Width 0: none set
  };
  // What replaces kVolume in slot 8 for each report kind: kind 23 shows kFloatValue at width 9. A
  // kind not listed keeps kVolume; with Width 0 the field keeps the width it already had.
  static constexpr ByReport kSlot8[] = {
      {3, Field::kRangePct, 6},       {12, Field::kYestVolRatio, 6}, {13, Field::kMinuteKey, 0},
      {14, Field::kMinuteKey, 0},     {15, Field::kTurnover, 6},     {16, Field::kPeRatio, 6},
      {21, Field::kVolRatio5, 6},     {22, Field::kFloatShares, 8},  {23, Field::kFloatValue, 9},
  };
  for (const ByReport& b : kSlot8) {
    if (b.Kind != reportKind) continue;
    s.ColumnField[8] = static_cast<F>(b.Field);
    if (b.Width > 0) SetWidth(s, b.Field, b.Width);
    break;
  }
}

}  // namespace

ColumnFormatSet LoadDefaultColumnFormats() {
  ColumnFormatSet f;
  f[0] = CodeOrderFormat(Field::kName, {8});
  f[1] = CodeOrderFormat(Field::kCode, {6, 8});
  f[2] = MakeFormat({Field::kName, Field::kLast, Field::kChangePct, Field::kCurVol, Field::kBid1, Field::kBidVol1,
                     Field::kAsk1, Field::kAskVol1, Field::kTurnover, Field::kVolRatio5, Field::kYestVolRatio,
                     Field::kInnerVol, Field::kOuterVol, Field::kFloatShares, Field::kFloatValue, Field::kEps,
                     Field::kNav, Field::kPriceToBook},
                    {8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
  // Entry 3 belongs to layout code 99 and starts out equal to entry 0.
  f[3] = CodeOrderFormat(Field::kName, {8});
  return f;
}

// Has to accept the same codes as the switch in FillLayoutSlots; 9 is the gap in the low range.
bool IsLayoutCode(int code) {
  return (code >= 0 && code <= 8) || code == 10 || code == 11 || code == kCustomLayoutCode;
}

bool FillLayoutSlots(const ViewState& v, store::Settings& s, int code) {
  switch (code) {
    case 0:
    case 1:
    case 2: ApplyUserFormat(s, v.ColumnFormats[static_cast<std::size_t>(code)]); break;
    case kCustomLayoutCode: ApplyUserFormat(s, v.ColumnFormats[3]); break;
    case 3:
      FillSlots(s, {Field::kCode, Field::kName, Field::kPrevClose, Field::kOpen, Field::kLast, Field::kMinuteKey,
                    Field::kCurVol, Field::kHigh, Field::kLow, Field::kBid1, Field::kBidVol1, Field::kAsk1,
                    Field::kAskVol1});
      break;
    case 4: ApplyLayout4(s, v.ReportKind); break;
    case 5: ApplyRankLayout(s, Field::kOuterMinusInner, Field::kBid1, Field::kBidVol1, Field::kAsk1, Field::kAskVol1); break;
    case 6: ApplyRankLayout(s, Field::kAmountPerTick, Field::kBid1, Field::kBidVol1, Field::kAsk1, Field::kAskVol1); break;
    case 7: ApplyRankLayout(s, Field::kTickHeat, Field::kBid1, Field::kBidVol1, Field::kAsk1, Field::kAskVol1); break;
    case 8: ApplyRankLayout(s, Field::kHotTrack, Field::kBid1, Field::kBidVol1, Field::kAsk1, Field::kAskVol1); break;
    case 10:
      ApplyRankLayout(s, Field::kStrength, Field::kOuterMinusInner, Field::kAmountPerTick, Field::kTickHeat,
                      Field::kHotTrack);
      break;
    case 11: ApplyLayout11(s, v.ReportKind); break;
    // Returns before FirstColumn is touched, so an unknown code leaves the settings as they were.
    default: return false;
  }
  s.FirstColumn = 1;
  return true;
}

bool ItemAdj(ViewState& v, store::Settings& s, int code, const QuoteViewHooks& hooks) {
  if (!FillLayoutSlots(v, s, code)) return false;
  // Compares with CurLayoutCode, so a caller switching the user's layout must store the new code
  // first, as LabFmt_Click does.
  v.UserLayoutShown = code == v.CurLayoutCode;
  hooks.iteminit();
  hooks.hqdisp();
  return true;
}

store::Settings ColumnsToSave(const ViewState& v, const store::Settings& s) {
  store::Settings saved = s;
  // Only the copy is refilled, so the screen keeps its layout. If CurLayoutCode has no layout, the
  // copy keeps the slots shown.
  if (!v.UserLayoutShown) (void)FillLayoutSlots(v, saved, v.CurLayoutCode);
  return saved;
}

bool LabFmt_Click(ViewState& v, store::Settings& s, int index, const QuoteViewHooks& hooks) {
  if (index < 0 || index > 2) return false;
  v.CurFormat = index;
  v.CurLayoutCode = index;
  ItemAdj(v, s, index, hooks);
  return true;
}

void ClampColumnLayout(store::Settings& s) {
  // LastColumn goes first because it limits FirstColumn: 48/45 becomes 39/39. The inner max keeps
  // the upper bound at 1 when LastColumn is 0, as std::clamp needs bounds in order.
  s.LastColumn = static_cast<F>(std::clamp<int>(s.LastColumn, 0, kMaxLastColumn));
  s.FirstColumn = static_cast<F>(std::clamp<int>(s.FirstColumn, 1, std::max<int>(1, s.LastColumn)));
}

}  // namespace velmo::quotes
