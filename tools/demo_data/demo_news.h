#pragma once
// Demo F10 company texts: \news\sh\<code>.txt and \news\sz\<code>.txt in GBK,
// as the receiving driver leaves them, for a few securities of the demo
// market, so the financial update from company texts has something to read
// (and the feed simulator's F10 notices name files that exist).
//
// Each text carries the four figures the update reads by their labels (total
// shares, float shares or fund units, earnings and net assets per share) in
// its first lines, figures of a later report than the stock code table's, and
// more than 41 lines in all.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::demo {

// The figures a demo text states.
struct DemoCompanyFigures {
  std::int32_t TotalShares = 0;  // units of 10,000 shares; 0 for a fund (not stated)
  std::int32_t FloatShares = 0;  // units of 10,000 shares (fund units for a fund)
  float Eps = 0.0f;              // yuan, as printed (three decimals)
  float Nav = 0.0f;              // yuan, as printed (two decimals)
};
DemoCompanyFigures DemoFiguresOf(const DemoSecurity& s);

// The text of one security, UTF-8 lines (written as GBK).
std::vector<std::string> DemoCompanyText(const DemoSecurity& s, std::int32_t dataDate);

// The system path of a security's text ("\news\sh\600000.txt").
std::string DemoCompanyTextPath(const DemoSecurity& s);

// Writes the texts of the first `perKind` securities of every kind with a
// financial update (A shares, funds, B shares of both exchanges, growth board)
// into `root`'s news folders.  Returns the securities written, in market
// order.
Result<std::vector<DemoSecurity>> WriteDemoCompanyTexts(const DataRoot& root, const DemoMarket& market,
                                                        int perKind = 3);

}  // namespace velmo::demo
