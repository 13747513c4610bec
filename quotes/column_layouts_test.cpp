/*
 * Checks the layouts by applying them to fresh Settings and ViewState objects and comparing slots,
 * widths and hook counts. Most cases go through ItemAdj, the path that also lays out and redraws;
 * the format tabs, the clamp of loaded settings and the default formats are called directly. Slots
 * and Width read the result back, with Slots stopping at LastColumn so that a wrong column count
 * fails along with a wrong field. Tables of cases use SCOPED_TRACE to name the failing row.
 */
#include "quotes/column_layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "quotes/column_catalogue.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace column_layouts_test {
namespace {

using testing_support::CountingHooks;

std::vector<int> Slots(const store::Settings& s) {
  std::vector<int> f;
  for (int i = 0; i <= s.LastColumn; ++i) f.push_back(s.ColumnField[static_cast<std::size_t>(i)]);
  return f;
}

int Width(const store::Settings& s, int field) { return s.ColumnWidth[static_cast<std::size_t>(field)]; }

TEST(ColumnLayouts, ReportLayouts) {
  struct Case {
    const char* name;
    int code, reportKind;
    // Expected fields are plain numbers rather than Field constants, so a constant whose value
    // changes makes the comparison fail.
    std::vector<int> fields;
  } cases[] = {
      {"layout 3", 3, 0, {24, 0, 1, 2, 3, 37, 5, 6, 7, 8, 9, 10, 11}},
      {"layout 4", 4, 1, {24, 0, 1, 3, 5, 4, 35, 30, 12, 26, 28, 8, 9, 10, 11}},
      {"layout 4, 卖盘多量(增)", 4, 8, {24, 0, 1, 3, 5, 4, 35, 31, 12, 26, 28, 8, 9, 10, 11}},
      {"layout 4, 买盘空量(减)", 4, 9, {24, 0, 1, 3, 5, 4, 35, 31, 12, 26, 28, 8, 9, 10, 11}},
      {"layout 4, 外盘追踪", 4, 10, {24, 0, 1, 3, 5, 4, 35, 22, 23, 26, 28, 8, 9, 10, 11}},
      {"layout 4, 内盘追踪", 4, 11, {24, 0, 1, 3, 5, 4, 35, 22, 23, 26, 28, 8, 9, 10, 11}},
      {"layout 5", 5, 0, {0, 3, 4, 5, 35, 31, 8, 9, 10, 11, 26, 28, 12}},
      {"layout 6", 6, 0, {0, 3, 4, 5, 35, 32, 8, 9, 10, 11, 26, 28, 12}},
      {"layout 7", 7, 0, {0, 3, 4, 5, 35, 33, 8, 9, 10, 11, 26, 28, 12}},
      {"layout 8", 8, 0, {0, 3, 4, 5, 35, 34, 8, 9, 10, 11, 26, 28, 12}},
      {"layout 10", 10, 0, {0, 3, 4, 5, 35, 30, 31, 32, 33, 34, 26, 28, 12}},
      {"layout 11, 震幅报道", 11, 3, {24, 0, 1, 3, 5, 4, 6, 7, 36, 13, 8, 9, 10, 11}},
      {"layout 11, 昨日量比报道", 11, 12, {24, 0, 1, 3, 5, 4, 6, 7, 27, 13, 8, 9, 10, 11}},
      {"layout 11, minute change", 11, 13, {24, 0, 1, 3, 5, 4, 6, 7, 37, 13, 8, 9, 10, 11}},
      {"layout 11, minute volume", 11, 14, {24, 0, 1, 3, 5, 4, 6, 7, 37, 13, 8, 9, 10, 11}},
      {"layout 11, 换手率分析", 11, 15, {24, 0, 1, 3, 5, 4, 6, 7, 26, 13, 8, 9, 10, 11}},
      {"layout 11, 市盈率排序", 11, 16, {24, 0, 1, 3, 5, 4, 6, 7, 29, 13, 8, 9, 10, 11}},
      {"layout 11, ５日量比报道", 11, 21, {24, 0, 1, 3, 5, 4, 6, 7, 28, 13, 8, 9, 10, 11}},
      {"layout 11, 流通股报道", 11, 22, {24, 0, 1, 3, 5, 4, 6, 7, 38, 13, 8, 9, 10, 11}},
      {"layout 11, 流通市值追踪", 11, 23, {24, 0, 1, 3, 5, 4, 6, 7, 39, 13, 8, 9, 10, 11}},
      {"layout 11, other report", 11, 1, {24, 0, 1, 3, 5, 4, 6, 7, 12, 13, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::Settings s;
    // Starts away from 1 so that the reset done by the layout can be seen.
    s.FirstColumn = 5;
    // Slots past the layout keep what they held.
    s.ColumnField[20] = 42;
    ViewState v;
    v.ReportKind = c.reportKind;
    // CurFormat and CurLayoutCode get values that differ from the codes applied here, so the
    // checks at the end would notice ItemAdj writing either one.
    v.CurFormat = 2;
    v.CurLayoutCode = 99;
    CountingHooks counts;
    EXPECT_TRUE(ItemAdj(v, s, c.code, counts.hooks()));
    EXPECT_EQ(Slots(s), c.fields);
    EXPECT_EQ(s.FirstColumn, 1);
    EXPECT_EQ(s.ColumnField[20], 42);
    // Exactly one header layout and one redraw are expected for each applied layout.
    EXPECT_EQ(counts.iteminit, 1);
    EXPECT_EQ(counts.hqdisp, 1);
    EXPECT_EQ(v.CurFormat, 2);
    EXPECT_EQ(v.CurLayoutCode, 99);
  }
}

TEST(ColumnLayouts, ReportLayoutWidths) {
  // With report kind 8, field 30 is still expected at width 8 although 31 has taken its slot:
  // ApplyLayout4 sets that width before it swaps the field.
  struct Case {
    const char* name;
    int code, reportKind;
    std::vector<std::pair<int, int>> widths;  // field, width; every other stays 5
  } cases[] = {
      {"layout 3 sets none", 3, 0, {}},
      {"layout 5 sets none", 5, 0, {}},
      {"layout 10 sets none", 10, 0, {}},
      {"layout 4", 4, 1, {{35, 4}, {30, 8}}},
      {"layout 4, 卖盘多量(增)", 4, 8, {{35, 4}, {30, 8}, {31, 8}}},
      {"layout 4, 外盘追踪", 4, 10, {{35, 4}, {30, 8}, {22, 8}, {23, 8}}},
      {"layout 11", 11, 1, {{12, 8}, {13, 9}}},
      {"layout 11, 震幅报道", 11, 3, {{12, 8}, {13, 9}, {36, 6}}},
      {"layout 11, minute change", 11, 13, {{12, 8}, {13, 9}}},
      {"layout 11, 流通股报道", 11, 22, {{12, 8}, {13, 9}, {38, 8}}},
      {"layout 11, 流通市值追踪", 11, 23, {{12, 8}, {13, 9}, {39, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::Settings s;
    // No layout in the table sets a width of 5, so a changed entry stands out.
    s.ColumnWidth.fill(5);
    ViewState v;
    v.ReportKind = c.reportKind;
    ItemAdj(v, s, c.code, QuoteViewHooks{});
    auto expected = std::array<std::int16_t, kColumnSlots>{};
    expected.fill(5);
    for (auto [field, width] : c.widths) expected[static_cast<std::size_t>(field)] = static_cast<std::int16_t>(width);
    // Comparing the whole array also catches a width written to a field the case doesn't list.
    EXPECT_EQ(s.ColumnWidth, expected);
  }
}

TEST(ColumnLayouts, WidthsStayWithTheirFields) {
  store::Settings s;
  ViewState v;
  v.ReportKind = 1;
  // Layout 4 sets field 35 to width 4. Layout 5 puts the same field in slot 4 and sets no width,
  // so the 4 must survive the switch.
  ItemAdj(v, s, 4, QuoteViewHooks{});
  ItemAdj(v, s, 5, QuoteViewHooks{});  // shows field 35 without setting it
  EXPECT_EQ(Width(s, 35), 4);
}

TEST(ColumnLayouts, CodesWithoutALayoutChangeNothing) {
  // The codes sit beside valid ones: 9 between 8 and 10, 12 after 11, 98 and 100 around 99. The
  // others try a value in the wide gap, a negative one and the largest 16-bit one.
  for (int code : {9, 12, 50, 98, 100, -1, 32767}) {
    SCOPED_TRACE(code);
    store::Settings s;
    s.FirstColumn = 3;
    const store::Settings before = s;
    ViewState v;
    CountingHooks counts;
    EXPECT_FALSE(ItemAdj(v, s, code, counts.hooks()));
    // Compares the whole Settings object, so a partly applied layout would fail even where
    // FirstColumn is still 3.
    EXPECT_EQ(s, before);
    EXPECT_EQ(counts.total(), 0);
  }
}

TEST(ColumnLayouts, UserFormats) {
  // The formats are not filled in here, so the expected lists rely on ViewState starting with the
  // default formats.
  ViewState v;
  struct Case {
    int code;
    std::vector<int> fields;
    // Only a sample: the lead widths and one or two of the sixes that follow them.
    std::vector<std::pair<int, int>> widths;
  } cases[] = {
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {{0, 8}, {1, 6}, {13, 6}}},
      {1, {24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {{24, 6}, {1, 8}, {2, 6}}},
      {2, {0, 3, 4, 5, 8, 9, 10, 11, 26, 28, 27, 22, 23, 38, 39, 40, 41, 42}, {{0, 8}, {42, 6}}},
      {99, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {{0, 8}, {7, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    store::Settings s;
    EXPECT_TRUE(ItemAdj(v, s, c.code, QuoteViewHooks{}));
    EXPECT_EQ(Slots(s), c.fields);
    for (auto [field, width] : c.widths) EXPECT_EQ(Width(s, field), width) << "field " << field;
  }
}

TEST(ColumnLayouts, AFieldInTwoSlotsTakesTheLaterWidth) {
  ViewState v;
  ColumnFormat& f = v.ColumnFormats[3];
  f.LastSlot = 3;
  // Clearing both arrays leaves just the four slots set below to decide the result.
  f.Fields = {};
  f.Widths = {};
  f.Fields[0] = 0, f.Widths[0] = 8;
  f.Fields[1] = 3, f.Widths[1] = 6;
  f.Fields[2] = 4, f.Widths[2] = 7;
  // Field 3 is in slots 1 and 3 with widths 6 and 11. The format is applied in slot order, so 11
  // is written last and also widens slot 1.
  f.Fields[3] = 3, f.Widths[3] = 11;
  store::Settings s;
  ItemAdj(v, s, kCustomLayoutCode, QuoteViewHooks{});
  EXPECT_EQ(Slots(s), (std::vector<int>{0, 3, 4, 3}));
  EXPECT_EQ(Width(s, 3), 11);
  EXPECT_EQ(Width(s, 4), 7);
}

TEST(ColumnLayouts, FormatFieldCodesOutsideTheCatalogueNeverIndexTheWidths) {
  ViewState v;
  ColumnFormat& f = v.ColumnFormats[0];
  f.LastSlot = 3;
  // One code just past the last valid 43, one negative and one very large; width 99 would show up
  // if any of them reached the width array.
  f.Fields[1] = 44;
  f.Fields[2] = -7;
  f.Fields[3] = 30000;
  f.Widths[1] = f.Widths[2] = f.Widths[3] = 99;
  store::Settings s;
  const auto widthsBefore = s.ColumnWidth;
  ItemAdj(v, s, 0, QuoteViewHooks{});
  EXPECT_EQ(Slots(s), (std::vector<int>{0, 44, -7, 30000}));
  auto expected = widthsBefore;
  // Slot 0 keeps its default field 0, a valid code, so its width is the one entry expected to
  // change.
  expected[0] = f.Widths[0];
  EXPECT_EQ(s.ColumnWidth, expected);
}

TEST(ColumnLayouts, FormatLastSlotIsKeptWithinTheHeader) {
  struct Case {
    int lastSlot, lastColumn;
  } cases[] = {{37, 37}, {38, 38}, {39, 38}, {500, 38}, {0, 0}, {-4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastSlot);
    ViewState v;
    v.ColumnFormats[1].LastSlot = static_cast<std::int16_t>(c.lastSlot);
    store::Settings s;
    ItemAdj(v, s, 1, QuoteViewHooks{});
    EXPECT_EQ(s.LastColumn, c.lastColumn);
  }
}

TEST(ColumnLayouts, FormatTabsSwitchAndRedrawEvenWhenShown) {
  store::Settings s;
  ViewState v;
  CountingHooks counts;
  // The second round clicks the tab that is already shown and must redraw again, hence two hqdisp
  // calls in total.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(LabFmt_Click(v, s, 2, counts.hooks()));
    EXPECT_EQ(v.CurFormat, 2);
    EXPECT_EQ(v.CurLayoutCode, 2);
    // Format 3 has 18 fields, so its last column is 17.
    EXPECT_EQ(s.LastColumn, 17);
  }
  EXPECT_EQ(counts.hqdisp, 2);
  // Index 3 is the first past the tabs; the refused click must leave the format and the redraw
  // count alone.
  EXPECT_FALSE(LabFmt_Click(v, s, 3, counts.hooks()));
  EXPECT_EQ(v.CurFormat, 2);
  EXPECT_EQ(counts.hqdisp, 2);
}

TEST(ColumnLayouts, ClampColumnLayoutFromTheSettingsFile) {
  struct Case {
    int last, first, lastAfter, firstAfter;
  } cases[] = {{13, 1, 13, 1}, {48, 45, 39, 39}, {0, 1, 0, 1}, {0, 5, 0, 1}, {-3, 0, 0, 1}, {20, 25, 20, 20}, {39, 2, 39, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << "/" << c.first);
    store::Settings s;
    s.LastColumn = static_cast<std::int16_t>(c.last);
    s.FirstColumn = static_cast<std::int16_t>(c.first);
    ClampColumnLayout(s);
    EXPECT_EQ(s.LastColumn, c.lastAfter);
    EXPECT_EQ(s.FirstColumn, c.firstAfter);
  }
}

TEST(ColumnLayouts, LoadDefaultsOfTheFormats) {
  const ColumnFormatSet f = LoadDefaultColumnFormats();
  // Both entries are built from the same arguments, so the custom format starts as a copy of
  // format 1.
  EXPECT_EQ(f[0], f[3]);
  EXPECT_EQ(f[0].LastSlot, 13);
  EXPECT_EQ(f[1].LastSlot, 13);
  EXPECT_EQ(f[2].LastSlot, 17);
  // Format 2 leads with the code column at width 6, which moves the width of 8 to slot 1.
  EXPECT_EQ(f[1].Widths[0], 6);
  EXPECT_EQ(f[1].Widths[1], 8);
  EXPECT_EQ(f[2].Fields[17], Field::kPriceToBook);
  // The file these make: 8 + 4 x (13 + 13 + 17 + 13 + 4) bytes.
  EXPECT_EQ(8 + 4 * (f[0].LastSlot + f[1].LastSlot + f[2].LastSlot + f[3].LastSlot + 4), 248);
}

}  // namespace
}  // namespace column_layouts_test
}  // namespace velmo::quotes
