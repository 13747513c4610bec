/*
 * Turns the current list into the overview's text in three separate steps that share no state.
 * SumOverview walks the list and adds up the rows that CountsInOverview admits, OverviewLines
 * derives the figures and leaves out those that would divide by zero, and PrintOverview fits the
 * result into the height given.
 */
#include "reports/market_overview.h"

#include <algorithm>

#include "platform/picture.h"

namespace velmo::reports {

namespace {

constexpr std::string_view kFigurePicture = "#####0.0##";

std::string Figure(float value) { return FormatPictureSingle(value, kFigurePicture); }

}  // namespace

bool IsOverviewFund(std::int32_t code) {
  return (code > 500000 && code < 599999) || (code > 180000 && code < 189999);
}

bool CountsInOverview(const store::QuoteRec& r, int listKind) {
  namespace MC = store::MarketCode;
  const std::uint8_t mc = r.MarketCode;
  if (mc != MC::kShA && mc != MC::kShB && mc != MC::kSzA && mc != MC::kSzB) return false;
  // Eps is only compared with 0, so a loss such as -300 still counts.
  if (r.FloatShares <= 0 || r.Eps == 0 || r.PrevClose <= 0) return false;
  return !IsOverviewFund(r.Code) || listKind > 128;
}

OverviewSums SumOverview(const quotes::ViewState& v, const store::Market& m) {
  OverviewSums s;
  // Position 0 is unused, so the last usable index is size() - 1. The smaller bound keeps a
  // ShownCount beyond the list from reading past it; an empty list gives -1 and no pass.
  const int last = std::min<int>(v.ShownCount, static_cast<int>(v.ShownList.size()) - 1);
  for (int p = 1; p <= last; ++p) {
    const int row = v.ShownList[static_cast<std::size_t>(p)];
    if (row < 1 || row > m.QuoteCount) continue;
    const store::QuoteRec* r = m.QuoteTable.Row(row);
    if (r == nullptr || !CountsInOverview(*r, v.ListKind)) continue;
    // Prices are in thousandths: 11000 becomes 11.0. The fallback is above 0, because
    // CountsInOverview has refused other rows.
    const float price = static_cast<float>(r->Last > 0 ? r->Last : r->PrevClose) / 1000.0f;
    const auto floatShares = static_cast<float>(r->FloatShares);
    s.V += price * floatShares;
    s.SP += price;
    s.SE += static_cast<float>(r->Eps) / 1000.0f;
    s.SF += floatShares;
    s.SV += static_cast<float>(r->Volume);
    ++s.N;
  }
  return s;
}

std::vector<OverviewLine> OverviewLines(const OverviewSums& s) {
  const bool some = s.N >= 1;
  const auto n = static_cast<float>(s.N);
  // The value is worked out before the condition is looked at; a float division by zero gives
  // infinity or NaN, which is dropped here unformatted.
  auto when = [](bool holds, float value) { return holds ? std::optional<std::string>(Figure(value)) : std::nullopt; };
  // V of 7100 gives 0.71, SF of 400 over two securities 2000000 shares. Turnover is SV / (SF *
  // 10000) * 100, shortened to SV / 100 / SF: 4000 and 400 give 0.1.
  return {
      {"  总  流通市值(亿): ", Figure(s.V / 10000.0f)},
      {"  平均流通市值(亿): ", when(some, s.V / 10000.0f / n)},
      {"  平均流通股数(股): ", when(some, s.SF * 10000.0f / n)},
      {"  最新平均股价(元): ", when(some, s.SP / n)},
      {"  平均每股盈利(元): ", when(some, s.SE / n)},
      {"  平均市 盈 率(倍): ", when(s.SE != 0.0f, s.SP / s.SE)},
      {"  平均换 手 率(%): ", when(s.SF != 0.0f, s.SV / 100.0f / s.SF)},
  };
}

void PrintOverview(Canvas& c, const std::vector<OverviewLine>& lines, double bottom) {
  const double h = c.TextHeight("A");
  const double top = h / 2;
  const auto textLines = static_cast<double>(lines.size() + 1);
  // The 1 is the empty line after the title, so the division below never meets a zero.
  const auto emptyLines = static_cast<double>(
      1 + std::count_if(lines.begin(), lines.end(), [](const OverviewLine& l) { return l.Figure.has_value(); }));
  double gap = h;
  // The floor of 0 matters when the text lines alone are already too tall.
  if (top + (textLines + emptyLines) * h > bottom) gap = std::max(0.0, (bottom - top - textLines * h) / emptyLines);
  double y = top;
  auto at = [&c](double row) {
    c.SetCurrentX(0);
    c.SetCurrentY(row);
  };
  at(y);
  c.Print(kOverviewTitle);
  y += h + gap;
  for (const OverviewLine& l : lines) {
    at(y);
    c.Print(l.Label);
    y += h;
    if (l.Figure) {
      c.Print(*l.Figure);
      y += gap;
    }
  }
  at(y);
}

}  // namespace velmo::reports
