#pragma once
// ChartWindowHost: the one chart window of the program.  The window does not
// exist until it is first touched (an opener's chart-mode switch or Show);
// then it is created and its load runs.  Closing it runs its query-unload and
// unload and destroys it; the chart's state stays in the ChartWindowState the
// host was given, for the next opening.
//
// ConnectHooks hands the quote window its openers' targets: Show, Close
// (frmClose), ShowChartMode, and the calls the keyboard wizard makes into the
// chart.
#include <functional>

#include <QPointer>

#include "chart/chart_env.h"
#include "chart/chart_pointer.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_view.h"
#include "chart/minute_chart_view.h"
#include "platform/command_table.h"
#include "platform/handler_table.h"
#include "quotes/neighbour_hooks.h"

namespace velmo::chart {

class ChartWindowHost {
 public:
  // What `data` refers to must outlive the host.
  explicit ChartWindowHost(ChartData data);
  ~ChartWindowHost();
  ChartWindowHost(const ChartWindowHost&) = delete;
  ChartWindowHost& operator=(const ChartWindowHost&) = delete;

  void ConnectHooks(quotes::ChartHooks& hooks);

  // The toolbar's side-list button (6): the switch turned and the view laid
  // out again in its chart mode.  False for any other button.
  bool SideListButton(int button);

  // The chart's environment over its own K-line view.
  const ChartEnv& Env() const { return env_; }

  // The window when it exists, else nullptr.
  frmKline* Window() const { return window_.data(); }
  // The window, created and loaded when it does not exist yet.
  frmKline& Touch();

  // Shows the window modeless (created first when needed) and brings it to
  // the front.
  void Show();
  // frmClose: closes the window when it exists.
  void frmClose();
  // The chart-mode switch on the window (created first when needed).
  void ShowChartMode(int flag);

  // What every new window's menus, toolbar and keys reach (the command
  // handlers the chart's later commands bring).
  FrmKlineHooks FormHooks;
  // Called for every new window once its load has run (the later commands'
  // handlers on its panes and panels); chained by the connect steps.
  std::function<void(frmKline&)> Created = [](frmKline&) {};
  // The commands of the window's menus by item name (FormHooks.MenuClick runs
  // them); each subsystem adds its own items' rows from its connect step.
  CommandTable Commands;
  // The subsystems' keys and toolbar buttons, asked newest row first before
  // FormHooks.KeyDown and FormHooks.ButtonClick, which get what no row took.
  KeyTable Keys;
  ButtonTable Buttons;

  // The chart's K-line and minute views, drawing on the window's panes while
  // they exist, and the pointer of their price panes with the kept drawings
  // (its handlers on every new window's picK and DynaP).
  KlineView Kline;
  MinuteChartView Minute;
  ChartPointer Pointer;

 private:
  // Puts the K-line view's and the pointer's handlers on a new window's
  // controls: the side list's scroll bar and the price panes' mouse.
  void Attach(frmKline& f);
  // The minute view's panes and the steps of its redraw on the window.
  void ConnectMinute();
  // The pointer's panes, its data window, its steps of both views' redraws.
  void ConnectPointer();

  ChartEnv env_;
  QPointer<frmKline> window_;
};

}  // namespace velmo::chart
