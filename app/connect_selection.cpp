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
#include "selection/forms/frm_talk.h"

namespace velmo {
namespace {

struct SelectionParts {
  explicit SelectionParts(Wiring& wiring) : w(wiring) {}
  ~SelectionParts() {
    delete talk.data();
    delete window.data();
  }
  SelectionParts(const SelectionParts&) = delete;
  SelectionParts& operator=(const SelectionParts&) = delete;

  Wiring& w;
  std::unique_ptr<selection::SelEngine> engine;
  QPointer<selection::FrmSele> window;
  // The condition-set window; its row of wrong passwords outlives it.
  QPointer<selection::FrmTalk> talk;
  std::shared_ptr<PasswordRetryDelay> talkRetry = std::make_shared<PasswordRetryDelay>();

  void OpenTalk(bool saveMode) {
    if (!talk) {
      talk = new selection::FrmTalk(selection::FrmTalkEnv{
          w.svc.root, w.svc.dialogs, w.ws.Selection,
          [this](const selection::LoadedCondSet& set) {
            if (window) window->LoadCondSet(set);
          },
          talkRetry});
      talk->setAttribute(Qt::WA_DeleteOnClose);
    }
    talk->Open(saveMode ? selection::TalkMode::Save : selection::TalkMode::Load);
  }

  void Open() {
    if (!window) {
      if (!engine) engine = std::make_unique<selection::SelEngine>();
      Workstation& ws = w.ws;
      window = new selection::FrmSele(selection::FrmSeleEnv{
          ws.Selection, ws.Conditions, ws.Market, w.svc.root, w.svc.dialogs, *engine, w.selectionHooks,
          // The Unload: the chart's bars of the current security again.
          [this] { w.chartSeams.Store.LoadKline(); }});
      window->setAttribute(Qt::WA_DeleteOnClose);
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
  w.selectionHooks.OpenCondSets = [&p](selection::FrmSele&, bool saveMode) { p.OpenTalk(saveMode); };
  // The hexagram items are named from the table the start-up read: entries
  // 1..64 in order.
  w.selectionHooks.HexagramNames = [&t = w.ws.Hexagrams] {
    std::vector<selection::HexagramItem> items;
    items.reserve(analysis::kHexagramEntries);
    for (int n = 1; n <= analysis::kHexagramEntries; ++n)
      items.push_back({t.Entries[static_cast<std::size_t>(n)].Name, t.Entries[static_cast<std::size_t>(n)].Text});
    return items;
  };
}

const bool registered = RegisterConnectStep({"selection", ConnectOrder::kNeighbours, connectSelection});

}  // namespace
}  // namespace velmo
