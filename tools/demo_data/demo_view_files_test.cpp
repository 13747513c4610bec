#include "tools/demo_data/demo_view_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/forms/qt_canvas.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "quotes/cell_renderer.h"
#include "quotes/column_catalogue.h"
#include "quotes/column_format_file.h"
#include "quotes/column_layouts.h"
#include "quotes/key_wizard.h"
#include "quotes/quote_page.h"
#include "receive/key_index.h"
#include "receive/quote_window_data.h"
#include "store/ind_rule_table.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::demo {
namespace demo_view_files_test {
namespace {

using store::testing_support::TempRoot;

// What the quote window's load reads of a demo folder.
struct Loaded {
  store::Market m;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  quotes::ViewState view;
  explicit Loaded(const DataRoot& root) {
    store::SettingsHooks settings;
    quotes::ConnectHqFmtHooks(settings, view, root);
    receive::LoadQuoteWindowData(m, indicators, rules, conditions, root, {}, settings);
  }
};

DemoMarket SmallMarket(int securities) {
  DemoOptions o;
  o.Securities = securities;
  o.DayYears = 1;
  o.FiveMinuteDays = 0;
  o.DataDate = 20261211;
  return MakeDemoMarket(o);
}

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
  std::vector<std::byte> out;
  for (int v : values) out.push_back(static_cast<std::byte>(v));
  return out;
}

// A fresh folder's keyboard index holds every security with the initials of
// its name, so the wizard finds the first fund, 基金金泰, by "JJJT".
TEST(DemoViewFiles, TheWizardFindsASecurityByItsInitialsOnAFreshFolder) {
  TempRoot t;
  const DemoMarket market = SmallMarket(kDemoMinSecurities);
  ASSERT_TRUE(WriteDemoFolder(t.root().root(), market).ok());
  Loaded l(t.root());
  receive::KeyboardList keys;
  const receive::KeyListReport rep = receive::LoadKeyList(l.m, l.indicators, keys, t.root());
  ASSERT_TRUE(rep.FileRead);
  EXPECT_EQ(rep.FileRecords, static_cast<std::int64_t>(market.Securities.size()));
  EXPECT_EQ(rep.Unresolved, 0);

  const auto fund = std::find_if(market.Securities.begin(), market.Securities.end(), [](const DemoSecurity& s) {
    return s.Quote.MarketCode == store::MarketCode::kShA && store::QuoteName(s.Quote) == "基金金泰";
  });
  ASSERT_NE(fund, market.Securities.end());
  const int row = static_cast<int>(fund - market.Securities.begin()) + 1;
  const std::vector<receive::KeyEntry> hits = quotes::SearchKeyIndex(keys, "JJJT");
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const receive::KeyEntry& e) {
    return e.Kind == store::MarketCode::kShA && e.Target == row;
  }));

  // Its record, byte for byte: initials, class, GBK name, code, blanks, row.
  const std::vector<std::byte> file = ReadWholeFile(t.root().Resolve(receive::kKeyIdxPath)).value();
  ASSERT_EQ(file.size(), market.Securities.size() * receive::kKeyIdxRecSize);
  const std::string code = store::CodeText(fund->Quote.Code);
  std::vector<std::byte> want = Bytes({'J', 'J', 'J', 'T', ' ', ' ', 17, 0, 0xBB, 0xF9, 0xBD, 0xF0, 0xBD, 0xF0, 0xCC, 0xA9});
  for (char c : code) want.push_back(static_cast<std::byte>(c));
  for (int b : {int{' '}, int{' '}, row & 0xFF, row >> 8}) want.push_back(static_cast<std::byte>(b));
  const auto at = file.begin() + static_cast<std::ptrdiff_t>((row - 1) * receive::kKeyIdxRecSize);
  EXPECT_EQ(std::vector<std::byte>(at, at + receive::kKeyIdxRecSize), want);
}

