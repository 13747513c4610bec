#pragma once
// EntryPanel: the tab 交易计算及输入 without the window: the five entry boxes
// iTxt(0..4) with their enabled states and the focus, the buy/sell and
// market options, the look-up's labels, the fee box and the calculator's
// boxes.  The window copies what is typed into the boxes, calls the
// handlers, and shows what is here.
//
// A look-up remembers the security's code and MarketCode, not only its row:
// the open of day re-sorts the quote table, so the posting finds the row
// again by code and market.  A security found on the other side than its
// code's value (chosen with 上海 or 深圳) is refused at posting, as the
// holdings would value it on the side the code gives.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "accounts/account_book.h"
#include "accounts/cost_calc.h"
#include "accounts/entry_lookup.h"
#include "store/market.h"

namespace velmo::accounts {

struct EntryTextBox {
  std::string Text;
  bool Enabled = true;
  std::size_t MaxChars = 9;
};

class EntryPanel {
 public:
  // iTxt(0) date, (1) code, (2) buy price, (3) sell price, (4) quantity.
  std::array<EntryTextBox, 5> iTxt{EntryTextBox{"", true, 9}, EntryTextBox{"", true, 7}, EntryTextBox{"", true, 9},
                                   EntryTextBox{"", true, 9}, EntryTextBox{"", true, 9}};
  int Focus = 0;       // the iTxt box with the focus
  bool Sell = false;   // Option2 卖出; Option1 买入 when false
  EntrySide Side = EntrySide::ByCode;  // Option3 上海 / Option4 深圳 / neither
  std::string iLab1, iLab2, iLab3;     // name, bid, ask of the security found
  std::string sxfTxt;                  // the fee box
  CostCalcTexts Calc{std::string(), std::string(), std::string(), std::string()};
  int EntryQuoteIdx = 0;

  // Text typed into a box (cut to its length, at a whole character).
  void Type(int box, std::string_view text);
  // The tab chosen: boxes emptied and enabled, the fee rate shown to three
  // decimals, break-even and profit emptied.  Returns the rate the box now
  // shows, which the window makes the rate the calculator and the postings
  // use, so that what the box shows is what is charged.
  float Reset(float feeRate);
  void Option1_Click();
  void Option2_Click();
  // Enter in iTxt(box).
  void Enter(int box, const store::Market& m);
  void chkcode(const store::Market& m);
  // The fee box confirmed (Enter or the focus leaving it): a rate of
  // 0 <= r < 100 becomes `feeRate`; any other text is refused and the old
  // rate shown again.  True when the rate was taken.
  bool FeeConfirmed(float& feeRate);
  // Command1: posts the boxes through postTrade, the row found again by the
  // looked-up code and market.
  Refusal Command1_Click(Account& a, PostingEnv env);

 private:
  std::int32_t foundCode_ = 0;
  std::uint8_t foundMarket_ = 0;
};

}  // namespace velmo::accounts
