/*
 * Stands in for the chart's K-line view in tests by forwarding each virtual call, with its
 * arguments, to a replaceable std::function member. A test assigns the hooks it cares about and
 * hands the object over as a KlineCalls; the rest keep their harmless defaults.
 */
#pragma once
// A K-line view for the chart's tests: each call runs the step the test set
// for it (nothing by default; no window for With).
#include <functional>

#include "chart/kline_calls.h"

namespace velmo::chart::testing_support {

struct FakeKline final : KlineCalls {
  // To silence a hook again, assign an empty lambda, not nullptr: calling an empty std::function
  // throws std::bad_function_call.
  std::function<void()> OnDraw = [] {};
  std::function<void(int pane)> OnPaintPane = [](int) {};
  std::function<void(int position)> OnDrawTitles = [](int) {};
  std::function<void()> OnRedrawOverlay = [] {};
  std::function<void(int direction)> OnCyclePeriod = [](int) {};
  std::function<void()> OnResetAtLoad = [] {};
  std::function<void()> OnRefresh = [] {};
  std::function<void(int code)> OnMoveCursor = [](int) {};
  std::function<void()> OnHideCursor = [] {};
  // The default returns false without running the step. A test that needs the step run must supply
  // a KlineWindow, call the step on it and return true.
  std::function<bool(const std::function<void(KlineWindow&)>& step)> OnWith =
      [](const std::function<void(KlineWindow&)>&) { return false; };
  std::function<void()> OnShowSideList = [] {};
  std::function<void()> OnPaintSideList = [] {};
  std::function<int()> OnSideListRows = [] { return 0; };
  std::function<void(int row)> OnUpdateSideListRow = [](int) {};

  void Draw() override { OnDraw(); }
  void PaintPane(int pane) override { OnPaintPane(pane); }
  void DrawTitles(int position) override { OnDrawTitles(position); }
  void RedrawOverlay() override { OnRedrawOverlay(); }
  void CyclePeriod(int direction) override { OnCyclePeriod(direction); }
  void ResetAtLoad() override { OnResetAtLoad(); }
  void Refresh() override { OnRefresh(); }
  void MoveCursor(int code) override { OnMoveCursor(code); }
  void HideCursor() override { OnHideCursor(); }
  bool With(const std::function<void(KlineWindow&)>& step) override { return OnWith(step); }
  void ShowSideList() override { OnShowSideList(); }
  void PaintSideList() override { OnPaintSideList(); }
  int SideListRows() const override { return OnSideListRows(); }
  void UpdateSideListRow(int row) override { OnUpdateSideListRow(row); }
};

}  // namespace velmo::chart::testing_support
