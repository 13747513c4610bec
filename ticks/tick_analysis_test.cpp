/*
 * Drives AnalyseTick with single received records and compares the stored row, the record handed
 * back and the trade ring. The fixture supplies a market of three securities, a temporary data
 * root and a recorder that logs big trades. A test usually changes the row through Row, derives a
 * received record from it with Traded, passes that to Run and checks the outcome. Rows and ring
 * persist within a test, so table-driven cases either set the fields they depend on or rebuild the
 * row, and measure trades against the sequence number taken just before the call.
 */
#include "ticks/tick_analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "store/quote_test_fixture.h"

namespace velmo::ticks {
namespace tick_analysis_test {
namespace {

using store::QuoteRec;
using store::TradeRec;
using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

constexpr int kIndexRow = 1;  // 000001, class 16
constexpr int kShRow = 2;     // 600000, class 17, the current security
constexpr int kSzRow = 3;     // 000001, class 33

// storedLast is read from the table inside the callback, which makes the order visible: it must
// still be the price from before the tick.
struct BigCall {
  int index;
  std::int32_t volume;
  std::int32_t price;
  std::int32_t storedLast;  // the row's last price while the recorder ran
  bool operator==(const BigCall&) const = default;
};

// Three securities (MakeQuote rows: last 10000, bid 1 9990, ask 1 10010, day
// volume 1,000,000), 600000 current, at 10:00 with 100 minutes gone and big-
// trade alerts on (threshold for that volume: 50,000 shares).
struct TickAnalysis : ::testing::Test {
  // env takes the data root from t, and its recorder uses m and big through the fixture, so these
  // members are declared ahead of it.
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  std::vector<BigCall> big;
  TickEnv env{t.root(), {},
              [this](int i, std::int32_t v, std::int32_t p) { big.push_back({i, v, p, m.QuoteTable[i].Last}); },
              {}};

  TickAnalysis() {
    store::CreateTradeIndexes(m, t.root(), false);
    // 1000 lies within the hours in which a lower day volume counts as stale; tests of other hours
    // have to change it.
    m.ClockTime = 1000;
    m.MarketTime = 1000;
    m.ElapsedMinutes = 100;
    m.Settings.BigTradeAlertOn = 1;
    // These four name the security whose trades are also copied into CurTrades.
    m.CurIdx = kShRow;
    m.CurMarket = store::MarketCode::kShA;
    m.CurCode = "600000";
    m.CurSlot = kShRow;
  }