// The format file: the load defaults' columns with the demo's widths.
TEST(DemoViewFiles, ColumnFormatFileHoldsTheFittedWidths) {
  TempRoot t;
  ASSERT_TRUE(WriteDemoFolder(t.root().root(), SmallMarket(kDemoMinSecurities)).ok());
  const std::vector<std::byte> file = ReadWholeFile(t.root().Resolve(quotes::kColumnFormatFilePath)).value();
  struct Pair {
    int Field, Width;
  };
  std::vector<Pair> first = {{0, 8}, {1, 6}, {2, 6}, {3, 8},  {4, 7},  {5, 6},  {6, 6},
                             {7, 6}, {8, 6}, {9, 6}, {10, 6}, {11, 6}, {12, 8}, {13, 10}};
  std::vector<Pair> second = first;
  second[0] = {24, 8};
  second[1] = {1, 8};  // the load default's
  std::vector<Pair> third = {{0, 8},  {3, 8},  {4, 7},  {5, 6},  {8, 6},  {9, 6},  {10, 6},
                             {11, 6}, {26, 6}, {28, 6}, {27, 6}, {22, 6}, {23, 6}, {38, 6},
                             {39, 9}, {40, 6}, {41, 8}, {42, 6}};
  std::vector<std::byte> want = Bytes({13, 0, 13, 0, 17, 0, 13, 0});
  for (std::vector<Pair>* f : {&first, &second, &third, &first})
    for (const Pair& p : *f)
      for (int b : {p.Field & 0xFF, p.Field >> 8, p.Width & 0xFF, p.Width >> 8}) want.push_back(static_cast<std::byte>(b));
  EXPECT_EQ(file, want);
}

// The definition tables are the built-in ones, as an exit writes them: the
// 16 indication rules in \Velmo.IND and their last index in the settings, so
// the workstation keeps them and its exit save writes them back.
TEST(DemoViewFiles, RuleFileHoldsTheBuiltInRules) {
  TempRoot t;
  ASSERT_TRUE(WriteDemoFolder(t.root().root(), SmallMarket(kDemoMinSecurities)).ok());
  Loaded l(t.root());
  EXPECT_EQ(l.rules.IndRuleLast, 15);
  EXPECT_EQ(l.indicators.Entries[0].Code, "MACD");
  const std::vector<std::byte> file = ReadWholeFile(t.root().Resolve(store::kIndRuleFilePath)).value();
  ASSERT_EQ(file.size(), 16 * store::kIndRuleSize);
  // Rule 1: KDJ 随机指标, parameters 9, 3, 3, -1, levels 20 and 80.
  std::vector<std::byte> want = Bytes({1, 0, 'K', 'D', 'J', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       0xCB, 0xE6, 0xBB, 0xFA, 0xD6, 0xB8, 0xB1, 0xEA});
  want.resize(52, std::byte{' '});
  for (int b : {9, 0, 3, 0, 3, 0, 0xFF, 0xFF, 0, 0, 0xA0, 0x41, 0, 0, 0xA0, 0x42}) want.push_back(static_cast<std::byte>(b));
  EXPECT_EQ(std::vector<std::byte>(file.begin() + 68, file.begin() + 136), want);
}

// Every cell of the demo's securities and every header label fits its
// column in all three formats, measured with the table's fonts: the cell
// within the column less half a digit (the gap the page keeps), with the
// trade arrow after the last price; so nothing is cut or filled with "#".
TEST(DemoViewFiles, EveryFigureAndLabelFitsItsColumnInEachFormat) {
  TempRoot t;
  ASSERT_TRUE(WriteDemoFolder(t.root().root(), SmallMarket(400)).ok());
  Loaded l(t.root());
  store::Settings& s = l.m.Settings;
  QtCanvas pic(200, 100);
  pic.SetFontSize(s.TableFontSize);
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    ASSERT_TRUE(quotes::LabFmt_Click(l.view, s, format, {}));
    for (int slot = 0; slot <= s.LastColumn; ++slot) {
      SCOPED_TRACE(slot);
      const int field = s.ColumnField[static_cast<std::size_t>(slot)];
      pic.SetFontName(s.TableFontName);
      const double digit = pic.TextWidth("0");
      const double room = digit * (s.ColumnWidth[static_cast<std::size_t>(field)] + 1) - digit / 2;
      EXPECT_LE(pic.TextWidth(quotes::ColumnHeaderText(l.view, s, slot)), room) << "label of field " << field;
      if (field == quotes::Field::kName) pic.SetFontName(std::string(quotes::kNameFontName));
      // The volume ratios divide by the minutes gone: widest in the first one.
      for (int minutes : {1, 240}) {
        double widest = 0;
        std::string text;
        for (int row = 1; row <= l.m.QuoteCount; ++row) {
          const store::QuoteRec& q = l.m.QuoteTable[row];
          if (q.MarketCode == store::MarketCode::kIndex) continue;
          l.m.ElapsedMinutes = minutes;
          const quotes::Cell c = quotes::RenderField(l.m, l.view, q, field, row);
          if (!c.Drawn) continue;
          const double w = pic.TextWidth(c.Text) + (c.Arrow.empty() ? 0.0 : pic.TextWidth(c.Arrow));
          if (w > widest) {
            widest = w;
            text = c.Text + c.Arrow;
          }
        }
        EXPECT_LE(widest, room) << "field " << field << ": \"" << text << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace demo_view_files_test
}  // namespace velmo::demo
