/*
 * Projects dates forward from one bar by 29.5 days times the square roots of successive Fibonacci
 * numbers, lists them and marks those the chart has reached. ShowSpiralForecast drives it:
 * SpiralForecastOf yields either dates or a reason for refusing, and SpiralLinesOf turns the dates
 * into x positions among the visible bars. Output goes through the callbacks in SpiralForecastOut,
 * while PaintSpiralLines draws the finished positions.
 */
#include <cmath>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "platform/palette.h"
#include "store/bars.h"

namespace velmo::analysis {

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthLength(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

void NextMonth(int& y, int& m) {
  if (++m > 12) {
    m = 1;
    ++y;
  }
}

}  // namespace

SpiralDates SpiralForecastDates(std::int32_t date) {
  SpiralDates out;
  const int year = date / 10000, month = date / 100 % 100, day = date % 100;
  // Eight digits: a four-digit year, then month and day.
  if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1 || day > MonthLength(year, month))
    return out;
  out.Valid = true;
  std::int64_t f1 = 1, f2 = 1;  // F(1), F(2)
  for (int k = 0; k < kSpiralEntries; ++k) {
    // Successive rounds give 1, 2, 3, 5, 8, so the leading 1 of the sequence is not used twice.
    const std::int64_t f = f2;
    f2 += f1;
    f1 = f;
    // Days as a Single, the whole days counted off month by month.
    float offset = static_cast<float>(std::sqrt(static_cast<double>(f)) * 29.5);
    const int left = MonthLength(year, month) - day;
    // From the 1st of a 31-day month 30 days are left, so the first offset of 29.5 is skipped.
    // Count can therefore end below kSpiralEntries.
    if (!(offset > static_cast<float>(left))) continue;  // no date within the bar's own month
    offset -= static_cast<float>(left);
    int y = year, m = month;
    NextMonth(y, m);
    // Stops with offset below the month's length, so floor(offset) + 1 is a day that exists in it.
    // For 20240105, 26 days are left in January; 29.5 - 26 = 3.5 gives 20240204.
    while (offset >= static_cast<float>(MonthLength(y, m))) {
      offset -= static_cast<float>(MonthLength(y, m));
      NextMonth(y, m);
    }
    out.Dates[static_cast<std::size_t>(out.Count++)] =
        y * 10000 + m * 100 + static_cast<std::int32_t>(std::floor(offset)) + 1;
  }
  return out;
}

std::string SpiralListText(std::int32_t date) {
  std::string s = std::to_string(date);
  s.insert(s.begin(), ' ');
  return s;
}

// A refused forecast carries invalid dates and a Reason; a valid one leaves Reason empty.
SpiralForecastView SpiralForecastOf(std::int32_t date, std::int16_t period) {
  if (period >= store::ChartPeriod::kMin5 && period <= store::ChartPeriod::kMin120)
    return {{}, SpiralListText(date) + " 分钟线周期不作螺旋预测"};
  SpiralForecastView v{SpiralForecastDates(date), {}};
  if (!v.Dates.Valid) v.Reason = SpiralListText(date) + " 日期无效，不作螺旋预测";
  return v;
}

void ShowSpiralForecast(const ClassicBars& bars, std::int32_t cursorBar, std::int16_t period,
                        const SpiralGeometry& g, const SpiralForecastOut& out) {
  const SpiralForecastView v = SpiralForecastOf(bars.Bar(cursorBar).Date, period);
  // Cleared before the validity check, so a refusal does not leave the previous bar's dates
  // standing beside its reason.
  out.ClearList();
  if (!v.Dates.Valid) {
    out.SetLabRoll(v.Reason);
    return;
  }
  for (int i = 0; i < v.Dates.Count; ++i) out.AddToList(SpiralListText(v.Dates.Dates[static_cast<std::size_t>(i)]));
  out.PaintLines(SpiralLinesOf(v.Dates, bars, g), g);
}

SpiralLines SpiralLinesOf(const SpiralDates& d, const ClassicBars& b, const SpiralGeometry& g) {
  SpiralLines out;
  const std::int32_t first = b.First(), last = b.Last();
  if (first > last) return out;
  const std::int32_t lastDate = b.Bar(last).Date;
  for (int k = 0; k < d.Count; ++k) {
    const std::int32_t date = d.Dates[static_cast<std::size_t>(k)];
    if (lastDate < date) continue;  // listed, not marked
    // Finds the first visible bar on or after the date, so a day without a bar is marked at the
    // next one. A date before the visible range falls on the first bar.
    std::int32_t i = first;
    while (i < last && b.Bar(i).Date < date) ++i;
    const float x = static_cast<float>(i - first) * g.BarPitch + g.BodyHalfWidth + 1.0f;
    if (std::isfinite(x)) out.X[static_cast<std::size_t>(out.Count++)] = x;
  }
  return out;
}

void PaintSpiralLines(Canvas& picK, const SpiralLines& lines, const SpiralGeometry& g) {
  // Style and mode are saved here and put back at the end, so later drawing on this canvas is not
  // left dotted.
  const int style = picK.DrawStyle();
  const DrawMode mode = picK.DrawMode();
  picK.SetDrawMode(DrawMode::Copy);
  picK.SetDrawStyle(vbDot);
  for (int k = 0; k < lines.Count; ++k) {
    const float x = lines.X[static_cast<std::size_t>(k)];
    picK.Line(x, g.Top, x, g.Bottom, QBColor(15));
  }
  picK.SetDrawStyle(style);
  picK.SetDrawMode(mode);
}

}  // namespace velmo::analysis
