#pragma once
// How the receive loop reaches its neighbours: the window in front (one
// interface, FrontView), the status strip, and the subsystems that act on what
// arrives (tick analysis, automatic open of day, day-line merge, F10 update).
//
// Every member does nothing by default, so the receive loop runs with no
// windows at all (tests, benchmarks, a headless feed check); the subsystem that
// owns the neighbour fills it in.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "store/bar_rec.h"
#include "store/market.h"

namespace velmo::receive {

struct RecvDayState;

// One piece of text in one palette colour (0..15) on a status-strip pane.
struct StatusSegment {
  std::uint8_t Color = 15;
  std::string_view Text;  // UTF-8
};

// Status-strip panes Pic(0)..Pic(5).
namespace StatusPane {
inline constexpr int kShanghai = 0;  // 000001: mark, last, change, amount
inline constexpr int kShenzhen = 1;  // 399001
inline constexpr int kDate = 2;      // "创 " and the date (small screens: and the time)
inline constexpr int kProgress = 3;  // names of arriving quotes, "日线" + code
inline constexpr int kEvents = 4;    // minute data, F10 and news, new codes, big trades
inline constexpr int kTime = 5;      // the time, wide screens only
}  // namespace StatusPane

// The window in front, as ActiveView names it, and the parts of the windows
// the receive loop redraws.  A window issue implements the members it owns;
// the defaults describe "no such window" (nothing shown, nothing redrawn).
class FrontView {
 public:
  virtual ~FrontView() = default;

  // 1 quote table, 2 chart window, 3 trade-by-trade list, 4 bid/ask detail
  // list, 5 multi-level book, 6 multi-stock view; anything else: no refresh.
  virtual std::uint8_t ActiveView() const { return 0; }

  // --- Quote table window (FrmHq).
  // Page rows 1..VisibleRows show list positions ShownTop + r of ShownList
  // (positions 1..ShownCount); ShownListRow(pos) is the QuoteTable row there.
  virtual int VisibleRows() const { return 0; }
  virtual int ShownTop() const { return 0; }
  virtual int ShownCount() const { return 0; }
  virtual int ShownListRow(int /*position*/) const { return 0; }
  virtual int SelectedRow() const { return 0; }
  virtual void hqonecls(int /*pageRow*/) {}   // blank the row's band
  virtual void hqonecls1(int /*pageRow*/) {}  // the selection bar on the row's band
  virtual void hqdspone(int /*pageRow*/) {}   // the row's text
  virtual void HqPicRefresh() {}
  virtual void hqalldsp() {}  // show all securities and redraw
  virtual void hqdisp() {}    // redraw the whole page
  // The index strip: line j (0..3) shows QuoteTable row IndexStripRow(j).
  virtual int IndexStripRow(int /*line*/) const { return 0; }
  virtual void ZsOneDsp(int /*line*/) {}

  // --- Chart window (frmKline) and its side quote list.
  virtual int MinuteChartFlag() const { return 0; }  // -1 minute charts, 0 K-lines
  virtual bool ChipDistributionChecked() const { return false; }  // 流通筹码分布 or 成交筹码分布（长期）
  virtual void DrawQuotePanel() {}
  virtual void UpdateMinuteChart() {}
  virtual void RefreshKline() {}
  virtual bool SideListOn() const { return false; }
  virtual int SideListRows() const { return 0; }
  virtual void UpdateSideListRow(int /*row*/) {}

  // --- Detail window (FrmMx).
  virtual void DyDspmx() {}
  virtual void DyDspbybo() {}
  virtual void CalcBybo() {}
  virtual void byboSumLabel() {}
  virtual void ByboSumDsp() {}

  // --- Multi-stock view (FrmDgpk); pane codes and classes are in
  // store::Market::Panes.
  virtual void newdgDynaP(int /*pane*/) {}
  virtual void dgDspNewHq(int /*pane*/) {}
};

struct ReceiveHooks {
  // Status strip: clear pane `pane` (StatusPane::) and print the segments on
  // one line, left to right.
  std::function<void(int pane, std::span<const StatusSegment> text)> PrintStatus;

  // Tick analysis of a changed quote: derives the tick and merges the received
  // record into QuoteTable row `row` (trade records, big trades).
  std::function<void(store::Market&, int row, store::QuoteRec& received)> AnalyseTick;

  // The automatic open of day, run inside the receive tick: the progress box on
  // its open-of-day tab, the open of day itself and the keyboard list rebuild.
  // The quote table is redrawn by the caller afterwards.
  std::function<void(store::Market&)> AutoOpenDay;

  // Received day lines: the one-security day-file buffer.
  std::function<void(RecvDayState&)> LoadRecvDayFile;
  std::function<void(RecvDayState&)> SaveRecvDayFile;
  std::function<void(RecvDayState&, const store::BarRec&)> MergeRecvDayBar;

  // A new F10 text arrived: re-read the financial figures from the company
  // text `fileName` of the Shanghai (exchange 1) or Shenzhen (exchange 2) news
  // folder.  The name has been checked: six digits and ".txt".
  std::function<void(store::Market&, std::string_view fileName, int exchange)> UpdateFinanceFromText;
};

}  // namespace velmo::receive
