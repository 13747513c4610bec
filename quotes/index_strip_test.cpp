#include "quotes/index_strip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace index_strip_test {
namespace {

using testing_support::Security;

// The 39 built-in index rows: row i has code i (000001..000039), except row 2
// which carries 399001 and row 7 which carries 399108; then two shares.
store::Market IndexMarket() {
  store::Market m;
  m.QuoteTable.Create(60);
  for (int i = 1; i <= 39; ++i) m.QuoteTable[i] = Security(i, store::MarketCode::kIndex, "指数" + std::to_string(i));
  m.QuoteTable[2].Code = 399001;
  m.QuoteTable[7].Code = 399108;
  m.QuoteTable[40] = Security(1, store::MarketCode::kSzA, "深发展");
  m.QuoteCount = m.SortedCount = 40;
  m.IndexCount = 39;
  return m;
}

std::vector<CanvasOp> PrintsOf(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op);
  return out;
}

}  // namespace

TEST(IndexStrip, PagesChooseTheirFourRows) {
  const store::Market m = IndexMarket();
  const struct {
    int page;
    std::array<int, 4> rows;
  } cases[] = {
      {0, {1, 2, 3, 7}},  // 000001, 399001, 000003, 399108
      {1, {1, 2, 3, 4}},
      {2, {5, 6, 7, 8}},
      {9, {33, 34, 35, 36}},
      {10, {37, 38, 39, 39}},
      {11, {37, 38, 39, 39}},  // taken into 0..10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    IndexStrip s;
    ChooseIndexStripRows(s, m, c.page);
    EXPECT_EQ(s.IndexStripRows, c.rows);
  }
}

TEST(IndexStrip, AMainIndexMissingFromTheFirstHundredRowsKeepsItsSlot) {
  store::Market m = IndexMarket();
  m.QuoteTable[7].Code = 7;  // no 399108 any more
  IndexStrip s;
  s.IndexStripRows = {11, 12, 13, 14};
  ChooseIndexStripRows(s, m, 0);
  EXPECT_EQ(s.IndexStripRows, (std::array<int, 4>{1, 2, 3, 14}));
  // The Shenzhen share 000001 is no index: the search looks at MarketCode 16 only.
  m.QuoteTable[1].Code = 9;
  ChooseIndexStripRows(s, m, 0);
  EXPECT_EQ(s.IndexStripRows[0], 1);
}

TEST(IndexStrip, ALiveUpdateRedrawsTheFirstSlotShowingTheRow) {
  IndexStrip s;
  s.IndexStripRows = {37, 38, 39, 39};
  EXPECT_EQ(IndexStripSlotOf(s, 39), 2);
  EXPECT_EQ(IndexStripSlotOf(s, 5), -1);
}

// Before the day's first record of the index its prices are 0: they are
// shown as not received, never as a fall of the index to 0.
TEST(IndexStrip, ARowBeforeTheFirstRecordLeavesItsPricesAndChangeBlank) {
  store::Market m = IndexMarket();
  store::QuoteRec& r = m.QuoteTable[1];
  r.PrevClose = 1500000;  // 1500.000 points, nothing received yet
  r.Strength = 0;
  IndexStrip s;
  RecordingCanvas zs(1600, 120, ScaleMode::Twips);
  zshqdsp(zs, s, m, 0, 0, 2);
  zs.clear();
  ZsOneDsp(zs, s, m, 0, 2);

  const double w = 105, h = 240;
  ASSERT_FALSE(zs.ops().empty());
  EXPECT_EQ(zs.ops()[0].kind, CanvasOpKind::FilledBox);
  EXPECT_DOUBLE_EQ(zs.ops()[0].y1, 1.05 * h);
  EXPECT_DOUBLE_EQ(zs.ops()[0].y2, 2.1 * h);
  const store::ColorTable& c = m.Settings.ColorTable;
  struct Want {
    std::string text;
    double x;
    VbColor color;
  };
  // The fixed places, but for the columns that would touch the widest text
  // before them (the last price with its arrow, the amount, the volume's
  // title, the rising count's title), each moved half a "0" clear of it.
  const std::vector<Want> want = {
      {"指数1", 0.2 * w, c.TitleColor},  {"1500.00", 10 * w, c.TitleColor}, {"0.0000", 73 * w, c.VolumeColor},
      {"", 82.5 * w, c.VolumeColor},      {"0", 95 * w, c.UpColor},           {"0", 103.5 * w, c.DownColor},
      {"0", 112 * w, c.FlatColor},
  };
  const auto prints = PrintsOf(zs);
  ASSERT_EQ(prints.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(prints[i].text, want[i].text);
    EXPECT_DOUBLE_EQ(prints[i].x1, want[i].x);
    EXPECT_DOUBLE_EQ(prints[i].y1, 1.05 * h);
    EXPECT_EQ(prints[i].color, want[i].color);
  }
}

