#include "store/data_date.h"

#include <gtest/gtest.h>

#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"

namespace velmo::store {
namespace data_date_test {
namespace {

using testing_support::TempRoot;

// The data date moves only forward: to a later day (and from none to any),
// with the settings head written; an earlier date (a PC clock set back, an
// index record of it) moves nothing and writes nothing.
TEST(DataDate, MovesToALaterDayOnlyAndNeverBack) {
  const struct {
    const char* what;
    std::int32_t from, to;
    bool moved;
  } cases[] = {
      {"a later day", 20261216, 20261217, true},
      {"from no date", 0, 20261215, true},
      {"the same day", 20261216, 20261216, false},
      {"a day back", 20261216, 20261215, false},
      {"a year back", 20261216, 20251216, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot temp;
    Market m = testing_support::ThreeSecurityMarket();
    m.DataDate = c.from;
    const DataDateMove move = MoveDataDate(m, c.to, temp.root(), nullptr);
    EXPECT_EQ(move.moved, c.moved);
    EXPECT_EQ(m.DataDate, c.moved ? c.to : c.from);
    EXPECT_EQ(temp.exists(kSettingsFilePath), c.moved);
  }
}

}  // namespace
}  // namespace data_date_test
}  // namespace velmo::store
