/*
 * Holds the state behind the trade entry boxes and moves it on as each box is entered. Enter
 * dispatches by box: the code box goes through chkcode, which stores the row, code and market it
 * found, and the quantity box runs the cost calculator. Command1_Click copies the boxes into a
 * TradeEntry for postTrade, so a successful chkcode has to come first. Reset and each new look-up
 * clear row, code and market together.
 */
#include "accounts/entry_panel.h"

#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/utf8.h"
#include "store/quote_code_index.h"

namespace velmo::accounts {
namespace {

std::string trimmedName(const store::QuoteRec& q) {
  // The whole Name array is converted, padding included, so trailing blanks and NULs are stripped
  // afterwards.
  std::string name = GbkToUtf8Lossy(std::string_view(q.Name.data(), q.Name.size()));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

}  // namespace

void EntryPanel::Type(int box, std::string_view text) {
  if (box < 0 || box > 4) return;
  EntryTextBox& b = iTxt[static_cast<std::size_t>(box)];
  b.Text = std::string(Utf8Prefix(text, static_cast<int>(b.MaxChars)));
}

float EntryPanel::Reset(float feeRate) {
  for (EntryTextBox& b : iTxt) {
    b.Text.clear();
    b.Enabled = true;
  }
  EntryQuoteIdx = 0;
  foundCode_ = 0;
  foundMarket_ = 0;
  sxfTxt = FeeRateText(feeRate);
  Calc.BbTxt = std::string();
  Calc.ylTxt = std::string();
  Focus = 0;
  // The text just written is parsed back: 0.3333 shown as 0.333 returns 0.333. The argument is
  // returned only if that text does not parse.
  return ParseFeeRate(sxfTxt).value_or(feeRate);
}

void EntryPanel::Option1_Click() {
  Sell = false;
  // The box is shut but not emptied, so a sell price typed earlier still reaches RunCostCalc and
  // postTrade.
  iTxt[3].Enabled = false;
}

void EntryPanel::Option2_Click() {
  Sell = true;
  iTxt[3].Enabled = true;
}

void EntryPanel::Enter(int box, const store::Market& m) {
  const auto moveTo = [this](int b) {
    iTxt[static_cast<std::size_t>(b)].Enabled = true;
    Focus = b;
  };
  switch (box) {
    case 0:
      if (iTxt[0].Text.empty()) iTxt[0].Text = FormatPicture(m.DataDate, "00000000");
      moveTo(1);
      break;
    case 1: chkcode(m); break;
    case 2: moveTo(Sell ? 3 : 4); break;
    case 3: moveTo(4); break;
    case 4: {
      const CostCalcTexts t = RunCostCalc(m.FeeRate, iTxt[2].Text, iTxt[3].Text, iTxt[4].Text, Sell);
      // A result without a value leaves the text already in its box.
      for (auto [from, to] : {std::pair{&t.BbTxt, &Calc.BbTxt}, std::pair{&t.BBTxt1, &Calc.BBTxt1},
                              std::pair{&t.ylTxt, &Calc.ylTxt}, std::pair{&t.BBTxt2, &Calc.BBTxt2}})
        if (*from) *to = *from;
      break;
    }
    default: break;
  }
}

void EntryPanel::chkcode(const store::Market& m) {
  // Cleared before any check, so a refused code cannot leave the previous security ready for
  // posting.
  EntryQuoteIdx = 0;
  foundCode_ = 0;
  foundMarket_ = 0;
  EntryTextBox& code = iTxt[1];
  const auto refuse = [&](bool empty) {
    code.Enabled = true;
    Focus = 1;
    if (empty) code.Text.clear();
  };
  if (code.Text.empty()) return refuse(false);
  const int row = LookupEntryCode(m, code.Text, Side);
  if (row < 1) return refuse(true);
  const store::QuoteRec& q = m.QuoteTable[row];
  EntryQuoteIdx = row;
  foundCode_ = q.Code;
  foundMarket_ = q.MarketCode;
  iLab1 = trimmedName(q);
  // Prices are held in thousandths: 10120 gives 10.12 and 10135 gives 10.135.
  iLab2 = "申买价：" + FormatPicture(q.BidPrice[0] / 1000.0, "##0.00#");
  iLab3 = "申卖价：" + FormatPicture(q.AskPrice[0] / 1000.0, "##0.00#");
  iTxt[2].Enabled = true;
  Focus = 2;
  code.Enabled = false;
}

bool EntryPanel::FeeConfirmed(float& feeRate) {
  const std::optional<float> r = ParseFeeRate(sxfTxt);
  if (r) feeRate = *r;
  // On refusal feeRate is still the old rate, and its text replaces what was typed.
  sxfTxt = r ? sxfTxt : FeeRateText(feeRate);
  return r.has_value();
}

Refusal EntryPanel::Command1_Click(Account& a, PostingEnv env) {
  TradeEntry e;
  e.Date = iTxt[0].Text;
  e.Code = iTxt[1].Text;
  e.BuyPrice = iTxt[2].Text;
  e.SellPrice = iTxt[3].Text;
  e.Quantity = iTxt[4].Text;
  e.Sell = Sell;
  // The row as it stands now, and only on the side the valuation takes.
  e.EntryQuoteIdx = 0;
  if (EntryQuoteIdx >= 1 && OnShanghaiSide(foundMarket_) == CodeSideIsShanghai(foundCode_))
    e.EntryQuoteIdx = store::QuoteRowOf(env.Market, foundCode_, foundMarket_);
  if (e.EntryQuoteIdx < 1) e.Code.clear();  // postTrade refuses it as a wrong code
  const Refusal r = postTrade(a, e, env);
  iTxt[0].Text = e.Date;
  switch (BoxOf(r)) {
    case EntryBox::Date: Focus = 0; iTxt[0].Enabled = true; break;
    // chkcode shuts this box after a find; unless it is opened again the code could not be
    // corrected.
    case EntryBox::Code: Focus = 1; iTxt[1].Enabled = true; break;
    case EntryBox::BuyPrice: Focus = 2; break;
    case EntryBox::SellPrice: Focus = 3; break;
    case EntryBox::Quantity: Focus = 4; break;
    default: break;
  }
  return r;
}

}  // namespace velmo::accounts
