#include "accounts/entry_lookup.h"

#include <gtest/gtest.h>

#include "accounts/account_test_fixture.h"
#include "store/quote_code_index.h"

namespace velmo::accounts {
namespace entry_lookup_test {
namespace {

TEST(EntryLookup, TheSideFollowsTheCodeUnlessOneIsChosen) {
  store::Market m = testing_support::ThreeSecurities();
  // An index row with code 1 ahead of the securities, as the table has them.
  m.QuoteTable.Create(4);
  store::Market three = testing_support::ThreeSecurities();
  m.QuoteTable[1].Code = 1;
  m.QuoteTable[1].MarketCode = 16;
  for (int r = 1; r <= 3; ++r) m.QuoteTable[r + 1] = three.QuoteTable[r];
  m.QuoteCount = 4;
  const struct {
    const char* text;
    EntrySide side;
    int row;
  } cases[] = {
      {"600000", EntrySide::ByCode, 2}, {"000001", EntrySide::ByCode, 3}, {"1", EntrySide::Shanghai, 1},
      {"1", EntrySide::ByCode, 3},      {"2.4", EntrySide::ByCode, 4},    {"600000", EntrySide::Shenzhen, 0},
      {"abc", EntrySide::ByCode, 0},    {"0", EntrySide::ByCode, 0},      {"399001", EntrySide::ByCode, 0},
  };
  // Scanned, and through the code index (one code held in both markets).
  for (const bool indexed : {false, true}) {
    if (indexed) store::RebuildCodeIndex(m);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (indexed ? " indexed" : " scanned"));
      EXPECT_EQ(LookupEntryCode(m, c.text, c.side), c.row);
    }
  }
}

}  // namespace
}  // namespace entry_lookup_test
}  // namespace velmo::accounts
