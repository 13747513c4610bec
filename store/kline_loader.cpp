#include "store/kline_loader.h"

#include <algorithm>
#include <charconv>

#include "platform/rounding.h"
#include "store/bars.h"
#include "store/calendar_bars.h"
#include "store/day_file.h"
#include "store/finance_table.h"
#include "store/market.h"
#include "store/minute_bars.h"
#include "store/trade_file.h"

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

// The code text as a number, 0 when it is not one.
std::int32_t codeNumber(std::string_view text) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() ? v : 0;
}

bool switchOn(const std::function<int()>& s) { return s && s() == 1; }
void run(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

void LoadKline(Market& m, const DataRoot& root, std::int16_t curPeriod, const KlineHooks& hooks,
               std::int16_t /*value*/) {
  if (const QuoteRec* r = m.QuoteTable.Row(m.CurIdx)) {
    m.CurQuote = *r;
    m.CurCode = CodeText(m.CurQuote.Code);
  } else {
    MakeBarArray(m.Kline.Bars, 10);
    m.Kline.BarCount = 0;
  }

  if (m.QuoteTable.Row(m.CurIdx)) {
    switch (curPeriod) {
      case ChartPeriod::kDay: LoadDayKline(m, root); break;
      case ChartPeriod::kWeek: LoadWeekKline(m, root); break;
      case ChartPeriod::kMonth: LoadMonthKline(m, root); break;
      case ChartPeriod::kDay2: LoadMultiDayKline(m, root, 2); break;
      case ChartPeriod::kDay3: LoadMultiDayKline(m, root, 3); break;
      case ChartPeriod::kYear: LoadYearKline(m, root); break;
      default:
        if (const std::int16_t n = intradayMinutes(curPeriod); n > 0) {
          LoadMinuteKline(m, root, n);
          m.Kline.Live.BarMinutes = n;
        }
        break;  // any other code: the bars keep what they held
    }
  }

  if (hooks.SetLastVisibleBar) hooks.SetLastVisibleBar(ClampToI16(m.Kline.BarCount));

  if (codeNumber(m.CurCode) != m.CurFinance.Code || m.CurMarket != m.CurFinance.MarketCode)
    FindFinanceRec(m, m.CurCode, m.CurMarket);

  LoadTradeDetail(m, 1, root);

  if (switchOn(hooks.BottomSignalSwitch)) {
    run(hooks.CalcBottomSignalA);
    run(hooks.CalcBottomSignalB);
    run(hooks.CalcBottomSignalC);
    run(hooks.CalcBottomSignalD);
  }
  if (switchOn(hooks.RiskWarningSwitch)) run(hooks.CalcRiskWarning);
  if (switchOn(hooks.KeepLinesSwitch)) run(hooks.LoadLines);
}

void LoadDayKline(Market& m, const DataRoot& root) {
  BarSet& k = m.Kline;
  k.SimulatedDays = 0;
  const QuoteRec* r = m.QuoteTable.Row(m.CurIdx);
  if (!r) {
    MakeBarArray(k.Bars, 10);
    k.BarCount = 0;
    return;
  }
  // One read into the kept buffer; a missing file is created empty, as the
  // reader does for a security without day bars yet.
  const FileBytes& image = k.FileImage;
  (void)ReadSecurityBarFileInto(root, BarFileKind::Day, r->MarketCode, m.CurCode, k.FilePath, k.FileImage,
                                /*createWhenMissing=*/true);
  const std::int64_t whole = ScanBarFile(image.size()).WholeRecords;
  // Rows 1..whole are all written by the decode below, so only the others are
  // cleared (as a new bar array would have them).
  const auto size = static_cast<std::size_t>(std::max<std::int64_t>(whole + 10, 0)) + 1;
  k.Bars.resize(size);
  k.Bars[0] = BarRec{};
  std::fill(k.Bars.begin() + static_cast<std::ptrdiff_t>(std::max<std::int64_t>(whole, 0)) + 1, k.Bars.end(), BarRec{});
  k.BarCount = static_cast<std::int32_t>(
      whole > 0 ? DecodeBarRecords(image, std::span(k.Bars).subspan(1, static_cast<std::size_t>(whole))) : 0);

  const BarRec today = LiveDayBar(*r, m.DataDate, IsIndexMarket(m.CurMarket), true);
  if (k.BarCount == 0 || k.Bars[static_cast<std::size_t>(k.BarCount)].Date < m.DataDate) {
    ++k.BarCount;
    k.Bars[static_cast<std::size_t>(k.BarCount)] = today;
  } else if (k.Bars[static_cast<std::size_t>(k.BarCount)].Date == m.DataDate) {
    k.Bars[static_cast<std::size_t>(k.BarCount)] = today;
  }
}

}  // namespace velmo::store
