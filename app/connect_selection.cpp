// Selection: the condition-selection dialog FrmSele, which the chart's 智能选股
// item (Ctrl+F3) and toolbar button 14 open through the window registry.  One
// window at a time; an opening while it is open only brings it to the front,
// so its Load runs only after it was closed.  The engine is made at the first
// opening and kept, so its buffers are grown once per program run.
#include <memory>

#include <QPointer>

#include "analysis/classic/hexagram_table.h"
#include "app/wiring.h"
#include "selection/forms/frm_sele.h"
#include "selection/panels/frm_panel.h"

namespace velmo {
namespace {

struct SelectionParts {
  explicit SelectionParts(Wiring& wiring) : w(wiring) {}
  ~SelectionParts() { delete window.data(); }
  SelectionParts(const SelectionParts&) = delete;
  SelectionParts& operator=(const SelectionParts&) = delete;

  Wiring& w;
  std::unique_ptr<selection::SelEngine> engine;
  QPointer<selection::FrmSele> window;

  void Open() {
    if (!window) {
      if (!engine) engine = std::make_unique<selection::SelEngine>();
      Workstation& ws = w.ws;
      window = new selection::FrmSele(selection::FrmSeleEnv{
          ws.Selection, ws.Conditions, ws.Market, w.svc.root, w.svc.dialogs, *engine, w.selectionHooks,
          // The Unload: the chart's bars of the current security again.
          [this] { w.chartSeams.Store.LoadKline(); }});
      window->setAttribute(Qt::WA_DeleteOnClose);
      selection::AttachPanel(*window, ws.Selection, ws.Conditions, w.panelHooks);
      window->Form_Load();
    }
    window->show();
    window->raise();
    window->activateWindow();
  }
};

void connectSelection(Wiring& w) {
  SelectionParts& p = w.Keep(std::make_unique<SelectionParts>(w));
  w.windows.Add("FrmSele", "selection", [&p] { p.Open(); });
  // The hexagram items are named from the table the start-up read: entries
  // 1..64 in order.
  w.selectionHooks.HexagramNames = [&t = w.ws.Hexagrams] {
    std::vector<selection::HexagramItem> items;
    items.reserve(analysis::kHexagramEntries);
    for (int n = 1; n <= analysis::kHexagramEntries; ++n)
      items.push_back({t.Entries[static_cast<std::size_t>(n)].Name, t.Entries[static_cast<std::size_t>(n)].Text});
    return items;
  };
  // The parameter panel of the item clicked (-1: a category, the panel empty).
  w.selectionHooks.DispSel = [](selection::FrmSele& form, int index) {
    if (selection::FrmSelePanel* panel = selection::PanelOf(form)) panel->DispSel(index);
  };
}

const bool registered = RegisterConnectStep({"selection", ConnectOrder::kNeighbours, connectSelection});

}  // namespace
}  // namespace velmo
