#pragma once
// For the panel tests: the catalogue position of the first item of a type,
// and a dialog's panel over a recording surface of fixed metrics ("A" 105
// twips wide and 240 high, a Chinese character 210 wide).
#include "platform/recording_canvas.h"
#include "selection/cond_catalogue.h"
#include "selection/panels/sel_panel.h"
#include "store/cond_catalog.h"

namespace velmo::selection::testing_support {

inline int IndexOfType(const store::CondCatalog& c, int type) {
  for (int i = 0; i <= c.CondCatalogLast && static_cast<std::size_t>(i) < c.Entries.size(); ++i)
    if (c.Entries[static_cast<std::size_t>(i)].Type == type) return i;
  return -1;
}

struct PanelRig {
  SelDialogState state;
  store::CondCatalog catalogue;
  RecordingCanvas canvas{4095 / 15, 2295 / 15, ScaleMode::Twips};
  SelPanel panel{state, catalogue, canvas};

  PanelRig() {
    BuildCondCatalog(catalogue, {});
    panel.Controls.SetMin(5, -100);  // as the dialog's controls start
  }
  int IndexOf(int type) const { return IndexOfType(catalogue, type); }
  store::CondRec& Item(int type) { return catalogue.Entries[static_cast<std::size_t>(IndexOf(type))]; }
  const PanelBox& Box(int n) const { return panel.Controls.Box(n); }
};

}  // namespace velmo::selection::testing_support
