/*
 * Drives EntryPanel without a window, against a small quote table whose code 1 occurs on both
 * market sides. The first tests type into boxes, call Enter and check row, labels, focus and
 * enabled states. The posting tests share a fixture with a market, an account and scripted
 * dialogs, and look a code up before posting it. A test that moves rows must rebuild the code
 * index before the next look-up.
 */
#include "accounts/entry_panel.h"

#include <gtest/gtest.h>

#include "accounts/account_test_fixture.h"
#include "accounts/trade_list.h"
#include "store/quote_code_index.h"

namespace velmo::accounts {
namespace entry_panel_test {
namespace {

using namespace testing_support;

// The three securities behind an index row of code 1 and 399001, indexed.
store::Market FourRows() {
  store::Market three = ThreeSecurities();
  store::Market m = three;
  m.QuoteTable.Create(5);
  m.QuoteTable[1].Code = 1;
  m.QuoteTable[1].MarketCode = 16;
  SetName(m.QuoteTable[1], "上证指数");
  // This row gets no name, so a find here expects an empty label.
  m.QuoteTable[2].Code = 399001;
  m.QuoteTable[2].MarketCode = 16;
  // Rows 1 to 3 land in 3 to 5: 600000 in 3, 000001 in 4, 000002 in 5.
  for (int r = 1; r <= 3; ++r) m.QuoteTable[r + 2] = three.QuoteTable[r];
  m.QuoteTable[3].BidPrice[0] = 10'120;
  m.QuoteTable[3].AskPrice[0] = 10'135;
  m.QuoteCount = 5;
  // Rebuilt last, once the rows and QuoteCount are final, because the look-ups go through it.
  store::RebuildCodeIndex(m);
  return m;
}

TEST(EntryPanel, TheCodeLookupByLengthAndMarketOption) {
  const store::Market m = FourRows();
  // Value 1 sits in rows 1 and 4. By code alone it resolves to row 4, with Shanghai chosen to row
  // 1, and leading zeros make no difference: "0001" also reaches row 4.
  const struct {
    const char* name;
    const char* code;
    EntrySide side;
    int row;
    const char* label;  // iLab1 when found
  } cases[] = {
      {"six digits, Shanghai by value", "600000", EntrySide::ByCode, 3, "浦发银行"},
      {"six digits, Shenzhen by value", "000001", EntrySide::ByCode, 4, "深发展A"},
      {"five digits", "00002", EntrySide::ByCode, 5, "万科A"},
      {"four digits", "0001", EntrySide::ByCode, 4, "深发展A"},
      {"code 1 with 上海: the index row", "1", EntrySide::Shanghai, 1, "上证指数"},
      {"399001 on the Shenzhen side: none", "399001", EntrySide::ByCode, 0, ""},
      {"399001 with 上海: the index row", "399001", EntrySide::Shanghai, 2, ""},
      {"600000 with 深圳: none", "600000", EntrySide::Shenzhen, 0, ""},
      {"letters", "abc", EntrySide::ByCode, 0, ""},
      {"zero", "0", EntrySide::ByCode, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntryPanel p;
    p.Reset(0.5f);
    p.Side = c.side;
    p.Type(1, c.code);
    p.Enter(1, m);
    EXPECT_EQ(p.EntryQuoteIdx, c.row);
    if (c.row > 0) {
      EXPECT_EQ(p.iLab1, c.label);
      EXPECT_FALSE(p.iTxt[1].Enabled);
      EXPECT_EQ(p.Focus, 2);
    } else {
      EXPECT_EQ(p.iTxt[1].Text, "");
      EXPECT_TRUE(p.iTxt[1].Enabled);
      EXPECT_EQ(p.Focus, 1);
    }
  }
  EntryPanel p;
  p.Type(1, "600000");
  p.Enter(1, m);
  EXPECT_EQ(p.iLab2, "申买价：10.12");
  EXPECT_EQ(p.iLab3, "申卖价：10.135");
  // The first find shut the code box, but Type and Enter do not look at Enabled, so a second
  // look-up still runs.
  p.Type(1, "000002");  // no bid: 0.00
  p.Enter(1, m);
  EXPECT_EQ(p.iLab2, "申买价：0.00");
}

TEST(EntryPanel, EnterLeadsFromBoxToBox) {
  const store::Market m = FourRows();
  const struct {
    const char* name;
    bool sell;
    int box;
    const char* dateText;
    int focus;
    const char* dateAfter;
  } cases[] = {
      {"an empty date takes the data date", false, 0, "", 1, "20031128"},
      {"a typed date only moves on", false, 0, "2003", 1, "2003"},
      {"buy price to quantity when buying", false, 2, "", 4, ""},
      {"buy price to sell price when selling", true, 2, "", 3, ""},
      {"sell price to quantity", true, 3, "", 4, ""},
      {"the quantity keeps the focus", false, 4, "", 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntryPanel p;
    p.Reset(0.5f);
    c.sell ? p.Option2_Click() : p.Option1_Click();
    // Set beforehand because Enter on the quantity box does not move the focus; without this the
    // last case would see the 0 left by Reset.
    p.Focus = c.box;
    p.Type(0, c.dateText);
    p.Enter(c.box, m);
    EXPECT_EQ(p.Focus, c.focus);
    EXPECT_TRUE(p.iTxt[static_cast<std::size_t>(c.focus)].Enabled);
    EXPECT_EQ(p.iTxt[0].Text, c.dateAfter);
  }
  EntryPanel p;
  p.Option1_Click();
  EXPECT_FALSE(p.iTxt[3].Enabled);
  // Reset opens the sell price box but leaves Sell false, so the calculation below is still a
  // purchase.
  p.Reset(0.5f);
  EXPECT_TRUE(p.iTxt[3].Enabled);
  p.Type(2, "10");
  p.Type(4, "1000");
  p.Enter(4, FourRows());
  // 1000 shares at 10 cost 10000, and a 0.5 % fee makes 10050.00. Selling at the same fee breaks
  // even at 10050 / 0.995 / 1000 = 10.1005, shown as 10.101. The rate comes from the market passed
  // to Enter, not from the one given to Reset.
  EXPECT_EQ(p.Calc.BbTxt, "10.101");
  EXPECT_EQ(p.Calc.BBTxt1, "10050.00");
}

TEST(EntryPanel, TheFeeBoxTakesARateOnlyWhenConfirmedAndInRange) {
  EntryPanel p;
  float rate = 0.3333f;
  rate = p.Reset(rate);
  EXPECT_EQ(p.sxfTxt, "0.333");
  EXPECT_EQ(rate, 0.333f);  // what the box shows is the rate
  // 100 is the first value above the range, and "0.3x" shows that a number with trailing text is
  // refused as a whole.
  for (const char* bad : {"100", "-1", "", "0.3x"}) {
    SCOPED_TRACE(bad);
    p.sxfTxt = bad;
    EXPECT_FALSE(p.FeeConfirmed(rate));
    EXPECT_EQ(rate, 0.333f);
    EXPECT_EQ(p.sxfTxt, "0.333");
  }
  p.sxfTxt = "0.25";
  EXPECT_TRUE(p.FeeConfirmed(rate));
  EXPECT_FLOAT_EQ(rate, 0.25f);
}

class EntryPostingTest : public testing::Test {
 protected:
  PostingEnv Env() { return PostingEnv{t.root(), m, dlg}; }
  // Fills every box a purchase needs except the code, which the caller must have looked up. The
  // answer is scripted before the command because the prompt comes up inside it.
  Refusal Buy(EntryPanel& p) {
    p.Type(0, "20031201");
    p.Type(2, "10");
    p.Type(4, "100");
    dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
    return p.Command1_Click(a, Env());
  }
  TempRoot t;
  store::Market m = FourRows();
  ScriptedDialogs dlg;
  Account a;
};

TEST_F(EntryPostingTest, TheRowIsFoundAgainByCodeAndMarketWhenPosting) {
  EntryPanel p;
  p.Reset(0.5f);
  p.Type(1, "600000");
  p.Enter(1, m);
  ASSERT_EQ(p.EntryQuoteIdx, 3);
  // 600000 moves from row 3 to row 5, and row 3 now holds 000002. Posting by the remembered row
  // would record the wrong security, which the name check below would catch.
  std::swap(m.QuoteTable[3], m.QuoteTable[5]);  // the open of day re-sorts the table
  store::RebuildCodeIndex(m);
  ASSERT_EQ(Buy(p), Refusal::None);
  EXPECT_EQ(TradeCellTexts(a.TradeTable[1])[2], "浦发银行");
}

TEST_F(EntryPostingTest, ASecurityFoundOnTheOtherSideThanItsCodeIsRefused) {
  EntryPanel p;
  p.Reset(0.5f);
  p.Side = EntrySide::Shanghai;
  p.Type(1, "399001");
  p.Enter(1, m);
  // The look-up itself succeeds, so the refusal that follows comes from the side comparison at
  // posting, not from an unknown code.
  ASSERT_EQ(p.EntryQuoteIdx, 2);
  EXPECT_EQ(Buy(p), Refusal::Code);
  EXPECT_EQ(p.Focus, 1);
  // The find had shut this box, so this proves that the refusal opened it again.
  EXPECT_TRUE(p.iTxt[1].Enabled);
  EXPECT_EQ(dlg.prompts().back().text, "代码输入错误");
  EXPECT_EQ(a.TradeCount(), 0);
  // Nothing looked up: nothing posted.
  EntryPanel q;
  q.Reset(0.5f);
  EXPECT_EQ(Buy(q), Refusal::Code);
}

}  // namespace
}  // namespace entry_panel_test
}  // namespace velmo::accounts
