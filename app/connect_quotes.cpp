// The quote window: the table, its keys and mouse, the keyboard wizard, the
// menus with their dialogs, and the shut-down with the exit save.
#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "app/wiring.h"
#include "platform/forms/front_windows.h"
#include "quotes/block_files.h"
#include "quotes/color_dialog.h"
#include "quotes/column_format_file.h"
#include "quotes/exit_save.h"
#include "quotes/format_dialog.h"
#include "quotes/forms/fmt_menu.h"
#include "quotes/forms/frm_blk.h"
#include "quotes/forms/frm_color.h"
#include "quotes/forms/frm_fmt.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_inbox.h"
#include "quotes/forms/frm_key.h"
#include "quotes/forms/help_menu_qt.h"
#include "quotes/forms/hq_front_view.h"
#include "quotes/forms/open_menu_qt.h"
#include "quotes/forms/row_menu_qt.h"
#include "quotes/forms/system_menu_qt.h"
#include "quotes/header_sort.h"
#include "quotes/quote_page.h"
#include "quotes/row_menu.h"
#include "quotes/system_menu.h"
#include "quotes/table_keys.h"
#include "receive/forms/vm_mform.h"

namespace velmo {

using namespace quotes;

namespace {

// The quote window's parts, in the order they are made: each refers only to
// those above it.  The hook structs are members, so the references the
// windows keep to them stay good for the whole run.
struct QuoteParts {
  std::unique_ptr<FrmHq> hq;
  std::unique_ptr<HqFrontView> front;
  TableKeyHooks tableKeys;
  FormatDialogHooks formatHooks;
  ColorDialogHooks colorHooks;
  std::unique_ptr<SystemMenuEnv> systemEnv;
  ShutdownHooks shutdownHooks;
  OpenMenuQt* openMenu = nullptr;
  RowMenuQt* rowMenu = nullptr;
  MhqSysMenu* systemMenu = nullptr;
  MhqhelpMenu* helpMenu = nullptr;
  FrmBlk* frmBlk = nullptr;
  FrmInBox* inBox = nullptr;
  FrmFmt* frmFmt = nullptr;
  FrmColor* frmColor = nullptr;
  std::unique_ptr<KeyWizardContext> keyWizard;
  // The wizard box open now, if any: a top-level window that refers to
  // keyWizard, so it must not outlive this object.
  QPointer<FrmKey> keyBox;

