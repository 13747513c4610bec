#pragma once
// Test helpers of the K-line painters (header only): bars made in code, three
// recording panes of the K-line view and the colours they are drawn in.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/kline_painter.h"
#include "chart/kline_window.h"
#include "platform/recording_canvas.h"
#include "store/bars.h"
#include "store/settings_file.h"
#include "store/bar_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart::testing_support {

inline store::BarRec Bar(std::int32_t date, float open, float high, float low, float close,
                         std::int32_t volume = 100000) {
  return store::testing_support::Candle(date, open, high, low, close, volume);
}

// Bars 1..n of `bars` with room after the last, as the loaders leave them.
inline void SetBars(store::BarSet& k, const std::vector<store::BarRec>& bars) {
  store::MakeBarArray(k.Bars, static_cast<std::int64_t>(bars.size()) + 10);
  for (std::size_t i = 0; i < bars.size(); ++i) k.Bars[i + 1] = bars[i];
  k.BarCount = static_cast<std::int32_t>(bars.size());
}

// Weekday dates (yyyymmdd) from `from` on, `count` of them.
inline std::vector<std::int32_t> Weekdays(std::int32_t from, int count) {
  using namespace std::chrono;
  sys_days d = year_month_day{year{from / 10000}, month{static_cast<unsigned>(from / 100 % 100)},
                              day{static_cast<unsigned>(from % 100)}};
  std::vector<std::int32_t> out;
  while (static_cast<int>(out.size()) < count) {
    const weekday wd{d};
    if (wd != Saturday && wd != Sunday) {
      const year_month_day ymd{d};
      out.push_back(static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
                    static_cast<int>(static_cast<unsigned>(ymd.day())));
    }
    d += days{1};
  }
  return out;
}

// A gently waving series of day bars on the given dates.
inline std::vector<store::BarRec> WaveBars(const std::vector<std::int32_t>& dates, float base = 10.0f) {
  std::vector<store::BarRec> out;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const float c = base + 2.0f * std::sin(static_cast<float>(i) / 7.0f) + 0.01f * static_cast<float>(i % 5);
    const float o = base + 2.0f * std::sin(static_cast<float>(i + 1) / 7.0f);
    out.push_back(Bar(dates[i], o, std::max(o, c) + 0.3f, std::min(o, c) - 0.3f, c,
                      100000 + static_cast<std::int32_t>(i % 9) * 25000));
  }
  return out;
}

inline store::ColorTable TestColors() {
  store::ColorTable c;
  c.KBackColor = 0;
  c.ScaleColor = RGB(128, 0, 0);
  c.YangColor = RGB(255, 0, 0);
  c.YinColor = RGB(0, 255, 255);
  c.UpColor = RGB(255, 0, 255);
  return c;
}

// The three recording panes (picK 749 x 300, picN 749 x 100, Picscale 749 x 20):
// with the fixed metrics, "A" is 7 x 16, so P = 700 and the title strip 19.2.
struct RecordingPanes {
  RecordingCanvas K{749, 300};
  RecordingCanvas N{749, 100};
  RecordingCanvas S{749, 20};
  KlinePanes Panes() { return {&K, &N, &S}; }
  void clear() {
    K.clear();
    N.clear();
    S.clear();
  }
};

// The figures (lines and boxes) of a pane's log, texts and points left out.
inline std::vector<CanvasOp> Figures(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops()) {
    if (op.kind == CanvasOpKind::Line || op.kind == CanvasOpKind::Box || op.kind == CanvasOpKind::FilledBox)
      out.push_back(op);
  }
  return out;
}
inline std::vector<std::string> Texts(const RecordingCanvas& c) {
  std::vector<std::string> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op.text);
  return out;
}
inline bool AllFinite(const RecordingCanvas& c) {
  for (const CanvasOp& op : c.ops()) {
    if (!std::isfinite(op.x1) || !std::isfinite(op.y1) || !std::isfinite(op.x2) || !std::isfinite(op.y2) ||
        !std::isfinite(op.radius))
      return false;
  }
  return true;
}

// One K-line view over the three-security market with recording panes and
// do-nothing hooks, for the tests of what is drawn on it.
struct KlineWindowParts {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  KlineViewState view;
  KlineBuffers buffers;
  store::ChartState chart;
  store::WindowState windows;
  ChartCommandState cmds;
  KlineWindowHooks hooks;
  KlineOverlayTable overlays;
  KlineSecurity security;
  RecordingPanes panes;
  KlineWindow Window() {
    return KlineWindow{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                       cmds, view, buffers, hooks, overlays, panes.Panes(), {}, {}, {}};
  }
};

}  // namespace velmo::chart::testing_support
