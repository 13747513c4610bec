/*
 * Builds the condition catalogue and its tree in one pass from constant tables, so that catalogue
 * index and tree order cannot drift apart. One running index goes through the fixed rows category
 * by category, then on through the hexagrams; each step fills the catalogue entry at that index
 * and puts the same index into the current tree node. The hexagram items take their texts from the
 * caller's table, which may be short or empty, through the same name helper that outside callers
 * use. Nothing is kept between calls: the catalogue passed in is overwritten, and the tree is
 * handed back by value.
 */
#include "selection/cond_catalogue.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/gbk.h"
#include "platform/utf8.h"

namespace velmo::selection {
namespace {

// The first eight texts pair by position with kCategorySizes; the last one heads the hexagram
// items, whose number comes from kHexagramCount. Moving a text therefore means moving its size and
// its rows too.
constexpr std::array<std::string_view, 9> kCategoryTexts = {
    "股价-量-均线选股", "趋势走势选股", "技术指标选股", "特色功能选股", "K线形态选股",
    "区域统计选股",     "基本面-财务选股", "盘口功能选股", "dedi选股",
};

// How many items each of categories 1..8 holds, in order.
constexpr std::array<int, 8> kCategorySizes = {7, 6, 30, 12, 11, 3, 5, 6};

// One fixed item. The place in kRows is the catalogue index and differs from Type: row 1 has type
// 2 and row 2 has type 1.
struct CatalogueRow {
  std::string_view Name;
  std::int16_t Type;
  // P1..P5 in order, so P[3] is P4. Values are stored as the condition holds them, scaled ones
  // included: 800 for 8.00 yuan.
  std::array<std::int16_t, 5> P;
};

// The 80 items of categories 1..8 in index order (the comment is the index).
// Scaled defaults: P4 of 最新股价选股 and 每股盈利 in hundredths of a yuan, P5 300
// of the two volume ratios in hundredths, P1 of 流通盘 in 100,000 shares, P1
// of 流通市值选股 in 100 million yuan.
constexpr CatalogueRow kRows[] = {
    {"股价与均线", 0, {10, 0, 0, 5, 0}},  // 0
    {"量与均量线", 2, {10, 0, 0, 5, 0}},  // 1
    {"均线与均线", 1, {5, 10, 0, 3, 0}},  // 2
    {"均量线与均量线", 3, {5, 10, 0, 5, 0}},  // 3
    {"最新股价选股", 44, {0, 0, 0, 800, 0}},  // 4
    {"昨日量比选股", 53, {0, 0, 0, 0, 300}},  // 5
    {"多日均量比选股", 54, {0, 0, 0, 5, 300}},  // 6
    {"股价趋势", 5, {0, 0, 0, 10, 0}},  // 7
    {"成交量趋势", 4, {0, 0, 0, 10, 0}},  // 8
    {"移动均线趋势", 6, {5, 0, 0, 10, 0}},  // 9
    {"均量线趋势", 7, {5, 0, 0, 10, 0}},  // 10
    {"量创新低", 55, {0, 0, 0, 10, 0}},  // 11
    {"量创新高", 56, {0, 0, 0, 10, 0}},  // 12
    {"随机KD指标之一", 8, {9, 0, 0, 3, 20}},  // 13
    {"随机KD指标之二", 9, {9, 0, 0, 3, 0}},  // 14
    {"随机KD指标拐点", 57, {9, 0, 0, 3, 0}},  // 15
    {"强弱指标RSI之一", 10, {5, 0, 0, 3, 20}},  // 16
    {"强弱指标RSI之二", 11, {5, 9, 0, 3, 0}},  // 17
    {"强弱指标RSI拐点", 58, {5, 0, 0, 3, 0}},  // 18
    {"威廉指标%R", 12, {21, 0, 0, 3, 50}},  // 19
    {"威廉指标选股II", 125, {21, 50, 0, 3, 0}},  // 20
    {"异同平滑MACD", 13, {12, 26, 9, 3, 0}},  // 21
    {"MACD柱状线拐头", 124, {12, 26, 9, 3, 0}},  // 22
    {"抛物线SAR", 14, {2, 20, 0, 3, 0}},  // 23
    {"布林线BOLL指标之一", 15, {15, 0, 0, 3, 0}},  // 24
    {"布林线BOLL指标之二", 16, {15, 0, 0, 3, 0}},  // 25
    {"布林线开口趋势", 126, {15, 0, 0, 3, 0}},  // 26
    {"乖离率指标", 17, {15, 0, 0, -8, 0}},  // 27
    {"乖离率拐点", 59, {15, 0, 0, 2, 0}},  // 28
    {"顺势CCI指标", 18, {7, 0, 0, 100, 0}},  // 29
    {"动向DMI指标之一", 19, {14, 0, 0, 3, 0}},  // 30
    {"动向DMI指标之二", 20, {14, 0, 0, 3, 0}},  // 31
    {"宝塔线选股", 49, {0, 0, 0, 0, 0}},  // 32
    {"宝塔线选股II", 50, {0, 0, 0, 0, 0}},  // 33
    {"心理曲线PSY选股", 127, {15, 0, 0, 3, 25}},  // 34
    {"能量OBV指标选股", 128, {0, 0, 0, 30, 0}},  // 35
    {"能量CR指标选股", 129, {25, 0, 0, 3, 100}},  // 36
    {"能量VR指标选股", 130, {15, 0, 0, 3, 75}},  // 37
    {"OSC震荡率选股", 131, {10, 0, 0, 3, 100}},  // 38
    {"EXPMA指标选股", 132, {12, 0, 0, 3, 0}},  // 39
    {"EXPMA指标选股II", 133, {12, 50, 0, 3, 0}},  // 40
    {"威廉变异WVAD选股", 134, {21, 0, 0, 3, 0}},  // 41
    {"DMA指标选股", 135, {12, 26, 0, 3, 0}},  // 42
    {"大底乾坤选股", 43, {0, 0, 0, 1, 0}},  // 43
    {"量能阶梯选股", 45, {0, 0, 0, 3, 0}},  // 44
    {"量能阶梯选股II", 46, {0, 0, 0, 1, 0}},  // 45
    {"多空趋势选股", 47, {0, 0, 0, 1, 0}},  // 46
    {"量价强弱NPR选股", 51, {5, 0, 0, 3, 20}},  // 47
    {"量价强弱NPR之二", 52, {3, 9, 0, 3, 0}},  // 48
    {"主力进出选股", 136, {13, 21, 0, 3, 0}},  // 49
    {"黑马线选股", 137, {1, 0, 0, 3, 0}},  // 50
    {"黑马线选股II", 138, {0, 0, 0, 3, 0}},  // 51
    {"银帆主力盈亏选股", 141, {13, 0, 0, 3, 0}},  // 52
    {"银帆主力强度选股", 142, {13, 0, 0, 3, 0}},  // 53
    {"银帆筹码分布选股", 143, {0, 0, 0, 2, 0}},  // 54
    {"K线形态之多阴多阳", 21, {3, 0, 0, 0, 0}},  // 55
    {"K线形态之高位长上影", 22, {0, 0, 0, 3, 0}},  // 56
    {"K线形态之高位长下影", 23, {0, 0, 0, 3, 0}},  // 57
    {"K线形态之阳线阴阳化", 24, {0, 0, 0, 3, 0}},  // 58
    {"K线形态之阴线阳量化", 25, {0, 0, 0, 3, 0}},  // 59
    {"K线形态之阳多阴少", 26, {0, 0, 0, 10, 7}},  // 60
    {"K线形态之阴多阳少", 27, {0, 0, 0, 7, 5}},  // 61
    {"K线形态之涨多跌少", 28, {0, 0, 0, 10, 7}},  // 62
    {"K线形态之跌多涨少", 29, {0, 0, 0, 7, 4}},  // 63
    {"K线形态之创出新高", 30, {0, 0, 0, 30, 0}},  // 64
    {"K线形态之创出新低", 31, {0, 0, 0, 30, 0}},  // 65
    {"多日换手率", 32, {0, 0, 0, 30, 100}},  // 66
    {"多日涨幅", 33, {0, 0, 0, 3, 5}},  // 67
    {"多日跌幅", 34, {0, 0, 0, 5, 15}},  // 68
    {"市盈率", 35, {0, 0, 0, 30, 50}},  // 69
    {"每股盈利", 36, {0, 0, 0, 40, 0}},  // 70
    {"流通盘", 37, {600, 0, 0, 0, 0}},  // 71
    {"流通市值选股", 48, {7, 0, 0, 0, 0}},  // 72
    {"上市天数", 139, {60, 0, 0, 0, 0}},  // 73
    {"盘口多方强度选股", 38, {10, 7, 64, 0, 0}},  // 74
    {"盘口空方强度选股", 39, {10, 4, 32, 0, 0}},  // 75
    {"盘口增仓选股", 40, {0, 0, 0, 20, 15}},  // 76
    {"盘口空仓选股", 41, {0, 0, 0, 20, 15}},  // 77
    {"盘口大手笔选股", 42, {0, 0, 0, 10, 40}},  // 78
    {"盘口大手笔选股之二", 140, {0, 0, 0, 20, 10}},  // 79
};
// The sizes in kCategorySizes must add up to this 80 as well (7+6+30+12+11+3+5+6), which is not
// checked here: a larger sum would read past kRows, and a smaller one would move the hexagrams off
// index 80.
static_assert(std::size(kRows) == 80);

// Pads by characters, not bytes, since a Chinese character takes three bytes in UTF-8. A string
// already long enough comes back unchanged.
std::string PadChars(std::string_view s, std::size_t chars) {
  std::string out(s);
  for (std::size_t n = Utf8CharCount(s); n < chars; ++n) out += ' ';
  return out;
}

}  // namespace

// The span and the texts in it point at constants, so they stay valid for the whole run; the
// tree's Text views rely on the same.
std::span<const std::string_view> CatalogueCategoryTexts() { return kCategoryTexts; }

std::string CatalogueNodeText(const store::CondRec& item) { return std::string(Trim(item.Text)); }

std::string HexagramShortName(std::span<const HexagramItem> table, int hexagram) {
  std::string_view name;
  // The lower bound matters for 0, which would pass the size test and then read entry -1. A number
  // out of range leaves the name empty, and the padding turns it into four blanks.
  if (hexagram >= 1 && static_cast<std::size_t>(hexagram) <= table.size())
    name = table[static_cast<std::size_t>(hexagram - 1)].Name;
  // Cut first, then padded, so the result has four characters for a long and a short name alike:
  // "乾为天" with two blanks behind it keeps one of them.
  return PadChars(Utf8Prefix(name, 4), 4);
}

CatalogueTree BuildCondCatalog(store::CondCatalog& c, std::span<const HexagramItem> hexagrams) {
  // Replacing all slots by fresh records is what puts Period and Join back to their defaults; the
  // loops below never set them.
  c.Entries.assign(kCatalogueSlots, store::CondRec{});
  CatalogueTree tree;
  tree.reserve(kCategoryTexts.size());
  int i = 0;
  for (std::size_t cat = 0; cat < kCategorySizes.size(); ++cat) {
    CatalogueCategory& node = tree.emplace_back(CatalogueCategory{kCategoryTexts[cat], {}});
    node.Items.reserve(static_cast<std::size_t>(kCategorySizes[cat]));
    // k counts within the category while i runs on across categories: the second category starts
    // with k = 0 and i = 7.
    for (int k = 0; k < kCategorySizes[cat]; ++k, ++i) {
      const CatalogueRow& row = kRows[i];
      store::CondRec& e = c.Entries[static_cast<std::size_t>(i)];
      e.Text = std::string(row.Name);
      e.Type = row.Type;
      e.P = row.P;
      node.Items.push_back(i);
    }
  }
  CatalogueCategory& hex = tree.emplace_back(CatalogueCategory{kCategoryTexts.back(), {}});
  hex.Items.reserve(kHexagramCount);
  // i goes on from 80 here, so hexagram n lands in entry 79 + n, and i ends at 144.
  for (int n = 1; n <= kHexagramCount; ++n, ++i) {
    store::CondRec& e = c.Entries[static_cast<std::size_t>(i)];
    // The name's first four characters, ",", and the text as long as it is
    // without its blanks at both ends (taken from its start, so leading
    // blanks stay and cost as many characters at its end).
    std::string_view text;
    if (static_cast<std::size_t>(n) <= hexagrams.size()) text = hexagrams[static_cast<std::size_t>(n - 1)].Text;
    const std::size_t k = Utf8CharCount(Trim(text));
    // The comma stops TrimRight from eating the name's padding: without a text the entry is four
    // blanks and a comma, not an empty string.
    e.Text = std::string(TrimRight(HexagramShortName(hexagrams, n) + "," + std::string(Utf8Prefix(text, static_cast<int>(k)))));
    // P4 carries the hexagram number, which addsele reads to find the name; the type gives the
    // same number plus 59.
    e.P[3] = static_cast<std::int16_t>(n);
    e.Type = static_cast<std::int16_t>(kFirstHexagramType - 1 + n);
    hex.Items.push_back(i);
  }
  c.CondCatalogLast = i - 1;
  // An option of 1 selects the first of two words in a description, such as 上方 of 上方/下方. Slot 144
  // is left out and stays a default record.
  for (int j = 0; j <= c.CondCatalogLast; ++j) c.Entries[static_cast<std::size_t>(j)].Options = {1, 1, 1};
  return tree;
}

}  // namespace velmo::selection
