/*
 * Holds the fixed table of built-in indicators and uses it to fill, and later to mend, the
 * indicator and rule tables kept by the store. A row's index is its id, and lookups, filling and
 * mending all rely on that. The store gets the functions through EngineDefinitionHooks:
 * InitIndicatorTable writes the entries, and ListTunableIndicators then derives the rules from the
 * entries, not from the catalogue. RepairIndRules builds its defaults the same way, so damaged
 * entries should be mended by RepairBuiltInEntries before the rules are. The only state is in the
 * tables passed in.
 */
#include "indicators/catalogue.h"

#include <algorithm>

#include "indicators/calc_asi.h"
#include "indicators/calc_averages.h"
#include "indicators/calc_boll.h"
#include "indicators/calc_chart_forms.h"
#include "indicators/calc_dmi.h"
#include "indicators/calc_energy.h"
#include "indicators/calc_kd.h"
#include "indicators/calc_macd.h"
#include "indicators/calc_momentum.h"
#include "indicators/calc_percent.h"
#include "indicators/calc_range_lines.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_ybvf.h"
#include "indicators/calc_ydi.h"
#include "indicators/calc_zljc.h"

namespace velmo::indicators {

namespace {

using H = HeadForm;
using S = ScaleLabels;
using K = LegendKey;

// clang-format off
constexpr BuiltInIndicator kBuiltIns[] = {
    {.Id = 0, .Code = "MACD", .Description = "异同平滑移动平均线", .Kind = 3, .Defaults = {12, 26, 9, -1}, .Scale = 1,
     .Head = "MACD(", .Form = H::Params, .HeadParams = 3, .Keys = {K{"DIF=", 13}, K{"DEA=", 11}, K{"DEM=", 12}}, .KeyCount = 3,
     .Calc = CalcMACD, .Labels = S::Own},
    {.Id = 1, .Code = "KDJ", .Description = "随机指标", .Kind = 3, .Defaults = {9, 3, 3, -1}, .Scale = 2,
     .Head = "KDJ(", .Form = H::Params, .HeadParams = 3, .Keys = {K{"%K=", 13}, K{"%D=", 10}, K{"%J=", 14}}, .KeyCount = 3,
     .Calc = CalcKDJ, .Labels = S::Fixed100},
    {.Id = 2, .Code = "RSI", .Description = "相对强弱指标", .Kind = 3, .Defaults = {5, 9, 14, -1}, .Scale = 2,
     .Head = "RSI(", .Form = H::LeadingOptional, .HeadParams = 3, .Keys = {K{"Rsi1=", 10}, K{"Rsi2=", 13}, K{"Rsi3=", 15}}, .KeyCount = 3,
     .OneLine = CalcRSI, .OneLineUses = {OneLineUse{1, 10, 1}, OneLineUse{2, 13, 2}, OneLineUse{3, 15, 3}}, .OneLineCount = 3,
     .Labels = S::Fixed100},
    {.Id = 3, .Code = "PSY", .Description = "心理曲线指标", .Kind = 3, .Defaults = {15, -1, -1, -1}, .Scale = 2,
     .Head = "PSY(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"PSY=", 12}}, .KeyCount = 1, .Calc = CalcPSY, .Labels = S::Fixed100},
    {.Id = 4, .Code = "OBV", .Description = "成交量净额指标", .Kind = 1, .Scale = 1,
     .Head = "OBV", .Keys = {K{"OBV=", 15}}, .KeyCount = 1, .Calc = CalcOBV, .Labels = S::Own},
    {.Id = 5, .Code = "BIAS", .Description = "乖离指标", .Kind = 3, .Defaults = {15, -1, -1, -1}, .Scale = 1,
     .Head = "BIAS(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"BIAS=", 14}}, .KeyCount = 1, .Calc = CalcBIAS, .Labels = S::Own},
    {.Id = 6, .Code = "WILL", .Description = "威廉指标", .Kind = 3, .Defaults = {21, 13, -1, -1}, .Scale = 2,
     .Head = "WILL(", .Form = H::TrailingOptional, .HeadParams = 3, .Keys = {K{"WIL1=", 11}, K{"WIL2=", 13}, K{"WIL3=", 15}}, .KeyCount = 3,
     .Calc = CalcWILL, .Labels = S::Fixed100Rev},
    {.Id = 7, .Code = "BRAR", .Description = "BRAR能量指标", .Kind = 1, .Defaults = {13, -1, -1, -1}, .Scale = 1,
     .Head = "BRAR(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"AR=", 11}, K{"BR=", 13}}, .KeyCount = 2, .Calc = CalcBRAR, .Labels = S::Own},
    {.Id = 8, .Code = "CR", .Description = "CR能量指标", .Kind = 3, .Defaults = {25, -1, -1, -1}, .Scale = 1,
     .Head = "CR(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"CR=", 11}}, .KeyCount = 1, .Calc = CalcCR, .Labels = S::Own},
    {.Id = 9, .Code = "ROC", .Description = "震荡比率", .Kind = 3, .Defaults = {25, -1, -1, -1}, .Scale = 1,
     .Head = "ROC(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"ROC=", 11}}, .KeyCount = 1, .Calc = CalcROC, .Labels = S::Own},
    {.Id = 10, .Code = "CCI", .Description = "顺势指标", .Kind = 3, .Defaults = {7, -1, -1, -1}, .Scale = 1,
     .Head = "CCI(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"CCI=", 14}}, .KeyCount = 1, .Calc = CalcCCI, .Labels = S::Own},
    {.Id = 11, .Code = "ZIPK", .Description = "压缩图指标", .Kind = 1, .Scale = 1, .Head = "ZIPK", .Calc = CalcZIPK, .Labels = S::Price},
    {.Id = 12, .Code = "TOWER", .Description = "宝塔线指标", .Kind = 1, .Scale = 1, .Head = "TOWER", .Calc = CalcTOWER, .Labels = S::Price},
    {.Id = 13, .Code = "OSC", .Description = "震荡量指标", .Kind = 1, .Defaults = {10, -1, -1, -1}, .Scale = 1,
     .Head = "OSC(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"OSC=", 11}}, .KeyCount = 1, .Calc = CalcOSC, .Labels = S::Own},
    {.Id = 14, .Code = "VR", .Description = "容量指标", .Kind = 3, .Defaults = {25, -1, -1, -1}, .Scale = 1,
     .Head = "VR(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"VR=", 11}}, .KeyCount = 1, .Calc = CalcVR, .Labels = S::Fixed400},
    {.Id = 15, .Code = "DMI", .Description = "动向指标", .Kind = 3, .Defaults = {7, -1, -1, -1}, .Scale = 1,
     .Head = "DMI(", .Form = H::Params, .HeadParams = 1,
     .Keys = {K{"+DI=", 12}, K{"-DI=", 10}, K{"ADX=", 14}, K{"ADXR=", 15}}, .KeyCount = 4, .Calc = CalcDMI, .Labels = S::None},
    {.Id = 16, .Code = "EXPMA", .Description = "指数平滑指标", .Kind = 3, .Defaults = {12, 50, -1, -1}, .Scale = 1,
     .Head = "EXPMA(", .Form = H::Params, .HeadParams = 2, .Keys = {K{"EXM1=", 13}, K{"EXM2=", 14}}, .KeyCount = 2,
     .Calc = CalcEXPMA, .Labels = S::Price},
    {.Id = 17, .Code = "WVAD", .Description = "威廉变异指标", .Kind = 1, .Defaults = {12, -1, -1, -1}, .Scale = 1,
     .Head = "WVAD(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"WVAD=", 14}}, .KeyCount = 1, .Calc = CalcWVAD, .Labels = S::Own},
    {.Id = 18, .Code = "ZLJC", .Description = "主力进出指标", .Kind = 3, .Defaults = {12, 26, -1, -1}, .Scale = 1,
     .Head = "ZhuLi(", .Form = H::Params, .HeadParams = 2, .Keys = {K{"ZH1=", 15}, K{"ZH2=", 11}, K{"ZH3=", 14}}, .KeyCount = 3,
     .Calc = CalcZLJC, .Labels = S::Price},
    {.Id = 19, .Code = "NPR", .Description = "NPR指标", .Kind = 1, .Defaults = {5, 10, -1, -1}, .Scale = 2,
     .Head = "NPR(", .Form = H::LeadingOptional, .HeadParams = 2, .Keys = {K{"NPR1=", 12}, K{"NPR2=", 10}}, .KeyCount = 2,
     .OneLine = CalcNPR, .OneLineUses = {OneLineUse{1, 12, 1}, OneLineUse{2, 10, 2}}, .OneLineCount = 2, .Labels = S::Fixed100},
    {.Id = 20, .Code = "SAR", .Description = "抛物线指标", .Kind = 3, .Defaults = {2, 20, -1, -1}, .Scale = 1,
     .Head = "SAR(", .Form = H::Hundredths, .HeadParams = 2, .Keys = {K{"SAR=", 10}}, .KeyCount = 1, .Calc = CalcSAR, .Labels = S::Price},
    {.Id = 21, .Code = "MTM", .Description = "震量指标", .Kind = 1, .Defaults = {10, -1, -1, -1}, .Scale = 1,
     .Head = "MTM(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"MTM=", 11}}, .KeyCount = 1, .Calc = CalcMTM, .Labels = S::Own},
    {.Id = 22, .Code = "BOLL", .Description = "布林指标", .Kind = 3, .Defaults = {15, -1, -1, -1}, .Scale = 1,
     .Head = "BOLL(", .Form = H::Params, .HeadParams = 1, .Keys = {K{"B_L=", 14}, K{"B_M=", 11}, K{"B_H=", 13}}, .KeyCount = 3,
     .Calc = CalcBOLL, .Labels = S::Own},
    {.Id = 23, .Code = "DMA", .Description = "平均线差", .Kind = 3, .Defaults = {12, 26, -1, -1}, .Scale = 1,
     .Head = "DMA(", .Form = H::Params, .HeadParams = 2, .Keys = {K{"DMA1=", 12}, K{"DMA2=", 10}}, .KeyCount = 2,
     .Calc = CalcDMA, .Labels = S::Own},
    {.Id = 24, .Code = "YOBV", .Description = "银帆OBV", .Kind = 1, .Scale = 1,
     .Head = "YOBV", .Keys = {K{"YOBV=", 15}}, .KeyCount = 1, .Calc = CalcYOBV, .Labels = S::None},
    {.Id = 25, .Code = "ASI", .Description = "ASI随机指标", .Kind = 1, .Scale = 1,
     .Head = "ASI", .Keys = {K{"ASI=", 10}}, .KeyCount = 1, .Calc = CalcASI, .Labels = S::Own},
    {.Id = 26, .Code = "YLOL", .Description = "银帆通道指标", .Kind = 1, .Scale = 1,
     .Head = "YLOL", .Keys = {K{"Y_M=", 14}, K{"Y_H=", 11}, K{"Y_L=", 13}}, .KeyCount = 3, .Calc = CalcYLOL, .Labels = S::Price},
    {.Id = 27, .Code = "HMOL", .Description = "银帆黑马指标", .Kind = 1, .Scale = 1,
     .Head = "HMOL", .Keys = {K{"HM1=", 11}, K{"HM2=", 15}}, .KeyCount = 2, .Calc = CalcHMOL, .Labels = S::Price},
    {.Id = 28, .Code = "YVRF", .Description = "银帆量能阶梯指标", .Kind = 1, .Scale = 1,
     .Head = "YVRF", .Keys = {K{"YVR1=", 11}, K{"YVR2=", 15}, K{"YVR3=", 13}}, .KeyCount = 3, .Calc = CalcYVRF, .Labels = S::None},
    {.Id = 29, .Code = "YBVF", .Description = "银帆多空趋势指标", .Kind = 1, .Scale = 1,
     .Head = "YBVF", .Keys = {K{"YBVR=", 11}, K{"YBVA=", 15}, K{"YBVT=", 13}}, .KeyCount = 3, .Calc = CalcYBVF, .Labels = S::None},
    {.Id = 30, .Code = "YNUM", .Description = "银帆量化指标", .Kind = 1, .Scale = 1, .Head = "YNUM", .Calc = CalcYNUM, .Labels = S::None},
    // 31..37: written by the store's upgrade step; the scale byte is not set.
    {.Id = 31, .Code = "YDI", .Description = "银帆差异指标", .Kind = 1, .Defaults = {13, 34, 55, -1}, .Scale = 0,
     .Head = "YDI(", .Form = H::Params, .HeadParams = 3, .Keys = {K{"YFD=", 13}, K{"YMD=", 10}, K{"YSD=", 14}}, .KeyCount = 3,
     .Calc = CalcYDI, .Labels = S::Fixed100},
    {.Id = 32, .Code = "YTUN", .Description = "银帆主力换手指标", .Kind = 1, .Defaults = {25, 10, -1, 0}, .Scale = 0,
     .Head = "YTUN(", .Form = H::Params, .HeadParams = 2, .Keys = {K{"YTUN=", 13}, K{"YTUA=", 10}}, .KeyCount = 2,
     .Calc = CalcYTUN, .Labels = S::Own},
    {.Id = 33, .Code = "SWKD", .Description = "慢速KD指标", .Kind = 1, .Defaults = {9, 3, 3, 3}, .Scale = 0,
     .Head = "SKD(", .Form = H::Params, .HeadParams = 4, .Keys = {K{"SK=", 13}, K{"SD=", 10}}, .KeyCount = 2,
     .Calc = CalcSKD, .Labels = S::Fixed100},
    {.Id = 34, .Code = "FTKD", .Description = "快速KD指标", .Kind = 1, .Defaults = {9, 3, -1, -1}, .Scale = 0,
     .Head = "FKD(", .Form = H::Params, .HeadParams = 2, .Keys = {K{"FK=", 13}, K{"FD=", 10}}, .KeyCount = 2,
     .Calc = CalcFKD, .Labels = S::Fixed100},
    {.Id = 35, .Code = "YZQD", .Description = "银帆主力强度指标", .Kind = 1, .Defaults = {13, -1, -1, -1}, .Scale = 0,
     .Head = "YZQD", .Panel = PanelCalc::Strength, .Labels = S::None},
    {.Id = 36, .Code = "YYDS", .Description = "银帆异动跟踪指标", .Kind = 1, .Defaults = {9, 3, -1, -1}, .Scale = 0,
     .Head = "YYDS", .Panel = PanelCalc::BigTrades, .Labels = S::None},
    {.Id = 37, .Code = "YYCS", .Description = "银帆主力盈亏指标", .Kind = 1, .Defaults = {9, 3, -1, -1}, .Scale = 0,
     .Head = "YYCS", .Calc = CalcYYCS, .Labels = S::Own},
};
// clang-format on

static_assert(std::size(kBuiltIns) == kBuiltInLast + 1);
// Runs at compile time. FindBuiltIn and the fill and repair loops index kBuiltIns by id without
// reading the Id field, so a row inserted in the wrong place has to stop the build; otherwise one
// indicator would silently get another's defaults and calculator.
constexpr bool RowsInIdOrder() {
  for (int i = 0; i <= kBuiltInLast; ++i) {
    if (kBuiltIns[i].Id != i) return false;
  }
  return true;
}
static_assert(RowsInIdOrder());

// Default buy and sell levels by indicator id.
struct RuleLevels {
  int Id;
  // Buy is not always the lower one: id 10 has 100 and 0. Zero is a real level (id 9 has 0 and 0),
  // so only a negative value can mean that there are none.
  float Buy, Sell;
};
// Each id here belongs to a kind-3 row. The kind-3 ids without an entry (0, 15, 18, 22 and 23) end
// up with -1 and -1 in their rules. An id must appear only once, since the lookup runs through the
// whole list and a later match would overwrite an earlier one.
constexpr RuleLevels kRuleLevels[] = {
    {1, 20, 80},  {2, 20, 80},   {3, 25, 75},  {5, 8, 10}, {6, 50, 50},   {8, 100, 100},
    {9, 0, 0},    {10, 100, 0},  {14, 75, 300}, {16, 2, 2}, {20, 2, 20},
};

// Tests the sign before the cast, so a negative position never turns into a huge unsigned index.
bool Holds(const store::IndicatorTable& t, int pos) {
  return pos >= 0 && static_cast<std::size_t>(pos) < t.Entries.size();
}

}  // namespace

// The span views a constant with static storage, so it and the string views in its rows stay valid
// for the whole run.
std::span<const BuiltInIndicator> BuiltInIndicators() { return kBuiltIns; }

const BuiltInIndicator* FindBuiltIn(int id) {
  // Ids can come from table entries or key steps, so both bounds are checked. The pointer refers
  // to the constant table; callers neither own nor free it.
  return id >= 0 && id <= kBuiltInLast ? &kBuiltIns[id] : nullptr;
}

// Leaves the Scale byte alone; SetIndicatorScaleKind writes that separately. Entries that were
// already there are overwritten, including any parameters the user has changed.
void InitIndicatorTable(store::IndicatorTable& t) {
  for (int i = 0; i <= kCatalogueLast; ++i) {
    if (!Holds(t, i)) continue;
    const BuiltInIndicator& b = kBuiltIns[i];
    store::IndicatorDef& d = t.Entries[static_cast<std::size_t>(i)];
    d.Id = static_cast<std::int16_t>(i);
    d.Code = std::string(b.Code);
    d.Kind = b.Kind;
    // Row r is one parameter and its slots are the periods, so one default fills the whole row:
    // for MACD, row 0 becomes 12 in each slot, row 1 becomes 26, row 2 becomes 9 and row 3 becomes
    // -1.
    for (int r = 0; r < store::kIndicatorParamRows; ++r) d.Params[static_cast<std::size_t>(r)].fill(b.Defaults[static_cast<std::size_t>(r)]);
    d.Description = std::string(b.Description);
    // Any nonzero value counts as built-in for RepairBuiltInEntries, which skips entries holding
    // 0.
    d.BuiltIn = -1;
  }
  // Set to 30 even when the table holds fewer entries, so readers must take the bound from
  // IndicatorLast(): with 10 entries that gives 9.
  t.IndicatorLast = kCatalogueLast;
}

// Goes only to id 30 because the rows after it carry scale 0, which must not overwrite the byte
// that came with those entries.
void SetIndicatorScaleKind(store::IndicatorTable& t) {
  for (int i = 0; i <= kCatalogueLast; ++i) {
    if (Holds(t, i)) t.Entries[static_cast<std::size_t>(i)].Scale = kBuiltIns[i].Scale;
  }
}

void ListTunableIndicators(const store::IndicatorTable& indicators, store::IndRuleTable& rules) {
  // The clipped bound keeps a damaged IndicatorLast from sending the loop past the end of the
  // entries.
  const int last = IndicatorLast(indicators);
  int n = 0;
  for (int i = 0; i <= last; ++i) {
    const store::IndicatorDef& d = indicators.Entries[static_cast<std::size_t>(i)];
    if (d.Kind != 3) continue;
    // Checked before the write, so a full rule table ends the listing and n still counts only the
    // rules written.
    if (static_cast<std::size_t>(n) >= rules.Entries.size()) break;
    store::IndRule& r = rules.Entries[static_cast<std::size_t>(n)];
    // The id comes from the entry, not from its position, and the levels below are looked up by
    // it. A wrong id in the entry would therefore give the rule the wrong levels.
    r.Id = d.Id;
    r.Code = d.Code;
    r.Description = d.Description;
    // A rule has one set of parameters and an entry has one per period slot; slot 0 is the one
    // that counts here.
    for (int p = 0; p < 4; ++p) r.Params[static_cast<std::size_t>(p)] = d.Params[static_cast<std::size_t>(p)][0];
    ++n;
  }
  // A freshly initialised table has 16 kind-3 entries, so given room this becomes 15. Rules after
  // it keep their old contents, and readers have to stop at this bound.
  rules.IndRuleLast = n - 1;
  for (int k = 0; k < n; ++k) {
    store::IndRule& r = rules.Entries[static_cast<std::size_t>(k)];
    // Both levels are reset first because the rule may still hold those of the indicator that
    // stood at this position before; without the reset an indicator without levels would inherit
    // them.
    r.Param5 = -1;
    r.Param6 = -1;
    for (const RuleLevels& l : kRuleLevels) {
      if (l.Id != r.Id) continue;
      r.Param5 = l.Buy;
      r.Param6 = l.Sell;
    }
  }
}

// Compares each rule with the default that a fresh listing gives the same indicator. Rules are
// matched by id, not by position, so a file with reordered or missing rules is still mended
// correctly.
int RepairIndRules(const store::IndicatorTable& indicators, store::IndRuleTable& rules) {
  store::IndRuleTable defaults;
  // ListTunableIndicators never resizes its target, so without this the default list would stay
  // empty and no rule would be mended.
  defaults.Entries.resize(rules.Entries.size());
  ListTunableIndicators(indicators, defaults);
  // Written as a negated range test because every comparison with NaN is false: v < 0 || v >=
  // limit would let NaN through.
  auto badLevel = [](float v) { return !(v >= 0.0f && v < store::kIndLevelLimit); };
  // Clips a bound that is too large; a negative one simply leaves the loop with nothing to do.
  const int last = std::min(rules.IndRuleLast, static_cast<int>(rules.Entries.size()) - 1);
  int mended = 0;
  for (int i = 0; i <= last; ++i) {
    store::IndRule& r = rules.Entries[static_cast<std::size_t>(i)];
    // Searches only the part that was filled. The rest of the vector holds default-constructed
    // rules whose ids mean nothing, and with IndRuleLast -1 the searched range is empty.
    const auto d = std::find_if(defaults.Entries.begin(), defaults.Entries.begin() + (defaults.IndRuleLast + 1),
                                [&](const store::IndRule& e) { return e.Id == r.Id; });
    // No default is known for this id, so the rule stays as it was read.
    if (d == defaults.Entries.begin() + (defaults.IndRuleLast + 1)) continue;
    bool changed = false;
    for (std::size_t p = 0; p < r.Params.size(); ++p) {
      // The default decides whether a period is required. A KDJ rule of {0, 3, 3, -1} against {9,
      // 3, 3, -1} gets its 9 back, while the fourth stays -1 because the default has no period
      // there either.
      if (d->Params[p] >= 1 && r.Params[p] < 1) {
        r.Params[p] = d->Params[p];
        changed = true;
      }
    }
    // The two levels are replaced as a pair, so a mended rule never mixes a stored level with a
    // default one: 30 with a NaN sell level becomes 20 and 80 for KDJ, not 30 and 80. A negative
    // default means the indicator has no levels, and the rule's values are then left alone.
    if (d->Param5 >= 0.0f && (badLevel(r.Param5) || badLevel(r.Param6))) {
      r.Param5 = d->Param5;
      r.Param6 = d->Param6;
      changed = true;
    }
    mended += changed ? 1 : 0;
  }
  return mended;
}

store::DefinitionHooks EngineDefinitionHooks() {
  store::DefinitionHooks h;
  h.InitIndicatorTable = [](store::IndicatorTable& t) { InitIndicatorTable(t); };
  h.ListTunableIndicators = [](const store::IndicatorTable& t, store::IndRuleTable& r) {
    ListTunableIndicators(t, r);
  };
  h.SetIndicatorScaleKind = [](store::IndicatorTable& t) { SetIndicatorScaleKind(t); };
  // The repair hooks drop the count of mended entries, so a caller that needs it must call the
  // function directly.
  h.RepairBuiltInEntries = [](store::IndicatorTable& t) { (void)RepairBuiltInEntries(t); };
  h.RepairIndRules = [](const store::IndicatorTable& t, store::IndRuleTable& r) { (void)RepairIndRules(t, r); };
  return h;
}

int IndicatorLast(const store::IndicatorTable& t) {
  const int room = static_cast<int>(t.Entries.size()) - 1;
  // An empty table makes room -1, so the lower limit never exceeds the upper one, which std::clamp
  // requires.
  return std::clamp(t.IndicatorLast, -1, room);
}

int RepairBuiltInEntries(store::IndicatorTable& t) {
  // Entries after 37 have no catalogue row to compare with, so the loop ends there even in a
  // longer table.
  const int last = std::min(IndicatorLast(t), kBuiltInLast);
  int mended = 0;
  for (int i = 0; i <= last; ++i) {
    store::IndicatorDef& d = t.Entries[static_cast<std::size_t>(i)];
    // An entry not flagged as built-in may sit at a low position; it keeps its own id, kind and
    // parameters.
    if (d.BuiltIn == 0) continue;
    const BuiltInIndicator& b = kBuiltIns[i];
    bool changed = false;
    // Writes and marks only on a real difference, so an entry that already matches is not counted,
    // and one with several bad fields counts once.
    auto mend = [&changed](auto& field, auto value) {
      if (field == value) return;
      field = value;
      changed = true;
    };
    mend(d.Id, static_cast<std::int16_t>(i));
    mend(d.Kind, b.Kind);
    // The rows for 31..37 carry scale 0 and have nothing to offer, so their byte stays whatever it
    // is.
    if (b.Scale != 0 && d.Scale != 1 && d.Scale != 2) mend(d.Scale, b.Scale);
    for (int r = 0; r < store::kIndicatorParamRows; ++r) {
      for (std::int16_t& p : d.Params[static_cast<std::size_t>(r)]) {
        // Judges each slot alone: 1000 in one slot of KDJ's first row becomes 9 while the other
        // periods keep the user's values. The limits -1 and 999 pass, and so does 0.
        if (p < -1 || p > kMaxIndicatorParam) mend(p, b.Defaults[static_cast<std::size_t>(r)]);
      }
    }
    if (changed) ++mended;
  }
  return mended;
}

// With stepLast 37, a forward step from 37 gives 0 and a backward step from 0 gives 37. An id
// already far above the range goes to 0 in either direction, since 50 back is 49 and still too
// high; one far below goes to stepLast.
int StepIndicatorId(int id, bool forward, int stepLast) {
  const int next = forward ? id + 1 : id - 1;
  if (next < 0) return stepLast;
  if (next > stepLast) return 0;
  return next;
}

}  // namespace velmo::indicators
