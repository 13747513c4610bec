// Selection: the condition-selection dialog FrmSele, which the chart's 智能选股
// item (Ctrl+F3) and toolbar button 14 open through the window registry, the
// hexagram selection FrmYj (the chart's 易经卦象选股) and the combined range
// selection FrmSx (the quote window's 综合选股分析).  One window of each at a
// time; an opening while it is open only brings it to the front, so its Load
// runs only after it was closed.  The engine is made at the first opening and
// kept, so its buffers are grown once per program run.
#include <memory>

#include <QPointer>

#include "app/wiring.h"
#include "platform/forms/type_ahead.h"
#include "quotes/caption.h"
#include "quotes/forms/frm_hq.h"
#include "selection/forms/frm_sele.h"
#include "selection/panels/disp_sel1.h"
#include "selection/panels/frm_panel.h"
#include "selection/forms/frm_sx.h"
#include "selection/forms/frm_yj.h"
#include "selection/hexagram_entries.h"
#include "selection/sel_combined.h"
#include "selection/forms/frm_talk.h"

namespace velmo {
namespace {

struct SelectionParts {
  explicit SelectionParts(Wiring& wiring) : w(wiring) {}
  ~SelectionParts() {
    delete talk.data();
    delete window.data();
    delete yj.data();
    delete sx.data();
  }
  SelectionParts(const SelectionParts&) = delete;
  SelectionParts& operator=(const SelectionParts&) = delete;

  Wiring& w;
  std::unique_ptr<selection::SelEngine> engine;
  QPointer<selection::FrmSele> window;
  QPointer<selection::FrmYj> yj;
  QPointer<selection::FrmSx> sx;

  // The engine with the hexagram patterns the start-up read.
  selection::SelEngine& Engine() {
    if (!engine) {
      engine = std::make_unique<selection::SelEngine>();
      selection::TakeHexagramPatterns(engine->Hexagrams, w.ws.Hexagrams);
    }
    return *engine;
  }

  static void Front(QWidget* form) { ShowInFront(*form); }

  void OpenYj() {
    if (!yj) {
      yj = new selection::FrmYj(selection::FrmYjEnv{w.ws.Market, w.svc.root, w.svc.dialogs, Engine(),
                                                    selection::HexagramItemsOf(w.ws.Hexagrams),
                                                    w.selectionHooks.ShowResult});
      yj->setAttribute(Qt::WA_DeleteOnClose);
      yj->Form_Load();
    }
    Front(yj);
  }

  void OpenSx() {
    if (!sx) {
      sx = new selection::FrmSx(w.ws.SxBounds, [this] {
        if (w.hq) selection::ShowSelectC(w.ws.SxBounds, w.ws.Quotes, w.ws.Market, w.hq->ViewHooks);
      });
      sx->setAttribute(Qt::WA_DeleteOnClose);
      sx->Form_Load();
    }
    Front(sx);
  }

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
    talk->Open(selection::TalkModeOf(saveMode));
  }

  void Open() {
    if (!window) {
      Engine();
      Workstation& ws = w.ws;
      window = new selection::FrmSele(selection::FrmSeleEnv{
          ws.Selection, ws.Conditions, ws.Market, w.svc.root, w.svc.dialogs, *engine, w.selectionHooks,
          // The Unload: the chart's bars of the current security again.
          [this] { w.chartSeams.Store.LoadKline(); }});
      window->setAttribute(Qt::WA_DeleteOnClose);
      selection::AttachPanel(*window, ws.Selection, ws.Conditions, w.panelHooks);
      window->Form_Load();
    }
    Front(window);
  }
};

void connectSelection(Wiring& w) {
  SelectionParts& p = w.Keep(std::make_unique<SelectionParts>(w));
  w.windows.Add("FrmSele", "selection", [&p] { p.Open(); });
  w.windows.Add("FrmYj", "selection", [&p] { p.OpenYj(); });
  w.windows.Add("FrmSx", "selection", [&p] { p.OpenSx(); });
  // A result shown in the quote table: the chart window unloaded, the quote
  // table in front (raised over a view window the chart's closing leaves
  // standing), the marked rows its list (and the last selection).  The
  // caption names the result, not what the table showed before.
  w.selectionHooks.ShowResult = [&w](const quotes::SelResultMask& mask, std::int32_t histDate) {
    w.chart.Close();
    w.ws.Windows.ActiveView = store::ActiveViewOf::kQuoteTable;
    w.ws.Quotes.CaptionKind = quotes::kSelectionResultCaption;
    w.ws.Quotes.SelResultDate = histDate;
    if (!w.hq) return;
    quotes::dspSel(w.ws.Quotes, w.ws.Market, w.svc.root, mask, w.hq->ViewHooks);
    quotes::RaiseQuoteTable(w.ws.Windows, w.hq->ViewHooks);
  };
  w.selectionHooks.OpenCondSets = [&p](selection::FrmSele&, bool saveMode) { p.OpenTalk(saveMode); };
  // The hexagram items are named from the table the start-up read: entries
  // 1..64 in order.
  w.selectionHooks.HexagramNames = [&t = w.ws.Hexagrams] { return selection::HexagramItemsOf(t); };
  // The panels of types 53 and up; the hexagram items read the table the
  // start-up loaded.
  w.panelHooks.DispSel1 = [&t = w.ws.Hexagrams](selection::PanelRun& run) {
    selection::DispSel1(run, [&t](int h) { return selection::HexagramShownOf(t, h); });
  };
  // The parameter panel of the item clicked (-1: a category, the panel empty).
  w.selectionHooks.DispSel = [](selection::FrmSele& form, int index) {
    if (selection::FrmSelePanel* panel = selection::PanelOf(form)) panel->DispSel(index);
  };
}

const bool registered = RegisterConnectStep({"selection", ConnectOrder::kNeighbours, connectSelection});

}  // namespace
}  // namespace velmo
