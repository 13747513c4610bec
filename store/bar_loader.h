#pragma once
// LoadBars: the bars of one security for one chart period into a BarSet the
// caller owns.  It reads the security's day or 5-minute file, groups them for
// the calendar and N-minute periods and lays today's live bar over the end;
// for an intraday period while the day is open, today's minutes join as well.
//
// The security and the day are given, never taken from the market's current
// security, and the load touches nothing but its target and its context: the
// selection engine and the multi-stock view load with it on worker threads
// and per pane, and LoadKline (store/kline_loader.h) is this load into
// Market::Kline plus the chart's side steps.
//
// Threads: a load reads its files, the quote row it is given and (intraday,
// day open) the minute store, and writes only `out` and `ctx`.  Loads on
// several threads at once are safe when each has its own BarSet and
// BarLoadContext and nothing writes the row or the minute store meanwhile
// (a run over the market works on a copy of the rows taken at its start).
//
// Memory: the file image, its path and today's minute series live in the
// context and the bars in the target, each kept from load to load, so a load
// after the first allocates nothing unless a file or a bar array is larger
// than any before.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "store/bars.h"
#include "store/minute_store.h"
#include "store/quote_rec.h"

namespace velmo::store {

struct Market;

// The security a load is for.
struct BarSecurity {
  // Its quote row: the file folder (MarketCode), the minute slot (Slot) and
  // today's live bar.  nullptr gives no bars (an empty array).
  const QuoteRec* Row = nullptr;
  // Its code as six-digit text, the bar files' name.
  std::string_view Code;
  // Its MarketCode as the chart holds it (CurMarket): an index's live bar
  // takes the amount as volume and the close as average.
  std::uint8_t Market = 0;
};

// What a load reads of the trading day besides the files.
struct BarDay {
  std::int32_t DataDate = 0;  // today's bar is dated this (yyyymmdd)
  // Today's minutes join the intraday bars while the day is not closed (0).
  int DayClosed = 1;
  // hhmm of the last market minute handled, and the sessions that turn it
  // into the last minute of today's series.
  std::int32_t LastMinuteTime = 0;
  SessionTimeArray SessionTimes{930, 1130, 1300, 1500};
  // Today's minute store; nullptr is a store without any recorded minute.
  const MinuteStore* Minutes = nullptr;
  // The market whose trades (its trade chain and rows) end today's series of
  // a security without a recorded minute (store/intraday_bars.h); nullptr:
  // no trade is known.
  const Market* Trades = nullptr;
};

// What a caller keeps from load to load.
struct BarLoadContext {
  // The bytes and the path of the bar file read last.
  FileBytes FileImage;
  std::string FilePath;
  // The day loader gives a security without a day file an empty one, as the
  // chart always has; a reader that must write nothing (the selection
  // engine) turns this off and gets the same bars.
  bool CreateMissingDayFile = true;
  // A caller that loads several periods of one security in a row (the
  // selection engine) keeps its day file's bytes for them: the periods made
  // from day bars then group the bytes the first load read instead of
  // reading the file again.  DayImageHeld says FileImage holds the day file
  // of DayImageMarket / DayImageCode; the caller clears it when it moves on
  // to another security, and any other read into FileImage clears it.
  bool KeepDayImage = false;
  bool DayImageHeld = false;
  std::uint8_t DayImageMarket = 0;
  std::array<char, 8> DayImageCode{};
  // Today's raw minute series of the security loaded last (intraday period,
  // day open): positions 0..MinuteCount; -1 when the last load built none.
  std::array<MinuteRec, kMinutesPerSlot + 1> MinuteLine{};
  std::int32_t MinuteCount = -1;
};

// The day file of the security with `marketCode` and `code` into
// ctx.FileImage (left empty when it cannot be read; created empty when
// missing and `createWhenMissing`), or, with ctx.KeepDayImage, the bytes
// already there when they are that file's.
void ReadDayFileImage(BarLoadContext& ctx, const DataRoot& root, std::uint8_t marketCode, std::string_view code,
                      bool createWhenMissing);

// The security and the day as the chart's current security stands in the
// market (QuoteTable(CurIdx), CurCode, CurMarket; DataDate, DayClosed, the
// minute clock and store).  The result points into `m`.
BarSecurity CurrentSecurity(const Market& m);
BarDay BarDayOf(const Market& m);

// The bars of `s` for `period` (a ChartPeriod code) into out.Bars 1..BarCount,
// as the period loaders below make them.  Sets out.Live.BarMinutes := N after
// an intraday load.  Any other period code loads nothing and leaves `out` as
// it was.  Returns whether the period is one the loader knows.
bool LoadBars(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, std::int16_t period, const BarDay& day,
              const DataRoot& root);

// ---- The period loaders ---------------------------------------------------
// Each fills out.Bars / BarCount (units by period in store/kline_loader.h) and
// what it learns about the last bar in out.Live; a security without a row
// gets an empty array.

// The day bars from the day file (read in one piece; an existing folder gets
// an empty file when none was there), then today's live bar dated DataDate:
// appended when the last bar is older (or there is none), replacing the last
// bar when it is dated DataDate, dropped when the last bar is newer.
// Positions up to BarCount + 10 exist.  SimulatedDays := 0.
void LoadDayKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root);

// Week, month, quarter, year and k-day bars (store/calendar_bars.h); LiveBase is set
// when today's quote joins.  A missing day file (never created here) or a
// MarketCode without a folder gives the live day alone.
void LoadWeekKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root);
void LoadMonthKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root);
// Quarter bars have no chart period code (the chart does not show them);
// the selection engine asks for them by name.
void LoadQuarterKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day,
                      const DataRoot& root);
void LoadYearKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root);
void LoadMultiDayKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day,
                       const DataRoot& root, std::int16_t k);

// N-minute bars (store/minute_bars.h); BarStartMinute, BarStartVolume,
// TodayFirstBar and TodayLastMinute are set when today's bars are added.
// While the day is not closed, today's raw series of the security up to the
// clock's minute is built in ctx.MinuteLine.  N outside 5..240 is taken as
// the nearest of them.
void LoadMinuteKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day,
                     const DataRoot& root, std::int16_t N);

// Today's part of the N-minute bars that LoadMinuteKline left in `out` built
// again from the store and the row as they stand now, from out.TodayFirstBar
// on (the stored bars before it stay), with what that load sets of it:
// BarCount, BarStartMinute, BarStartVolume, TodayLastMinute.  Nothing changes
// without an intraday load of the open day, or while the security has not
// traded.  `root`: the folder of the trade file (nullptr: only the store's
// minutes and the clock end today's series, as with day.Trades nullptr).
void RebuildTodayMinuteBars(BarSet& out, const BarSecurity& s, const BarDay& day, std::int16_t N,
                            const DataRoot* root);

}  // namespace velmo::store
