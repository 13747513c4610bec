/*
 * Holds the state of the panel's boxes, frames and option buttons and applies each change to it.
 * Changes to boxes and frames look the control up through box() or frame(), whose nullptr for a
 * bad number turns the call into a no-op. ShowBox and ShowFrame also feed one shared list, shown_,
 * of which the first shownCount_ entries are live. State is written before a handler runs, so a
 * handler that reads back sees the new value.
 */
#include "selection/panels/panel_controls.h"

#include <algorithm>
#include <utility>

namespace velmo::selection {
namespace {

// The readers return references, so these fallbacks live at namespace scope to outlast the call.
const PanelBox kNoBox{};
const PanelFrame kNoFrame{};
const PanelOption kNoOption{};

// A box or frame put at a place, optionally of a new size.
template <class Control>
void Put(Control* c, double left, double top, double width = -1, double height = -1) {
  if (!c) return;
  c->Left = left;
  c->Top = top;
  // A negative size keeps the present one, which is how the two Move calls leave it alone; zero is
  // a real size.
  if (width >= 0) c->Width = width;
  if (height >= 0) c->Height = height;
}

}  // namespace

PanelControls::PanelControls() {
  boxes_[3].Width = 975;  // Pic4 is the wide one
  // The order matters: SelectOption pairs the buttons 1-2, 3-4 and 5-6.
  constexpr const char* kCaptions[kPanelOptionCount] = {"上方", "下方", "金叉", "死叉", "阳线", "阴线"};
  for (int k = 0; k < kPanelOptionCount; ++k) options_[static_cast<std::size_t>(k)].Caption = kCaptions[k];
}

PanelBox* PanelControls::box(int n) {
  return n >= 1 && n <= kPanelBoxCount ? &boxes_[static_cast<std::size_t>(n - 1)] : nullptr;
}
PanelFrame* PanelControls::frame(int f) {
  return f >= 1 && f <= kPanelFrameCount ? &frames_[static_cast<std::size_t>(f - 1)] : nullptr;
}

const PanelBox& PanelControls::Box(int n) const {
  return n >= 1 && n <= kPanelBoxCount ? boxes_[static_cast<std::size_t>(n - 1)] : kNoBox;
}
const PanelFrame& PanelControls::Frame(int f) const {
  return f >= 1 && f <= kPanelFrameCount ? frames_[static_cast<std::size_t>(f - 1)] : kNoFrame;
}
const PanelOption& PanelControls::Option(int k) const {
  return k >= 1 && k <= kPanelOptionCount ? options_[static_cast<std::size_t>(k - 1)] : kNoOption;
}

void PanelControls::MoveBox(int n, double left, double top) { Put(box(n), left, top); }

void PanelControls::Shown(PanelControlRef c, bool visible) {
  const auto end = shown_.begin() + static_cast<std::ptrdiff_t>(shownCount_);
  const auto at = std::find(shown_.begin(), end, c);
  if (at != end) {
    if (visible) return;  // shown already: it keeps its place
    // Closing the gap keeps the others in order: hiding frame 1 in (box 2, frame 1, box 5) leaves
    // (box 2, box 5), and showing it again puts it last.
    std::copy(at + 1, end, at);
    --shownCount_;
  } else if (visible && shownCount_ < shown_.size()) {
    shown_[shownCount_++] = c;
  }
}

void PanelControls::ShowBox(int n, bool visible) {
  if (PanelBox* b = box(n)) {
    b->Visible = visible;
    Shown({false, n}, visible);
  }
}

void PanelControls::SetText(int n, std::string text) {
  PanelBox* b = box(n);
  // The equality test also ends the nesting when a handler sets the same text again.
  if (!b || b->Text == text) return;
  b->Text = std::move(text);
  if (TextChange) TextChange(n);
}

bool PanelControls::SetValue(int n, int value) {
  PanelBox* b = box(n);
  if (!b || value < b->Min || value > b->Max) return false;
  if (b->Value == value) return true;
  b->Value = value;
  if (ValueChange) ValueChange(n);
  return true;
}

void PanelControls::MoveBarQuietly(int n, int value) {
  // std::clamp needs its low bound no greater than its high one, hence the inner max.
  if (PanelBox* b = box(n)) b->Value = std::clamp(value, b->Min, std::max(b->Min, b->Max));
}

void PanelControls::SetMin(int n, int min) {
  if (PanelBox* b = box(n)) {
    b->Min = min;
    // A minimum above the maximum pulls the maximum up: 0..10 with value 4 becomes 20..20 with
    // value 20 after SetMin(n, 20).
    b->Max = std::max(b->Max, min);
    b->Value = std::clamp(b->Value, b->Min, b->Max);
  }
}

void PanelControls::SetMax(int n, int max) {
  if (PanelBox* b = box(n)) {
    b->Max = max;
    b->Min = std::min(b->Min, max);
    b->Value = std::clamp(b->Value, b->Min, b->Max);
  }
}

void PanelControls::SetBoxShape(int n, double left, double top, double width, double height) {
  Put(box(n), left, top, width, height);
}

void PanelControls::MoveFrame(int f, double left, double top) { Put(frame(f), left, top); }

void PanelControls::ShowFrame(int f, bool visible) {
  if (PanelFrame* p = frame(f)) {
    p->Visible = visible;
    Shown({true, f}, visible);
  }
}

void PanelControls::SetFrameShape(int f, double left, double top, double width, double height) {
  Put(frame(f), left, top, width, height);
}

void PanelControls::SetCaption(int k, std::string caption) {
  if (k >= 1 && k <= kPanelOptionCount) options_[static_cast<std::size_t>(k - 1)].Caption = std::move(caption);
}

void PanelControls::SelectOption(int k) {
  if (k < 1 || k > kPanelOptionCount) return;
  // For k = 4 this gives 4 - 3 % 2 = 3, and for k = 3 it gives 3 - 0 = 3.
  const int first = k - (k - 1) % 2;  // the frame's first button
  options_[static_cast<std::size_t>(first - 1)].Selected = k == first;
  options_[static_cast<std::size_t>(first)].Selected = k != first;
  if (OptionClick) OptionClick(k);
}

}  // namespace velmo::selection
