#pragma once
// SelPanel: the parameter panel of the selection dialog, without Qt: the
// routine DispSel that draws the panel of a catalogue item (prologue,
// dispatch, the branch's script, the value binding) and the dialog's editing
// handlers that write what the investor types, clicks or chooses into the
// current catalogue item (CurCatItem) and the chosen conditions.
//
// The controls call the handlers back as the VB controls do (panel_controls.h),
// nested inside DispSel's own writes.  The panel keeps nothing between two
// calls but the controls themselves.
//
// Unsound behaviour of the original mended here:
//   - an empty box or a lone sign is a number still being typed: the box
//     keeps it and the parameter waits for the number ("-" then "12");
//   - a typed number the parameter cannot hold (32767 or more, below -32768)
//     is refused and the box shows the stored value again;
//   - a typed value outside the bar's range is stored and the bar goes to the
//     nearest end of its range without writing, so a later arrow click starts
//     from there rather than writing an old bar value over the typed one;
//   - DispSel of an index outside the catalogue, of a negative type or of a
//     type of 144 or more clears the surface (the boxes and frames are hidden
//     already) and reads nothing more; a tree click on a category calls it
//     with -1, so no inert panel stays on show.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/canvas.h"
#include "selection/panels/panel_controls.h"
#include "selection/panels/panel_script.h"
#include "selection/panels/panel_surface.h"
#include "selection/sel_dialog.h"
#include "store/cond_catalog.h"

namespace velmo::selection {

// The parameter box n writes: P1, P2, P3, P1, P4, P5 for boxes 1..6 (the index
// into CondRec::P); -1 for box 7 and any other number.
int PanelBoxParameter(int box);

// One branch or DispSel1 at work: the surface, the controls and the item.
class PanelRun {
 public:
  PanelRun(PanelSurface& surface, PanelControls& controls, const store::CondRec& item, int index)
      : Surface(surface), Controls(controls), Item(item), Index(index) {}

  PanelSurface& Surface;
  PanelControls& Controls;
  const store::CondRec& Item;  // CondCatalog entry Index, written only by the handlers
  int Index;

  // The steps of a script, with the captions of the frames it shows.
  void Run(const PanelScript& script);
  void Step(const PanelStep& s);
  void PlaceBox(int n, double left, bool hold = false);
  void PlaceFrame(int f, double left);
  // The value binding of box n: its text, then its bar, set to its parameter.
  void Bind(int box);

 private:
  const PanelScript* script_ = nullptr;
};

// What the panel reaches of the later panels; an empty hook does nothing.
struct PanelHooks {
  // FrmSele.DispSel1: the panels of types 53..143 (the hexagram items among
  // them), after DispSel's prologue, on the same surface and controls.
  std::function<void(PanelRun& run)> DispSel1;
};

class SelPanel {
 public:
  SelPanel(SelDialogState& state, store::CondCatalog& catalogue, Canvas& canvas, PanelHooks hooks = {});
  SelPanel(const SelPanel&) = delete;
  SelPanel& operator=(const SelPanel&) = delete;

  PanelControls Controls;
  PanelSurface Surface;

  // The panel of CondCatalog entry `index`.
  void DispSel(int index);

  // The handlers of the panel's controls.
  void Text_Change(int box);
  void VSc_Change(int box);
  void Option_Click(int option);
  // The join buttons: 1 "条件与", 2 "条件或".
  void Optn_Click(int join);
  // A click on line `line` of List2: CurChosen; the join button to show
  // (true "条件或"), nothing for no line.
  std::optional<bool> List2_Click(int line);
  // A choice in Combo1: the period of the current item.
  void Combo1_Click(int index);

  // The current item, nullptr while there is none.
  store::CondRec* Current();

 private:
  void ShowStored(int box, const store::CondRec& item);

  SelDialogState& state_;
  store::CondCatalog& catalogue_;
  PanelHooks hooks_;
};

// The type ranges of the two routines.
inline constexpr int kPanelLastOwnType = 52;
inline constexpr int kPanelLastType = 143;

}  // namespace velmo::selection
