/*
 * Turns a panel table into text: column heads, one line for a day, and the net position change
 * over a range of dates. PakListRows and PakStatistics both walk from the newest entry back and
 * stop at the first record older than the start, so they depend on the table being in date order.
 * The table is only read, and the results go back to the caller as strings.
 */
#include "ticks/pak_window.h"

#include <algorithm>

#include "platform/picture.h"

namespace velmo::ticks {

PakHeads PakColumnHeads(int mode) {
  switch (mode) {
    case kPakStrength: return {"多空阵列", "强 度 值"};
    case kPakPositions: return {"增仓减仓", "当日仓量"};
    default: return {"大手笔笔数", ""};
  }
}

std::string PakRowText(const store::PakRec& r, int mode) {
  std::string row = FormatPicture(r.Date, "######  ");
  if (mode == kPakStrength) {
    static constexpr const char* kLong[] = {"多方特强", "多方较强", "多方略强", "多方一般"};
    static constexpr const char* kShort[] = {"空方特空", "空方较空", "空方略空", "空方一般"};
    const int g = StrengthGrade(r.StrengthPlace);
    row += r.Strength >= 0 ? kLong[g] : kShort[g];
    row += "    第" + FormatPicture(r.StrengthPlace, "###");
  } else if (mode == kPakPositions) {
    row += r.OuterMinusInner >= 1 ? "增仓    " : r.OuterMinusInner < 0 ? "减仓    " : "----    ";
    // The day's change is in shares, the statistics' sum in lots: each says
    // its unit.
    const std::string change = FormatPicture(r.OuterMinusInner, "###");
    // A change of 0 formats as an empty text with this picture, and the unit is then left out too.
    if (!change.empty()) row += change + "股";
  } else if (r.BigTradeCount >= 0) {
    // A day without big trades reads 0 as the others read their count.
    row += "大手笔共" + FormatPicture(r.BigTradeCount, "##0") + "笔";
  }
  return row;
}

std::vector<std::string> PakListRows(const PakTable& pak, int mode, std::int32_t startDate) {
  std::vector<std::string> rows;
  for (int n = pak.PakCount; n >= 1; --n) {
    const store::PakRec& r = pak.Entry(n);
    if (r.Date < startDate) break;
    rows.push_back(PakRowText(r, mode));
  }
  return rows;
}

std::optional<std::int32_t> PakTypedStartDate(std::int32_t typed, std::int32_t firstBarDate,
                                              std::int32_t lastVisibleDate) {
  // Tested first, so a 0 or a date before the chart is raised to the first bar.
  if (typed <= firstBarDate) return firstBarDate;
  if (typed < lastVisibleDate) return typed;
  return std::nullopt;
}

PakStatisticsResult PakStatistics(const PakTable& pak, std::int32_t s, std::int32_t e) {
  const int count = pak.PakCount;
  if (e == 0) e = pak.Entry(count).Date;
  // With 100 records this is entry 40, and the sum then covers 61 records, both ends included.
  if (s == 0) s = pak.Entry(count > 60 ? count - 60 : 1).Date;
  // Dates are written as yyyymmdd, far above 500, which leaves small numbers free to mean a count.
  // For an empty table s arrives here as 0 and stays 0.
  if (s < 500) {
    // The newest s records, the newest included.
    const int days = std::max<std::int32_t>(s, 1);
    // 5 days of 10 records start at entry 6.
    s = pak.Entry(days >= count ? 1 : count - days + 1).Date;
  }
  PakStatisticsResult out;
  if (e < s) {
    out.clLab = "日期输入错误";
    return out;
  }
  double sum = 0;
  for (int n = count; n >= 1; --n) {
    const store::PakRec& r = pak.Entry(n);
    if (r.Date < s) break;
    // Dividing as double keeps part hands: a change of -150 adds -1.5. Records after e are passed
    // over without ending the walk.
    if (r.Date <= e) sum += r.OuterMinusInner / 100.0;
  }
  out.clLab = FormatPicture(sum, "0") + (sum > 0 ? "手，增仓" : sum < 0 ? "手，减仓" : "手，平仓");
  out.BoxesSet = true;
  out.clTxt1 = FormatPicture(s, "00000000");
  out.clTxt2 = FormatPicture(e, "00000000");
  return out;
}

}  // namespace velmo::ticks
