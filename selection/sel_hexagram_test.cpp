#include "selection/sel_hexagram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "selection/sel_run.h"
#include "selection/sel_test_fixture.h"
#include "store/bar_test_fixture.h"

namespace velmo::selection {
namespace sel_hexagram_test {
namespace {

using namespace testing_support;
using store::BarRec;
using store::testing_support::DayBar;
using store::testing_support::TempRoot;
using store::testing_support::WriteBars;

// Bars following `shape` oldest first: '1' a yang bar (close at or above the
// open, '=' close equal to open), '0' a yin bar; dated from `firstDate` on.
std::vector<BarRec> Shaped(std::string_view shape, std::int32_t firstDate = 1) {
  std::vector<BarRec> out;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const float open = 10.0f;
    const float close = shape[i] == '1' ? 10.5f : shape[i] == '=' ? 10.0f : 9.5f;
    out.push_back(Candle(open, 11.0f, 9.0f, close, 1000, firstDate + static_cast<std::int32_t>(i)));
  }
  return out;
}

SelHexagramTable Table() {
  SelHexagramTable t;
  t.Patterns[1] = "111111";
  t.Patterns[2] = "000000";
  t.Patterns[3] = "100010";
  t.Patterns[4] = "";        // an entry the file did not reach
  t.Patterns[5] = "1x1111";  // no hexagram
  return t;
}

TEST(SelTestHexagram, SixBarsEndingPTwoBeforeTheJudgedBar) {
  const SelHexagramTable t = Table();
  struct Case {
    const char* name;
    std::string shape;
    int lastBar;  // 0: the last
    int p4, p2;
    bool want;
  } cases[] = {
      {"all yang at the window's end", "0111111", 0, 1, 0, true},
      {"equal close and open is yang", "01111=1", 0, 1, 0, true},
      {"one yin breaks all yang", "0111101", 0, 1, 0, false},
      {"all yin", "1000000", 0, 2, 0, true},
      {"all yin refuses a yang", "1000001", 0, 2, 0, false},
      {"the bottom line is the oldest bar", "0100010", 0, 3, 0, true},
      {"the same bars reversed", "0010001", 0, 3, 0, false},
      {"P2 1: the six bars before the last", "01111110", 0, 1, 1, true},
      {"P2 1 on bars that match only at the end", "00111111", 0, 1, 1, false},
      {"P2 2 with LastBar inside the series", "011111100", 8, 1, 1, true},
      {"seven bars up to the tested one are needed", "111111", 0, 1, 0, false},
      {"d = 6 after P2", "1111111", 0, 1, 1, false},
      {"d = 7: bars 2..7", "0111111", 7, 1, 0, true},
      {"an empty entry matches nothing", "0000000", 0, 4, 0, false},
      {"an entry that is no pattern", "0111111", 0, 5, 0, false},
      {"hexagram 0", "0111111", 0, 0, 0, false},
      {"hexagram 65", "0111111", 0, 65, 0, false},
      {"a negative hexagram", "0111111", 0, -3, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SelContext c;
    SetBars(c, Shaped(k.shape), k.lastBar);
    c.Hexagrams = &t;
    EXPECT_EQ(SelTestHexagram(c.View(), &t, k.p4, k.p2), k.want);
    // The dispatch reads P4 and P2 for every hexagram item.
    for (int type : {60, 91, 123}) {
      store::CondRec cond = Cond(type, {0, static_cast<std::int16_t>(k.p2), 0, static_cast<std::int16_t>(k.p4), 0});
      EXPECT_EQ(select1(c, cond, 0), k.want) << "type " << type;
    }
  }
  SelContext none;
  SetBars(none, Shaped("0111111"));
  EXPECT_FALSE(SelTestHexagram(none.View(), nullptr, 1, 0)) << "no table";
}

TEST(SelHexagram, TheFigureAndTheListLine) {
  RecordingCanvas c(97, 129);
  DrawHexagramFigure(c, "100000");
  const VbColor y = QBColor(14);
  ASSERT_EQ(c.ops().size(), 1u + 1u + 5u * 2u);
  EXPECT_EQ(c.ops()[0].kind, CanvasOpKind::Cls);
  // Line 6 (a yin line) at the top first, line 1 (yang) at the bottom last.
  EXPECT_EQ(c.ops()[1].kind, CanvasOpKind::FilledBox);
  EXPECT_EQ((std::array{c.ops()[1].x1, c.ops()[1].y1, c.ops()[1].x2, c.ops()[1].y2}), (std::array{5.0, 35.0, 40.0, 39.0}));
  EXPECT_EQ((std::array{c.ops()[2].x1, c.ops()[2].x2}), (std::array{50.0, 85.0}));
  const CanvasOp& bottom = c.ops().back();
  EXPECT_EQ((std::array{bottom.x1, bottom.y1, bottom.x2, bottom.y2}), (std::array{5.0, 85.0, 85.0, 89.0}));
  for (std::size_t i = 1; i < c.ops().size(); ++i) EXPECT_EQ(c.ops()[i].color, y);
  c.clear();
  DrawHexagramFigure(c, "");
  ASSERT_EQ(c.ops().size(), 1u) << "no hexagram: the picture stays clear";

  EXPECT_EQ(YjListLine("乾为天天", "元亨利贞"), "乾为天天 =====> 元亨利贞");
  EXPECT_EQ(YjListLine("水雷屯卦象", "x"), "水雷屯卦 =====> x");
  EXPECT_EQ(YjListLine("", ""), " =====> ");
}

// Shanghai shares at rows 1..4, a Shenzhen share at row 5 and an index at
// row 6, each with day bars of a shape of its own.
struct YjMarket {
  TempRoot t;
  store::Market m;
  SelEngine engine{2};
  YjMarket() {
    m.QuoteTable.Create(20);
    const char* shapes[] = {"0111111", "0111110", "00111111", "1111111", "0111111", "0111111"};
    for (int row = 1; row <= 6; ++row) {
      const bool index = row == 6;
      const std::uint8_t market = index ? 16 : row == 5 ? 33 : 17;
      const int code = index ? 1 : row == 5 ? 2 : 600000 + row;
      m.QuoteTable[row] = store::testing_support::MakeQuote(code, market, "股" + std::to_string(row), 10000,
                                                            static_cast<std::int16_t>(row));
      const std::string dir = index ? "\\day\\index\\" : row == 5 ? "\\day\\sz\\" : "\\day\\sh\\";
      WriteBars(t, dir + store::CodeText(code) + ".day", Shaped(shapes[row - 1], 20030101));
    }
    m.QuoteCount = m.SortedCount = 6;
    // Before every bar: the loader adds no bar of today's quote.
    m.DataDate = 20020101;
    m.DayClosed = 1;
    engine.Hexagrams = Table();
  }
  SelRunResult Run(std::vector<std::string> ranges, std::int32_t hist = 0, std::string pattern = "111111") {
    return engine.selectFb(m, t.root(), ranges, 0, hist, pattern);
  }
};

TEST(SelectFb, TheRangesThePatternAndTheLastBar) {
  YjMarket f;
  SelRunResult r = f.Run({"上证A股基金"});
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  EXPECT_EQ(r.Hits, (std::vector<int>{1, 3, 4})) << "row 4: seven yang bars";
  ASSERT_EQ(r.SelResultMask.size(), 8u);
  EXPECT_TRUE(r.SelResultMask[3]);
  EXPECT_EQ(r.List3.size(), 3u);
  EXPECT_EQ(r.List3[0].rfind("股1", 0), 0u);

  EXPECT_EQ(f.Run({"上证A股基金", "深证A股基金"}).Hits, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_TRUE(f.Run({}).Hits.empty()) << "no range: nothing is in range";
  EXPECT_EQ(f.Run({"上证A股基金"}, 0, "111110").Hits, (std::vector<int>{2}));
  EXPECT_TRUE(f.Run({"上证A股基金"}, 0, "").Hits.empty()) << "an empty entry selects nothing";

  // A history run judges the last bar dated on or before the date; a
  // security with no such bar fails.
  EXPECT_EQ(f.Run({"上证A股基金"}, 20030108).Hits, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(f.Run({"上证A股基金"}, 20030107).Hits, (std::vector<int>{1, 4})) << "row 3 judged at its bar 7";
  EXPECT_TRUE(f.Run({"上证A股基金"}, 20030106).Hits.empty()) << "bar 6: too few bars";
  EXPECT_TRUE(f.Run({"上证A股基金"}, 20021231).Hits.empty());
}

TEST(SelectFb, ALastCloseOfZeroOrTooFewBarsFail) {
  YjMarket f;
  std::vector<BarRec> bars = Shaped("0111111", 20030101);
  bars.back().Open = bars.back().Close = 0.0f;  // a "yang" bar with no close
  WriteBars(f.t, "\\day\\sh\\600001.day", bars);
  WriteBars(f.t, "\\day\\sh\\600003.day", Shaped("111111", 20030101));
  EXPECT_EQ(f.Run({"上证A股基金"}, 0, "111111").Hits, (std::vector<int>{4}));
  // Rows appended since the last sort are not examined.
  f.m.QuoteTable[7] = f.m.QuoteTable[4];
  f.m.QuoteCount = 7;
  EXPECT_EQ(f.Run({"上证A股基金"}).Hits, (std::vector<int>{4}));
}

}  // namespace
}  // namespace sel_hexagram_test
}  // namespace velmo::selection
