/*
 * Builds a volume-by-price histogram for one bar and draws it in the quote panel. The walk goes
 * back through the bars, marks each accepted bar's share at the two ends of its bin span, and
 * turns these marks into bin totals in one pass at the end. The line step scales the bins to
 * pixels, and the painter draws them and the title. The walk must come first, since the lines are
 * read from the model it fills.
 */
#include "analysis/overlays/chip_distribution.h"

#include <algorithm>
#include <cmath>

#include "platform/palette.h"
#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::analysis {
namespace {

constexpr ChipVariantRules kFloat{210, 1, 210, true};
constexpr ChipVariantRules kTrade{100, 3, 110, false};
constexpr int kThreeDecimalMarket = store::MarketCode::kShB;  // quoted to three decimals

float StepOf(const ChipVariantRules& rules, const ChipView& v) {
  const float least = v.Security.Market == kThreeDecimalMarket ? 0.001f : 0.01f;
  // The floor keeps the step above 0 on a flat range. With the quotient as first argument,
  // std::max returns a NaN unchanged, so the finite test in ChipWalk still catches it.
  return std::max((v.RangeHigh - v.RangeLow) / static_cast<float>(rules.Bins), least);
}

float FloatOf(const ChipVariantRules& rules, const ChipSecurity& s) {
  if (rules.IndexFloat && store::IsIndexMarket(s.Market)) return kIndexChipFloat;
  return s.FloatShares > 0 ? static_cast<float>(s.FloatShares) : kMissingChipFloat;
}

// The bin nearest price p, within 0..last.
int BinOf(float p, const ChipView& v, float step, int last) {
  const double k = RoundHalfEvenDouble((static_cast<double>(p) - v.RangeLow) / step);
  // Clamped while still a double, since converting a value outside the range of int is undefined.
  return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(last)));
}

}  // namespace

const ChipVariantRules& RulesOf(ChipVariant v) { return v == ChipVariant::Float ? kFloat : kTrade; }

void ChipWalk(ChipVariant variant, const ChipView& v, std::int32_t bar, ChipModel& m) {
  const ChipVariantRules& rules = RulesOf(variant);
  const int last = rules.DrawnLast;
  // One more slot than bins: the running difference of the spread.
  m.Bins.assign(static_cast<std::size_t>(last) + 2, 0);
  m.WalkTotal = 0;
  m.LastWalked = 0;
  m.Step = StepOf(rules, v);
  m.Float = FloatOf(rules, v.Security);
  m.Computable = std::isfinite(m.Step) && std::isfinite(v.RangeLow) && std::isfinite(v.RangeHigh);
  if (!m.Computable) return;
  // Float is in units of 10,000 shares and the total in hands of 100, hence the 100: a float of 1
  // is 100 hands.
  const double enough = static_cast<double>(m.Float) * 100.0 * rules.FloatTimes;
  std::vector<std::int64_t>& diff = m.Bins;
  for (std::int32_t i = std::min(bar, v.Bars.LastHeld()); i >= 1; --i) {
    const store::BarRec& b = v.Bars.Bar(i);
    const std::int32_t volume = std::max<std::int32_t>(b.Volume, 0);
    m.WalkTotal += static_cast<std::int64_t>(RoundHalfEvenDouble(volume / 100.0));
    m.LastWalked = i;
    // Written as a negation so that a bar with a NaN low or high is skipped too.
    if (!(b.Low >= v.RangeLow && b.High <= v.RangeHigh && b.Low <= b.High)) continue;
    const int from = BinOf(b.Low, v, m.Step, last), to = BinOf(b.High, v, m.Step, last);
    const auto share = static_cast<std::int64_t>(RoundHalfEvenDouble(static_cast<double>(volume) / (to - from + 1)));
    // Bins 32..36 with a share of 600 need just +600 at 32 and -600 at 37; the running sum below
    // fills in the rest. A span ending at the last bin puts its minus in the extra slot, which
    // sums back to 0.
    diff[static_cast<std::size_t>(from)] += share;
    diff[static_cast<std::size_t>(to) + 1] -= share;
    if (static_cast<double>(m.WalkTotal) >= enough) break;
  }
  std::int64_t running = 0;
  for (std::int64_t& d : diff) d = running += d;
}

void ChipLines(ChipVariant variant, const ChipView& v, std::int32_t bar, const ChipModel& m, double width,
               std::vector<ChipLine>& lines) {
  lines.clear();
  if (!m.Computable) return;
  const int last = std::min<int>(RulesOf(variant).DrawnLast, static_cast<int>(m.Bins.size()) - 1);
  std::int64_t longest = 0;
  for (int k = 0; k <= last; ++k) longest = std::max(longest, m.Bins[static_cast<std::size_t>(k)]);
  if (longest == 0) longest = 1;
  const float close = v.Bars.Bar(bar).Close;
  const float h = static_cast<float>(v.PriceHeight);
  for (int k = 0; k <= last; ++k) {
    const std::int64_t bin = m.Bins[static_cast<std::size_t>(k)];
    if (bin < 1) continue;
    const float kStep = static_cast<float>(k) * m.Step;
    const float y = h - (kStep / v.RangeSpan) * (h - v.PaneTitleHeight);
    const auto length = static_cast<float>(static_cast<double>(bin) / static_cast<double>(longest) * width);
    // A RangeSpan of 0 gives NaN for bin 0 and a non-finite y for the bins above it; these get no
    // line.
    if (!std::isfinite(y) || !std::isfinite(length)) continue;
    lines.push_back({std::max(0.0f, y), std::max(0.0f, length),
                     v.RangeLow + kStep > close ? kChipAboveColor : kChipAtOrBelowColor});
  }
}

void DrawChips(Canvas& picD, ChipVariant variant, const ChipView& v, std::int32_t bar, ChipScratch& s) {
  // ChipWalk limits its own copy of `bar`, but ChipLines reads this bar's close directly, so it
  // must be limited here too.
  bar = std::min(bar, v.Bars.LastHeld());
  ChipWalk(variant, v, bar, s.Model);
  const double w = picD.ScaleWidth();
  ChipLines(variant, v, bar, s.Model, w, s.Lines);
  picD.SetDrawMode(DrawMode::Copy);
  picD.Cls();
  for (const ChipLine& l : s.Lines) picD.Line(w, l.Y, w - l.Length, l.Y, QBColor(l.Color));
  picD.SetCurrentX(2);
  picD.SetCurrentY(2);
  const double entrySize = picD.FontSize();
  picD.SetFontSize(kChipTitleFontSize);
  picD.SetForeColor(QBColor(kChipTitleColor));
  picD.Print(v.Security.Name + v.Security.Code);
  // The box keeps the font it came with: the quote panel drawn next measures
  // its first rows by it and so comes back where it stood.
  picD.SetFontSize(entrySize);
}

}  // namespace velmo::analysis
