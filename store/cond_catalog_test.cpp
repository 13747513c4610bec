/*
 * Round-trips catalogues through a temporary data root: each case saves one catalogue, loads it
 * into a second and compares the entries and, where it matters, the load report. The cases cover a
 * table that must grow, index fields out of range and a negative last index.
 */
#include "store/cond_catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace cond_catalog_test {

namespace {

using testing_support::TempRoot;

CondRec Cond(int type, int period = 0) {
  CondRec c;
  c.Type = static_cast<std::int16_t>(type);
  c.Text = "条件" + std::to_string(type);
  c.P = {5, 10, 20, 0, -1};
  c.Period = static_cast<std::int16_t>(period);
  c.Join = 1;
  return c;
}

}  // namespace

TEST(CondCatalogFile, AFullCatalogueRecreatesTheTableAndReadsEveryRecord) {
  TempRoot tmp;
  CondCatalog full;
  full.Entries.resize(144);
  // The remainder keeps each period within 0 to 12, so no record is rejected; entry 143 gets
  // period 0, since 143 = 11 * 13.
  for (int i = 0; i < 144; ++i) full.Entries[static_cast<std::size_t>(i)] = Cond(i, i % 13);
  full.CondCatalogLast = 143;
  ASSERT_TRUE(SaveCondCatalog(full, tmp.root()).ok());
  CondCatalog c;
  c.CondCatalogLast = 143;
  const DefinitionLoadReport rep = LoadCondCatalog(c, tmp.root());
  EXPECT_TRUE(rep.Recreated);
  // The default room ends at entry 140, so a last index of 143 does not fit; the new table has ten
  // entries beyond the 144 read.
  EXPECT_EQ(c.Entries.size(), 154u);
  EXPECT_EQ(rep.RecordsRead, 144);
  EXPECT_EQ(c.Entries[143], Cond(143, 143 % 13));
}

TEST(CondCatalogFile, ATypeOrPeriodOutOfRangeKeepsTheEarlierValue) {
  struct Case { const char* name; int type, period, wantType, wantPeriod; } cases[] = {
      {"good", 143, 12, 143, 12},
      {"period 13 (year)", 5, 13, 5, 13},
      {"type 144", 144, 3, 7, 3},
      {"negative type", -1, 3, 7, 3},
      {"period 14", 5, 14, 5, 2},
      {"negative period", 5, -1, 5, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TempRoot tmp;
    CondCatalog onFile;
    onFile.Entries[0] = Cond(k.type, k.period);
    ASSERT_TRUE(SaveCondCatalog(onFile, tmp.root()).ok());
    CondCatalog c;
    c.Entries[0] = Cond(7, 2);  // what the table held before
    LoadCondCatalog(c, tmp.root());
    EXPECT_EQ(c.Entries[0].Type, k.wantType);
    EXPECT_EQ(c.Entries[0].Period, k.wantPeriod);
    // The text comes from the file even when the type is rejected.
    EXPECT_EQ(c.Entries[0].Text, "条件" + std::to_string(k.type));
  }
}

TEST(CondCatalogFile, ANegativeLastIndexReadsNothing) {
  TempRoot tmp;
  CondCatalog onFile;
  onFile.Entries[0] = Cond(9);
  // A good record is on file, so the empty entry below results from the index -1 alone.
  ASSERT_TRUE(SaveCondCatalog(onFile, tmp.root()).ok());
  CondCatalog c;
  c.CondCatalogLast = -1;
  const DefinitionLoadReport rep = LoadCondCatalog(c, tmp.root());
  EXPECT_EQ(rep.RecordsRead, 0);
  EXPECT_EQ(c.Entries[0], CondRec{});
}

}  // namespace cond_catalog_test
}  // namespace velmo::store
