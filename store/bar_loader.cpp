#include "store/bar_loader.h"

#include <algorithm>
#include <cstring>

#include "store/day_file.h"
#include "store/market.h"

namespace velmo::store {

namespace {

// Minutes per bar of the intraday periods 3..9; 0 for the others.
std::int16_t intradayMinutes(std::int16_t period) {
  switch (period) {
    case ChartPeriod::kMin5: return 5;
    case ChartPeriod::kMin10: return 10;
    case ChartPeriod::kMin15: return 15;
    case ChartPeriod::kMin30: return 30;
    case ChartPeriod::kMin45: return 45;
    case ChartPeriod::kMin60: return 60;
    case ChartPeriod::kMin120: return 120;
    default: return 0;
  }
}

}  // namespace

BarSecurity CurrentSecurity(const Market& m) {
  return BarSecurity{m.QuoteTable.Row(m.CurIdx), m.CurCode, m.CurMarket};
}

BarDay BarDayOf(const Market& m) {
  return BarDay{m.DataDate, m.DayClosed, m.LastMinuteTime, m.SessionTimes, &m.Minutes, &m};
}

bool LoadBars(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, std::int16_t period, const BarDay& day,
              const DataRoot& root) {
  ctx.MinuteCount = -1;
  out.TodayFirstBar = 0;  // an intraday load sets them again
  out.TodayLastMinute = -1;
  switch (period) {
    case ChartPeriod::kDay: LoadDayKline(out, ctx, s, day, root); return true;
    case ChartPeriod::kWeek: LoadWeekKline(out, ctx, s, day, root); return true;
    case ChartPeriod::kMonth: LoadMonthKline(out, ctx, s, day, root); return true;
    case ChartPeriod::kDay2: LoadMultiDayKline(out, ctx, s, day, root, 2); return true;
    case ChartPeriod::kDay3: LoadMultiDayKline(out, ctx, s, day, root, 3); return true;
    case ChartPeriod::kYear: LoadYearKline(out, ctx, s, day, root); return true;
    default: break;
  }
  const std::int16_t n = intradayMinutes(period);
  if (n == 0) return false;  // the bars keep what they held
  LoadMinuteKline(out, ctx, s, day, root, n);
  out.Live.BarMinutes = n;
  return true;
}

void ReadDayFileImage(BarLoadContext& ctx, const DataRoot& root, std::uint8_t marketCode, std::string_view code,
                      bool createWhenMissing) {
  const bool fits = code.size() <= ctx.DayImageCode.size();
  const auto same = [&] {
    return ctx.DayImageMarket == marketCode &&
           std::string_view(ctx.DayImageCode.data(), ::strnlen(ctx.DayImageCode.data(), ctx.DayImageCode.size())) == code;
  };
  if (ctx.KeepDayImage && ctx.DayImageHeld && fits && same()) return;
  (void)ReadSecurityBarFileInto(root, BarFileKind::Day, marketCode, code, ctx.FilePath, ctx.FileImage, createWhenMissing);
  ctx.DayImageHeld = ctx.KeepDayImage && fits;
  if (ctx.DayImageHeld) {
    ctx.DayImageMarket = marketCode;
    ctx.DayImageCode.fill('\0');
    std::copy(code.begin(), code.end(), ctx.DayImageCode.begin());
  }
}

void LoadDayKline(BarSet& k, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root) {
  k.SimulatedDays = 0;
  const QuoteRec* r = s.Row;
  if (!r) {
    MakeBarArray(k.Bars, 10);
    k.BarCount = 0;
    return;
  }
  // One read into the kept buffer; a missing file is created empty, as the
  // reader does for a security without day bars yet, unless the caller says
  // otherwise.
  const FileBytes& image = ctx.FileImage;
  ReadDayFileImage(ctx, root, r->MarketCode, s.Code, ctx.CreateMissingDayFile);
  const std::int64_t whole = ScanBarFile(image.size()).WholeRecords;
  // Rows 1..whole are all written by the decode below, so only the others are
  // cleared (as a new bar array would have them).
  const auto size = static_cast<std::size_t>(std::max<std::int64_t>(whole + 10, 0)) + 1;
  k.Bars.resize(size);
  k.Bars[0] = BarRec{};
  std::fill(k.Bars.begin() + static_cast<std::ptrdiff_t>(std::max<std::int64_t>(whole, 0)) + 1, k.Bars.end(), BarRec{});
  k.BarCount = static_cast<std::int32_t>(
      whole > 0 ? DecodeBarRecords(image, std::span(k.Bars).subspan(1, static_cast<std::size_t>(whole))) : 0);

  const BarRec today = LiveDayBar(*r, day.DataDate, IsIndexMarket(s.Market), true);
  if (k.BarCount == 0 || k.Bars[static_cast<std::size_t>(k.BarCount)].Date < day.DataDate) {
    ++k.BarCount;
    k.Bars[static_cast<std::size_t>(k.BarCount)] = today;
  } else if (k.Bars[static_cast<std::size_t>(k.BarCount)].Date == day.DataDate) {
    k.Bars[static_cast<std::size_t>(k.BarCount)] = today;
  }
}

}  // namespace velmo::store
