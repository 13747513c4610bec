/*
 * Compares what addsele writes with lines spelled out by hand. Slot builds a condition, addsele
 * works on it in place, and both the returned line and the slot's fields are checked. The number
 * forms come first, since the lines are put together from them. The last case sends the stored
 * text through the record's encoder and decoder, which ties the 60-byte cut to the file format.
 */
#include "selection/cond_describe.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gbk.h"

namespace velmo::selection {
namespace cond_describe_test {
namespace {

// p holds P1 to P5 in order, so p[3] is P4. The defaults pick the first option words and period 0,
// the day bars.
store::CondRec Slot(int type, std::array<std::int16_t, 5> p, std::array<std::uint8_t, 3> o = {1, 1, 1}, int period = 0) {
  store::CondRec c;
  c.Type = static_cast<std::int16_t>(type);
  // A stale text, so slot.Text equals the expected line only if addsele has replaced it.
  c.Text = "旧的文字";
  c.P = p;
  c.Options = o;
  c.Period = static_cast<std::int16_t>(period);
  return c;
}

// Hundredths drops trailing zeros and a zero integer part: 310 gives " 3.1" and 50 " .5", where
// money gives "3.10" and "0.50". The zero right after the point stays, as in " .05". The last two
// rows are the ends of the 16-bit range.
TEST(CondNumbers, TheFourForms) {
  const struct {
    int v;
    const char *plain, *trimmed, *hundredths, *money;
  } cases[] = {
      {0, " 0", "0", " 0", "0.00"},
      {5, " 5", "5", " .05", "0.05"},
      {-8, "-8", "-8", "-.08", "-0.08"},
      {40, " 40", "40", " .4", "0.40"},
      {50, " 50", "50", " .5", "0.50"},
      {-25, "-25", "-25", "-.25", "-0.25"},
      {99, " 99", "99", " .99", "0.99"},
      {100, " 100", "100", " 1", "1.00"},
      {101, " 101", "101", " 1.01", "1.01"},
      {300, " 300", "300", " 3", "3.00"},
      {305, " 305", "305", " 3.05", "3.05"},
      {310, " 310", "310", " 3.1", "3.10"},
      {-310, "-310", "-310", "-3.1", "-3.10"},
      {800, " 800", "800", " 8", "8.00"},
      {32767, " 32767", "32767", " 327.67", "327.67"},
      {-32768, "-32768", "-32768", "-327.68", "-327.68"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.v);
    EXPECT_EQ(NumPlain(k.v), k.plain);
    EXPECT_EQ(NumTrimmed(k.v), k.trimmed);
    EXPECT_EQ(NumHundredths(k.v), k.hundredths);
    EXPECT_EQ(NumMoney(k.v), k.money);
  }
}

// P4 counts from 1, so t[0] is hexagram 1. A line takes four characters of the name, which costs
// the first name one blank and the second its last character. The other entries stay empty and
// show as four blanks.
std::vector<HexagramItem> Hexagrams() {
  std::vector<HexagramItem> t(64);
  t[0] = {"乾为天  ", "元亨利贞"};
  t[1] = {"坤为地之卦", ""};
  return t;
}

TEST(CondDescribe, TheLinesOfEachTemplateAndRule) {
  // In type 21, P1 and P2 are group lengths: 1 and 2 give " 1阴 2连阳", a length of 1 going without
  // 连, while 0 and -1 give no group.
  const struct {
    const char* name;
    store::CondRec slot;
    const char* line;
  } cases[] = {
      {"type 0", Slot(0, {10, 0, 0, 5, 0}), "股价连续 5日位于 10日均线的上方(日K线)"},
      {"a leading number keeps its blank", Slot(1, {5, 10, 0, 3, 0}), " 5日均线在 3日内与 10日均线形成金叉(日K线)"},
      {"a negative number has no blank", Slot(17, {15, 0, 0, -8, 0}, {2, 1, 1}), " 15日乖离率小于-8(日K线)"},
      {"type 13", Slot(13, {12, 26, 9, 3, 0}), "( 12, 26, 9)MACD之DIF在 3日内上穿DEA线(日K线)"},
      {"trimmed, type 136", Slot(136, {13, 21, 0, 3, 0}), "(13,21)主力进出之白线在 3日内上穿另外两线(日K线)"},
      {"rule A one group", Slot(21, {3, 0, 0, 0, 0}), "在 0日前，K线形态为 3连阳(日K线)"},
      {"rule A two groups", Slot(21, {1, 2, 0, 0, 0}, {2, 1, 1}), "在 0日前，K线形态为 1阴 2连阳(日K线)"},
      {"rule A no group", Slot(21, {0, -1, 0, 0, 0}), "在 0日前，K线形态为(日K线)"},
      {"rule B without a count", Slot(26, {0, 0, 0, 10, 0}), "在 0日前,K线形态在 10日内 阳线为多(日K线)"},
      {"rule B with a count", Slot(26, {0, 0, 0, 10, 7}), "在 0日前,K线形态在 10日内 7日为阳线(日K线)"},
      {"rule B negative", Slot(29, {0, 2, 0, 7, -4}), "在 2日前,K线在 7日内 下跌为多(日K线)"},
      {"money", Slot(36, {0, 0, 0, 40, 0}), "每股盈利高于0.40元(日K线)"},
      {"money, second word", Slot(44, {0, 0, 0, 5, 0}, {2, 1, 1}), "最新股价低于0.05元(日K线)"},
      {"hundredths whole", Slot(53, {0, 0, 0, 0, 300}), "在 0日前，昨日量比大于 3(日K线)"},
      {"hundredths tenth", Slot(53, {0, 0, 0, 0, 310}), "在 0日前，昨日量比大于 3.1(日K线)"},
      {"hundredths below one", Slot(53, {0, 0, 0, 0, 50}), "在 0日前，昨日量比大于 .5(日K线)"},
      {"a day type on minutes", Slot(35, {0, 0, 0, 30, 50}, {1, 1, 1}, 5), "在 30日内平均市盈率高于 50倍(日K线)"},
      {"rule C folds 0 to 1", Slot(137, {0, 0, 0, 3, 0}), "股价在 3日内上穿黑马指标线1(日K线)"},
      {"rule C folds 5 to 2", Slot(137, {5, 0, 0, 3, 0}), "股价在 3日内上穿黑马指标线2(日K线)"},
      {"day line, type 143", Slot(143, {0, 0, 0, 2, 0}, {1, 1, 1}, 8), "当前股价已过筹码长峰，幅度在 2%之外(日线)"},
      {"day line, type 142", Slot(142, {13, 0, 0, 3, 0}, {2, 1, 1}, 3), "参数 13的银帆强度线在 3日内出现死叉(日线)"},
      {"P2 not shown, type 132", Slot(132, {12, 26, 0, 3, 2}), "在 2日前，股价在 3日内上穿 12日的EXPMA线(日K线)"},
      {"any option byte but 1 is the second word", Slot(2, {10, 0, 0, 5, 0}, {0, 1, 1}), "成交量连续 5日位于 10日均量线下方(日K线)"},
      {"quarter", Slot(49, {}, {1, 1, 1}, 12), "宝塔线三平底绿翻红(季K线)"},
      {"year", Slot(50, {}, {1, 1, 1}, 13), "宝塔线二平底绿翻红(年K线)"},
      {"a damaged period", Slot(49, {}, {1, 1, 1}, 99), "宝塔线三平底绿翻红()"},
      {"hexagram", Slot(60, {0, 1, 0, 1, 0}), "在 1日前，dedi卦象为:乾为天 (日K线)"},
      {"hexagram, a long name", Slot(61, {0, 0, 0, 2, 0}, {1, 1, 1}, 1), "在 0日前，dedi卦象为:坤为地之(周K线)"},
      {"hexagram without an entry", Slot(62, {0, 3, 0, 3, 0}), "在 3日前，dedi卦象为:    (日K线)"},
      {"hexagram 0", Slot(60, {0, 0, 0, 0, 0}), "在 0日前，dedi卦象为:    (日K线)"},
      {"hexagram past 64", Slot(60, {0, 0, 0, 65, 0}), "(日K线)"},
      {"hexagram below 0", Slot(60, {0, 0, 0, -1, 0}, {1, 1, 1}, 2), "(月K线)"},
  };
  const std::vector<HexagramItem> hex = Hexagrams();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // addsele writes to its slot and the rows are const, so a copy is run.
    store::CondRec slot = k.slot;
    EXPECT_EQ(addsele(slot, hex), k.line);
    EXPECT_EQ(slot.Text, k.line);
  }
}

TEST(CondDescribe, TheSlotsFieldsTheRunNeeds) {
  // Day-data types judge day bars whatever the chosen period.
  for (int type : {35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 48, 140, 142, 143}) {
    // Starts on 15-minute bars, so a 0 afterwards shows that addsele reset the period.
    store::CondRec s = Slot(type, {1, 1, 1, 1, 1}, {1, 1, 1}, 5);
    addsele(s, {});
    EXPECT_EQ(s.Period, 0) << type;
  }
  store::CondRec minute = Slot(0, {10, 0, 0, 5, 0}, {1, 1, 1}, 5);
  addsele(minute, {});
  EXPECT_EQ(minute.Period, 5);
  // P1 of 1 or less becomes 1 and a higher one 2, tried on both sides of that step.
  for (const auto& [p1, want] : std::vector<std::pair<int, int>>{{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {32767, 2}}) {
    store::CondRec s = Slot(137, {static_cast<std::int16_t>(p1), 0, 0, 3, 0});
    addsele(s, {});
    EXPECT_EQ(s.P[0], want) << p1;
  }
}

TEST(CondDescribe, ADamagedTypeGetsAPlaceholderLineAndKeepsItsSlot) {
  // -1 and 144 lie just outside 0..143, where a bound off by one would show.
  for (int type : {-1, 144, 200}) {
    store::CondRec s = Slot(type, {1, 2, 3, 4, 5}, {1, 1, 1}, 3);
    const store::CondRec before = s;
    const std::string line = addsele(s, {});
    EXPECT_NE(line.find(std::to_string(type)), std::string::npos) << line;
    EXPECT_EQ(s, before);
  }
}

TEST(CondDescribe, TheStoredTextFitsSixtyGbkBytesAtAWholeCharacter) {
  // The longest line: 53 characters, 63 GBK bytes.
  store::CondRec s = Slot(13, {-32768, -32768, -32768, -32768, 0}, {1, 1, 1}, 5);
  const std::string line = addsele(s, {});
  EXPECT_EQ(line, "(-32768,-32768,-32768)MACD之DIF在-32768日内上穿DEA线(15分钟K线)");
  // The line takes 63 bytes; without the bracket 62, without 线 as well exactly 60, so the cut
  // falls after K.
  EXPECT_EQ(s.Text, "(-32768,-32768,-32768)MACD之DIF在-32768日内上穿DEA线(15分钟K");
  // One byte short of a double-byte character at the end.
  std::string odd = "a";
  // 1 + 30 × 2 = 61 bytes, so the last character goes whole and 59 remain.
  for (int i = 0; i < 30; ++i) odd += "线";
  const std::string kept = StoredCondText(odd);
  EXPECT_EQ(Utf8ToGbkLossy(kept).size(), 59u);
  // What the file keeps reads back as stored.
  for (const std::string& text : {s.Text, kept}) {
    store::CondRec r;
    r.Text = text;
    // The 59-byte text leaves one byte of padding in the field, which reading must take off again.
    std::array<std::byte, store::kCondRecSize> bytes{};
    store::encodeCondRec(r, bytes);
    EXPECT_EQ(store::decodeCondRec(bytes).Text, text);
  }
  // Sixty characters at most, and no trailing blanks.
  EXPECT_EQ(StoredCondText(std::string(70, 'x')), std::string(60, 'x'));
  EXPECT_EQ(StoredCondText("ab   "), "ab");
}

}  // namespace
}  // namespace cond_describe_test
}  // namespace velmo::selection
