#pragma once
// FrmSelePanel: the parameter panel of one FrmSele window.  It keeps the
// panel's state (SelPanel) and shows it in the form's Dpic, Pic1..Pic7 with
// Text1..Text7 and VSc1..VSc7, and Frme1..Frme3 with Option1..Option6; what the
// investor types or clicks there, in the join buttons Optn1/Optn2, the chosen
// list List2 and the period list Combo1 goes to SelPanel's handlers.
//
// The controls show the state with their signals blocked, so a bar whose
// value or minimum the panel sets writes nothing on its own: only SelPanel
// decides what a change runs.  Dpic draws in twips; the drawing of one
// DispSel reaches the screen in one repaint.
//
// A child of the form, made once per window (AttachPanel) and found again by
// PanelOf; it goes with the window.
#include <QObject>

#include "selection/forms/frm_sele.h"
#include "selection/panels/sel_panel.h"

namespace velmo::selection {

class FrmSelePanel final : public QObject {
 public:
  FrmSelePanel(FrmSele& form, SelDialogState& state, store::CondCatalog& catalogue, PanelHooks hooks);

  SelPanel& panel() { return panel_; }
  // DispSel(index), then the controls show what it left.
  void DispSel(int index);

 private:
  void Show();
  void Connect();

  FrmSele& form_;
  SelPanel panel_;
};

// The panel of `form`, made on the first call.
FrmSelePanel& AttachPanel(FrmSele& form, SelDialogState& state, store::CondCatalog& catalogue,
                          const PanelHooks& hooks = {});
// The panel attached to `form`, nullptr when none is.
FrmSelePanel* PanelOf(FrmSele& form);

}  // namespace velmo::selection
