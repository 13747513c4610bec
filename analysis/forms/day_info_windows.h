#pragma once
// The two pop-ups of the K-line chart and the day editor's session behind
// FrmInq: the day information of a selected bar beside the quote panel, and
// the statistics of a right drag's range near the bottom of the screen (which
// closes the day information).  Closing FrmInq runs the editor's questions.
// The chart is reached through the hooks; the windows are made on first use
// and kept (hidden when closed) until this object goes.
#include <functional>
#include <string>

#include <QPoint>
#include <QPointer>

#include "analysis/day_info/day_editor.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "store/chart_state.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::analysis {

class FrmInq;
class FrmQy;

// What the pop-ups use of the chart beyond the editor's steps.
struct DayInfoHooks {
  DayEditHooks Edit;
  std::function<std::int16_t()> FirstVisibleBar = [] { return std::int16_t{0}; };
  // The title strip of visible position `position` (1: the first visible bar).
  std::function<void(int position)> DrawTitles = [](int) {};
  // The keyboard focus back to the chart window.
  std::function<void()> FocusChart = [] {};
  // Screen pixels: FrmInq's top-left corner and FrmQy's left edge; (0, 0)
  // without a chart window.
  std::function<QPoint()> InqPlace = [] { return QPoint(); };
  std::function<int()> QyLeft = [] { return 0; };
};

struct DayInfoEnv {
  store::Market& m;
  store::ChartState& chart;      // CdpOn
  store::WindowState& windows;   // DayInfoShown
  const DataRoot& root;
  Dialogs& dialogs;
};

class DayInfoWindows {
 public:
  DayInfoWindows(DayInfoEnv env, DayInfoHooks hooks);
  ~DayInfoWindows();
  DayInfoWindows(const DayInfoWindows&) = delete;
  DayInfoWindows& operator=(const DayInfoWindows&) = delete;

  DayInfoHooks& Hooks() { return hooks_; }

  bool DayInfoLoaded() const;     // FrmInq up
  bool RegionStatsLoaded() const; // FrmQy up
  // FrmInq filled for bar `bar` (loaded first when it is not up), and the
  // title strip of that bar.
  void ShowDayInfo(int bar);
  // FrmInq's own closing steps (the editor's questions); DayInfoShown 0.
  void CloseDayInfo();
  void CloseRegionStats();
  // FrmInq's title and captions for the view (CdpOn), values emptied.
  void Caption();
  // FrmQy for the drag from bar `a` to bar `b` over the visible range
  // (nothing when it spans none); FrmInq closes.
  void ShowRegionStats(int a, int b);

  analysis::FrmInq* Inq() const;
  analysis::FrmQy* Qy() const;

 private:
  DayEditEnv EditEnv() { return {env_.m, env_.root, env_.dialogs, hooks_.Edit}; }
  bool Cdp() const { return env_.chart.CdpOn == 1; }
  void LoadInq();
  void MakeInq();

  DayInfoEnv env_;
  DayInfoHooks hooks_;
  DayEditSession session_;
  QPointer<FrmInq> inq_;
  QPointer<FrmQy> qy_;
};

}  // namespace velmo::analysis
