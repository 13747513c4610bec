#pragma once
// Test helpers for the bar loaders (header only, used by the *_test.cpp files
// of the bar code): day bars made in code, bar files written under a fresh
// data folder, and a market whose current security is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/record_file.h"
#include "platform/clock.h"
#include "store/bar_rec.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/quote_test_fixture.h"

namespace velmo::store::testing_support {

// A bar with the given date, prices (yuan) and volume; the average is the
// close.
inline BarRec Candle(std::int32_t date, float open, float high, float low, float close,
                     std::int32_t volume = 100000) {
  BarRec b;
  b.Date = date;
  b.Open = open;
  b.High = high;
  b.Low = low;
  b.Close = close;
  b.Average = close;
  b.Volume = volume;
  return b;
}

// A day bar around `close` (yuan) with a given volume and average.
inline BarRec DayBar(std::int32_t date, float close, std::int32_t volume = 100000, float average = 0) {
  BarRec b;
  b.Date = date;
  b.Open = close - 0.25f;
  b.High = close + 0.5f;
  b.Low = close - 0.5f;
  b.Close = close;
  b.Average = average != 0 ? average : close;
  b.Volume = volume;
  return b;
}

inline std::vector<std::byte> BarImage(std::span<const BarRec> bars) {
  std::vector<std::byte> out(bars.size() * kBarRecSize);
  for (std::size_t i = 0; i < bars.size(); ++i)
    encodeBarRec(bars[i], std::span(out).subspan(i * kBarRecSize).first<kBarRecSize>());
  return out;
}

inline void WriteBars(const TempRoot& t, std::string_view systemPath, std::span<const BarRec> bars) {
  t.write(systemPath, BarImage(bars));
}

// The chart's current security, its quote copy and bars, and the minute
// view's series in `now` are those of `before`: what a reader of bars for
// another security leaves alone.
inline void ExpectChartStateKept(const Market& now, const Market& before) {
  EXPECT_EQ(now.CurIdx, before.CurIdx);
  EXPECT_EQ(now.CurCode, before.CurCode);
  EXPECT_EQ(now.CurMarket, before.CurMarket);
  EXPECT_EQ(now.CurSlot, before.CurSlot);
  EXPECT_EQ(now.CurQuote, before.CurQuote);
  EXPECT_EQ(now.CurMinute, before.CurMinute);
  EXPECT_EQ(now.CurFinance, before.CurFinance);
  EXPECT_EQ(now.Minutes.MinuteLine, before.Minutes.MinuteLine);
  EXPECT_EQ(now.Kline.Bars, before.Kline.Bars);
  EXPECT_EQ(now.Kline.BarCount, before.Kline.BarCount);
  EXPECT_EQ(now.Kline.Live.BarStartVolume, before.Kline.Live.BarStartVolume);
  EXPECT_EQ(now.Kline.Live.BarMinutes, before.Kline.Live.BarMinutes);
}

// Makes row `row` the current security, as every caller of the loaders does.
inline void SetCurrent(Market& m, int row) {
  const QuoteRec& r = m.QuoteTable[row];
  m.CurIdx = row;
  m.CurMarket = r.MarketCode;
  m.CurCode = CodeText(r.Code);
  m.CurSlot = r.Slot;
}

// The three-security market (index 000001 at row 1, 600000 at row 2, the
// Shenzhen share 000001 at row 3) plus the Shenzhen index 399001 at row 4,
// with DataDate set and 600000 current.
inline Market BarMarket(std::int32_t dataDate = 20031128) {
  Market m = ThreeSecurityMarket();
  m.QuoteTable[4] = MakeQuote(399001, MarketCode::kIndex, "深证成指", 3500000, 4);
  m.QuoteCount = m.SortedCount = 4;
  m.IndexCount = 1;
  m.DataDate = dataDate;
  SetCurrent(m, 2);
  return m;
}

// The three securities (the Shanghai index, 600000, the Shenzhen 000001), each
// with day bars over two years, three days of 5-minute bars and today's
// minutes up to 10:47 with the day still open.
struct ThreeSecurities {
  TempRoot t;
  Market m = BarMarket(20031128);

  ThreeSecurities() {
    m.DayClosed = 0;
    m.LastMinuteTime = 1047;
    SizeMinuteStore(m.Minutes, 5 * kMinutesPerSlot);
    const char* dayFiles[] = {"\\day\\index\\000001.day", "\\day\\sh\\600000.day", "\\day\\sz\\000001.day"};
    const char* fiveFiles[] = {"\\mnt\\index\\000001.MNT", "\\mnt\\sh\\600000.MNT", "\\mnt\\sz\\000001.MNT"};
    for (int row = 1; row <= 3; ++row) {
      const QuoteRec& r = m.QuoteTable[row];
      std::vector<BarRec> days;
      for (std::int64_t d = DaysFromDate(20020101) + row; d < DaysFromDate(20031128); d += 1 + (d % 3 == 0)) {
        const int wd = WeekdayOf(DateFromDays(d));
        if (wd == 1 || wd == 7) continue;
        days.push_back(DayBar(DateFromDays(d), 8.0f + static_cast<float>((d * 13 + row) % 29) / 10,
                              50000 + static_cast<std::int32_t>(d % 997) * row));
      }
      WriteBars(t, dayFiles[row - 1], days);
      std::vector<BarRec> fives;
      for (int mmdd : {1125, 1126, 1127})
        for (int hhmm = 935; hhmm <= 1500; hhmm += (hhmm % 100 == 55 ? 45 : 5)) {
          if (hhmm > 1130 && hhmm < 1305) continue;
          fives.push_back(DayBar(mmdd * 10000 + hhmm, 9.0f + static_cast<float>((hhmm + row) % 17) / 10,
                                 1000 + hhmm % 313));
        }
      WriteBars(t, fiveFiles[row - 1], fives);
      for (int mm = 0; mm <= TimeToMinuteIndex(m.LastMinuteTime); mm += 1 + (mm % 4 == 1)) {
        MinuteRec e;
        e.MinuteIndex = static_cast<std::int16_t>(mm);
        e.Price = r.Low + (mm * 37 + row) % (r.High - r.Low + 1);
        e.CumVolume = static_cast<float>(1000 * row + 700 * mm);
        e.CumAmount = e.CumVolume * 9.5f;
        StoreMinuteEntry(m.Minutes, r.Slot, mm, e);
      }
    }
  }
};

}  // namespace velmo::store::testing_support
