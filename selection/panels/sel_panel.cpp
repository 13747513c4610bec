#include "selection/panels/sel_panel.h"

#include <string>
#include <utility>

namespace velmo::selection {

int PanelBoxParameter(int box) {
  constexpr int kParameter[] = {0, 1, 2, 0, 3, 4};
  return box >= 1 && box <= 6 ? kParameter[box - 1] : -1;
}

void PanelRun::PlaceBox(int n, double left, bool hold) {
  Controls.MoveBox(n, left, Surface.Y() - Surface.HeightA() / 4);
  Controls.ShowBox(n, true);
  Surface.SetX(hold ? left : left + Controls.Box(n).Width);
}

void PanelRun::PlaceFrame(int f, double left) {
  if (script_) {
    for (const PanelFrameCaptions& c : script_->Frames) {
      if (c.Frame != f) continue;
      Controls.SetCaption(2 * f - 1, std::string(c.First));
      Controls.SetCaption(2 * f, std::string(c.Second));
    }
  }
  Controls.MoveFrame(f, left, Surface.Y() - 1.5 * Surface.HeightA());
  Controls.ShowFrame(f, true);
}

void PanelRun::Step(const PanelStep& s) {
  const double gap = s.Plus ? Surface.WidthA() : 0;
  switch (s.Kind) {
    case StepKind::Print: Surface.Print(s.Text); break;
    case StepKind::PrintLine: Surface.PrintLine(s.Text); break;
    case StepKind::EndLine: Surface.EndLine(); break;
    case StepKind::Box: PlaceBox(s.N, Surface.X() + gap, s.Hold); break;
    case StepKind::BoxUnder: PlaceBox(s.N, Controls.Box(s.M).Left, s.Hold); break;
    case StepKind::BoxAfterFrame: {
      const PanelFrame& f = Controls.Frame(s.M);
      PlaceBox(s.N, f.Left + f.Width, s.Hold);
      break;
    }
    case StepKind::Frame: PlaceFrame(s.N, Surface.X() + gap); break;
    case StepKind::PenToFrameRight: Surface.SetX(Controls.Frame(s.M).Left + Controls.Frame(s.M).Width); break;
    case StepKind::PenToBoxRight: Surface.SetX(Controls.Box(s.M).Left + Controls.Box(s.M).Width); break;
    case StepKind::Custom:
      if (s.Fn) s.Fn(*this);
      break;
  }
}

void PanelRun::Run(const PanelScript& script) {
  script_ = &script;
  for (const PanelStep& s : script.Steps) Step(s);
  for (int box : script.Boxes) {
    if (box == 0) break;
    Bind(box);
  }
  script_ = nullptr;
}

void PanelRun::Bind(int box) {
  const int p = PanelBoxParameter(box);
  if (p < 0) return;
  // Each write runs the control's handler, which may write the parameter
  // (with the value it holds); the bar takes the value as it then stands.
  Controls.SetText(box, std::to_string(Item.P[static_cast<std::size_t>(p)]));
  Controls.SetValue(box, Item.P[static_cast<std::size_t>(p)]);
}

SelPanel::SelPanel(SelDialogState& state, store::CondCatalog& catalogue, Canvas& canvas, PanelHooks hooks)
    : Surface(canvas), state_(state), catalogue_(catalogue), hooks_(std::move(hooks)) {
  Controls.TextChange = [this](int box) { Text_Change(box); };
  Controls.ValueChange = [this](int box) { VSc_Change(box); };
  Controls.OptionClick = [this](int option) { Option_Click(option); };
}

store::CondRec* SelPanel::Current() {
  const int i = state_.CurCatItem;
  if (i < 0 || i > catalogue_.CondCatalogLast || static_cast<std::size_t>(i) >= catalogue_.Entries.size())
    return nullptr;
  return &catalogue_.Entries[static_cast<std::size_t>(i)];
}

void SelPanel::DispSel(int index) {
  // Prologue: the boxes, then the frames, hidden; bar 5 back to a minimum
  // of 0, which writes no item.
  for (int n = 1; n <= kPanelBoxCount; ++n) Controls.ShowBox(n, false);
  for (int f = 1; f <= kPanelFrameCount; ++f) Controls.ShowFrame(f, false);
  Controls.SetMin(5, 0);
  if (index < 0 || index > catalogue_.CondCatalogLast || static_cast<std::size_t>(index) >= catalogue_.Entries.size()) {
    Surface.Cls();
    return;
  }
  const store::CondRec& item = catalogue_.Entries[static_cast<std::size_t>(index)];
  // The option buttons from the bytes as they stand now: the handlers write
  // the same values back.
  const auto o = item.Options;
  for (int f = 0; f < kPanelFrameCount; ++f)
    if (o[static_cast<std::size_t>(f)] == 1) Controls.SelectOption(2 * f + 1);
  for (int f = 0; f < kPanelFrameCount; ++f)
    if (o[static_cast<std::size_t>(f)] == 2) Controls.SelectOption(2 * f + 2);
  PanelRun run(Surface, Controls, item, index);
  const int type = item.Type;
  if (type > kPanelLastOwnType && type <= kPanelLastType) {
    if (hooks_.DispSel1) hooks_.DispSel1(run);
    else Surface.Cls();  // no panel of its own yet: nothing stale stays
    return;
  }
  Surface.Cls();
  if (type < 0 || type > kPanelLastOwnType) return;
  if (const PanelScript* script = FindPanelScript(type)) run.Run(*script);
}

}  // namespace velmo::selection