  ~QuoteParts() { delete keyBox.data(); }
  void ShowKeyWizard(int key) {
    if (FrmKey* box = OpenKeyWizard(*keyWizard, key)) keyBox = box;
  }
};

void makeQuoteWindow(Wiring& w, QuoteParts& q) {
  Workstation& ws = w.ws;
  const DataRoot& root = w.svc.root;
  store::SettingsHooks settings;
  ConnectHqFmtHooks(settings, ws.Quotes, root);
  w.startHooks.Settings = settings;
  FrmHqEnv env{ws.Market,     ws.Quotes, ws.Windows, ws.Receive, ws.Indicators, ws.IndRules,
               ws.Conditions, root,      w.chart,    w.startHooks.Definitions, settings};
  q.hq = std::make_unique<FrmHq>(env);
  q.front = std::make_unique<HqFrontView>(*q.hq);
  w.hq = q.hq.get();
  w.front.QuoteTable = q.front.get();
  if (w.frontWindows)
    w.frontWindows->Add([&q](const QWidget* win) {
      return win && win == q.hq.get() ? store::ActiveViewOf::kQuoteTable : 0;
    });
  w.dayHooks.hqdisp = [&q] { q.hq->hqdisp(); };
}

void connectTable(Wiring& w, QuoteParts& q) {
  Workstation& ws = w.ws;
  const DataRoot& root = w.svc.root;
  FrmHq& h = *q.hq;
  QuoteViewHooks& view = h.ViewHooks;
  ConnectBlockListHooks(view, ws.Quotes, ws.Market, root);

  // The keyboard wizard serves the quote table and the status strip.
  q.keyWizard = std::make_unique<KeyWizardContext>(KeyWizardContext{
      KeyWizardEnv{ws.Market, ws.Quotes, ws.Windows, root, ws.Chart.CurPane, ws.Indicators, view, w.chart,
                   w.reports, w.wizardHooks},
      ws.Keys, ws.Startup.Strip});
  view.OpenKeyWizard = [&q](int key) { q.ShowKeyWizard(key); };
  w.stripEvents.OpenKeyWizard = [&q](int key, int) { q.ShowKeyWizard(key); };

  // Keys and mouse of the table.
  // A failed write is told; a good one tells nothing.
  q.tableKeys.SaveShownList = [&w] {
    TellListWriteFailure(w.svc.dialogs, SaveShownList(w.ws.Quotes, w.ws.Market, w.svc.root).status(), w.svc.root);
  };
  h.Hooks.KeyDown = [&w, &q](int key, int shift) {
    HqPic_KeyDown(w.ws.Quotes, w.ws.Market, w.ws.Windows, key, shift, q.hq->ViewHooks, q.tableKeys, w.reports,
                  w.chart);
  };
  h.Hooks.HqPic_MouseUp = [&w, &q](int button, int, double x, double y) {
    QuotePageEnv env = q.hq->PageEnv();
    const RowGeometry g = PageRowGeometry(env);
    HqPic_MouseUp(w.ws.Quotes, button, x, y, g.TH, g.LH, q.hq->ViewHooks, q.tableKeys);
  };
  h.Hooks.HqPic_DblClick = [&w] { HqPic_DblClick(w.ws.Quotes, w.ws.Market, w.ws.Windows, w.chart); };
  h.Hooks.HqLab_Click = [&w, &q](int slot) { HqLab_Click(w.ws.Quotes, w.ws.Market, slot, q.hq->ViewHooks); };
  h.Hooks.ShowStatusStrip = [&w](bool shown) {
    if (w.strip) w.strip->setVisible(shown);
  };
  // The overview panel (FrmHq::ShowOverviewPanel) is connected with the
  // market reports, which print its figures: an empty panel tells nothing,
  // so until then 市场概况 is disabled and the Ins key does nothing.

  // Start-up: the window's load after the data loads the start-up has run.
  w.startHooks.LoadQuoteWindow = [&q] { (void)q.hq->Form_Load(DataLoads::AlreadyRun); };
  w.startHooks.ShowQuoteWindow = [&q](double width, double height) { q.hq->ShowQuoteWindow(width, height); };
  w.startHooks.LayoutQuoteWindow = [&q] { q.hq->LayoutQuoteWindow(); };
  w.startHooks.FocusQuoteWindow = [&q] {
    q.hq->raise();
    q.hq->activateWindow();
    q.hq->FocusTable();
  };
  // Opening a security shows the chart window.  Until there is one, it
  // closes at once as its unload would (ActiveView back to the quote table),
  // so the table stays in front and its rows stay live.  The chart window's
  // connect step replaces this stand-in.
  w.chart.Show = [&ws] { ws.Windows.ActiveView = store::ActiveViewOf::kQuoteTable; };
  // The strip's own close goes through the quote window's shut-down, so the
  // day's data is saved (or the close refused) as when the table is closed.
  w.stripEvents.MayCloseAtOnce = [&q] {
    if (!q.hq) return true;
    QMetaObject::invokeMethod(q.hq.get(), [&q] { q.hq->close(); }, Qt::QueuedConnection);
    return false;
  };
  // While a message box is up the keyboard stays with it: the box's answer
  // (the farewell's Return among them) must not go to a window it blocks.
  w.stripEvents.FocusWindow = [&q](int activeView) {
    if (q.front) q.front->TakeStripFocus(activeView);
  };
}

void connectMenus(Wiring& w, QuoteParts& q) {
  Workstation& ws = w.ws;
  const DataRoot& root = w.svc.root;
  FrmHq& h = *q.hq;
  QuoteViewHooks& view = h.ViewHooks;

  // 系统.  Every item's row is the quote window's (owner "quotes").
  CommandTable& commands = h.Commands;
  CommandMenus& menus = *h.Menus;
  q.systemEnv = std::make_unique<SystemMenuEnv>(
      SystemMenuEnv{*w.dayEnv, w.svc.driver, ws.RecvDay, ws.Receive.RecvDay, view});
  q.systemMenu = new MhqSysMenu(h.MhqSys, menus, *q.systemEnv, [&q] { q.hq->close(); });
  q.systemMenu->AddCommands(commands, "quotes");
  h.Hooks.SetSystemMenuChecks = [&q](const SystemMenuChecks& c) { q.systemMenu->SetChecks(c); };

  // 打开, with the stock chooser, and the row menu it holds.
  q.frmBlk = new FrmBlk(ws.Quotes, ws.Market, ws.Windows, root, view, w.chart, w.kline, &h);
  w.chartSeams.Quotes.ShowStockChooser = [&q] { q.frmBlk->ShowFromMenu(); };
  q.openMenu = new OpenMenuQt(h.Mhq_Open, menus, ws.Quotes, ws.Market, root, view, w.reports,
                              OpenMenuHooks{.ShowFrmBlk = [&q] { q.frmBlk->ShowFromMenu(); }});
  q.openMenu->AddCommands(commands, "quotes");
  q.openMenu->ConnectHooks(view);
  q.rowMenu = new RowMenuQt(q.openMenu->MhqRight1(), menus, ws.Quotes, ws.Market, root, w.svc.dialogs, view);
  q.rowMenu->AddCommands(commands, "quotes");
  q.tableKeys.PopupRowMenu = [&q](double, double) { q.rowMenu->PopupRowMenu(); };

  // 格式: the colour and format dialogs and the four formats.
  q.formatHooks.colorset = [&q] { q.hq->colorset(); };
  q.colorHooks.colorset = [&q] { q.hq->colorset(); };
  q.frmFmt = new FrmFmt(ws.Quotes, ws.Market.Settings, view, q.formatHooks, &h);
  q.frmColor = new FrmColor(ws.Quotes, ws.Market.Settings, view, q.colorHooks, w.svc.dialogs, &h);
  FillMhqFmtMenu(h.MhqFmt, menus);
  AddMhqFmtCommands(commands, "quotes",
                    FmtMenuActions{
                        .MhqFmtBc = [&q] { q.frmColor->ShowFromMenu(); },
                        .MhqFmtFc = [&q] { q.frmFmt->ShowFromMenu(); },
                        .MhqFmtset = [&w, &q](int n) {
                          MhqFmtset_Click(w.ws.Quotes, w.ws.Market.Settings, n, q.hq->ViewHooks);
                        },
                    });

  // 帮助, with the name lock.
  q.inBox = new FrmInBox(ws.Quotes, ws.Market, view, &h);
  q.helpMenu = new MhqhelpMenu(h.Mhqhelp, h.MhqCoun, menus, root, w.reports, w.svc.dialogs,
                               HelpMenuHooks{.ShowAbout = [] {}, .SeaName = [&q] { q.inBox->ShowFromMenu(); }}, &h);
  q.helpMenu->AddCommands(commands, "quotes");
  // The one About box, which the chart's 关于 opens too.
  w.windows.Add("FrmAbout", "quotes", [&q] { q.helpMenu->ShowAbout(); });
}

void connectShutdown(Wiring& w, QuoteParts& q) {
  q.shutdownHooks.ShowSaveBox = [&w] { w.strip->InitBox().ShowSaving(); };
  q.shutdownHooks.UnloadSaveBox = [&w] { w.strip->InitBox().Unload(); };
  q.shutdownHooks.EndProgram = [&w] { w.strip->Form_Unload(); };
  // FirstInstance is known only once the start-up has run, so the exit's
  // surroundings are made when the window closes.
  auto env = [&w, &q] {
    Workstation& ws = w.ws;
    return ShutdownEnv{ws.Market,  ws.Indicators, ws.IndRules,        ws.Conditions,           ws.Quotes,
                       ws.RecvDay, ws.Receive.RecvDay, ws.Startup.FirstInstance, w.svc.driver, w.svc.root,
                       w.svc.dialogs, w.timerHooks, w.snapshotHooks,  q.shutdownHooks,
                       &w.svc.clock};
  };
  q.hq->Hooks.QueryUnload = [env] {
    ShutdownEnv e = env();
    return ConfirmExit(e);
  };
  q.hq->Hooks.Form_Unload = [env] {
    ShutdownEnv e = env();
    return ShutDown(e);
  };
}

void connectQuotes(Wiring& w) {
  QuoteParts& q = w.Keep(std::make_unique<QuoteParts>());
  makeQuoteWindow(w, q);
  connectTable(w, q);
  connectMenus(w, q);
  connectShutdown(w, q);
}

const bool registered = RegisterConnectStep({"quotes", ConnectOrder::kWindows, connectQuotes});

}  // namespace
}  // namespace velmo
