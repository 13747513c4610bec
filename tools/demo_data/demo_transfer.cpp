/*
 * Makes random-walk day bars and panel records over a run of weekdays for the given market and
 * writes them as two transfer files under one header. Records are gathered in memory, security by
 * security and oldest first, and handed to the data tool's encoders at the end. Each security
 * seeds its own Lcg, so its figures do not depend on which others are in the market.
 */
#include "tools/demo_data/demo_transfer.h"

#include <algorithm>
#include <vector>

#include "datatool/security_files.h"
#include "datatool/transfer_file.h"
#include "platform/clock.h"
#include "platform/rounding.h"

namespace velmo::demo {

// The files are the data tool's formats, written with its codecs.
using namespace datatool;

namespace {

// A small deterministic generator (one stream per security).
struct Lcg {
  std::uint32_t s;
  std::uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The low eight bits are
    // dropped because they repeat with short periods in this kind of generator.
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  // -1 .. 1
  float Unit() { return static_cast<float>(Next() % 2001) / 1000.0f - 1.0f; }
};

std::vector<std::int32_t> Weekdays(std::int32_t firstDate, int days) {
  std::vector<std::int32_t> out;
  if (!IsValidDate(firstDate)) return out;
  // firstDate itself counts if it is a weekday: two days from a Saturday are Monday and Tuesday.
  for (std::int64_t d = DaysFromDate(firstDate); static_cast<int>(out.size()) < days; ++d) {
    const std::int32_t date = DateFromDays(d);
    const int wd = WeekdayOf(date);
    if (wd != 1 && wd != 7) out.push_back(date);  // 1 Sunday, 7 Saturday
  }
  return out;
}

}  // namespace

Status WriteDemoTransferFiles(const DataRoot& root, std::span<const store::QuoteRec> market, std::int32_t firstDate,
                              int days) {
  const std::vector<std::int32_t> dates = Weekdays(firstDate, days);
  // With no dates the header spans firstDate alone.
  const TransferHeader header{firstDate, dates.empty() ? firstDate : dates.back()};
  std::vector<DayAddRec> dayRecs;
  std::vector<PakAddRec> pakRecs;
  for (const store::QuoteRec& q : market) {
    if (q.Code < 0 || q.Code > kMaxSecurityCode || !IsKnownMarketCode(q.MarketCode)) continue;
    const bool index = q.MarketCode == store::MarketCode::kIndex;
    Lcg rng{static_cast<std::uint32_t>(q.Code) * 2654435761u + q.MarketCode};
    const std::int32_t base = index ? std::max(q.Last, q.PrevClose) : q.PrevClose;
    // Quote prices are divided down from thousandths, so 12340 starts the walk at 12.34; a zero
    // price is lifted to 1.
    float close = std::clamp(static_cast<float>(base) / 1000.0f, 1.0f, 50000.0f);
    for (std::int32_t date : dates) {
      const float open = close * (1.0f + 0.01f * rng.Unit());
      close = std::clamp(open * (1.0f + 0.03f * rng.Unit()), 0.5f, 60000.0f);
      const float high = std::max(open, close) * (1.0f + 0.01f * (rng.Unit() + 1.0f));
      const float low = std::min(open, close) * (1.0f - 0.01f * (rng.Unit() + 1.0f));
      const auto volume = static_cast<std::int32_t>(100000 + rng.Next() % 5000000);
      const float average = (open + high + low + close) / 4.0f;
      // An index stores its close where the others store the average, and gets no panel record.
      dayRecs.push_back({{date, open, high, low, close, index ? close : average, volume, 0}, q.Code, q.MarketCode});
      if (index) continue;
      store::PakRec p;
      p.Date = date;
      p.Volume = volume;
      p.Strength = static_cast<std::int32_t>(rng.Next() % 200001) - 100000;
      // Centred on zero: a volume of 100000 draws 0 to 50000 and takes off 25000.
      p.OuterMinusInner = static_cast<std::int32_t>(rng.Next() % (static_cast<std::uint32_t>(volume) / 2 + 1)) - volume / 4;
      p.TickCount = static_cast<std::int32_t>(200 + rng.Next() % 5000);
      p.AmountPerTrade = RoundHalfEven(static_cast<float>(volume) * average / static_cast<float>(p.TickCount));
      p.StrengthPlace = static_cast<std::int16_t>(1 + rng.Next() % 500);
      p.BigTradeCount = static_cast<std::int16_t>(rng.Next() % 20);
      p.BigTradeVol = p.BigTradeCount * 20000;
      pakRecs.push_back({p, q.Code, q.MarketCode});
    }
  }
  // A failed day file returns before the panel file is tried.
  if (Status s = WriteTransferFile(root, kDayTransferPath, DayTransferImage(header, dayRecs)); !s) return s;
  return WriteTransferFile(root, kPakTransferPath, PakTransferImage(header, pakRecs));
}

}  // namespace velmo::demo
