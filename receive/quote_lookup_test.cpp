#include "receive/quote_lookup.h"

#include <gtest/gtest.h>

#include <random>

namespace velmo::receive {
namespace {

store::Market Table(int highest, int used) {
  store::Market m;
  m.QuoteTable.Create(highest);
  for (int row = 1; row <= used; ++row) {
    m.QuoteTable[row].Code = 600000 + row;
    m.QuoteTable[row].MarketCode = row % 3 == 0 ? 33 : 17;
  }
  m.QuoteCount = used;
  return m;
}

TEST(QuoteLookup, CacheAgreesWithTheScanWhileTheTableChanges) {
  std::mt19937 rng(5);
  store::Market m = Table(300, 250);
  QuoteRowCache cache;
  for (int step = 0; step < 20000; ++step) {
    switch (rng() % 10) {
      case 0: {  // a sort moves rows
        const int a = 1 + static_cast<int>(rng() % 300), b = 1 + static_cast<int>(rng() % 300);
        std::swap(m.QuoteTable[a], m.QuoteTable[b]);
        break;
      }
      case 1:  // rows come and go
        m.QuoteCount = static_cast<int>(rng() % 301);
        break;
      case 2:  // a row gets another class
        m.QuoteTable[1 + static_cast<int>(rng() % 300)].MarketCode = rng() % 2 ? 33 : 17;
        break;
      default:
        break;
    }
    const std::int32_t code = 600000 + static_cast<std::int32_t>(rng() % 320);
    const std::uint8_t cls = rng() % 2 ? 33 : 17;
    // Pairs may now stand twice; the cache must then still name a row that
    // holds the pair, and agree with the scan whenever the pair is unique.
    const int got = cache.Find(m, code, cls);
    const int want = ScanQuoteRow(m, code, cls);
    if (want == 0) {
      ASSERT_EQ(got, 0) << step;
    } else {
      ASSERT_GE(got, 1) << step;
      ASSERT_LE(got, m.QuoteCount) << step;
      ASSERT_EQ(m.QuoteTable[got].Code, code) << step;
      ASSERT_EQ(m.QuoteTable[got].MarketCode, cls) << step;
    }
  }
}

TEST(QuoteLookup, UniquePairsGiveTheScansRow) {
  store::Market m = Table(100, 90);
  QuoteRowCache cache;
  for (int pass = 0; pass < 2; ++pass)
    for (int row = 1; row <= 90; ++row)
      EXPECT_EQ(cache.Find(m, m.QuoteTable[row].Code, m.QuoteTable[row].MarketCode), row);
  EXPECT_EQ(cache.Find(m, 600001, 33), 0);   // right code, wrong class
  m.QuoteCount = 10;
  EXPECT_EQ(cache.Find(m, 600050, 17), 0);   // no longer in use
  store::Market bigger = Table(500, 400);      // a table made anew
  EXPECT_EQ(cache.Find(bigger, 600350, 17), 350);
}

}  // namespace
}  // namespace velmo::receive
