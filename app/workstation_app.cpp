#include "app/workstation_app.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/forms/qt_canvas.h"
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
#include "quotes/key_wizard.h"
#include "quotes/quote_page.h"
#include "quotes/row_menu.h"
#include "quotes/system_menu.h"
#include "quotes/table_keys.h"
#include "receive/day_job.h"
#include "receive/feed_side_effects.h"
#include "receive/forms/frm_msg.h"
#include "receive/forms/vm_mform.h"
#include "receive/open_day.h"
#include "receive/receive_hooks.h"
#include "receive/receive_timer.h"
#include "receive/startup.h"
#include "store/kline_loader.h"
#include "store/quote_snapshot.h"
#include "store/trade_file.h"
#include "ticks/tick_analysis.h"

namespace velmo {

using namespace quotes;

// Every part of the program, in the order they are made: each refers only to
// those above it.  The hook structs are members, so the references the
// windows keep to them stay good for the whole run.
struct WorkstationApp::Parts {
  explicit Parts(AppServices s) : svc(std::move(s)) {}

  AppServices svc;
  Workstation ws;

  // --- Neighbours not built yet: the chart window, the reports, the bar
  // loader's overlays.  Their hooks do nothing until those windows exist.
  ChartHooks chart;
  ReportHooks reports;
  store::KlineHooks kline;
  KeyWizardHooks wizardHooks;

  // --- Receiving.
  receive::ReceiveHooks receiveHooks;
  const store::TradeHooks tradeHooks;
  const store::SnapshotHooks snapshotHooks;
  receive::StripEventHooks stripEvents;
  receive::StartupHooks startHooks;
  std::unique_ptr<receive::ReceiveEnv> receiveEnv;
  std::unique_ptr<receive::StartupEnv> startEnv;
  std::unique_ptr<receive::vmMForm> strip;
  receive::ReceiveTimerHooks timerHooks;
  receive::FrmMsg frmMsg;
  receive::DayHooks dayHooks;
  std::unique_ptr<receive::DayEnv> dayEnv;

  // --- The quote window and its parts.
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

  ~Parts() { delete keyBox.data(); }
  void ShowKeyWizard(int key) {
    if (FrmKey* box = OpenKeyWizard(*keyWizard, key)) keyBox = box;
  }