TEST(IndexStrip, APreviousCloseOfZeroLeavesTheRateEmptyAndNarrowScreensTakeTheNarrowSet) {
  store::Market m = IndexMarket();
  store::QuoteRec& r = m.QuoteTable[5];
  r.PrevClose = 0;
  r.Last = 1000;
  r.LastDir = 1;
  r.Volume = 10;  // traded today
  IndexStrip s;
  s.IndexStripRows = {5, 0, 0, 0};
  RecordingCanvas zs(1600, 120, ScaleMode::Twips);
  ZsOneDsp(zs, s, m, 0, 1);
  bool rate = false, upArrow = false;
  for (const CanvasOp& op : PrintsOf(zs)) {
    rate = rate || op.text.find('%') != std::string::npos;
    if (op.text == "↑") {
      upArrow = true;
      EXPECT_EQ(op.color, QBColor(12));
      EXPECT_DOUBLE_EQ(op.x1, 41 * 105 + 4 * 105);  // right behind "1.00" at the narrow x
    }
  }
  EXPECT_FALSE(rate);
  EXPECT_TRUE(upArrow);

  // An unset slot keeps an empty band.
  zs.clear();
  ZsOneDsp(zs, s, m, 1, 1);
  ASSERT_EQ(zs.ops().size(), 1u);
  EXPECT_EQ(zs.ops()[0].kind, CanvasOpKind::FilledBox);
}

TEST(IndexStrip, ExtremePricesFromADamagedFileGiveTheTrueChange) {
  store::Market m = IndexMarket();
  store::QuoteRec& r = m.QuoteTable[5];
  r.PrevClose = -1000;
  r.Last = std::numeric_limits<std::int32_t>::max();
  r.Volume = 10;
  IndexStrip s;
  s.IndexStripRows = {5, 0, 0, 0};
  RecordingCanvas zs(1600, 120, ScaleMode::Twips);
  ZsOneDsp(zs, s, m, 0, 2);
  std::string change, rate;
  for (const CanvasOp& op : PrintsOf(zs)) {
    if (op.x1 == 55.5 * 105.0) change = op.text;  // clear of the arrow before it
    if (op.x1 == 64 * 105.0) rate = op.text;
  }
  EXPECT_EQ(change, "2147484.65");
  EXPECT_EQ(rate, "") << "no rate against a previous close below 0";
}

// A day the index has not traded (a Saturday, or a day opened after the
// close) brings records that repeat the previous close as the last price:
// the row shows that price, but no arrow and no change, as a day with no
// move; once it has traded the same figures show their arrow and change.
TEST(IndexStrip, AnIndexNotTradedTodayShowsNoChangeAndNoArrow) {
  for (const std::int32_t volume : {0, 120000}) {
    SCOPED_TRACE(volume);
    store::Market m = IndexMarket();
    store::QuoteRec& r = m.QuoteTable[1];
    r.PrevClose = r.Open = r.High = r.Low = r.Last = 1514780;
    r.LastDir = 1;  // risen from the 0 of the day's start
    r.Volume = volume;
    IndexStrip s;
    RecordingCanvas zs(1600, 120, ScaleMode::Twips);
    zshqdsp(zs, s, m, 0, 0, 2);
    zs.clear();
    ZsOneDsp(zs, s, m, 0, 2);
    int arrows = 0, lasts = 0;
    std::vector<std::string> changes;
    for (const CanvasOp& op : PrintsOf(zs)) {
      arrows += op.text == "↑" || op.text == "↓";
      lasts += op.text == "1514.78";
      if (op.text == "0.00" || op.text == "0.00%") changes.push_back(op.text);
    }
    EXPECT_EQ(lasts, 5) << "the previous close, open, high, low and last";
    EXPECT_EQ(arrows, volume > 0 ? 1 : 0);
    EXPECT_EQ(changes.size(), volume > 0 ? 2u : 0u);
  }
}

TEST(IndexStrip, TheHeaderLineUsesOneColumnSetOnly) {
  store::Market m = IndexMarket();
  for (int screenClass : {1, 2}) {
    SCOPED_TRACE(screenClass);
    IndexStrip s;
    RecordingCanvas zs(1600, 120, ScaleMode::Twips);
    zshqdsp(zs, s, m, 1, 0, screenClass);
    std::vector<std::string> titles;
    for (const CanvasOp& op : PrintsOf(zs))
      if (op.y1 == 240.0 / 20) titles.push_back(op.text);
    ASSERT_EQ(titles.size(), 13u);
    EXPECT_EQ(titles[0], "指数名称");
    EXPECT_EQ(titles[1], screenClass == 1 ? "昨收盘" : "昨日收盘");
    EXPECT_EQ(titles[12], screenClass == 1 ? "平盘" : "平盘家数");
  }
}

TEST(IndexStrip, MovingTheScrollBarFromZeroToOneShowsRowsOneToFour) {
  store::Market m = IndexMarket();
  IndexStrip s;
  RecordingCanvas zs(1600, 120, ScaleMode::Twips);
  zsVSc_Change(zs, s, m, 1, 0, 2);
  EXPECT_EQ(s.IndexStripPage, 1);
  EXPECT_EQ(s.IndexStripRows, (std::array<int, 4>{1, 2, 3, 4}));
}

}  // namespace index_strip_test
}  // namespace velmo::quotes
