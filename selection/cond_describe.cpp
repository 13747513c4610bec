/*
 * Writes a condition as a Chinese sentence. addsele picks the template for the condition's type,
 * Fill puts the parameters and option words into it, and a suffix naming the period closes the
 * line; hexagram types bypass the templates and take a name from the caller's table. The full line
 * is returned, and a copy cut to the stored field's size goes into the record. Describing is not
 * read-only: for some types addsele first corrects the period or P1 in the record, so the sentence
 * and the stored condition agree.
 */
#include "selection/cond_describe.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <optional>

#include "platform/gbk.h"
#include "platform/utf8.h"

namespace velmo::selection {
namespace {

// How a template's sentence ends. Both values other than kPeriod also make addsele reset the
// record's own period to 0.
enum class Suffix : std::uint8_t {
  kPeriod,   // "(" + the period's name + ")"
  kDay,      // period 0 first, so always "(日K线)"
  kDayLine,  // period 0, and "(日线)" in place of the period suffix
};

// The wording of one type. Text points at a literal, so building the index copies no strings.
struct Template {
  std::int16_t Type;
  Suffix End;
  // Pieces joined with nothing between them.  {P1}..{P5} plain, {P1t}
  // trimmed, {P5h} hundredths, {P4m} money; {O1:a/b} the first word when O1
  // is 1, else the second; {A} the candle groups of type 21; {B:x|y} x when P5
  // is 0 or below, else P5 and y.
  std::string_view Text;
};

constexpr Template kTemplates[] = {
    {0, Suffix::kPeriod, "股价连续{P4}日位于{P1}日均线的{O1:上方/下方}"},
    {1, Suffix::kPeriod, "{P1}日均线在{P4}日内与{P2}日均线形成{O1:金叉/死叉}"},
    {2, Suffix::kPeriod, "成交量连续{P4}日位于{P1}日均量线{O1:上方/下方}"},
    {3, Suffix::kPeriod, "{P1}日均量线在{P4}日内与{P2}日均量线形成{O1:金叉/死叉}"},
    {4, Suffix::kPeriod, "在{P2}日前成交量在{P4}日内连续{O1:递增/递减}"},
    {5, Suffix::kPeriod, "在{P2}日前股价在{P4}日内连续{O1:上涨/下跌}"},
    {6, Suffix::kPeriod, "在{P2}日前{P1}日均线在{P4}日内成{O1:上升趋势/下降趋势}"},
    {7, Suffix::kPeriod, "在{P2}日前{P1}日均量线{P4}日内成{O1:上升趋势/下降趋势}"},
    {8, Suffix::kPeriod, "{P1}日KD指标K值在{P4}日内{O1:低于/高于}{P5}"},
    {9, Suffix::kPeriod, "{P1}日KD指标K线在{P4}日内与D线形成金叉"},
    {10, Suffix::kPeriod, "{P1}日RSI在{P4}日内{O1:低于/高于}{P5}"},
    {11, Suffix::kPeriod, "{P1}日RSI在{P4}日内与{P2}日RSI形成{O1:金叉/死叉}"},
    {12, Suffix::kPeriod, "{P1}日威廉指标值在{P4}日内{O1:上穿/下穿}{P5}"},
    {13, Suffix::kPeriod, "({P1},{P2},{P3})MACD之DIF在{P4}日内{O1:上穿/下穿}DEA线"},
    {14, Suffix::kPeriod, "股价在{P4}日内位于({P1},{P2})SAR的{O1:上方/下方}"},
    {15, Suffix::kPeriod, "股价在{P4}日内位于{P1}日布林线中轨的{O1:上方/下方}"},
    {16, Suffix::kPeriod, "股价在{P4}日内位于{P1}日布林线下轨的{O1:上方/下方}"},
    {17, Suffix::kPeriod, "{P1}日乖离率{O1:大于/小于}{P4}"},
    {18, Suffix::kPeriod, "在{P2}日前，{P1}日顺势CCI位于{P4}的{O1:上方/下方}"},
    {19, Suffix::kPeriod, "{P1}日动向指标之+DI在{P4}日内{O1:金叉/死叉}-DI"},
    {20, Suffix::kPeriod, "{P1}日动向指标之ADX在{P4}日内{O1:金叉/死叉}ADXR"},
    {21, Suffix::kPeriod, "在{P4}日前，K线形态为{A}"},
    {22, Suffix::kPeriod, "在{P2}日前,K线形态在{P4}日内出现长上影"},
    {23, Suffix::kPeriod, "在{P2}日前,K线形态在{P4}日内出现长下影"},
    {24, Suffix::kPeriod, "在{P2}日前,K线形态在{P4}日内出现阳线阴量化"},
    {25, Suffix::kPeriod, "在{P2}日前,K线形态在{P4}日内出现阴线阳量化"},
    {26, Suffix::kPeriod, "在{P2}日前,K线形态在{P4}日内{B: 阳线为多|日为阳线}"},
    {27, Suffix::kPeriod, "在{P2}日前,K线形态在{P4}日内{B: 阴线为多|日为阴线}"},
    {28, Suffix::kPeriod, "在{P2}日前,K线在{P4}日内{B: 上涨为多|日为上涨}"},
    {29, Suffix::kPeriod, "在{P2}日前,K线在{P4}日内{B: 下跌为多|日为下跌}"},
    {30, Suffix::kPeriod, "在{P2}日前,当前股价为{P4}日以来的新高"},
    {31, Suffix::kPeriod, "在{P2}日前,当前股价为{P4}日以来的新低"},
    {32, Suffix::kPeriod, "在{P2}日前，股价在{P4}日内累计换手率{O1:高于/低于}{P5}%"},
    {33, Suffix::kPeriod, "在{P2}日前，股价在{P4}日内累计涨幅{O1:高于/低于}{P5}%"},
    {34, Suffix::kPeriod, "在{P2}日前，股价在{P4}日内累计跌幅{O1:高于/低于}{P5}%"},
    {35, Suffix::kDay, "在{P4}日内平均市盈率{O1:高于/低于}{P5}倍"},
    {36, Suffix::kDay, "每股盈利{O1:高于/低于}{P4m}元"},
    {37, Suffix::kDay, "流通股{O1:高于/低于}{P1}X10万股"},
    {38, Suffix::kDay, "在{P1}日内有{P2}日多方强度位于前{P3}位"},
    {39, Suffix::kDay, "在{P1}日内有{P2}日空方强度位于前{P3}位"},
    {40, Suffix::kDay, "在{P4}日内有{P5}日成增仓"},
    {41, Suffix::kDay, "在{P4}日内有{P5}日成减仓"},
    {42, Suffix::kDay, "在{P4}日内有{P5}笔大手笔成交"},
    {43, Suffix::kDay, "在{P4}日内有大底乾坤信号出现"},
    {44, Suffix::kDay, "最新股价{O1:高于/低于}{P4m}元"},
    {45, Suffix::kPeriod, "量能阶梯在{P4}日内白线上穿天蓝线"},
    {46, Suffix::kPeriod, "量能阶梯重新走强，转折点不超过{P4}日"},
    {47, Suffix::kPeriod, "多空趋势在{P4}日内红线上穿天蓝线"},
    {48, Suffix::kDay, "流通市值{O1:高于/低于}{P1}亿元"},
    {49, Suffix::kPeriod, "宝塔线三平底绿翻红"},
    {50, Suffix::kPeriod, "宝塔线二平底绿翻红"},
    {51, Suffix::kPeriod, "{P1}日NPR在{P4}日内{O1:低于/高于}{P5}"},
    {52, Suffix::kPeriod, "{P1}日NPR在{P4}日内与{P2}日NPR形成{O1:金叉/死叉}"},
    {53, Suffix::kPeriod, "在{P2}日前，昨日量比{O1:大于/小于}{P5h}"},
    {54, Suffix::kPeriod, "在{P2}日前，{P4}日量比{O1:大于/小于}{P5h}"},
    {55, Suffix::kPeriod, "在{P2}日前，成交量为{P4}日来的最小值"},
    {56, Suffix::kPeriod, "在{P2}日前，成交量为{P4}日来的最大值"},
    {57, Suffix::kPeriod, "{P1}日KDJ指标的K线在{P4}日内出现拐头{O1:向上/向下}"},
    {58, Suffix::kPeriod, "{P1}日RSI指标在{P4}日内出现拐头{O1:向上/向下}"},
    {59, Suffix::kPeriod, "{P1}日乖离指标在{P4}日内出现拐头{O1:向上/向下}"},
    {124, Suffix::kPeriod, "({P1},{P2},{P3})MACD之柱状线在{P4}日内{O1:拐头向上/拐头向下}"},
    {125, Suffix::kPeriod, "{P1}日威廉%R在{P4}日内与{P2}日威廉%R形成{O1:金叉/死叉}"},
    {126, Suffix::kPeriod, "{P1}日布林线开口在{P4}日内转为{O1:张开趋势/收缩趋势}"},
    {127, Suffix::kPeriod, "{P1}日PSY指标值在{P4}日内{O1:上穿/下穿}{P5}"},
    {128, Suffix::kPeriod, "在{P2}日前，OBV指标值创{P4}日来的{O1:新高/新低}"},
    {129, Suffix::kPeriod, "{P1}日能量CR在{P4}日内{O1:上穿/下穿}{P5}"},
    {130, Suffix::kPeriod, "{P1}日能量VR在{P4}日内{O1:上穿/下穿}{P5}"},
    {131, Suffix::kPeriod, "{P1}日震荡率OSC在{P4}日内{O1:上穿/下穿}{P5}%"},
    {132, Suffix::kPeriod, "在{P5}日前，股价在{P4}日内{O1:上穿/下穿}{P1}日的EXPMA线"},
    {133, Suffix::kPeriod, "{P1}日的EXPMA在{P4}日内{O1:上穿/下穿}{P2}日的EXPMA线"},
    {134, Suffix::kPeriod, "{P1}日的WVAD在{P4}日内{O1:上穿/下穿}0轴线"},
    {135, Suffix::kPeriod, "({P1},{P2})之DMA红线在{P4}日内{O1:上穿/下穿}DMA绿线"},
    {136, Suffix::kPeriod, "({P1t},{P2t})主力进出之白线在{P4}日内{O1:上穿/下穿}另外两线"},
    {137, Suffix::kPeriod, "股价在{P4}日内{O1:上穿/下穿}黑马指标线{P1t}"},
    {138, Suffix::kPeriod, "黑马指标线1在{P4}日内{O1:上穿/下穿}黑马指标线2"},
    {139, Suffix::kPeriod, "上市周期{O1:大于/小于}{P1}个周期"},
    {140, Suffix::kDay, "在{P4}日内有一日达到{P5}笔大手笔成交"},
    {141, Suffix::kPeriod, "参数{P1}的主力盈亏在{P4}日内出现{O1:金叉/死叉}"},
    {142, Suffix::kDayLine, "参数{P1}的银帆强度线在{P4}日内出现{O1:金叉/死叉}"},
    {143, Suffix::kDayLine, "当前股价已过筹码长峰，幅度在{P4}%{O1:之外/之内}"},
};
// Types 0..59 and 124..143 make 80. The count alone does not catch a type entered twice, and
// addsele follows the looked-up pointer unchecked, so each of these types needs its own row.
static_assert(std::size(kTemplates) == 80);

// The template of each type, built once.
struct TemplateIndex {
  // The places of hexagram types 60..123 stay null; addsele deals with those types before it looks
  // here.
  std::array<const Template*, store::kCondTypeCount> ByType{};
  TemplateIndex() {
    for (const Template& t : kTemplates) ByType[static_cast<std::size_t>(t.Type)] = &t;
  }
};
const TemplateIndex& Templates() {
  // Built at the first call; the language makes that initialisation happen once, even with several
  // threads.
  static const TemplateIndex index;
  return index;
}

// Rule A: the pairs (P1, O1), (P2, O2), (P3, O3) with a count of 1 or more.
void CandleGroups(const store::CondRec& s, std::string& out) {
  // With option 1, a count of 3 gives " 3连阳" and a count of 1 gives " 1阳"; 连 needs a run of two.
  // With all three counts below 1 nothing is added.
  for (std::size_t k = 0; k < 3; ++k) {
    const int n = s.P[k];
    if (n < 1) continue;
    out += NumPlain(n);
    if (n >= 2) out += "连";
    out += s.Options[k] == 1 ? "阳" : "阴";
  }
}

// Copies plain text up to each '{' and replaces the field that follows. Searching bytes is sound
// in UTF-8, because no byte of a Chinese character equals an ASCII mark such as '{', '/' or '|'.
// For type 0 with P1 10, P4 5 and O1 1 the result is "股价连续 5日位于 10日均线的上方".
void Fill(std::string_view t, const store::CondRec& s, std::string& out) {
  std::size_t i = 0;
  while (i < t.size()) {
    const std::size_t open = t.find('{', i);
    if (open == std::string_view::npos) {
      out.append(t.substr(i));
      break;
    }
    out.append(t.substr(i, open - i));
    const std::size_t close = t.find('}', open);
    const std::string_view f = t.substr(open + 1, close - open - 1);
    // Each '{' in a template needs its '}': without one, close is npos, i wraps to 0 and the loop
    // starts over without end.
    i = close + 1;
    if (f[0] == 'P') {
      const int v = s.P[static_cast<std::size_t>(f[1] - '1')];
      // The third character of the field picks the number format; "P4" has none and prints plain,
      // "P4m" prints as money.
      const char form = f.size() > 2 ? f[2] : ' ';
      out += form == 't' ? NumTrimmed(v) : form == 'h' ? NumHundredths(v) : form == 'm' ? NumMoney(v) : NumPlain(v);
    } else if (f[0] == 'O') {
      // Skips "O1:" and leaves the two words. An option value other than 1 selects the second
      // word, not just 0.
      const std::string_view words = f.substr(3);
      const std::size_t slash = words.find('/');
      out += s.Options[static_cast<std::size_t>(f[1] - '1')] == 1 ? words.substr(0, slash) : words.substr(slash + 1);
    } else if (f[0] == 'A') {
      CandleGroups(s, out);
    } else {  // B
      // Skips "B:". With P5 at 7, type 26 gives " 7日为阳线"; with P5 at 0 it gives " 阳线为多", whose
      // blank is part of the template.
      const std::string_view texts = f.substr(2);
      const std::size_t bar = texts.find('|');
      if (s.P[4] <= 0) {
        out += texts.substr(0, bar);
      } else {
        out += NumPlain(s.P[4]);
        out += texts.substr(bar + 1);
      }
    }
  }
}

void PeriodSuffix(int period, std::string& out) {
  out += '(';
  // The check keeps a bad period from reading outside the names; the line then ends in empty
  // brackets.
  if (store::CondPeriodValid(period)) out += kSelPeriodNames[static_cast<std::size_t>(period)];
  out += ')';
}

}  // namespace

// A blank stands where the minus sign would be: 5 gives " 5" and -8 gives "-8". This is why blanks
// appear before numbers in the sentences.
std::string NumPlain(int v) {
  std::string out(v >= 0 ? 1 : 0, ' ');
  out += std::to_string(v);
  return out;
}

// For places where that blank is unwanted: type 136 shows "(13,21)", while type 13 shows "( 12,
// 26, 9)".
std::string NumTrimmed(int v) { return std::to_string(v); }

// Shortest form of a value in hundredths, with a blank or a minus in front: 300 gives " 3", 250
// gives " 2.5", 75 gives " .75" and -5 gives "-.05".
std::string NumHundredths(int v) {
  const int a = std::abs(v);
  const int whole = a / 100, frac = a % 100;
  std::string out = v < 0 ? "-" : " ";
  if (frac == 0) return out + std::to_string(whole);
  // A whole part of 0 is left out, so the point comes right after the sign. The value 0 itself has
  // already returned as " 0".
  if (whole != 0) out += std::to_string(whole);
  out += '.';
  out += static_cast<char>('0' + frac / 10);
  // The tenths digit is written even when it is 0, or 205 would read 2.5; a hundredths digit of 0
  // is dropped.
  if (frac % 10 != 0) out += static_cast<char>('0' + frac % 10);
  return out;
}

// Unlike NumHundredths, it keeps the leading 0 and two decimals and puts no blank in front: 800
// gives "8.00" and -5 gives "-0.05".
std::string NumMoney(int v) {
  const int a = std::abs(v);
  std::string out = v < 0 ? "-" : "";
  out += std::to_string(a / 100);
  out += '.';
  // Evaluated from the left: for 1234, 1234 % 100 is 34 and 34 / 10 is 3.
  out += static_cast<char>('0' + a % 100 / 10);
  out += static_cast<char>('0' + a % 10);
  return out;
}

// Two limits apply, 60 characters and then the byte limit. Plain ASCII can use all 60 characters,
// while Chinese text stops at 30.
std::string StoredCondText(std::string_view line) {
  const std::string_view chars = Utf8Prefix(line, 60);
  // Cut as the file's field would be: whole characters within 60 GBK bytes.
  std::size_t end = 0, bytes = 0;
  // end counts UTF-8 bytes in the string, bytes counts what the same characters take in GBK;
  // mixing them up would cut Chinese text too early.
  while (end < chars.size()) {
    const Utf8Char ch = DecodeUtf8Char(chars, end);
    const std::size_t width = ch.CodePoint < 0x80 ? 1 : 2;
    // Tested before the character is added, so none is split: one ASCII and 29 Chinese characters
    // make 59 bytes, and a 30th Chinese one is left off whole.
    if (bytes + width > kCondTextBytes) break;
    bytes += width;
    end += ch.Length;
  }
  return std::string(TrimRight(chars.substr(0, end)));
}

// Returns the uncut sentence and leaves the cut one in slot.Text. The caller's record may change
// in Period and P1 too, so pass a copy when that is not wanted.
std::string addsele(store::CondRec& slot, std::span<const HexagramItem> hexagrams) {
  std::string line;
  const int type = slot.Type;
  // Must come before the template branch, because hexagram types have no template to point to.
  if (IsHexagramType(type)) {
    const int n = slot.P[3];
    // 0 is let through and shows four blanks as the name. A number outside 0..64 drops the whole
    // phrase, so the line is the period suffix alone.
    if (n >= 0 && n <= kHexagramCount) {
      line += "在" + NumPlain(slot.P[1]) + "日前，dedi卦象为:";
      line += HexagramShortName(hexagrams, n);
    }
    PeriodSuffix(slot.Period, line);
  } else if (store::CondTypeValid(type)) {
    const Template& t = *Templates().ByType[static_cast<std::size_t>(type)];
    // Written to the record, not just to the sentence, and done before the suffix below reads the
    // period.
    if (t.End != Suffix::kPeriod) slot.Period = 0;
    if (type == 137) slot.P[0] = slot.P[0] >= 2 ? 2 : 1;
    Fill(t.Text, slot, line);
    if (t.End == Suffix::kDayLine) line += "(日线)";
    else PeriodSuffix(slot.Period, line);
  } else {
    std::string bad = "无效的条件类型";
    bad += NumPlain(type);
    // Returns early, so the record keeps its old text. Type 200 gives "无效的条件类型 200".
    return bad;
  }
  slot.Text = StoredCondText(line);
  return line;
}

}  // namespace velmo::selection