  // A reference to the live row: after Run it shows the merged record, so a test that needs the
  // old values must copy them first.
  QuoteRec& Row(int row) { return m.QuoteTable[row]; }
  // The stored record with a few more shares traded at `last`.
  QuoteRec Traded(int row, std::int32_t shares, std::int32_t last) {
    // All else is copied from the row, the book included, so without further edits only the added
    // shares can cause a trade record.
    QuoteRec r = Row(row);
    r.Volume += shares;
    r.Last = last;
    return r;
  }
  // The record is taken by value, so the caller's copy keeps what was received while the result
  // shows what AnalyseTick made of it.
  QuoteRec Run(int row, QuoteRec r) {
    AnalyseTick(m, row, r, env);
    return r;
  }
  // Needs at least one trade in the ring; callers first assert that the sequence number has risen.
  const TradeRec& LastTrade() const { return m.Trades.TradeRing[static_cast<std::size_t>(m.Trades.TradeRingCount - 1)]; }
};

// Maps j from 0 to 19 onto the four book arrays, five levels each: 7 gives 7 / 5 = 1 and 7 % 5 =
// 2, the bid volume of the third level.
std::int32_t& BookValue(QuoteRec& q, int j) {
  const auto l = static_cast<std::size_t>(j % 5);
  switch (j / 5) {
    case 0: return q.BidPrice[l];
    case 1: return q.BidVol[l];
    case 2: return q.AskPrice[l];
    default: return q.AskVol[l];
  }
}

TEST_F(TickAnalysis, CarriesTheRowsCountsAndFiguresAndTakesOverTheFeedsFields) {
  QuoteRec& s = Row(kShRow);
  s.TickCount = 7;
  s.BigTradeCount = 3;
  s.BigTradeVol = 90000;
  s.FloatShares = 12345;
  s.Eps = 321;
  s.YestVolume = 800000;
  s.AvgVolume5 = 700000;
  // Volume and book stay equal to the row's, so the trade count is carried over without a rise and
  // no trade is recorded.
  QuoteRec r = s;
  // The 99s stand for values that must be thrown away in favour of the row's; the slot below is
  // replaced in the same way.
  r.TickCount = 99;
  r.BigTradeCount = 99;
  r.BigTradeVol = 99;
  r.FloatShares = r.Eps = r.YestVolume = r.AvgVolume5 = 99;
  r.Slot = 19;
  r.High = 10500;
  r.Low = 9000;
  r.Amount = 2.5e7f;
  store::SetQuoteName(r, "浦发新");
  // s refers to the row that Run overwrites, so the old slot is kept in a copy.
  const QuoteRec before = s;

  const QuoteRec out = Run(kShRow, r);

  EXPECT_EQ(out, Row(kShRow));
  EXPECT_EQ(out.TickCount, 7);
  EXPECT_EQ(out.BigTradeCount, 3);
  EXPECT_EQ(out.BigTradeVol, 90000);
  EXPECT_EQ(out.FloatShares, 12345);
  EXPECT_EQ(out.Eps, 321);
  EXPECT_EQ(out.YestVolume, 800000);
  EXPECT_EQ(out.AvgVolume5, 700000);
  EXPECT_EQ(out.Slot, before.Slot);
  EXPECT_EQ(out.High, 10500);
  EXPECT_EQ(out.Low, 9000);
  EXPECT_EQ(out.Amount, 2.5e7f);
  EXPECT_EQ(store::QuoteName(out), "浦发新");
  EXPECT_EQ(m.Trades.TradeSeq, 0);  // the amount alone makes no trade
}

TEST_F(TickAnalysis, PreOpenRecordChangesOnlyOpenPreviousCloseAndName) {
  struct Case {
    const char* name;
    std::int32_t open, prevClose;
    std::int32_t wantOpen, wantPrevClose;
  };
  // An open or previous close is taken over when it is above 0, so both 0 and -5 leave the row's
  // figure.
  const Case cases[] = {
      {"both given", 10100, 9800, 10100, 9800},
      {"neither given", 0, 0, 9950, 9900},
      {"open only", 10100, -5, 10100, 9900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec& s = Row(kShRow);
    s = store::testing_support::MakeQuote(600000, store::MarketCode::kShA, "浦发银行", 10000, kShRow);
    s.TickCount = 5;
    // Last, high and low are all 0 here, which is what selects the pre-open path.
    QuoteRec r{};
    r.Code = 600000;
    r.MarketCode = store::MarketCode::kShA;
    r.Open = c.open;
    r.PrevClose = c.prevClose;
    // Volume and book are given on purpose: they do not lead out of the pre-open path and must not
    // reach the row.
    r.Volume = 1234;
    r.BidVol[0] = 77;
    store::SetQuoteName(r, "新名");
    // The expected row starts from the stored one, so the whole-record comparison also catches a
    // change in a field that is not named here.
    QuoteRec want = s;
    want.Open = c.wantOpen;
    want.PrevClose = c.wantPrevClose;
    want.Name = r.Name;

    const QuoteRec out = Run(kShRow, r);

    EXPECT_EQ(Row(kShRow), want);
    EXPECT_EQ(out.Volume, 1234);  // the received values stay in the record handed back
    EXPECT_EQ(out.BidVol[0], 77);
    EXPECT_EQ(out.TickCount, 5);  // ... apart from the carried counts
    EXPECT_EQ(m.Trades.TradeSeq, 0);
  }
}

TEST_F(TickAnalysis, TradeCountAndCurrentVolume) {
  struct Case {
    const char* name;
    std::int32_t storedVolume;
    std::int16_t storedCount;
    std::int32_t storedCurVol;
    std::int32_t volume, last;
    std::int16_t wantCount;
    std::int32_t wantCurVol;
  };
  // A stored count of 0 is first raised to 1 and then counted up, hence 2 after the first rise.
  // Lots round a half to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const Case cases[] = {
      {"first rise of the day", 0, 0, 0, 25000, 10000, 2, 250},
      {"250 shares: 2.5 lots to 2", 1000000, 10, 5, 1000250, 10000, 11, 2},
      {"350 shares: 3.5 lots to 4", 1000000, 10, 5, 1000350, 10000, 11, 4},
      {"149 shares: 1 lot", 1000000, 10, 5, 1000149, 10000, 11, 1},
      {"no new volume keeps the current volume", 1000000, 10, 37, 1000000, 10000, 10, 37},
      {"no volume and no last price: 0", 0, 0, 37, 0, 0, 1, 0},
      {"count at its largest stays", 1000000, 32767, 5, 1000500, 10000, 32767, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec& s = Row(kShRow);
    // Only these three fields are set for each case; the rest of the row is what the case before
    // left.
    s.Volume = c.storedVolume;
    s.TickCount = c.storedCount;
    s.CurVol = c.storedCurVol;
    QuoteRec r = s;
    r.Volume = c.volume;
    // With a last price of 0 the record still avoids the pre-open path through the high and low
    // copied from the row.
    r.Last = c.last;
    const std::int32_t seq = m.Trades.TradeSeq;

    const QuoteRec out = Run(kShRow, r);

    EXPECT_EQ(out.TickCount, c.wantCount);
    EXPECT_EQ(out.CurVol, c.wantCurVol);
    EXPECT_EQ(Row(kShRow), out);
    // In these cases the book never changes, so a trade record appears exactly when the volume
    // rises.
    if (c.volume > c.storedVolume) {
      ASSERT_EQ(m.Trades.TradeSeq, seq + 1);
      EXPECT_EQ(LastTrade().Volume, c.wantCurVol);
    } else {
      EXPECT_EQ(m.Trades.TradeSeq, seq);
    }
  }
}

TEST_F(TickAnalysis, DirectionAndStrength) {
  // Ten below the 32-bit limit, so adding 500 shares would pass it and the old strength has to
  // stay.
  constexpr std::int32_t kBig = std::numeric_limits<std::int32_t>::max() - 10;
  struct Case {
    const char* name;
    std::int32_t storedLast;
    std::uint8_t storedDir;
    std::int32_t storedStrength;
    std::int32_t last, bidVol1, askVol1, shares;
    std::uint8_t wantDir;
    std::int32_t wantStrength;
  };
  // On a flat price the empty bid is tested before the empty ask, so with both empty the second
  // test wins and the direction is 1. Without a stored last price 9950 is measured against the
  // previous close of 9900 and counts as up.
  const Case cases[] = {
      {"up with volume", 10000, 2, 1000, 10010, 5, 5, 500, 1, 1500},
      {"up without volume", 10000, 2, 1000, 10010, 5, 5, 0, 1, 1000},
      {"down with volume", 10000, 1, 1000, 9990, 5, 5, 500, 2, 500},
      {"flat keeps the direction and strength", 10000, 2, 1000, 10000, 5, 5, 500, 2, 1000},
      {"flat keeps direction 1", 10000, 1, 1000, 10000, 5, 5, 500, 1, 1000},
      {"flat with an empty bid: 2", 10000, 1, 1000, 10000, 0, 5, 0, 2, 1000},
      {"flat with an empty ask: 1", 10000, 2, 1000, 10000, 5, 0, 0, 1, 1000},
      {"flat with both empty: 1", 10000, 2, 1000, 10000, 0, 0, 0, 1, 1000},
      {"no stored last: against the previous close", 0, 2, 1000, 9950, 5, 5, 100, 1, 1100},
      {"a strength that would overflow stays", 10000, 2, kBig, 10010, 5, 5, 500, 1, kBig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec& s = Row(kShRow);
    s.Last = c.storedLast;  // previous close 9900
    s.LastDir = c.storedDir;
    s.Strength = c.storedStrength;
    QuoteRec r = Traded(kShRow, c.shares, c.last);
    // The direction of a flat tick follows the received first-level volumes, not the stored ones.
    r.BidVol[0] = c.bidVol1;
    r.AskVol[0] = c.askVol1;

    const QuoteRec out = Run(kShRow, r);

    EXPECT_EQ(out.LastDir, c.wantDir);
    EXPECT_EQ(out.Strength, c.wantStrength);
    EXPECT_EQ(Row(kShRow), out);
  }
}

TEST_F(TickAnalysis, StrengthOfFundsIsAlwaysZero) {
  struct Case {
    std::uint8_t market;
    std::int32_t code;
    bool reset;
  };
  // The codes sit on both sides of each limit: below 600000 for one market, strictly between 10000
  // and 300000 for the other. The last case has a fund-like code under a third market code and
  // keeps its strength.
  const Case cases[] = {
      {store::MarketCode::kShA, 500001, true},  {store::MarketCode::kShA, 599999, true},
      {store::MarketCode::kShA, 600000, false}, {store::MarketCode::kSzA, 180001, true},
      {store::MarketCode::kSzA, 10001, true},   {store::MarketCode::kSzA, 299999, true},
      {store::MarketCode::kSzA, 10000, false},  {store::MarketCode::kSzA, 300000, false},
      {store::MarketCode::kSzA, 1, false},      {store::MarketCode::kShB, 500001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + "/" + std::to_string(c.code));
    // One row serves all cases; its market and code are rewritten each time, since the rule looks
    // at nothing else.
    QuoteRec& s = Row(kSzRow);
    s.MarketCode = c.market;
    s.Code = c.code;
    s.Strength = 1000;
    const QuoteRec out = Run(kSzRow, Traded(kSzRow, 500, s.Last + 10));  // an up tick: +500
    EXPECT_EQ(out.Strength, c.reset ? 0 : 1500);
  }
}

TEST_F(TickAnalysis, InnerOuterVolumeAndSideAgainstTheStoredBook) {
  struct Case {
    const char* name;
    std::int32_t last, shares;
    std::int32_t storedInner, storedOuter;
    std::uint8_t wantSide;
    std::int32_t wantInner, wantOuter;
  };
  // Stored: bid 1 9990, ask 1 10010, last 10000.
  const Case cases[] = {
      {"at the bid", 9990, 100, 1000, 2000, 2, 1100, 2000},
      {"below the bid", 9900, 100, 1000, 2000, 2, 1100, 2000},
      {"at the ask", 10010, 100, 1000, 2000, 1, 1000, 2100},
      {"above the ask", 10100, 100, 1000, 2000, 1, 1000, 2100},
      {"inside, unchanged last: half each, side 2", 10000, 300, 1000, 2000, 2, 1150, 2150},
      {"inside, above the last: side 1", 10005, 300, 1000, 2000, 1, 1150, 2150},
      {"inside, below the last: side 2", 9995, 300, 1000, 2000, 2, 1150, 2150},
      {"inside, odd share: each sum rounded to even", 10005, 1, 3, 2, 1, 4, 2},
      {"no new volume (a book change)", 10000, 0, 1000, 2000, 2, 1000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec& s = Row(kShRow);
    // Rebuilding the row restores the last price and the book that the case before has replaced.
    s = store::testing_support::MakeQuote(600000, store::MarketCode::kShA, "浦发银行", 10000, kShRow);
    s.InnerVol = c.storedInner;
    s.OuterVol = c.storedOuter;
    QuoteRec r = Traded(kShRow, c.shares, c.last);
    // Against this wider book each price would lie inside the spread and be split in half. The
    // change also guarantees a trade record for the case without new volume.
    r.BidPrice[0] = 9000;  // the received book does not decide the side
    r.AskPrice[0] = 11000;
    const std::int32_t seq = m.Trades.TradeSeq;

    const QuoteRec out = Run(kShRow, r);

    EXPECT_EQ(out.InnerVol, c.wantInner);
    EXPECT_EQ(out.OuterVol, c.wantOuter);
    ASSERT_EQ(m.Trades.TradeSeq, seq + 1);
    EXPECT_EQ(LastTrade().Side, c.wantSide);
  }
}

TEST_F(TickAnalysis, ZeroOpenAndPreviousCloseAreFilledFromTheRow) {
  QuoteRec r = Traded(kShRow, 0, 10000);
  r.Open = 0;
  r.PrevClose = 0;
  QuoteRec out = Run(kShRow, r);
  EXPECT_EQ(out.Open, 9950);
  EXPECT_EQ(out.PrevClose, 9900);

  // The row now holds the filled-in figures; values above 0 in the record must replace them.
  r = Traded(kShRow, 0, 10000);
  r.Open = 10020;
  r.PrevClose = 9800;
  out = Run(kShRow, r);
  EXPECT_EQ(Row(kShRow).Open, 10020);
  EXPECT_EQ(Row(kShRow).PrevClose, 9800);
}

TEST_F(TickAnalysis, EveryBookValueChangeMakesARecordWithoutVolume) {
  for (int j = 0; j < store::kTradeBookSize; ++j) {
    SCOPED_TRACE("book value " + std::to_string(j));
    // The row has taken over the change of the round before, so the record differs from it in just
    // one value each time.
    QuoteRec r = Row(kShRow);
    BookValue(r, j) += 1;
    const std::int32_t seq = m.Trades.TradeSeq;

    Run(kShRow, r);

    ASSERT_EQ(m.Trades.TradeSeq, seq + 1);
    const TradeRec& t = LastTrade();
    EXPECT_EQ(t.Volume, 0);
    // Without new volume no price is compared with the book, and the side keeps its starting
    // value.
    EXPECT_EQ(t.Side, store::kSideSell);
    EXPECT_EQ(t.Book, store::BookFromQuote(r));
    EXPECT_EQ(Row(kShRow).TickCount, 1);  // no new volume: only the count's floor of 1
  }
  QuoteRec r = Row(kShRow);
  // The amount is not part of the book, so it reaches the row without making a trade record.
  r.Amount += 5000.0f;
  const std::int32_t seq = m.Trades.TradeSeq;
  Run(kShRow, r);
  EXPECT_EQ(m.Trades.TradeSeq, seq);  // the amount alone
  EXPECT_EQ(Row(kShRow).Amount, r.Amount);
}

TEST_F(TickAnalysis, LowerVolumeDuringTradingHoursIsStale) {
  struct Case {
    std::int32_t clock;
    bool stale;
  };
  // Both ends of the span, 932 and 1499, belong to it; 931 and 1500 are the nearest times outside.
  const Case cases[] = {{1000, true}, {932, true}, {1499, true}, {931, false}, {920, false}, {1500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    m.ClockTime = c.clock;
    Row(kShRow) = store::testing_support::MakeQuote(600000, store::MarketCode::kShA, "浦发银行", 10000, kShRow);
    // 5,000 shares fewer than the stored 1,000,000 leave 995,000.
    QuoteRec r = Traded(kShRow, -5000, 10020);
    // A changed book would normally make a trade record, so the stale cases also show that this is
    // suppressed.
    r.AskVol[0] += 7;
    store::SetQuoteName(r, "浦发X");
    QuoteRec want = Row(kShRow);
    want.Name = r.Name;
    const std::int32_t seq = m.Trades.TradeSeq;
    const std::int32_t cur = m.Trades.CurTradeCount;

    const QuoteRec out = Run(kShRow, r);

    // Holds in both outcomes: a stale record is itself overwritten with the row before it is
    // handed back.
    EXPECT_EQ(out, Row(kShRow));
    if (c.stale) {
      EXPECT_EQ(Row(kShRow), want);
      EXPECT_EQ(m.Trades.TradeSeq, seq);
      EXPECT_EQ(m.Trades.CurTradeCount, cur);
    } else {
      EXPECT_EQ(Row(kShRow).Volume, 995000);
      EXPECT_EQ(Row(kShRow).Last, 10020);
      // The volume fell, so this record exists for the book change alone.
      EXPECT_EQ(m.Trades.TradeSeq, seq + 1);  // the book changed
    }
  }
}

TEST_F(TickAnalysis, TradesAreNumberedChainedAndTheCurrentSecuritysAppendedToCurTrades) {
  // Trades are stamped with MarketTime, while the stale check uses ClockTime, which stays at 1000.
  m.MarketTime = 1031;
  Run(kShRow, Traded(kShRow, 1200, 10010));  // 1
  Run(kSzRow, Traded(kSzRow, 500, 11990));   // 2
  m.MarketTime = 1032;
  // Built after the first two trades, so its day volume continues from the 1,200 shares already
  // added. It is kept in a variable because its book is needed for the expected record.
  const QuoteRec second = Traded(kShRow, 300, 9990);
  Run(kShRow, second);  // 3

  const store::TradeChain& c = m.Trades;
  EXPECT_EQ(c.TradeSeq, 3);
  EXPECT_EQ(c.TradeRingCount, 3);
  TradeRec want;
  want.Time = 1032;
  want.Price = 9990;
  want.Volume = 3;
  want.Book = store::BookFromQuote(second);
  want.Side = store::kSideSell;
  // Trade numbers start at 1 and the ring at element 0: trade 3 sits in element 2 and links back
  // to trade 1, the security's own previous one, skipping trade 2 of the other security. A first
  // trade has -1.
  want.PrevTrade = 1;
  EXPECT_EQ(c.TradeRing[2], want);
  EXPECT_EQ(c.TradeRing[0].PrevTrade, -1);
  EXPECT_EQ(c.TradeRing[0].Time, 1031);
  EXPECT_EQ(c.TradeRing[0].Side, store::kSideBuy);
  // The 3 and the 2 match the number of the security's newest trade and its count of trades; the
  // other security has 2 and 1.
  EXPECT_EQ(*store::TradeIndexEntry(c, kShRow), (store::TradeIdxRec{600000, 3, 2}));
  EXPECT_EQ(*store::TradeIndexEntry(c, kSzRow), (store::TradeIdxRec{1, 2, 1}));
  ASSERT_EQ(c.CurTradeCount, 2);  // the other security never enters CurTrades
  EXPECT_EQ(c.CurTrades[0], c.TradeRing[0]);
  EXPECT_EQ(c.CurTrades[1], want);
}

TEST_F(TickAnalysis, BigTrades) {
  struct Case {
    const char* name;
    int row;
    std::uint8_t market;  // 0: the row's own
    std::int16_t alertOn;
    std::int32_t storedVolume, shares, last;
    int elapsed;
    std::int32_t minVolume;
    bool big;
  };
  // 1,000,000 after the trade over 100 minutes, ratio 5: above 50,000 is big.
  const Case cases[] = {
      {"above the threshold", kShRow, 0, 1, 940000, 60000, 10010, 100, 20000, true},
      {"at the threshold", kShRow, 0, 1, 950000, 50000, 10010, 100, 20000, false},
      {"alerts off", kShRow, 0, 0, 940000, 60000, 10010, 100, 20000, false},
      {"not above the minimum volume", kShRow, 0, 1, 980000, 20000, 10010, 1000, 20000, false},
      {"above the minimum volume", kShRow, 0, 1, 979999, 20001, 10010, 1000, 20000, true},
      {"first trade of the day", kShRow, 0, 1, 0, 60000, 10010, 100, 20000, false},
      {"no minute elapsed", kShRow, 0, 1, 940000, 60000, 10010, 0, 20000, false},
      {"an index", kIndexRow, 0, 1, 940000, 60000, 1500010, 100, 20000, false},
      {"class 32", kSzRow, store::MarketCode::kSzCompositeView, 1, 940000, 60000, 12010, 100, 20000, false},
      {"no trade record (no last price)", kShRow, 0, 1, 940000, 60000, 0, 100, 20000, false},
      {"the other Shenzhen share", kSzRow, 0, 1, 940000, 60000, 12010, 100, 20000, true},
  };
  // The whole table is put back before each case, so a market code or price set by one does not
  // carry over.
  const store::QuoteTable fresh = m.QuoteTable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.QuoteTable = fresh;
    big.clear();
    m.Settings.BigTradeAlertOn = c.alertOn;
    m.Settings.BigTradeMinVolume = c.minVolume;
    m.ElapsedMinutes = c.elapsed;
    // Taken after the table has been assigned, so that it refers to the restored row.
    QuoteRec& s = Row(c.row);
    if (c.market) s.MarketCode = c.market;
    s.Volume = c.storedVolume;
    s.BigTradeCount = 4;
    s.BigTradeVol = 100000;
    // Copied now, because s shows the new price once Run has returned.
    const std::int32_t storedLast = s.Last;

    const QuoteRec out = Run(c.row, Traded(c.row, c.shares, c.last));

    if (c.big) {
      // The last field proves that the recorder ran before the row took the new price.
      EXPECT_EQ(big, (std::vector<BigCall>{{c.row, c.shares, c.last, storedLast}}));
      EXPECT_EQ(out.BigTradeCount, 5);
      EXPECT_EQ(out.BigTradeVol, 100000 + c.shares);
    } else {
      // A trade that is not big must leave the carried count and volume as they were.
      EXPECT_TRUE(big.empty());
      EXPECT_EQ(out.BigTradeCount, 4);
      EXPECT_EQ(out.BigTradeVol, 100000);
    }
    EXPECT_EQ(Row(c.row), out);
  }
}

TEST_F(TickAnalysis, BigTradeCountAtItsLargestStaysWhileTheVolumeGrows) {
  QuoteRec& s = Row(kShRow);
  s.Volume = 940000;
  // The largest 16-bit value: the count stays there, but the recorder is still called and the
  // volume goes from 100,000 to 160,000.
  s.BigTradeCount = 32767;
  s.BigTradeVol = 100000;
  const QuoteRec out = Run(kShRow, Traded(kShRow, 60000, 10010));
  EXPECT_EQ(big.size(), 1u);
  EXPECT_EQ(out.BigTradeCount, 32767);
  EXPECT_EQ(out.BigTradeVol, 160000);
}

TEST_F(TickAnalysis, RowOutsideTheRowsInUseChangesNothing) {
  // Three rows are in use, so 4 is the first index past them; 0 and -1 lie below the first.
  for (int index : {0, -1, 4, 21, 1000}) {
    SCOPED_TRACE(index);
    const store::Market before = m;
    QuoteRec r = Traded(kShRow, 60000, 10010);
    const QuoteRec sent = r;
    AnalyseTick(m, index, r, env);
    // The index is checked before the row's counts are carried over, so even the received record
    // stays untouched.
    EXPECT_EQ(r, sent);
    EXPECT_EQ(m.Trades.TradeSeq, before.Trades.TradeSeq);
    for (int row = 0; row <= m.QuoteTable.HighestRow(); ++row) EXPECT_EQ(m.QuoteTable[row], before.QuoteTable[row]);
  }
}

TEST_F(TickAnalysis, HookRunsTheAnalysisWithItsSurroundings) {
  std::vector<int> calls;
  // The callback holds calls by reference, so calls must outlive the hook. Row plus volume goes
  // into one number, 2 + 60,000 = 60,002, which checks both arguments at once.
  auto hook = TickAnalysisHook(t.root(), {}, [&](int i, std::int32_t v, std::int32_t) { calls.push_back(i + v); });
  // With 60,000 shares added the day volume is 1,000,000 again and the trade is above the limit of
  // 50,000.
  Row(kShRow).Volume = 940000;
  QuoteRec r = Traded(kShRow, 60000, 10010);
  // The hook takes the record by reference, so r is the merged one afterwards and can be compared
  // with the row.
  hook(m, kShRow, r);
  EXPECT_EQ(Row(kShRow), r);
  EXPECT_EQ(m.Trades.TradeSeq, 1);
  EXPECT_EQ(calls, std::vector<int>{kShRow + 60000});
}

}  // namespace
}  // namespace tick_analysis_test
}  // namespace velmo::ticks
