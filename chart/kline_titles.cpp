/*
 * Prints one bar's average-line and indicator values as text along the top of each pane.
 * DrawChartTitles first corrects the position and writes it back to the caller, then handles the
 * price, volume and indicator panes in turn, skipping a pane whose canvas is null. Old text is
 * blanked in the back colour before printing, and the texts of a row follow one another from the
 * start point set before the first.
 */
#include "chart/kline_titles.h"

#include <algorithm>
#include <cmath>

#include "platform/picture.h"
#include "store/quote_rec.h"

namespace velmo::chart {
namespace {

constexpr int kFirstRowLines = 5;
constexpr int kLastTitledLine = 10;

void BlankFirstRow(Canvas& c, double x0, double x1) {
  c.Line(x0, 2, x1, c.TextHeight("A"), c.BackColor(), LineKind::FilledBox);
}

// A value of 0 means the line has none at this bar, so the label stands alone; the finite test
// also drops infinity, which passes the first.
void PriceLine(Canvas& k, const store::AvgLine& line, float value, bool thousandths) {
  k.SetForeColor(line.Color);
  k.Print(FormatPicture(line.Days, "##PMA:"));
  if (value > 0.0f && std::isfinite(value))
    k.Print(FormatPictureSingle(value, thousandths ? "####.000  " : "####.00  "));
}

}  // namespace

// Shanghai B shares pass on market alone. Otherwise the code must be exactly six digits, which
// also keeps n within int: 510050 in Shanghai is a fund, while 5000 is rejected before any range
// test.
bool QuotedInThousandths(int marketCode, std::string_view code) {
  if (marketCode == store::MarketCode::kShB) return true;
  if (code.size() != 6 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int n = 0;
  for (char c : code) n = n * 10 + (c - '0');
  if (marketCode == store::MarketCode::kShA) return n >= 500000 && n <= 599999;
  if (marketCode == store::MarketCode::kSzA) return n >= 150000 && n <= 189999;
  return false;
}

// With bars 205 to 300 there are 96 positions, so -1 and 97 both give 96; an empty range such as 1
// to 0 gives 0.
std::int16_t CorrectTitlePosition(std::int16_t position, const chart::VisibleRange& range) {
  const int shown = std::max(0, range.LastBar - range.FirstBar + 1);
  if (position < 0 || position > shown) return static_cast<std::int16_t>(shown);
  return position;
}

void DrawChartTitles(const KlineTitleInputs& in, const KlineTitlePanes& panes, std::int16_t& position) {
  position = CorrectTitlePosition(position, in.VisibleRange);
  const int p = position;

  if (Canvas* k = panes.picK; k != nullptr) {
    BlankFirstRow(*k, 2, k->ScaleWidth() - 2);
    k->SetCurrentX(2);
    k->SetCurrentY(2);
    k->SetFontBold(true);
    if (in.PriceLines != nullptr) {
      const store::PriceAvgLines& t = *in.PriceLines;
      // Lines is used from index 1, so its last usable index is size - 1; a larger Count is cut to
      // that.
      const int count = std::min<int>(t.Count, static_cast<int>(t.Lines.size()) - 1);
      for (int n = 1; n <= std::min(count, kFirstRowLines); ++n) {
        if (t.Lines[static_cast<std::size_t>(n)].Days < 1) continue;
        PriceLine(*k, t.Lines[static_cast<std::size_t>(n)], in.Buffers.MaValues.Get(n, p), in.Thousandths);
      }
      if (count > kFirstRowLines) {
        k->SetCurrentX(2);
        k->SetCurrentY(k->TextHeight("A") + 2);
        for (int n = kFirstRowLines + 1; n <= std::min(count, kLastTitledLine); ++n) {
          if (t.Lines[static_cast<std::size_t>(n)].Days < 1) continue;
          PriceLine(*k, t.Lines[static_cast<std::size_t>(n)], in.Buffers.MaValues.Get(n, p), in.Thousandths);
        }
      }
    }
  }

  if (Canvas* v = panes.picN; v != nullptr) {
    BlankFirstRow(*v, 2, v->ScaleWidth() - 2);
    v->SetCurrentX(2);
    v->SetCurrentY(2);
    if (in.VolLines != nullptr) {
      const store::VolAvgLines& t = *in.VolLines;
      const int count = std::min<int>(t.Count, static_cast<int>(t.Lines.size()) - 1);
      for (int n = 1; n <= count; ++n) {
        const store::AvgLine& line = t.Lines[static_cast<std::size_t>(n)];
        v->SetForeColor(line.Color);
        v->Print(FormatPicture(line.Days, "##NA:"));
        const float value = in.Buffers.VolMaValues.Get(n, p);
        if (value > 0.0f && std::isfinite(value)) v->Print(FormatPictureSingle(value / 100.0f, "######  "));
      }
    }
  }

  // -1 means no window and the loop does not run; the cap keeps w inside picA.
  const int windows = std::min<int>(in.IndicatorWindows, kIndicatorPanes - 1);
  for (int w = 0; w <= windows; ++w) {
    Canvas* c = panes.picA[static_cast<std::size_t>(w)];
    if (c == nullptr) continue;
    const double a = c->TextWidth("A");
    c->SetForeColor(QBColor(10));
    // The gaps between the boxes spare the legend: with an A 7 wide they span 142 to 198, 247 to
    // 303 and 352 to 408.
    for (int box = 0; box < 3; ++box) BlankFirstRow(*c, 2 + (20 + 15 * box) * a, 2 + (28 + 15 * box) * a);
    BlankFirstRow(*c, 2 + 65 * a, c->ScaleWidth() - 2);
    c->SetCurrentY(2);
    if (!in.PaneLineValue) continue;
    for (int line = 1; line <= 4; ++line) {
      const float value = in.PaneLineValue(line, p, w + 1);
      if (!std::isfinite(value)) continue;
      // Unlike the averages, negative values print here.
      if (value == 0.0f && !(in.PaneLineValued && in.PaneLineValued(line, p, w + 1))) continue;
      c->SetCurrentX(2 + (20 + 15 * (line - 1)) * a);
      c->Print(FormatPictureSingle(value, in.Thousandths ? "##0.000" : "##0.00"));
    }
  }
}

}  // namespace velmo::chart
