/*
 * Ties the chart window's menu items to their handlers. Connect adds the command rows, and each
 * row runs its handler and then refreshes the shown marks. It also extends the host's Created, so
 * a window made afterwards gets its pane mouse handlers and fresh quick-panel controls. The window
 * is looked up at each use, because it can be closed and made again while this object stays.
 */
#include "chart/forms/chart_sys_menu.h"

#include <QCursor>
#include <QMenu>

#include "chart/chart_switches.h"
#include "chart/chart_window.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/events.h"
#include "platform/forms/type_ahead.h"

namespace velmo::chart {

// The initializers read parts_, not parts, which has been moved from by then. This relies on
// parts_ and launcher_ being declared before the environments built from them.
ChartSysMenu::ChartSysMenu(ChartWindowHost& host, ChartSysMenuParts parts)
    : host_(host),
      parts_(std::move(parts)),
      system_{host.Env(), parts_.day, parts_.driver, parts_.recvDay, launcher_},
      pickers_{host.Env(), parts_.root, launcher_, parts_.today},
      book_{host.Env()} {
  system_.CloseChart = [&host] { host.frmClose(); };
  book_.CursorBar = [this] { return View().CursorBar; };
  book_.HidePanelTracker = [this] {
    if (frmKline* win = Window()) win->SetVisible(Control::PakPic, false);
  };
}

frmKline* ChartSysMenu::Window() const { return host_.Window(); }

// Computed at each call, so handlers see the K-line view as it is now, not as it was when they
// were connected.
PaneMenuView ChartSysMenu::View() const { return PaneMenuViewOf(host_.Kline); }

void ChartSysMenu::ShowState() {
  if (frmKline* win = Window()) win->ShowCommandState(host_.Env().commands());
}

// One chooser at a time: one still open is closed first, whichever mode it was in. tech_ is a
// QPointer, so it reads null once the dialog has been destroyed, for instance together with its
// parent window.
void ChartSysMenu::OpenTech(TechMode mode) {
  if (tech_) tech_->close();
  tech_ = new FrmTech(host_.Env(), parts_.indicators, mode, Window());
  // Opened by Ctrl+F1 or a key of the pane's menu: the keys typed on at once
  // are the dialog's.
  ShowInFront(*tech_);
}

void ChartSysMenu::ShowQuickPanel() {
  // The controls exist only after Created has run for a window.
  if (quickControls_) quickControls_->Show(quick_);
}

void ChartSysMenu::OpenQuickPanel() {
  frmKline* win = Window();
  if (!win) return;
  if (chart::OpenQuickPanel(quick_, host_.Env(), View().DrawPeriod, win->Geometry().picA)) ShowQuickPanel();
}

void ChartSysMenu::Relayout() {
  if (frmKline* win = Window()) reKline(host_.Env(), *win);
}

// The right button's release in picA(i): the list built afresh, or the
// command menu, at the pointer.
void ChartSysMenu::PaneMouseUp(int i, int button, double y) {
  // The list is filled and the marks are refreshed before the popup, so the menu opens with
  // current content. popup() returns at once; the chosen item arrives later through the command
  // table.
  frmKline* win = Window();
  if (!win) return;
  const ChartEnv& env = host_.Env();
  const PanePopup popup = picA_MouseUp(env, i, button, static_cast<float>(y), View().PaneTitleHeight);
  if (popup == PanePopup::None) return;
  if (popup == PanePopup::IndicatorList) win->FillIndicatorPopup(IndicatorPopupCaptions(parts_.indicators));
  win->ShowCommandState(env.commands());
  if (QMenu* m = win->MenuNamed(std::string(PopupMenuName(popup)))) m->popup(QCursor::pos());
}

// Runs for each new window after its load. The box handlers and menu connections belong to that
// window's controls, so they have to be made again each time.
void ChartSysMenu::Created(frmKline& win) {
  const ChartEnv& env = host_.Env();
  // 指标用法说明 has no action and is never shown.
  env.commands().SetVisible("RightParaPro", false);
  win.ShowCommandState(env.commands());
  // A mark that reads a switch another window turns (the fill-in items of the
  // quote window's 系统 menu) is shown again whenever a menu opens.
  for (QMenu* menu : win.findChildren<QMenu*>())
    QObject::connect(menu, &QMenu::aboutToShow, &win, [this] { ShowState(); });
  for (int i = 0; i < 4; ++i) {
    PictureBox* box = win.picA[static_cast<std::size_t>(i)];
    box->Click = [this, i] { picA_Click(host_.Env(), i); };
    // The second press of a double click arrives as DblClick, so it is handled like a click too.
    box->DblClick = [this, i] { picA_Click(host_.Env(), i); };
    box->MouseUp = [this, i](int button, int, double, double y) { PaneMouseUp(i, button, y); };
  }
  // A new window starts with a blank panel state, not with what was left from the previous one.
  quick_ = QuickPanel{};
  quickControls_ = std::make_unique<QuickPanelControls>(win);
  // Typing only updates quick_; Ok and Esc change it and then show the controls again from it.
  quickControls_->TextChanged = [this](int p, const std::string& text) { pTxt_Change(quick_, host_.Env(), p, text); };
  quickControls_->Ok = [this] {
    pCmdok_Click(quick_, parts_.indicators, host_.Env(), TitlePosition(View()));
    ShowQuickPanel();
  };
  quickControls_->Esc = [this] {
    pCmdEsc_Click(quick_, host_.Env());
    ShowQuickPanel();
  };
}

// Each row copies its function but keeps env by reference, so env must live as long as the table
// can run the row. Connect passes this object or its members.
template <class Rows, class Env>
void ChartSysMenu::AddRows(const Rows& rows, Env& env, std::string_view owner) {
  const WindowSeam& windows = host_.Env().seams.Windows;
  for (const auto& r : rows)
    host_.Commands.Add(r.Item, owner,
                       {.Run =
                            [this, &env, run = r.Run] {
                              run(env);
                              ShowState();
                            },
                        .Checked = SwitchMarkReader(host_.Env(), r.Item),
                        .Enabled = WindowItemReader(windows, r.Item)});
}

// Call it before the window is first made: the host calls Created only when it creates one, so a
// window already open would get the rows but not the pane handlers.
void ChartSysMenu::Connect(std::string_view owner) {
  using M = ChartSysMenu;
  // The indicator windows' pop-ups and chooser.
  const ItemRow<M> own[] = {
      {"Kmenu_paraSel", [](M& m) { m.OpenTech(TechMode::Pane); }},
      {"Kmenu_ParaAdd", [](M& m) { Kmenu_ParaAdd_Click(m.host_.Env(), [&m] { m.OpenTech(TechMode::Overlay); }); }},
      {"RightChgPara", [](M& m) { m.OpenQuickPanel(); }},
      {"RightAddWin", [](M& m) { ChangeIndicatorWindows(m.host_.Env(), +1, [&m] { m.Relayout(); }); }},
      {"RightDelWin", [](M& m) { ChangeIndicatorWindows(m.host_.Env(), -1, [&m] { m.Relayout(); }); }},
      {"RightAddSel", [](M& m) { RightAddSel_Click(m.host_.Env(), m.parts_.root, m.parts_.ownListNo); }},
  };
  AddRows(own, *this, owner);
  AddRows(ChartSystemRows(), system_, owner);
  AddRows(PickerRows(), pickers_, owner);
  AddRows(OrderBookRows(), book_, owner);
  // The indicator list's run-time items KmPop(1), KmPop(2), ...
  host_.Commands.AddFamily("KmPop(", owner, [this](std::string_view item) {
    // A number below 1 is ignored.
    const int k = KmPopNumber(item);
    if (k < 1) return;
    KmPop_Click(host_.Env(), k, TitlePosition(View()));
    ShowState();
  });
  // The earlier handler is kept and run first, so other subsystems' connect steps still take
  // effect.
  host_.Created = [this, next = host_.Created](frmKline& win) {
    next(win);
    Created(win);
  };
}

void RefuseWhileDayJob(ChartWindowHost& host, std::string_view owner) {
  host.Commands.RefuseWhile([] { return JobRunning::Active(); });
  // Returning true marks the key as taken, so nothing after this row sees it. Rows are asked
  // newest first, so this guard has to be added after the rows it is to block; the same holds for
  // the buttons below.
  host.Keys.Add(owner, [](int, int) { return JobRunning::Active(); });
  host.Buttons.Add(owner, [](int) { return JobRunning::Active(); });
}

}  // namespace velmo::chart
