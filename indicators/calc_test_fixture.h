#pragma once
// What the calculator tests share: bars built in code, a fixture with a rule,
// a table and a scratch buffer, and the check that no pixel is non-finite.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "indicators/calc_context.h"
#include "platform/null_canvas.h"
#include "platform/recording_canvas.h"

namespace velmo::indicators {

struct Bar {
  float Open, High, Low, Close, Average;
  std::int32_t Volume;
};

inline std::vector<store::BarRec> BarsOf(const std::vector<Bar>& in) {
  std::vector<store::BarRec> bars(in.size() + 1);
  for (std::size_t i = 0; i < in.size(); ++i) {
    store::BarRec& b = bars[i + 1];
    b.Date = static_cast<std::int32_t>(20240101 + i);
    b.Open = in[i].Open;
    b.High = in[i].High;
    b.Low = in[i].Low;
    b.Close = in[i].Close;
    b.Average = in[i].Average;
    b.Volume = in[i].Volume;
  }
  return bars;
}

// A wavy series of n bars (all prices above 0).
inline std::vector<Bar> Wave(int n) {
  std::vector<Bar> v;
  for (int i = 1; i <= n; ++i) {
    const float c = 10.0f + 2.0f * std::sin(i * 0.23f) + 0.4f * std::sin(i * 1.7f);
    v.push_back({c - 0.1f * std::sin(i * 0.9f), c + 0.3f, c - 0.25f, c, c - 0.02f, 100000 + (i * 7919) % 50000});
  }
  return v;
}
inline std::vector<Bar> Line(int n, float start, float step) {
  std::vector<Bar> v;
  for (int i = 0; i < n; ++i) {
    const float c = start + step * static_cast<float>(i);
    v.push_back({c, c + 0.5f, c - 0.5f, c, c, 1000});
  }
  return v;
}

using Std = void (*)(CalcContext&);

struct Fixture {
  std::vector<store::BarRec> bars;
  store::IndRule rule;
  store::IndicatorTable table;
  PaneLineValues scratch{10};
  NullCanvas none;
  SecurityFacts security{false, 10000, 1.0f};

  explicit Fixture(const std::vector<Bar>& b) : bars(BarsOf(b)) {}
  BarSeries Series() const { return {bars, static_cast<int>(bars.size()) - 1}; }
  int Last() const { return static_cast<int>(bars.size()) - 1; }
  void Params(int id, std::array<std::int16_t, 4> p) {
    rule.Params = p;
    for (int r = 0; r < 4; ++r) table.Entries[static_cast<std::size_t>(id)].Params[static_cast<std::size_t>(r)].fill(p[static_cast<std::size_t>(r)]);
  }
  CalcContext RuleCtx(int first, int last) {
    CalcContext c = RuleContext(Series(), first, last, rule, scratch, none);
    c.Security = security;
    return c;
  }
  void Rule(Std f, int first, int last) {
    CalcContext c = RuleCtx(first, last);
    f(c);
  }
  CalcContext DrawCtx(Canvas& pane, PaneLineValues& chart, int first, int last) {
    CalcContext c;
    c.Bars = Series();
    c.FirstBar = first;
    c.LastBar = last;
    c.Pane = &pane;
    c.Values = &chart;
    c.CurPane = 1;
    c.Params = ParamSource::Draw(table, 0);
    c.Geometry = {3.0f, 1.0f, 19.0f, 8.0f, 13.0f, 5.0f, 150.0f};
    c.Security = security;
    return c;
  }
  float Get(int line, int pos) const { return scratch.Get(line, 0, pos); }
};

inline void ExpectFinitePixels(const RecordingCanvas& pane) {
  for (const CanvasOp& op : pane.ops()) {
    EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2)) << op;
  }
}

// A calculator whose parameter check fails over bars 1..80 of a wave: no
// drawing, lines 1 of the window cleared over the range (another
// indicator's values were there), the positions after it untouched.
inline void ExpectFailedCheckClearsTheRange(Std fn, int id, const std::array<std::int16_t, 4>& params) {
  Fixture f(Wave(100));
  f.Params(id, params);
  PaneLineValues chart;
  chart.EnsurePositions(100);
  for (int p = 1; p <= 100; ++p) chart.Set(1, 1, p, 7.0f);
  RecordingCanvas pane(400, 120);
  CalcContext c = f.DrawCtx(pane, chart, 1, 80);
  fn(c);
  EXPECT_TRUE(pane.ops().empty());
  for (int p = 1; p <= 80; ++p) ASSERT_EQ(chart.Get(1, 1, p), 0) << p;
  EXPECT_EQ(chart.Get(1, 1, 81), 7.0f);
}

// A wave with zero bars at its start and a zero and a negative bar at bars
// 60 and 61 (positions 60 - first + 1 on), drawn from `first`: every pixel
// finite, line 1 finite unless `nonFiniteAllowed`, and no line to or from
// the zero bar.
inline void ExpectDamagedBarsAreSafe(Std fn, int id, const std::array<std::int16_t, 4>& params, int first,
                                     bool nonFiniteAllowed = false) {
  std::vector<Bar> wave = Wave(first + 119);
  const int zero = first + 59;  // bar of position 60
  wave[static_cast<std::size_t>(zero - 1)] = {0, 0, 0, 0, 0, 0};
  wave[static_cast<std::size_t>(zero)] = {-1, -1, -1, -1, -1, 1000};
  for (int i = 0; i < 5; ++i) wave[static_cast<std::size_t>(i)] = {0, 0, 0, 0, 0, 0};
  Fixture f(wave);
  f.Params(id, params);
  PaneLineValues chart;
  RecordingCanvas pane(600, 200);
  CalcContext c = f.DrawCtx(pane, chart, first, first + 119);
  fn(c);
  ExpectFinitePixels(pane);
  if (!nonFiniteAllowed) {
    for (int p = 1; p <= 120; ++p) ASSERT_TRUE(std::isfinite(chart.Get(1, 1, p))) << p;
  }
  const float x60 = c.X(60);
  for (const CanvasOp& op : pane.ops()) {
    if (op.kind == CanvasOpKind::Line && op.x1 != op.x2) {
      EXPECT_FALSE(op.x1 == x60 || op.x2 == x60) << op;
    }
  }
}

}  // namespace velmo::indicators
