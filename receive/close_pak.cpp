/*
 * Adds the day's panel record of each A or B share to that share's own file. ClosePak ranks the
 * table once with StrengthPlaces, then walks the rows, builds a record from each share's quote
 * with ClosePakRecord and lets mergePak place it by date. Places are kept by row number, so the
 * table's row order has to hold from the ranking to the end of the walk. A file that fails is
 * noted in the report and the walk goes on.
 */
#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "platform/record_file.h"
#include "platform/rounding.h"
#include "receive/close_day.h"
#include "store/sorts.h"

namespace velmo::receive {

namespace {

bool getsPanelRecord(std::uint8_t mc) {
  return mc == store::MarketCode::kShA || mc == store::MarketCode::kShB || mc == store::MarketCode::kSzA ||
         mc == store::MarketCode::kSzB;
}

std::int32_t clampToI32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A negative QuoteCount gives 0 and one past the table is cut to its highest row; the inner max
// keeps the bounds of clamp in order.
int rowsInUse(const store::Market& m) { return std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0)); }

// Appends, overwrites today's record or leaves a file whose last record is
// newer.  Returns whether the record was written.
Result<bool> mergePak(const fs::path& path, const store::PakRec& rec) {
  auto f = RecordFile::Open(path, store::kPakRecSize, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  const std::int64_t length = f->Length();
  if (length < 0) return Result<bool>::Error("panel file length unknown");
  // Records are numbered from 1 and a partial one at the end is not counted: with 2 whole records
  // a later date goes to 3, the same date to 2.
  const std::int64_t n = length / static_cast<std::int64_t>(store::kPakRecSize);
  std::int64_t at = 1;
  if (n >= 1) {
    auto last = store::ReadPakRecord(*f, n);
    if (!last) return last.status();
    if (last->Date > rec.Date) return false;
    at = last->Date < rec.Date ? n + 1 : n;
  }
  if (Status s = store::WritePakRecord(*f, at, rec); !s) return s;
  return true;
}

}  // namespace

std::vector<std::int32_t> StrengthPlaces(const store::Market& m) {
  // Row numbers are sorted as 16-bit values, so rows past 32767 are not ranked and keep place 0.
  const int n = std::min(rowsInUse(m), static_cast<int>(std::numeric_limits<std::int16_t>::max()));
  std::vector<std::int16_t> index(static_cast<std::size_t>(n) + 1);
  std::vector<float> key(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    index[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    key[static_cast<std::size_t>(i)] = static_cast<float>(m.QuoteTable[i].Strength);
  }
  store::SortByValue(index, key, n);

  // Per MarketCode: the non-negative entries met so far, and the negative
  // ones in all and met so far.
  std::array<int, 256> nonNegative{}, negativeTotal{}, negativeSeen{};
  // Negative entries are placed from the weak end, so their number per market must be known before
  // the walk below.
  for (int p = 1; p <= n; ++p)
    if (key[static_cast<std::size_t>(p)] < 0)
      ++negativeTotal[m.QuoteTable[index[static_cast<std::size_t>(p)]].MarketCode];

  std::vector<std::int32_t> place(static_cast<std::size_t>(rowsInUse(m)) + 1, 0);
  for (int p = 1; p <= n; ++p) {
    const int row = index[static_cast<std::size_t>(p)];
    const store::QuoteRec& q = m.QuoteTable[row];
    const std::uint8_t mc = q.MarketCode;
    if (key[static_cast<std::size_t>(p)] >= 0) {
      ++nonNegative[mc];
      place[static_cast<std::size_t>(row)] = nonNegative[mc];
    } else {
      // With -5 and -30 as a market's negatives the total is 2: -5 is met first and gets 2 - 0 =
      // 2, then -30 gets 2 - 1 = 1.
      place[static_cast<std::size_t>(row)] = negativeTotal[mc] - negativeSeen[mc];
      ++negativeSeen[mc];
    }
  }
  return place;
}

store::PakRec ClosePakRecord(const store::QuoteRec& q, std::int32_t dataDate, std::int32_t place) {
  store::PakRec r;
  r.Date = dataDate;
  r.Volume = q.Volume;
  r.Strength = q.Strength;
  // Subtracted in 64 bits and then held at the 32-bit limits, so an extreme difference cannot wrap
  // round.
  r.OuterMinusInner = clampToI32(static_cast<std::int64_t>(q.OuterVol) - q.InnerVol);
  r.TickCount = q.TickCount;
  r.AmountPerTrade = q.TickCount < 1 ? 0 : RoundHalfEven(q.Amount / static_cast<float>(q.TickCount));
  r.StrengthPlace = ClampToI16(place);
  r.BigTradeCount = q.BigTradeCount;
  r.BigTradeVol = q.BigTradeVol;
  return r;
}

CloseStepReport ClosePak(DayEnv& env) {
  store::Market& m = env.market;
  CloseStepReport rep;
  const std::vector<std::int32_t> place = StrengthPlaces(m);
  env.progress.SetText(MsgLabel::cLabItem, kCloseStepPak);
  const int rows = rowsInUse(m);
  EventPace pace;
  bool show = false;
  for (int i = 1; i <= rows; ++i) {
    DayPumpDue(pace, show);
    const store::QuoteRec& q = m.QuoteTable[i];
    if (!getsPanelRecord(q.MarketCode)) {
      ++rep.Skipped;
      continue;
    }
    const std::string code = store::CodeText(q.Code);
    if (std::exchange(show, false)) env.progress.SetText(MsgLabel::cLabCode, code);
    const std::string sys = store::PakFilePath(code);
    auto path = env.root.ResolveForWrite(sys);
    if (!path) {
      rep.Fail(sys, path.status());
      continue;
    }
    const auto at = static_cast<std::size_t>(i);
    // A row the ranking did not cover gets place 0 instead of a read past the vector.
    auto written = mergePak(*path, ClosePakRecord(q, m.DataDate, at < place.size() ? place[at] : 0));
    if (!written) rep.Fail(sys, written.status());
    else if (*written) ++rep.Written;
    else ++rep.Skipped;
  }
  return rep;
}

}  // namespace velmo::receive
