// The editing handlers of the selection dialog's panel, the join buttons, the
// chosen-condition list and the period list.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/picture.h"
#include "platform/rounding.h"
#include "selection/panels/sel_panel.h"

namespace velmo::selection {
namespace {

// The leading number of a typed text, without an exponent.
double TypedNumber(std::string_view text) { return ParseLeadingNumber(text.substr(0, text.find_first_of("eE"))); }

// A text on its way to a number: empty, or a sign and a point with no digit
// yet ("-" before "-12").  The box keeps it and the parameter waits.
bool NumberBeingTyped(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return true;
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i == text.size();
}

}  // namespace

void SelPanel::ShowStored(int box, const store::CondRec& item) {
  Controls.SetText(box, std::to_string(item.P[static_cast<std::size_t>(PanelBoxParameter(box))]));
}

void SelPanel::Text_Change(int box) {
  const int p = PanelBoxParameter(box);
  store::CondRec* item = Current();
  if (p < 0 || !item) return;
  const PanelBox& b = Controls.Box(box);
  if (NumberBeingTyped(b.Text)) return;
  const double typed = TypedNumber(b.Text);
  const double rounded = RoundHalfEvenDouble(typed);
  // Only a number below the bar's upper end that the parameter can hold is
  // stored; anything else shows the stored value again.
  if (!(typed < kPanelBarMax) || !(rounded >= -32768)) {
    ShowStored(box, *item);
    return;
  }
  const auto v = static_cast<std::int16_t>(rounded);
  item->P[static_cast<std::size_t>(p)] = v;
  if (v >= b.Min && v <= b.Max) Controls.SetValue(box, v);
  else Controls.MoveBarQuietly(box, v);
}

void SelPanel::VSc_Change(int box) {
  const int p = PanelBoxParameter(box);
  store::CondRec* item = Current();
  if (p < 0 || !item) return;
  const int v = Controls.Box(box).Value;
  item->P[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
  Controls.SetText(box, box == 5 || v >= 1 ? std::to_string(v) : std::string());
}

void SelPanel::Option_Click(int option) {
  store::CondRec* item = Current();
  if (!item || option < 1 || option > kPanelOptionCount) return;
  item->Options[static_cast<std::size_t>((option - 1) / 2)] = static_cast<std::uint8_t>(option % 2 == 1 ? 1 : 2);
}

void SelPanel::Optn_Click(int join) {
  store::CondRec* item = Current();
  if (!item || (join != 1 && join != 2)) return;
  item->Join = static_cast<std::uint8_t>(join);
  const int k = state_.Chosen.CurChosen;
  if (k >= 0 && static_cast<std::size_t>(k) < state_.Chosen.ChosenConds.size())
    state_.Chosen.ChosenConds[static_cast<std::size_t>(k)].Join = static_cast<std::uint8_t>(join);
}

std::optional<bool> SelPanel::List2_Click(int line) {
  // A protected block's lines name no condition the user may edit.
  const int slot = ChosenSlotOfLine(state_.Chosen, line);
  if (slot < 0) return std::nullopt;
  state_.Chosen.CurChosen = slot;
  return state_.Chosen.ChosenConds[static_cast<std::size_t>(slot)].Join == 2;
}

void SelPanel::Combo1_Click(int index) {
  store::CondRec* item = Current();
  if (!item || index < 0 || index >= store::kCondPeriodCount) return;
  item->Period = static_cast<std::int16_t>(index);
}

}  // namespace velmo::selection
