#pragma once
// SelContext: everything a selection run keeps for the security under test,
// one per worker thread.  The condition tests read only this: the bars of the
// condition's period, the data window, the security's quote record and float
// shares, and, for the indicator tests, a rule record of its own as the
// carrier of periods with a scratch PaneLineValues and a NullCanvas.  The run
// never touches the chart's current security, bars, period, visible range,
// pane or rule table, so there is nothing to borrow and nothing to put back.
//
// Periods: a condition's Period is the index of the dialog's period list,
// 0..13: 0..11 load the chart period of the same code, 12 "季K线" quarter
// bars and 13 "年K线" year bars.  Each period is loaded at most once per
// security, into buffers of its own that keep their memory from security to
// security (a load allocates only when a file or a bar array is larger than
// any before).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/null_canvas.h"
#include "store/bar_loader.h"
#include "store/bars.h"
#include "store/cond_rec.h"
#include "store/ind_rule.h"
#include "store/pane_line_values.h"
#include "store/quote_rec.h"
#include "ticks/pak_table.h"

namespace velmo::selection {

struct SelCalculators;
struct SelHexagramTable;

inline constexpr int kSelPeriods = store::kCondPeriodCount;  // period list entries 0..13
inline constexpr int kSelQuarterPeriod = 12;
inline constexpr int kSelYearPeriod = 13;

// The normal run's window holds the judged bar and the 80 before it, the
// history run's the judged bar and the 120 before it.
inline constexpr int kSelWindowBack = 80;
inline constexpr int kSelHistWindowBack = 120;

// The bars a test judges: Bars 1..BarCount (position 0 the zero bar), the
// window FirstBar..LastBar with LastBar the bar judged.  Bar(i) outside
// 1..BarCount is the zero bar.
struct SelBars {
  std::span<const store::BarRec> Bars;
  int BarCount = 0;
  int FirstBar = 1;
  int LastBar = 0;

  const store::BarRec& Bar(int i) const {
    static constexpr store::BarRec kZeroBar{};
    return i >= 1 && i <= BarCount && static_cast<std::size_t>(i) < Bars.size() ? Bars[static_cast<std::size_t>(i)]
                                                                                 : kZeroBar;
  }
};

// What the run took of the market at its start and reads throughout: the
// trading day (the minute store a copy, or none) and the data root.
// The market index's bars of one period for each exchange (0 Shanghai
// 000001, 1 Shenzhen 399001), loaded by the run before its workers start and
// read-only for all of them; a period not loaded has no bars.
struct SelIndexBars {
  std::array<std::array<store::BarSet, 2>, kSelPeriods> Series;

  // The bars of `period` on the side of `market` (below 32 Shanghai).
  const store::BarSet& Of(int period, std::uint8_t market) const;
};

struct SelDay {
  store::BarDay Day;
  std::int32_t ElapsedMinutes = 0;
  std::int32_t SelHistDate = 0;  // 0: judge the last bar
  // The strength place of each row of the run's copy of the quote rows (the
  // places of today's live panel record), and the index bars; none: no
  // places (0) and no index bars.
  const std::vector<std::int32_t>* StrengthPlaces = nullptr;
  const SelIndexBars* Index = nullptr;
};

// The panel types, which read the security's panel day records.
bool UsesPanelRecords(int type);

struct SelPeriodBars {
  store::BarSet Set;
  bool Loaded = false;  // for the security under test
};

struct SelContext {
  // The security under test: its quote-table row, its quote record (in the
  // run's copy of the rows), its code as six digits and its MarketCode.
  int Row = 0;
  const store::QuoteRec* Quote = nullptr;
  std::string Code;
  std::uint8_t Market = 0;
  float SelFloatShares = 0.0f;  // units of 10,000 shares

  // The bars of each period, loaded on first use per security, and what the
  // loader keeps from load to load.
  std::array<SelPeriodBars, kSelPeriods> Periods;
  store::BarLoadContext Load;
  // Loads made per period since the context was made (a measure, never read
  // by the run).
  std::array<std::int64_t, kSelPeriods> LoadCount{};

  // The condition being judged: its period and its data window.
  int Period = 0;
  int FirstBar = 1;
  int LastBar = 0;

  // The indicator tests' own carrier of periods and scratch values.
  store::IndRule Rule;
  store::PaneLineValues Values;
  NullCanvas Canvas;
  const SelCalculators* Calcs = nullptr;  // nullptr: the indicator engine's own
  // The hexagram patterns of the run (nullptr: no hexagram matches).
  const SelHexagramTable* Hexagrams = nullptr;
  // The run's trading day and the minutes traded, for the volume ratios.
  std::int32_t DataDate = 0;
  std::int32_t ElapsedMinutes = 0;
  // The security's panel day records, read once per security on its first
  // panel condition (PakLoaded), into a table that keeps its memory.
  ticks::PakTable Pak;
  bool PakLoaded = false;
  // The bottom signals of the bars judged by type 43, computed per security.
  std::vector<std::uint8_t> Signals;
  // The market index's bars of the run (nullptr: none).
  const SelIndexBars* Index = nullptr;

  SelContext() {
    Load.CreateMissingDayFile = false;
    Load.KeepDayImage = true;  // one read of the day file for every period made from it
  }

  // The bars of the condition being judged with its window.
  SelBars View() const {
    const store::BarSet& s = Periods[static_cast<std::size_t>(Period)].Set;
    return SelBars{s.Bars, s.BarCount, FirstBar, LastBar};
  }

  // Starts a security: no period counts as loaded.
  void BeginSecurity(int row, const store::QuoteRec& q);
};

// Loads `period` (0..13) for the context's security into its buffers.
// Returns false, leaving no bars, for a period outside 0..13.
bool LoadSelPeriod(SelContext& c, int period, const SelDay& day, const DataRoot& root);

// The preparation of one condition for the security under test: the period
// made current and loaded when not loaded yet for this security, the data
// window set, and the drop test; the panel records read on the first panel
// condition of the security.  Types 36 and 37 use no bars: nothing is
// loaded or changed and they are never dropped.  Returns false when the
// security is dropped: its judged bar has a close of 0 or below or no volume,
// it has no bars, or (history run) no bar is dated on or before SelHistDate.
bool PrepareCondition(SelContext& c, const store::CondRec& cond, const SelDay& day, const DataRoot& root);

// Reads the context's security's panel records into c.Pak, with today's live
// record while the day is open, unless read already for this security.
void LoadSelPak(SelContext& c, const SelDay& day, const DataRoot& root);

// The data window over `bars` (1..count): normal run, the last bar and the 80
// before it; history run (histDate not 0), the last bar dated on or before
// histDate and the 120 before it.  FirstBar is at least 1.  LastBar is 0 when
// there is no such bar.
void SetDataWindow(std::span<const store::BarRec> bars, int count, std::int32_t histDate, int& firstBar, int& lastBar);

}  // namespace velmo::selection
