#pragma once
// The demo-data builder: a realistic market (the 39 built-in indices and
// about 1,500 A shares, B shares, funds, bonds and growth-board securities)
// made from a seed, written into a fresh data folder with the store's own
// writers, so the workstation, the feed simulator and the data tool have
// something to show without a receiver card.
//
// The folder is the state after the close of day of the data date:
//   \vizuzu.158                   the stock code table
//   \nhq\hqsnap.bin, \cfg\winpara.cfg  the quote snapshot (the day's closing
//                                 quotes) and the state file (sections, trade counters)
//   \Velmo.dat                    the settings head alone: market clock 15:00, the
//                                 data date, day closed and not opened (the other
//                                 settings keep the workstation's defaults)
//   \nhq\twnhq.158, \nhq\twposi.158  today's minute store, every minute 0..240 of
//                                 every row recorded
//   \nhq\twcj.128, \nhq\twcj.idx     today's trades, numbered in time order and
//                                 chained per security, and the trade index
//   \day\sh|sz|index\<code>.day   some years of day bars ending with the data date
//                                 (a few ex-rights gaps among the shares)
//   \mnt\sh|sz|index\<code>.MNT   5-minute bars of the last trading days, the data
//                                 date's made from the same minutes as the store
//   \NPY.TBL                      the pinyin-initial table of the keyboard index
//   \KeyIdx.158                   the keyboard index built from it, as an open of day
//                                 writes it
//   \Velmo.PRA, \Velmo.IND, \Velmo.SEL  the built-in indicators, their indication
//                                 rules and the (empty) condition catalogue
//   \cfg\XHQFMT.DAT               the column formats, widths fitting the figures
//   \news\sh|sz\<code>.txt        F10 company texts of a few securities of each kind
//   the other quote system's 6-digit and 4-digit files of the day (for the data
//   tool's import): \nthcx1.bin, \nthcx2.bin, \nhqhc.bin, \twhcx1.bin,
//   \twhcx2.bin, \hqhc.bin and the big-trade text \day\<yyyymmdd>.jsb
// Every day's path meets its quote: minute 0 at the open, the high and the low
// reached, the last minute at the close with the day's volume and amount; the
// trades add up to the day's volume.  Trading days are weekdays.
//
// Everything is deterministic for a seed: the same options give the same
// bytes on every machine (the generator does not use the standard library's
// distributions, whose results differ between implementations).
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"

namespace velmo::demo {

// A snapshot of 100 records or fewer is ignored at load, so the market holds
// at least this many securities besides the 39 indices.
inline constexpr int kDemoMinSecurities = 101 - 39;
// Rows are 16-bit: the most the snapshot load reads.
inline constexpr int kDemoMaxSecurities = store::kSnapshotMaxRecords - 39;

inline constexpr int kDemoMaxYears = 10;
inline constexpr int kDemoMaxFiveMinuteDays = 60;

struct DemoOptions {
  int Securities = 1500;           // besides the 39 indices
  std::uint64_t Seed = 20031128;
  std::int32_t DataDate = 20260102;  // the trading day the figures are of, yyyymmdd
  int DayYears = 3;                // years of day bars (1..kDemoMaxYears)
  int FiveMinuteDays = 20;         // trading days of 5-minute bars, the data date's included
                                   // (0..kDemoMaxFiveMinuteDays; 0: no 5-minute files)
  // The first share after the indices gets day bars on which every signal
  // rule of the day chart marks (demo_signal_shape.h), ending before its last
  // FiveMinuteDays + 6 days, which stay as the market made them.
  bool SignalSecurity = false;
};

// One security of the demo market: its quote as the snapshot holds it and the
// figures of its stock code record.
struct DemoSecurity {
  store::QuoteRec Quote;
  std::int16_t Exchange = 0;       // 1 Shanghai, 2 Shenzhen, 3 index
  float EarningsPerShare = 0.0f;   // yuan
  float NetAssetsPerShare = 0.0f;  // yuan
};

// The kinds of security the market is made of, with their class, code range
// and share of the market.
struct DemoKind {
  std::string_view Name;  // for the summary
  std::uint8_t MarketCode;
  std::int16_t Exchange;
  std::int32_t FirstCode, LastCode;  // codes are drawn from this range, densely from its start
  double Share;                      // of the securities (the Shanghai A shares take the rest)
};
extern const std::vector<DemoKind> kDemoKinds;

struct DemoMarket {
  std::int32_t DataDate = 0;
  std::uint64_t Seed = 0;  // the histories and the day's paths are drawn from it too
  int DayYears = 0;
  int FiveMinuteDays = 0;
  // The 39 built-in indices in their order, then the securities ordered by
  // MarketCode and code (the order of the open-of-day sort).
  std::vector<DemoSecurity> Securities;
  std::vector<int> KindCounts;  // securities of each kDemoKinds entry
  // The signal security (DemoOptions::SignalSecurity), 0 when none.
  std::int32_t SignalCode = 0;
  std::uint8_t SignalMarket = 0;
};

// Builds the market; Securities is clamped to kDemoMinSecurities ..
// kDemoMaxSecurities, DayYears and FiveMinuteDays to their ranges.
DemoMarket MakeDemoMarket(const DemoOptions& options);

// What WriteDemoFolder wrote.
struct DemoWriteReport {
  int DayFiles = 0;
  std::int64_t DayBars = 0;
  int FiveMinuteFiles = 0;
  std::int64_t FiveMinuteBars = 0;
  int RightsGaps = 0;            // ex-rights gaps in the day files
  std::int32_t Trades = 0;       // records of the trade file
  std::int32_t MinuteSlots = 0;  // positions of the minute store
};

// Ok when `folder` is missing or an empty folder; otherwise the reason it is
// refused (a non-empty folder or not a folder).
Status CheckDemoFolder(const std::filesystem::path& folder);

// Creates `folder` when missing and writes the market's files into it through
// the store's writers (and the data tool's, for the other system's files).
// Refuses (writing nothing) a folder CheckDemoFolder refuses; stops at the
// first file that cannot be written and says which.
Status WriteDemoFolder(const std::filesystem::path& folder, const DemoMarket& market,
                       DemoWriteReport* report = nullptr);

}  // namespace velmo::demo
