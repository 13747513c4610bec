#pragma once
// The quote window's caption: what the table shows, named by CaptionKind.
// Every caption begins with kCaptionPrefix; a picker result list (kinds 1..4,
// 7, 8) adds a blank, PickResultDate as eight digits and the list's name; a
// market report or the plain display (kind 0) adds its title and "]"; the
// plain display of an own-stock list names the list ("自选股㈡").  Every
// other kind has no caption and leaves the one shown before.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/version.h"
#include "quotes/view_state.h"

namespace velmo::quotes {

inline constexpr std::string_view kCaptionPrefix = kCaptionHead;

// The caption kind of a selection result shown in the table (the selection
// dialog's 显示结果): "智能选股结果", and a history selection's date.
inline constexpr int kSelectionResultCaption = 1000;
std::string SelectionResultCaption(std::int32_t histDate);

// The caption of `kind`, or nullopt for a kind without one.  `pickResultDate`
// (yyyymmdd) is used by the picker kinds only and printed "00000000".
std::optional<std::string> CaptionText(int kind, std::int32_t pickResultDate);

// Sets v.Caption from v.CaptionKind and v.PickResultDate; a kind without a
// caption leaves it untouched.  Returns whether it was set.  Runs at every full
// redraw of the table, before the rows are printed.
bool dispCaption(ViewState& v);

}  // namespace velmo::quotes
