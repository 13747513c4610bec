#pragma once
// ChartSysMenu: the chart window's system menu, outside pickers and
// order-book menu as rows of the window's command table, and the indicator
// windows' side of it: the chooser FrmTech in both modes, the windows'
// pop-ups (the indicator list and the command menu with the quick panel, one
// window more or less and 加入至自选股) and 技术指标叠加.  Also the guard that
// turns the chart's commands, keys and buttons away while a day job pumps
// events, so none of them re-enters the job.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <QPointer>

#include "chart/chart_orderbook.h"
#include "chart/chart_pickers.h"
#include "chart/chart_system_menu.h"
#include "chart/forms/frm_tech.h"
#include "chart/forms/quick_panel_qt.h"
#include "chart/indicator_popups.h"

namespace velmo::chart {

class ChartWindowHost;
class frmKline;

// What the menu's commands reach beyond the chart.  What the references
// refer to must outlive the menu.
struct ChartSysMenuParts {
  receive::DayEnv& day;
  RecvDriver& driver;
  receive::RecvDayParts recvDay;
  // The indicator table the chooser and the quick panel write.
  store::IndicatorTable& indicators;
  const DataRoot& root;
  // The own-stock list 加入至自选股 appends to.
  const int& ownListNo;
  std::function<std::int32_t()> today;
};

class ChartSysMenu {
 public:
  ChartSysMenu(ChartWindowHost& host, ChartSysMenuParts parts);
  ChartSysMenu(const ChartSysMenu&) = delete;
  ChartSysMenu& operator=(const ChartSysMenu&) = delete;

  // One row of `host.Commands` per item, each showing the command state after
  // it ran; an item that opens another part's window is enabled while the
  // window registry has it.  The new windows' panes and quick panel follow.
  void Connect(std::string_view owner);

  // The pickers' log lines.
  std::function<void(std::string_view line)>& PickerLog() { return pickers_.Log; }

 private:
  frmKline* Window() const;
  PaneMenuView View() const;
  void ShowState();
  void OpenTech(TechMode mode);
  void ShowQuickPanel();
  void OpenQuickPanel();
  void Relayout();
  void PaneMouseUp(int i, int button, double y);
  void Created(frmKline& win);
  template <class Rows, class Env>
  void AddRows(const Rows& rows, Env& env, std::string_view owner);

  ChartWindowHost& host_;
  ChartSysMenuParts parts_;
  quotes::ProgramLauncher launcher_;
  ChartSystemEnv system_;
  PickerEnv pickers_;
  OrderBookEnv book_;
  QuickPanel quick_;
  std::unique_ptr<QuickPanelControls> quickControls_;
  QPointer<FrmTech> tech_;
};

// Asked first of the host's commands, keys and toolbar buttons: while a day
// job pumps events, they do nothing.
void RefuseWhileDayJob(ChartWindowHost& host, std::string_view owner);

}  // namespace velmo::chart
