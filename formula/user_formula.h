#pragma once
// The run of a saved user formula on the K-line chart (RunUserFormula) and
// the hidden test run of a fixed sample formula (RunFormulaTest).
//
// RunUserFormula reads the entry's FormulaFile, compiles and evaluates every
// output line at every visible bar, and draws each output line as a polyline
// into the pane its placement names: 1 the price pane on the price scale, 2
// the volume pane from 0 to the largest visible volume, 3 the indicator
// window (framed first) from the smallest to the largest value of all output
// lines; scale 2 draws every placement from 0 to 100.  Lines take palette
// colours 5, 6, 7, 10, 11, ... 15 in table order (a tenth has none and is not
// drawn); the first four are copied into PaneLineValues at the pane painted,
// and the lines a formula of fewer lines lacks are set to 0 there.  In an
// indicator window the run is titled as a built-in indicator is: the
// formula's code at the head, the first four lines' names in their colours
// ending where the titles print their values, and the scale labels (0..100
// for scale 2, else the smallest and largest value).
//
// A repaint costs a drawing only: the values of a run are kept, keyed by the
// formula's file (its size and time: the manager's save changes both) and by
// the bars (their content and the visible range), so a repaint with nothing
// changed reads no file and compiles nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formula/formula_state.h"
#include "indicators/pane_painter.h"
#include "platform/canvas.h"
#include "platform/data_root.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/pane_line_values.h"

namespace velmo::formula {

// The panes a run may draw into; a null one is not drawn.
struct UserFormulaPanes {
  Canvas* PricePane = nullptr;   // picK
  Canvas* VolumePane = nullptr;  // picN
  Canvas* Window = nullptr;      // picA(CurPane - 1); null for the price-pane overlay
};

// The kept runs, one per formula file.
struct UserFormulaCache {
  struct Run {
    std::filesystem::path Path;
    std::int64_t FileSize = -1;  // -1: no file
    std::int64_t FileTime = 0;
    std::uint64_t BarsKey = 0;
    int First = 0, Last = -1;
    std::vector<std::vector<float>> Lines;  // output lines, visible position 0..
    std::vector<std::string> Names;         // each output line's name, as written
    float Min = 0, Max = 0;                 // over every output line
    std::string Stopped;                    // why the run was stopped (then no lines)
  };
  std::vector<Run> Runs;
  // What the runs cost so far: file reads and compile passes.
  std::int64_t Reads = 0;
  std::int64_t Compiles = 0;

  void Clear() { Runs.clear(); }
};

// What a user formula on the chart sees of the current security besides its
// bars: its quote row, float shares and the data date; whether CurPeriod is
// an intraday period (5 to 120 minutes); the index bars the loader keeps,
// when they are of CurPeriod (else none).
void GatherChartData(FormulaData& d, const store::Market& m);

// Draws entry `index` of `table` (a user formula) for pane `curPane` (0 the
// overlay, 1..4 the indicator windows).  fs.Data's bars are set from the view;
// its other members (quote, float shares) are the caller's.  A missing or
// unusable file is an empty formula: an indicator window is framed and stays
// empty, no values are copied.  Non-finite values draw nothing.  Turned away
// while another run evaluates (the values kept, if any, are drawn).
void RunUserFormula(FormulaState& fs, UserFormulaCache& cache, const DataRoot& root,
                    const store::IndicatorTable& table, int index, const UserFormulaPanes& panes, int curPane,
                    const indicators::ChartView& view, std::int32_t rangeMaxVolume, store::PaneLineValues& values);

// RunUserFormula for the chart's current security: what the formula sees of
// it gathered from `m` first (GatherChartData), the K-line range's largest
// volume from its bars.
void RunChartFormula(FormulaState& fs, UserFormulaCache& cache, const DataRoot& root, const store::Market& m,
                     const store::IndicatorTable& table, int index, const UserFormulaPanes& panes, int curPane,
                     const indicators::ChartView& view, store::PaneLineValues& values);

// The sample formula of the hidden test item.
inline constexpr std::string_view kFormulaTestText = "AB:IF(CLOSE >= OPEN,CLOSE-OPEN,OPEN-CLOSE);";

// Fills the catalogue, then compiles the sample and evaluates it over bars
// first..last; draws nothing.  ValueTable then holds AB at those bars.
void RunFormulaTest(FormulaState& fs, int first, int last);
// The test item over the chart's view: its bars, over its visible range.
void RunFormulaTest(FormulaState& fs, const indicators::ChartView& view);

}  // namespace velmo::formula
