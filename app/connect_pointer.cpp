// The chart's pointer and kept drawings (chart/chart_pointer.h, held by the
// chart window's host, which hands it the panes) bound to what lies outside
// the chart: the line files' folder, the message box, the range statistics,
// the K-line loader's load of the kept drawings; the 划线分析 / 保留图形划线 /
// 清除保留划线 items are rows of the chart's command table.  The indicator
// step notes each window's cursor line with the pointer as it draws it.
#include <string>

#include "app/wiring.h"
#include "chart/chart_pointer.h"
#include "chart/line_file.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/dialogs.h"
#include "platform/file_caps.h"

namespace velmo {
namespace {

void connectPointer(Wiring& w) {
  w.startHooks.FilesPastCap.push_back([&root = w.svc.root] {
    std::vector<std::string> out;
    for (const auto& [path, beyond] : chart::LineFilesPastCap(root)) out.push_back(caps::BeyondCapNotice(path, beyond, true));
    return out;
  });
  if (!w.chartHost) return;
  chart::ChartPointer& p = w.chartHost->Pointer;
  p.Root = &w.svc.root;
  p.Tell = [&w](const std::string& text) { w.svc.dialogs.MsgBox(text); };
  p.ShowRegionStats = [&w](int first, int last) { w.drawing.ShowRegionStats(first, last); };
  w.kline.LoadLines = [&p] { p.LoadLines(); };
  p.AddCommands(w.chartHost->Commands);
}

const bool registered = RegisterConnectStep({"pointer", ConnectOrder::kNeighbours, connectPointer});

}  // namespace
}  // namespace velmo