  void ConnectReceiving();
  void MakeQuoteWindow();
  void ConnectQuoteWindow();
  void ConnectMenus();
  void ConnectShutdown();
};

void WorkstationApp::Parts::ConnectReceiving() {
  Workstation& w = ws;
  const DataRoot& root = svc.root;
  // The merge of every changed quote into its row.  A trade ring that could
  // not be written stays in memory for the next flush; the strip says so.
  receiveHooks.AnalyseTick = ticks::TickAnalysisHook(root, tradeHooks, {}, [this](const Status&) {
    if (!receiveHooks.PrintStatus) return;
    const receive::StatusSegment seg{12, ticks::kTradeFlushFailedText};
    receiveHooks.PrintStatus(receive::StatusPane::kEvents, {&seg, 1});
  });
  receive::ConnectFeedSideEffects(receiveHooks, w.RecvDay, w.Market, root);
}

void WorkstationApp::Parts::MakeQuoteWindow() {
  Workstation& w = ws;
  const DataRoot& root = svc.root;
  store::SettingsHooks settings;
  ConnectHqFmtHooks(settings, w.Quotes, root);
  startHooks.Settings = settings;
  FrmHqEnv env{w.Market, w.Quotes,     w.Links,    w.Receive, w.Indicators, w.IndRules,
               w.Conditions, root,    chart,      startHooks.Definitions, settings};
  hq = std::make_unique<FrmHq>(env);
  front = std::make_unique<HqFrontView>(*hq, w.Links);
}

void WorkstationApp::Parts::ConnectQuoteWindow() {
  Workstation& w = ws;
  const DataRoot& root = svc.root;
  FrmHq& h = *hq;
  QuoteViewHooks& view = h.ViewHooks;
  ConnectBlockListHooks(view, w.Quotes, w.Market, root);

  // The keyboard wizard serves the quote table and the status strip.
  keyWizard = std::make_unique<KeyWizardContext>(KeyWizardContext{
      KeyWizardEnv{w.Market, w.Quotes, w.Links, root, w.Startup.Chart.CurPane, w.Indicators, view, chart,
                   reports, wizardHooks},
      w.Keys, w.Startup.Strip});
  view.OpenKeyWizard = [this](int key) { ShowKeyWizard(key); };
  stripEvents.OpenKeyWizard = [this](int key, int) { ShowKeyWizard(key); };

  // Keys and mouse of the table.
  tableKeys.SaveShownList = [this] {
    if (const Result<bool> r = SaveShownList(ws.Quotes, ws.Market, svc.root); !r) TellListWriteFailure(svc.dialogs, r.status());
  };
  h.Hooks.KeyDown = [this](int key, int shift) {
    HqPic_KeyDown(ws.Quotes, ws.Market, ws.Links, key, shift, hq->ViewHooks, tableKeys, reports, chart);
  };
  h.Hooks.HqPic_MouseUp = [this](int button, int, double x, double y) {
    QuotePageEnv env = hq->PageEnv();
    const RowGeometry g = PageRowGeometry(env);
    HqPic_MouseUp(ws.Quotes, button, x, y, g.TH, g.LH, hq->ViewHooks, tableKeys);
  };
  h.Hooks.HqPic_DblClick = [this] { HqPic_DblClick(ws.Quotes, ws.Market, ws.Links, chart); };
  h.Hooks.HqLab_Click = [this](int slot) { HqLab_Click(ws.Quotes, ws.Market, slot, hq->ViewHooks); };
  h.Hooks.ShowStatusStrip = [this](bool shown) {
    if (strip) strip->setVisible(shown);
  };
  // The overview panel: the window shows it; its text comes with the market
  // reports.
  reports.InsProc = [this] { (void)hq->ShowOverviewPanel(); };

  // Start-up: the window's load after the data loads the start-up has run.
  startHooks.LoadQuoteWindow = [this] { (void)hq->Form_Load(DataLoads::AlreadyRun); };
  startHooks.ShowQuoteWindow = [this](double width, double height) { hq->ShowQuoteWindow(width, height); };
  startHooks.LayoutQuoteWindow = [this] { hq->LayoutQuoteWindow(); };
  startHooks.FocusQuoteWindow = [this] {
    hq->raise();
    hq->activateWindow();
    hq->FocusTable();
  };
  // Opening a security shows the chart window.  Until there is one, it
  // closes at once as its unload would (ActiveView back to the quote table),
  // so the table stays in front and its rows stay live.
  chart.Show = [this] { ws.Links.ActiveView = ActiveViewOf::kQuoteTable; };
  // The strip's own close goes through the quote window's shut-down, so the
  // day's data is saved (or the close refused) as when the table is closed.
  stripEvents.MayCloseAtOnce = [this] {
    if (!hq) return true;
    QMetaObject::invokeMethod(hq.get(), [this] { hq->close(); }, Qt::QueuedConnection);
    return false;
  };
  stripEvents.ActiveView = [this] { return ws.Links.ActiveView; };
  stripEvents.FocusWindow = [this](receive::FrontWindow fw) {
    if (fw == receive::FrontWindow::QuoteTable && hq) {
      hq->activateWindow();
      hq->FocusTable();
    }
  };
}

void WorkstationApp::Parts::ConnectMenus() {
  Workstation& w = ws;
  const DataRoot& root = svc.root;
  FrmHq& h = *hq;
  QuoteViewHooks& view = h.ViewHooks;

  // 系统.
  systemEnv = std::make_unique<SystemMenuEnv>(SystemMenuEnv{*dayEnv, svc.driver, w.RecvDay, w.Receive.RecvDay, view});
  systemMenu = new MhqSysMenu(h.MhqSys, *systemEnv, [this] { hq->close(); });
  h.Hooks.SetSystemMenuChecks = [this](const SystemMenuChecks& c) { systemMenu->SetChecks(c); };

  // 打开, with the stock chooser, and the row menu it holds.
  frmBlk = new FrmBlk(w.Quotes, w.Market, w.Links, root, view, chart, kline, &h);
  openMenu = new OpenMenuQt(h.Mhq_Open, w.Quotes, w.Market, root, view, reports,
                            OpenMenuHooks{.ShowFrmBlk = [this] { frmBlk->ShowFromMenu(); }});
  openMenu->ConnectHooks(view);
  rowMenu = new RowMenuQt(openMenu->MhqRight1(), w.Quotes, w.Market, root, svc.dialogs, view);
  tableKeys.PopupRowMenu = [this](double, double) { rowMenu->PopupRowMenu(); };

  // 格式: the colour and format dialogs and the four formats.
  formatHooks.colorset = [this] { hq->colorset(); };
  colorHooks.colorset = [this] { hq->colorset(); };
  frmFmt = new FrmFmt(w.Quotes, w.Market.Settings, view, formatHooks, &h);
  frmColor = new FrmColor(w.Quotes, w.Market.Settings, view, colorHooks, svc.dialogs, &h);
  FillMhqFmtMenu(h.MhqFmt, FmtMenuActions{
                               .MhqFmtBc = [this] { frmColor->ShowFromMenu(); },
                               .MhqFmtFc = [this] { frmFmt->ShowFromMenu(); },
                               .MhqFmtset = [this](int n) { MhqFmtset_Click(ws.Quotes, ws.Market.Settings, n, hq->ViewHooks); },
                           });

  // 帮助, with the name lock.
  inBox = new FrmInBox(w.Quotes, w.Market, view, &h);
  helpMenu = new MhqhelpMenu(h.Mhqhelp, h.MhqCoun, root, reports,
                             HelpMenuHooks{.ShowAbout = [] {}, .SeaName = [this] { inBox->ShowFromMenu(); }}, &h);
}

void WorkstationApp::Parts::ConnectShutdown() {
  shutdownHooks.ShowSaveBox = [this] {
    strip->InitBox().ShowSaving();
  };
  shutdownHooks.UnloadSaveBox = [this] { strip->InitBox().Unload(); };
  shutdownHooks.EndProgram = [this] { strip->Form_Unload(); };
  // FirstInstance is known only once the start-up has run, so the exit's
  // surroundings are made when the window closes.
  auto env = [this] {
    return ShutdownEnv{ws.Market,  ws.Indicators, ws.IndRules,         ws.Conditions,    ws.Quotes,
                       ws.RecvDay, ws.Receive.RecvDay, ws.Startup.FirstInstance, svc.driver, svc.root,
                       svc.dialogs, timerHooks,  snapshotHooks,       shutdownHooks};
  };
  hq->Hooks.QueryUnload = [this, env] {
    ShutdownEnv e = env();
    return ConfirmExit(e);
  };
  hq->Hooks.Form_Unload = [this, env] {
    ShutdownEnv e = env();
    ShutDown(e);
  };
}

WorkstationApp::WorkstationApp(AppServices services) : p_(std::make_unique<Parts>(std::move(services))) {
  Parts& p = *p_;
  Workstation& w = p.ws;
  p.ConnectReceiving();
  p.MakeQuoteWindow();
  p.receiveEnv = std::make_unique<receive::ReceiveEnv>(receive::ReceiveEnv{
      w.Market, w.Receive, p.svc.driver, p.svc.clock, p.svc.root, *p.front, p.receiveHooks, p.tradeHooks});
  p.startEnv = std::make_unique<receive::StartupEnv>(receive::StartupEnv{
      w.Market, w.Indicators, w.IndRules, w.Conditions, w.Receive, w.Keys, w.Startup, p.svc.driver, p.svc.clock,
      p.svc.root, p.svc.dialogs, p.svc.lock, p.svc.programFolder});
  p.ConnectQuoteWindow();
  p.strip = std::make_unique<receive::vmMForm>(*p.startEnv, *p.receiveEnv, p.stripEvents);
  receive::vmMForm& strip = *p.strip;
  p.receiveHooks.PrintStatus = [&strip](int pane, std::span<const receive::StatusSegment> text) {
    strip.PrintStatus(pane, text);
  };

  // Day processing: the automatic open of day inside the receive tick, the
  // received day lines and the F10 texts.
  p.timerHooks = strip.TimerHooks();
  p.dayHooks.ResetNewCodeCounter = [&w] { w.Receive.NewCodeCounter = 0; };
  p.dayHooks.hqdisp = [&p] { p.hq->hqdisp(); };
  p.dayEnv = std::make_unique<receive::DayEnv>(receive::DayEnv{w.Market, w.Indicators, w.Keys, p.svc.clock,
                                                               p.svc.root, p.svc.dialogs, p.frmMsg, p.timerHooks,
                                                               p.snapshotHooks, p.dayHooks});
  receive::ConnectDayProcessing(p.receiveHooks, *p.dayEnv);
  p.ConnectMenus();
  p.ConnectShutdown();
}

WorkstationApp::~WorkstationApp() = default;

bool WorkstationApp::Start() { return p_->strip->Form_Load(p_->startHooks); }

void WorkstationApp::ReceiveTick() { p_->strip->Timer1_Timer(); }

Workstation& WorkstationApp::State() { return p_->ws; }
quotes::FrmHq& WorkstationApp::QuoteWindow() { return *p_->hq; }
receive::vmMForm& WorkstationApp::StatusStrip() { return *p_->strip; }

}  // namespace velmo
