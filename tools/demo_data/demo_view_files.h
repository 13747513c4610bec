#pragma once
// The files of a demo folder that a workstation writes once it has run: the
// keyboard wizard's initials index (as an open of day writes it) and the
// column formats (as a user leaves them once every column fits the market's
// figures and its header label).
#include <array>
#include <cstdint>

#include "platform/data_root.h"
#include "platform/status.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::demo {

// The four column formats of a demo folder: the load defaults' columns, with
// widths (characters) that hold the demo's figures and labels.  Format 0 is
// also what the settings file's table columns show at the first start.
quotes::ColumnFormatSet DemoColumnFormats();

// ColumnWidth of every field code the first format shows set to its width in
// it; the other field codes keep theirs.
void ApplyDemoTableWidths(store::Settings& s);

// The average lines of every period slot as a user sets them up once in
// 均线设定: price lines of 5, 10, 20 and 60 bars, volume lines of 5 and 10,
// in colours that read on the black chart.
void ApplyDemoAverageLines(store::Settings& s);

// The period cycle that "." and "," step through, as a user sets it up once
// in 周期切换顺序: day, week, month, 5, 15, 30 and 60 minutes.
void ApplyDemoPeriodCycle(store::Settings& s);

// \KeyIdx.158 for the sorted market `m` (the pinyin table must be written
// first) and \cfg\XHQFMT.DAT with DemoColumnFormats.
Status WriteDemoViewFiles(const store::Market& m, const DataRoot& root);

}  // namespace velmo::demo
