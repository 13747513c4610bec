/*
 * Checks the account tables first in memory and then through the files. The earlier tests turn
 * Steps into calls of ApplyCash, ApplyTrade and ApplyReversal and compare balances, holdings and
 * profits as whole fen. The later ones go through postCash, postTrade and reverse with scripted
 * dialog answers and a temporary folder, then load the account again with readman to see what
 * reached the disk. An answer has to be queued before the call that asks for it, and rows are
 * counted from 1 because element 0 of a table is an empty row.
 */
#include "accounts/account_book.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "accounts/account_test_fixture.h"
#include "platform/gbk.h"
#include "platform/record_file.h"

namespace velmo::accounts {
namespace account_book_test {
namespace {

using namespace testing_support;

// One step of building an account: a cash movement of `fen`, a buy or a
// sell of a security, or the reversal of a row.
struct Step {
  // Decides which of the fields below Apply reads: 'D' takes Fen, 'R' takes Row, and the other two
  // take Security, Price, Quantity and FeeRate.
  char Op = 'D';  // 'D' cash, 'B' buy, 'S' sell, 'R' reverse
  std::int64_t Fen = 0;
  int Security = kPufa;
  float Price = 0;
  std::int32_t Quantity = 0;
  int Row = 0;
  // In percent: at 0.5 a buy costs its gross times 1.005 and a sell brings its gross times 0.995.
  float FeeRate = 0.5f;
};
// These helpers fill Step by position, so a field moved or inserted in Step shifts what their
// arguments mean.
Step Cash(std::int64_t fen) { return Step{'D', fen}; }
Step Buy(int sec, float price, std::int32_t qty, float fee = 0.5f) { return Step{'B', 0, sec, price, qty, 0, fee}; }
// There is no fee argument, so a sell is charged the default 0.5 percent.
Step Sell(int sec, float price, std::int32_t qty) { return Step{'S', 0, sec, price, qty}; }
Step Rev(int row) { return Step{'R', 0, 0, 0, 0, row}; }

// Hands the refusal back unchanged, so the caller decides whether one is expected. A reversal
// names only its row and carries no date; the other steps are dated kDataDate.
Refusal Apply(Account& a, const store::Market& m, const Step& s) {
  switch (s.Op) {
    case 'D': return ApplyCash(a, kDataDate, s.Fen);
    case 'R': return ApplyReversal(a, s.Row);
    default: {
      TradeInput in;
      in.Date = kDataDate;
      in.QuoteRow = s.Security;
      in.Sell = s.Op == 'S';
      // Both prices get the step's one price, so it counts whichever side is traded.
      in.BuyPrice = s.Price;
      in.SellPrice = s.Price;
      in.Quantity = s.Quantity;
      in.FeeRate = s.FeeRate;
      return ApplyTrade(a, m, in);
    }
  }
}

// The expected state of one holding row. A closed position keeps its row with quantity 0 and cost
// 0, so a case has to list it too.
struct Hold {
  std::string Key;
  std::int32_t Quantity;
  std::int64_t CostFen;
};

// What every account keeps: each balance is the one before plus the
// amount, each Single is its fen's, element 0 is zero.
void ExpectSound(const Account& a) {
  // Row 1 is checked against element 0 below, so the running balance starts from nothing only
  // while that element is zero.
  EXPECT_EQ(a.TradeTable[0], TradeRow{});
  EXPECT_EQ(a.HoldingTable[0], HoldingRow{});
  EXPECT_EQ(a.ProfitTable[0], ProfitRow{});
  for (int k = 1; k <= a.TradeCount(); ++k) {
    const TradeRow& r = a.TradeTable[static_cast<std::size_t>(k)];
    // After a deposit of 1000000 and a buy of 1005000, row 2 must hold 1000000 - 1005000 = -5000.
    // A reversed row has amount 0 and so repeats the balance above it.
    EXPECT_EQ(r.Fen.Balance, a.TradeTable[static_cast<std::size_t>(k - 1)].Fen.Balance + r.Fen.Amount) << "row " << k;
    EXPECT_EQ(r.Rec.Amount, YuanOfFen(r.Fen.Amount)) << "row " << k;
    EXPECT_EQ(r.Rec.Balance, YuanOfFen(r.Fen.Balance)) << "row " << k;
  }
  for (int h = 1; h <= a.HoldingCount(); ++h) {
    const HoldingRow& r = a.HoldingTable[static_cast<std::size_t>(h)];
    EXPECT_GE(r.Rec.Quantity, 0);
    // Worked out again from the fen cost. It holds for a closed position too, where AverageCost
    // gives 0 for a quantity of 0.
    EXPECT_EQ(r.Rec.AvgCost, AverageCost(r.CostFen, r.Rec.Quantity)) << "holding " << h;
  }
}

// Before builds the account, Entry is the step under test and Why is its expected result. The
// three lists describe the whole account afterwards, not just what Entry changed, and are not
// looked at when Why is a refusal.
struct BookCase {
  const char* Name;
  std::vector<Step> Before;
  Step Entry;
  Refusal Why;
  std::vector<std::int64_t> Balances;  // every row's, fen
  std::vector<Hold> Holdings;
  // One value per closed position, in the order of closing. Reversing a closing sell sets its
  // value to 0 and keeps its place in the list.
  std::vector<std::int64_t> Profits;
};

// Each case starts from a new Account, so cases do not depend on their order in the table.
void RunCases(const std::vector<BookCase>& cases) {
  const store::Market m = ThreeSecurities();
  for (const BookCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Account a;
    // A refused setup step ends the whole run, because the numbers expected after it would mean
    // nothing.
    for (const Step& s : c.Before) ASSERT_EQ(Apply(a, m, s), Refusal::None);
    // A full copy, since a refused step must leave all three tables as they were and not merely
    // report the refusal.
    const Account before = a;
    EXPECT_EQ(Apply(a, m, c.Entry), c.Why);
    if (c.Why != Refusal::None) {
      EXPECT_EQ(a.TradeTable, before.TradeTable);
      EXPECT_EQ(a.HoldingTable, before.HoldingTable);
      EXPECT_EQ(a.ProfitTable, before.ProfitTable);
      // The account still holds its Before rows here, while a refused case leaves its lists empty,
      // so the comparisons below must be skipped.
      continue;
    }
    ExpectSound(a);
    std::vector<std::int64_t> balances;
    for (int k = 1; k <= a.TradeCount(); ++k) balances.push_back(a.TradeTable[static_cast<std::size_t>(k)].Fen.Balance);
    EXPECT_EQ(balances, c.Balances);
    // Has to hold before the loop, which indexes the holding table by the number of expected
    // holdings.
    ASSERT_EQ(a.HoldingCount(), static_cast<int>(c.Holdings.size()));
    for (std::size_t h = 0; h < c.Holdings.size(); ++h) {
      const HoldingRow& r = a.HoldingTable[h + 1];
      EXPECT_EQ(SecurityKey(r.Rec.Code), c.Holdings[h].Key) << "holding " << h + 1;
      EXPECT_EQ(r.Rec.Quantity, c.Holdings[h].Quantity) << "holding " << h + 1;
      EXPECT_EQ(r.CostFen, c.Holdings[h].CostFen) << "holding " << h + 1;
    }
    std::vector<std::int64_t> profits;
    for (int p = 1; p <= a.ProfitCount(); ++p) profits.push_back(a.ProfitTable[static_cast<std::size_t>(p)].Fen.Profit);
    EXPECT_EQ(profits, c.Profits);
  }
}

// With the fee, 1000 at 10.00 cost 1005000 fen and 1000 at 12.00 cost 1206000, together 2211000.
// Selling 2000 at 13.00 brings 2587000, a profit of 376000. A partial sell books no profit: the
// 477600 from 400 at 12.00 come off the cost of 1005000 and leave 527400.
TEST(AccountPostings, TradesAndCashMovementsAsFen) {
  // The deposit is 10000 yuan and buy10 costs 10050, so the cases also show that a buy may take
  // the balance below zero.
  const Step dep = Cash(1000000), buy10 = Buy(kPufa, 10.0f, 1000), buy12 = Buy(kPufa, 12.0f, 1000);
  // The half-fen cases use prices a Single holds exactly and no fee: 0.125 is 12.5 fen and goes to
  // 12, 0.375 is 37.5 fen and goes to 38. The sums near 2000000000 fen lie far above 2^24, where a
  // Single stops holding every whole number.
  RunCases({
      {"the first posting of a new account: a deposit of 10000", {}, dep, Refusal::None, {1000000}, {}, {}},
      {"buy 1000 at 10.00", {dep}, buy10, Refusal::None, {1000000, -5000}, {{"600000", 1000, 1005000}}, {}},
      {"buy 1000 more at 12.00: the cost of both", {dep, buy10}, buy12, Refusal::None,
       {1000000, -5000, -1211000}, {{"600000", 2000, 2211000}}, {}},
      {"sell 2000 at 13.00 closes the position with a profit", {dep, buy10, buy12}, Sell(kPufa, 13.0f, 2000),
       Refusal::None, {1000000, -5000, -1211000, 1376000}, {{"600000", 0, 0}}, {376000}},
      {"a partial sell leaves the rest at its cost less the proceeds", {dep, buy10}, Sell(kPufa, 12.0f, 400),
       Refusal::None, {1000000, -5000, 472600}, {{"600000", 600, 527400}}, {}},
      {"buying again after the close reuses the holding row", {dep, buy10, Sell(kPufa, 13.0f, 1000)},
       Buy(kPufa, 11.0f, 500), Refusal::None, {1000000, -5000, 1288500, 735750}, {{"600000", 500, 552750}}, {288500}},
      {"a second security has its own holding", {dep, buy10}, Buy(kShenfa, 5.0f, 200), Refusal::None,
       {1000000, -5000, -105500}, {{"600000", 1000, 1005000}, {"000001", 200, 100500}}, {}},
      {"a withdrawal of 500", {dep}, Cash(-50000), Refusal::None, {1000000, 950000}, {}, {}},
      {"a withdrawal may take the balance below zero", {}, Cash(-50000), Refusal::None, {-50000}, {}, {}},
      {"a half fen goes to the even fen (down)", {}, Buy(kPufa, 0.125f, 1, 0.0f), Refusal::None, {-12},
       {{"600000", 1, 12}}, {}},
      {"a half fen goes to the even fen (up)", {}, Buy(kPufa, 0.375f, 1, 0.0f), Refusal::None, {-38},
       {{"600000", 1, 38}}, {}},
      {"sums beyond what a Single holds stay exact", {Cash(999999999), Cash(999999999)}, Cash(1), Refusal::None,
       {999999999, 1999999998, 1999999999}, {}, {}},
      {"a sell without a holding is refused", {dep}, Sell(kPufa, 10.0f, 100), Refusal::Quantity, {}, {}, {}},
      {"a sell of more than is held is refused", {dep, buy10}, Sell(kPufa, 10.0f, 1001), Refusal::Quantity, {}, {}, {}},
      {"a sell of the other security's shares is refused", {dep, buy10}, Sell(kShenfa, 10.0f, 100),
       Refusal::Quantity, {}, {}, {}},
      {"a security not in the table is refused", {dep}, Buy(9, 10.0f, 100), Refusal::Code, {}, {}, {}},
      {"an amount beyond any account is refused", {}, Buy(kPufa, 999999.0f, 999999999), Refusal::Quantity, {}, {}, {}},
      {"a zero cash movement posts nothing", {dep}, Cash(0), Refusal::NoChange, {}, {}, {}},
  });
}

// A reversal keeps the row, sets its amount to 0 and takes that amount out of the later balances,
// so row numbers stay valid. With rows of 1000000, -100500 and 50000, reversing row 1 leaves the
// balances 0, -100500 and -50500.
TEST(AccountPostings, ReversalsSetTheAccountBackAsIfThePostingWasNotMade) {
  const Step dep = Cash(1000000), buy10 = Buy(kPufa, 10.0f, 1000), sell13 = Sell(kPufa, 13.0f, 1000);
  // Trades of one security are undone from the newest back; cash and other securities do not
  // count. In the second-round case the buy at 11.00 costs 1105500 and the sell at 12.00 brings
  // 1194000. Reversing that sell turns its profit of 88500 into 0 and leaves the first round's
  // 288500 alone.
  RunCases({
      {"a deposit: its row and every later balance lose it", {dep, Buy(kPufa, 10.0f, 100), Cash(50000)}, Rev(1),
       Refusal::None, {0, -100500, -50500}, {{"600000", 100, 100500}}, {}},
      {"the only buy of an open position: no shares, no cost, no profit", {dep, buy10}, Rev(2), Refusal::None,
       {1000000, 1000000}, {{"600000", 0, 0}}, {}},
      {"a partial sell gives the shares back at their cost", {dep, buy10, Sell(kPufa, 12.0f, 400)}, Rev(3),
       Refusal::None, {1000000, -5000, -5000}, {{"600000", 1000, 1005000}}, {}},
      {"the closing sell takes its profit back into the cost",
       {dep, buy10, Buy(kPufa, 12.0f, 1000), Sell(kPufa, 13.0f, 2000)}, Rev(4), Refusal::None,
       {1000000, -5000, -1211000, -1211000}, {{"600000", 2000, 2211000}}, {0}},
      {"the closing sell of a second round clears that round's profit, not the first",
       {dep, buy10, sell13, Buy(kPufa, 11.0f, 1000), Sell(kPufa, 12.0f, 1000)}, Rev(5), Refusal::None,
       {1000000, -5000, 1288500, 183000, 183000}, {{"600000", 1000, 1105500}}, {288500, 0}},
      {"after the newer buy is reversed the older sell can be", {dep, buy10, sell13, Buy(kPufa, 11.0f, 1000), Rev(4)},
       Rev(3), Refusal::None, {1000000, -5000, -5000, -5000}, {{"600000", 1000, 1005000}}, {0}},
      {"a cash movement can be reversed behind later trades", {dep, buy10, Cash(20000)}, Rev(3), Refusal::None,
       {1000000, -5000, -5000}, {{"600000", 1000, 1005000}}, {}},
      {"a reversed row cannot be reversed again", {dep, buy10, Rev(2)}, Rev(2), Refusal::Reversed, {}, {}, {}},
      {"a reversed deposit cannot be reversed again", {dep, Rev(1)}, Rev(1), Refusal::Reversed, {}, {}, {}},
      {"a buy cannot be reversed once a later sell closed it", {dep, buy10, sell13}, Rev(2), Refusal::NotNewest, {},
       {}, {}},
      {"an older round's sell cannot be reversed after a re-buy", {dep, buy10, sell13, Buy(kPufa, 11.0f, 100)},
       Rev(3), Refusal::NotNewest, {}, {}, {}},
      {"another security's later trade does not stand in the way", {dep, buy10, Buy(kShenfa, 5.0f, 100)}, Rev(2),
       Refusal::None, {1000000, 1000000, 949750}, {{"600000", 0, 0}, {"000001", 100, 50250}}, {}},
      {"a row past the postings does nothing", {dep}, Rev(2), Refusal::NoChange, {}, {}, {}},
      {"row 0 does nothing", {dep}, Rev(0), Refusal::NoChange, {}, {}, {}},
  });
}

TEST(AccountPostings, TheRowsCarryTheSecuritysCodeNameAndMark) {
  const store::Market m = ThreeSecurities();
  Account a;
  ASSERT_EQ(Apply(a, m, Cash(-50000)), Refusal::None);
  ASSERT_EQ(Apply(a, m, Buy(kShenfa, 5.0f, 100)), Refusal::None);
  // Taken after both postings, since a reference into a table may not outlive a growth of that
  // table.
  const AccountTradeRec& cash = a.TradeTable[1].Rec;
  EXPECT_EQ(FieldText(cash.Code), "111111");
  EXPECT_EQ(GbkToUtf8Lossy(FieldText(cash.Name)), "资金取出");
  EXPECT_EQ(cash.Mark, kMarkCash);
  EXPECT_EQ(cash.Amount, -500.0f);
  const AccountTradeRec& buy = a.TradeTable[2].Rec;
  EXPECT_EQ(FieldText(buy.Code), "000001");  // the security's six digits
  EXPECT_EQ(GbkToUtf8Lossy(FieldText(buy.Name)), "深发展A ");  // its name field's eight bytes
  EXPECT_EQ(buy.Name[8], '\0');
  EXPECT_EQ(buy.Mark, kMarkBuy);
  EXPECT_EQ(buy.Quantity, 100);
  EXPECT_EQ(buy.FeeRate, 0.5f);
  // 100 shares at 5.00 cost 50250 fen with the fee, which is 5.025 yuan a share: the average
  // includes the fee.
  EXPECT_FLOAT_EQ(a.HoldingTable[1].Rec.AvgCost, 5.025f);
}

// One text goes to three parsers with different rules. In these cases a minus sign or a zero is
// taken for cash alone, and a quantity takes no decimal point. "100.005" is a price but no cash
// sum, because it ends in half a fen. Nine digits pass all three, while the ten of "1234567890"
// pass as cash only.
TEST(AccountPostings, TypedNumbersAreTakenOnlyWhenTheyAreWhole) {
  const struct {
    const char* text;
    // An empty optional means the text is refused, which is not the same as zero: cash "0" gives
    // 0, while "abc" gives nothing.
    std::optional<float> price;
    std::optional<std::int32_t> quantity;
    std::optional<std::int64_t> cashFen;
  } cases[] = {
      {"100", 100.0f, 100, 10000},
      {" 12.5 ", 12.5f, std::nullopt, 1250},
      {"0.01", 0.01f, std::nullopt, 1},
      {".5", 0.5f, std::nullopt, 50},
      {"100.5", 100.5f, std::nullopt, 10050},
      {"-500", std::nullopt, std::nullopt, -50000},
      {"+500", std::nullopt, std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt, std::nullopt},
      {"1 000", std::nullopt, std::nullopt, std::nullopt},
      {"12345678901234567890", std::nullopt, std::nullopt, std::nullopt},
      {"100.005", 100.005f, std::nullopt, std::nullopt},
      {"0", std::nullopt, std::nullopt, 0},
      {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt, std::nullopt},
      {"1.2.3", std::nullopt, std::nullopt, std::nullopt},
      {"999999999", 999999999.0f, 999999999, 99999999900},
      {"1234567890", std::nullopt, std::nullopt, 123456789000},
  };
  for (const auto& c : cases) {
    // The quotes make blanks and the empty text visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParsePrice(c.text), c.price);
    EXPECT_EQ(ParseQuantity(c.text), c.quantity);
    EXPECT_EQ(ParseCashFen(c.text), c.cashFen);
  }
}

// Every price of three decimals from 0.001 to 9999.999 is taken as typed, to
// its billionths of a yuan, and its Single holds it to the thousandth; times
// any count of shares up to 10^6 it comes to the exact fen of its
// thousandths times the count, with and without a fee, whatever the Single
// of the price would make of it.
TEST(AccountPostings, EveryPriceOfThreeDecimalsTimesAnyCountPostsTheExactFen) {
  // n / d to the even, exactly, for n >= 0.
  auto halfEven = [](std::int64_t n, std::int64_t d) {
    // Twice the remainder is compared with d, which finds the half without fractions. 125 / 10
    // gives q = 12 and r2 = 10, a half on an even q, and stays 12; 375 / 10 gives q = 37 and goes
    // up to 38.
    const std::int64_t q = n / d, r2 = 2 * (n % d);
    return q + (r2 > d || (r2 == d && q % 2 != 0) ? 1 : 0);
  };
  // For a price ending in 5 thousandths the odd counts give an exact half fen, as 5 x 3 = 15
  // thousandths. A count of 1'000'000 gives whole fen without a fee.
  constexpr std::int32_t kCounts[] = {1, 3, 999'999, 1'000'000};
  // The price typed with its three decimals ("0.001" .. "9999.999").
  auto typed = [](std::int64_t milli, char* out) {
    char digits[16];
    int n = 0;
    // Collects the digits last first and goes on to at least four, so one always stands before the
    // point: 1 becomes "0.001" and 12345 becomes "12.345".
    for (std::int64_t v = milli; v > 0 || n < 4; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    int at = 0;
    for (int i = n - 1; i >= 0; --i) {
      out[at++] = digits[i];
      // Index 3 is the units digit, as the three decimals were collected before it.
      if (i == 3) out[at++] = '.';
    }
    out[at] = '\0';
  };
  char text[16];
  int wrong = 0;
  // Ends once ten failures are counted, since a wrong rounding rule could otherwise report
  // millions of prices.
  for (std::int64_t milli = 1; milli <= 9'999'999 && wrong < 10; ++milli) {
    typed(milli, text);
    const std::optional<std::int64_t> nano = ParsePriceNano(text);
    // The record's Single of the price: the nearest to it, as the entry's
    // parse makes it (which is checked on every 97th price).
    const float single = milli % 97 == 0 ? ParsePrice(text).value_or(0.0f) : static_cast<float>(milli / 1000.0);
    // An empty nano also compares unequal, so *nano below is reached only with a value. A Single
    // that was not parsed counts as 0, which is outside the range of milli and so fails too.
    if (nano != milli * 1'000'000 || std::llround(static_cast<double>(single) * 1000.0) != milli) {
      ADD_FAILURE() << text << " is not taken as typed";
      ++wrong;
      continue;
    }
    for (const std::int32_t q : kCounts) {
      // Ten thousandths make a fen, hence the division by 10 below: 1234 x 3 = 3702 thousandths is
      // 370.2 fen and posts 370.
      const std::int64_t gross = milli * q;  // thousandths of a yuan
      // A buy is negative and a sell positive. Without a fee both have the same size, so rounding
      // must not depend on the sign.
      if (TradeAmountFen(false, q, *nano, 0.0f) != -halfEven(gross, 10) ||
          TradeAmountFen(true, q, *nano, 0.0f) != halfEven(gross, 10)) {
        ADD_FAILURE() << q << " @ " << text;
        ++wrong;
      }
    }
    // With the fee of 0.5 %: the gross times 1.005 and 0.995, every 13th price.
    if (milli % 13 == 0 &&
        (TradeAmountFen(false, 1'000'000, *nano, 0.5f) != -halfEven(milli * 1'000'000 * 1'005, 10'000) ||
         TradeAmountFen(true, 1'000'000, *nano, 0.5f) != halfEven(milli * 1'000'000 * 995, 10'000))) {
      ADD_FAILURE() << "1000000 @ " << text << " at 0.5 %";
      ++wrong;
    }
  }
}

// The same through the postings of the book, as the window's Command1 and the
// batch make them: the exact fen of each trade, the holding's cost and the
// realised profit their sums; the records keep the Singles of the price and
// the amounts.  A posting made from the Singles alone (an old caller) takes
// the price to its three decimals alike.
TEST(AccountPostings, TradesPostTheFenOfThePriceAsTyped) {
  TempRoot t;
  store::Market m = ThreeSecurities();
  ScriptedDialogs dlg;
  // One account serves all the round trips. Each closes its position, so the next buy uses holding
  // row 1 again and the cost there must be that buy's alone.
  Account a;
  for (const ExactRoundTrip& c : kExactRoundTrips) {
    SCOPED_TRACE(c.Name);
    // The market goes to postTrade inside PostingEnv, so the rate has to be set before the buy,
    // and it stays the same for the sell.
    m.FeeRate = c.FeeRate;
    TradeEntry buy = PufaEntry(c.Buy, c.Quantity);
    dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
    ASSERT_EQ(postTrade(a, buy, PostingEnv{t.root(), m, dlg}), Refusal::None);
    // Used only until the sell is posted, because a growing table may move its rows.
    const TradeRow& b = a.TradeTable.back();
    EXPECT_EQ(b.Fen.Amount, c.BuyFen);
    EXPECT_EQ(b.Rec.Price, *ParsePrice(c.Buy));
    EXPECT_EQ(a.HoldingTable[1].CostFen, -c.BuyFen);
    TradeEntry sell = PufaEntry(c.Buy, c.Quantity, true, c.Sell);
    dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
    ASSERT_EQ(postTrade(a, sell, PostingEnv{t.root(), m, dlg}), Refusal::None);
    EXPECT_EQ(a.TradeTable.back().Fen.Amount, c.SellFen);
    EXPECT_EQ(a.TradeTable.back().Rec.Amount, YuanOfFen(c.SellFen));
    EXPECT_EQ(a.ProfitTable.back().Fen.Profit, c.ProfitFen);
    EXPECT_EQ(a.HoldingTable[1].Rec.Quantity, 0);

    // Below 16384 neighbouring Singles are at most 1/1024 apart, so the nearest one is less than
    // half a thousandth off and still tells the three decimals. From 16384 on the gap is 1/512,
    // and the typed price can no longer be recovered from the Single.
    if (std::strtod(c.Buy, nullptr) < 16384.0) {
      Account singles;
      TradeInput in{kDataDate, kPufa, false, *ParsePrice(c.Buy), 0, *ParseQuantity(c.Quantity), c.FeeRate};
      ASSERT_EQ(ApplyTrade(singles, m, in), Refusal::None);
      EXPECT_EQ(singles.TradeTable.back().Fen.Amount, c.BuyFen);
    }
  }
  // Read back as saved.
  const Account back = readman(t.root(), a.AccountFileNo);
  // Without this the sums compared below might have been rebuilt from the Singles and match by
  // rounding alone.
  EXPECT_TRUE(back.FenFromFile);
  EXPECT_EQ(back.TradeTable, a.TradeTable);
  EXPECT_EQ(back.ProfitTable, a.ProfitTable);
}

// Gives each test its own temporary folder, market, dialog script and empty account, so nothing
// saved by one test is seen by the next.
class PostingTest : public testing::Test {
 protected:
  // Built anew for each call, so a change to m, such as another DataDate, reaches the next
  // posting.
  PostingEnv Env() { return PostingEnv{t.root(), m, dlg}; }
  static TradeEntry Entry(const char* buy, const char* qty, bool sell = false, const char* sellPrice = "") {
    return PufaEntry(buy, qty, sell, sellPrice);
  }
  // Clears the fault hook even when a test ends early, so that later tests do not have their
  // writes fail.
  void TearDown() override { SetFileFaultHookForTest(nullptr); }
  TempRoot t;
  store::Market m = ThreeSecurities();
  ScriptedDialogs dlg;
  Account a;
};

TEST_F(PostingTest, TheBoxesAreCheckedInOrderAndTheFirstWrongOneIsTold) {
  const struct {
    const char* name;
    TradeEntry entry;
    Refusal why;
    EntryBox box;
  } cases[] = {
      {"no code", [] { TradeEntry e; e.Code = ""; e.EntryQuoteIdx = kPufa; return e; }(), Refusal::Code, EntryBox::Code},
      {"a code not looked up", [] { TradeEntry e; e.Code = "600000"; return e; }(), Refusal::Code, EntryBox::Code},
      {"no buy price", Entry("", "100"), Refusal::BuyPrice, EntryBox::BuyPrice},
      {"a buy price of letters", Entry("abc", "100"), Refusal::BuyPrice, EntryBox::BuyPrice},
      {"a negative buy price", Entry("-5", "100"), Refusal::BuyPrice, EntryBox::BuyPrice},
      {"a buy price of 0", Entry("0", "100"), Refusal::BuyPrice, EntryBox::BuyPrice},
      {"a sell without a buy price", Entry("", "100", true, "10"), Refusal::BuyPrice, EntryBox::BuyPrice},
      {"a sell without a sell price", Entry("10", "100", true, ""), Refusal::SellPrice, EntryBox::SellPrice},
      {"a sell price with an exponent", Entry("10", "100", true, "1e1"), Refusal::SellPrice, EntryBox::SellPrice},
      {"no quantity", Entry("10", ""), Refusal::Quantity, EntryBox::Quantity},
      {"half a share", Entry("10", "100.5"), Refusal::Quantity, EntryBox::Quantity},
      {"a signed quantity", Entry("10", "+100"), Refusal::Quantity, EntryBox::Quantity},
      {"twenty digits", Entry("10", "12345678901234567890"), Refusal::Quantity, EntryBox::Quantity},
      {"a sell of shares not held", Entry("10", "100", true, "11"), Refusal::Quantity, EntryBox::Quantity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A script for each case, so the prompt count below is exactly 1: the refusal, with no
    // question before it.
    ScriptedDialogs d;
    // A copy, because postTrade may write into the entry, as it does with an empty date.
    TradeEntry e = c.entry;
    EXPECT_EQ(postTrade(a, e, PostingEnv{t.root(), m, d}), c.why);
    EXPECT_EQ(BoxOf(c.why), c.box);
    ASSERT_EQ(d.prompts().size(), 1u);
    EXPECT_EQ(d.prompts()[0].text, RefusalText(c.why));
    EXPECT_EQ(d.prompts()[0].title, "Velmo");
    EXPECT_EQ(a.TradeCount(), 0);
  }
  // The refusals come before anything is saved, so not even an index file is left behind.
  EXPECT_TRUE(FolderFiles(t.root()).empty());
}

TEST_F(PostingTest, AConfirmedPostingIsOnDiskAtOnce) {
  // Cash is typed in yuan, so this posts 1000000 fen. No answer is queued for it; only the trade
  // below gets one.
  ASSERT_EQ(postCash(a, "10000", Env()), Refusal::None);
  TradeEntry e = Entry("10", " 1000 ");
  e.Date = "";
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  ASSERT_EQ(postTrade(a, e, Env()), Refusal::None);
  EXPECT_EQ(e.Date, "20031128");  // an empty date box takes the data date and shows it
  EXPECT_EQ(dlg.prompts().back().text, "确认转入您的帐户吗？");
  const Account back = readman(t.root(), 0);
  EXPECT_TRUE(back.FenFromFile);
  EXPECT_TRUE(back.Problems.empty());
  EXPECT_EQ(back.TradeTable, a.TradeTable);
  EXPECT_EQ(back.HoldingTable, a.HoldingTable);
  EXPECT_EQ(back.TradeTable[2].Rec.Date, kDataDate);
  // Never closed: no profit file.
  EXPECT_FALSE(t.exists(ProfitFilePath(0)));
  EXPECT_TRUE(t.exists(HoldingFilePath(0)));
}

TEST_F(PostingTest, AQuestionAnsweredNoChangesNothing) {
  ASSERT_EQ(postCash(a, "10000", Env()), Refusal::None);
  // A picture of the folder after the deposit, to show that declining leaves the files alone as
  // well as the tables.
  const auto files = FolderFiles(t.root());
  TradeEntry e = Entry("10", "100");
  dlg.AnswerMsgBox(MsgBoxAnswer::No);
  EXPECT_EQ(postTrade(a, e, Env()), Refusal::Declined);
  EXPECT_EQ(a.TradeCount(), 1);
  EXPECT_EQ(FolderFiles(t.root()), files);
}

TEST_F(PostingTest, APostingThatCannotBeSavedIsToldAndNotMade) {
  ASSERT_EQ(postCash(a, "10000", Env()), Refusal::None);
  const Account before = a;
  const auto files = FolderFiles(t.root());
  // Fails just the writing step with a full disk and lets the other file steps through, so the
  // save breaks off partway.
  SetFileFaultHookForTest([](FilePoint p, const fs::path&, void*) {
    return p == FilePoint::Write ? FileFault{ENOSPC, 3} : FileFault{};
  });
  EXPECT_EQ(postCash(a, "-200", Env()), Refusal::NotSaved);
  // Taken away before the folder is looked at, so the checks below run on normal file access.
  SetFileFaultHookForTest(nullptr);
  // The reason in Chinese, the file named from the data folder.
  EXPECT_EQ(dlg.prompts().back().text, "帐户文件保存失败，本次操作未记入帐户\n无法写入 \\tarnman.0.new：磁盘空间已满");
  // The withdrawal must also be gone from memory, or the account shown would differ from the one
  // on disk.
  EXPECT_EQ(a.TradeTable, before.TradeTable);
  EXPECT_EQ(FolderFiles(t.root()), files);
}

// Unreadable text and a plain zero end alike: no posting and no message. This differs from a
// trade, where a wrong box is told to the user.
TEST_F(PostingTest, CashTextThatIsNoSumPostsNothing) {
  for (const char* text : {"", "abc", "0", "1e3", "+5", "--5", "100.005", "0.00"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(postCash(a, text, Env()), Refusal::NoChange);
  }
  EXPECT_EQ(a.TradeCount(), 0);
  EXPECT_TRUE(dlg.prompts().empty());
}

// Cash is dated by the data date; without one (a folder that never had a
// trading day) it is refused as a wrong date, never posted as day 0.
TEST_F(PostingTest, CashWithoutADataDateIsRefusedAsAWrongDate) {
  // One date is missing and the other has month 13 and day 99, so a test for zero alone would not
  // be enough.
  for (const std::int32_t date : {0, 20261399}) {
    SCOPED_TRACE(date);
    m.DataDate = date;
    EXPECT_EQ(postCash(a, "100", Env()), Refusal::Date);
    ASSERT_FALSE(dlg.prompts().empty());
    EXPECT_EQ(dlg.prompts().back().text, "日期输入错误");
  }
  EXPECT_EQ(a.TradeCount(), 0);
  // The refusal comes before the first save, so the folder stays without an index.
  EXPECT_FALSE(t.exists("\\tarnman.idx"));
}

TEST_F(PostingTest, AReversalAsksByDateAndNameAndIsSaved) {
  ASSERT_EQ(postCash(a, "10000", Env()), Refusal::None);
  EXPECT_EQ(ReversalQuestion(a, 1), "确认删除20031128  资金存入    的交易记录吗？");
  dlg.AnswerMsgBox(MsgBoxAnswer::No);
  EXPECT_EQ(reverse(a, 1, Env()), Refusal::Declined);
  // The answer No leaves the deposit of 10000 yuan in the balance.
  EXPECT_EQ(a.BalanceFen(), 1000000);
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  EXPECT_EQ(reverse(a, 1, Env()), Refusal::None);
  EXPECT_EQ(readman(t.root(), 0).TradeTable, a.TradeTable);
  // Refused although the first reversal succeeded; the row is still there, with its amount already
  // taken out.
  EXPECT_EQ(reverse(a, 1, Env()), Refusal::Reversed);
  EXPECT_EQ(dlg.prompts().back().text, "该交易记录已经删除");
  const std::size_t shown = dlg.prompts().size();
  EXPECT_EQ(reverse(a, 2, Env()), Refusal::NoChange);  // past the postings: nothing at all
  EXPECT_EQ(dlg.prompts().size(), shown);
}

TEST_F(PostingTest, TablesGrowWithoutLosingARow) {
  // Ten rows of 100 fen are saved and loaded first, so the 200 postings after them grow tables
  // that came from files.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ApplyCash(a, kDataDate, 100), Refusal::None);
  ASSERT_TRUE(SaveAccount(t.root(), a).Saved);
  Account b = readman(t.root(), 0);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(postCash(b, "1", Env()), Refusal::None);
  const Account back = readman(t.root(), 0);
  EXPECT_EQ(back.TradeCount(), 210);
  // Ten times 100 fen and 200 times 1 yuan: 1000 + 20000 fen.
  EXPECT_EQ(back.BalanceFen(), 1000 + 20000);
}

TEST_F(PostingTest, WithoutItsFenFileAnAccountTakesTheSinglesRoundedToTheFen) {
  // 12345.67 yuan is small enough for a Single to give back the exact fen, so the fallback can be
  // compared with whole numbers.
  ASSERT_EQ(ApplyCash(a, kDataDate, 1234567), Refusal::None);
  ASSERT_EQ(ApplyTrade(a, m, TradeInput{kDataDate, kPufa, false, 10.0f, 0, 100, 0.5f}), Refusal::None);
  ASSERT_TRUE(SaveAccount(t.root(), a).Saved);
  const auto exact = readman(t.root(), 0);
  EXPECT_TRUE(exact.FenFromFile);
  for (const char* damage : {"missing", "cut short", "another account's"}) {
    SCOPED_TRACE(damage);
    // Saved again each time, so each damage starts from a whole set and not from the one before.
    ASSERT_TRUE(SaveAccount(t.root(), a).Saved);
    const std::string fen = FenFilePath(0);
    if (std::string_view(damage) == "missing") {
      ASSERT_TRUE(DeleteFile(t.path(fen)).ok());
    }
    // One byte less no longer fits the size that the counts in the file's head call for.
    if (std::string_view(damage) == "cut short") {
      std::vector<std::byte> bytes = t.read(fen);
      bytes.pop_back();
      t.writeFast(fen, bytes);
    }
    // A whole file with a valid checksum, so only comparing it with this account's data files can
    // turn it away. It has two postings as well, but other amounts and no holding.
    if (std::string_view(damage) == "another account's") {
      Account other;
      ASSERT_EQ(ApplyCash(other, kDataDate, 99), Refusal::None);
      ASSERT_EQ(ApplyCash(other, kDataDate, 99), Refusal::None);
      other.AccountFileNo = 5;
      ASSERT_TRUE(SaveAccount(t.root(), other).Saved);
      t.writeFast(fen, t.read(FenFilePath(5)));
    }
    const Account back = readman(t.root(), 0);
    EXPECT_FALSE(back.FenFromFile);
    EXPECT_FALSE(back.Problems.empty());
    EXPECT_EQ(back.TradeTable[1].Fen.Amount, 1234567);
    EXPECT_EQ(back.TradeTable[2].Fen.Amount, -100500);
    // 100 shares at an average of 10.05 yuan come back to 100500 fen.
    EXPECT_EQ(back.HoldingTable[1].CostFen, 100500);
  }
}

TEST_F(PostingTest, DamagedFilesOfAnyLengthOrContentNeitherCrashNorAreWrittenOverUnread) {
  Account full;
  // The closing sell brings in a profit and the last buy leaves a position open, so the saved set
  // has content of both kinds to damage.
  for (const Step& s : {Cash(1000000), Buy(kPufa, 10.0f, 1000), Sell(kPufa, 13.0f, 1000), Buy(kShenfa, 5.0f, 100)})
    ASSERT_EQ(Apply(full, m, s), Refusal::None);
  ASSERT_TRUE(SaveAccount(t.root(), full).Saved);
  const auto saved = FolderFiles(t.root());
  int runs = 0;
  for (const auto& [name, bytes] : saved) {
    // For a file of 10 bytes, 0 to 10 keep that many bytes, with 10 being undamaged, and 11 to 20
    // change bytes 0 to 9 one at a time.
    for (std::size_t len = 0; len <= bytes.size() * 2; ++len) {
      // Each length cut, then (past the length) each byte flipped.
      std::vector<std::byte> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(len, bytes.size())));
      if (len > bytes.size()) {
        damaged = bytes;
        damaged[len - bytes.size() - 1] ^= std::byte{0xA5};
      }
      SCOPED_TRACE(name + " damaged at " + std::to_string(len));
      // All files are put back each time, because the posting of the round before has written over
      // them.
      for (const auto& [n, b] : saved) t.writeFast("\\" + n, n == name ? damaged : b);
      Account b = readman(t.root(), 0);
      ScriptedDialogs d;
      // However much could be read, the account must still take a posting, and the reload below
      // must match it.
      EXPECT_EQ(postCash(b, "1", PostingEnv{t.root(), m, d}), Refusal::None);
      const Account back = readman(t.root(), 0);
      EXPECT_EQ(back.TradeTable, b.TradeTable);
      ++runs;
      // Stops at the first failing damage, as the rest would likely repeat it many times.
      if (HasFailure()) return;
    }
  }
  // Guards against a loop that passes because there were hardly any bytes to damage.
  EXPECT_GT(runs, 300);
  // A file that cannot be read at all is never written over.
  for (const std::string& path : {HoldingFilePath(0), FenFilePath(0)}) {
    SCOPED_TRACE(path);
    for (const auto& [n, b] : saved) t.writeFast("\\" + n, b);
    ASSERT_TRUE(DeleteFile(t.path(path)).ok());
    // A folder under the file's name exists but cannot be read as a file, which is not the same as
    // a missing file.
    std::filesystem::create_directories(t.path(path));
    Account b = readman(t.root(), 0);
    EXPECT_FALSE(b.Writable);
    EXPECT_EQ(postCash(b, "1", Env()), Refusal::ReadOnly);
    // The refused posting must not have reached the disk: the four rows are still the ones saved.
    EXPECT_EQ(readman(t.root(), 0).TradeCount(), full.TradeCount());
    // The folder has to go before the next round, which writes a file under that same name.
    std::filesystem::remove_all(t.path(path));
  }
}

}  // namespace
}  // namespace account_book_test
}  // namespace velmo::accounts
