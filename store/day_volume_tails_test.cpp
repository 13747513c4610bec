#include "store/day_volume_tails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/day_file.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace day_volume_tails_test {
namespace {

using testing_support::TempRoot;

BarRec Bar(std::int32_t date, std::int32_t volume) {
  BarRec b;
  b.Date = date;
  b.Open = b.High = b.Low = b.Close = b.Average = 10.0f;
  b.Volume = volume;
  return b;
}

bool SameTail(const DayTail& a, const DayTail& b) {
  if (a.Count != b.Count) return false;
  for (int k = 0; k < a.Count; ++k)
    if (a.Dates[static_cast<std::size_t>(k)] != b.Dates[static_cast<std::size_t>(k)] ||
        a.Volumes[static_cast<std::size_t>(k)] != b.Volumes[static_cast<std::size_t>(k)])
      return false;
  return true;
}

// Whatever the program writes while the worker still reads, or after, the
// tail it gives is the file's: a change noted during the fill is read again.
TEST(DayVolumeTails, ChangesNotedDuringOrAfterTheFillGiveTheFilesTail) {
  const std::string a = "\\day\\sh\\600000.day", b = "\\day\\sz\\000001.day", c = "\\day\\sz\\000002.day";
  TempRoot tmp;
  std::vector<BarRec> barsA, barsB;
  for (int k = 0; k < 7; ++k) barsA.push_back(Bar(20261120 + k, 100 + k));
  barsB.push_back(Bar(20261126, 5));
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(a), barsA).ok());
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(b), barsB).ok());

  DayVolumeTails tails;
  tails.StartFill(tmp.root(), {a, b, c});
  // The close of day appends to a, the day lines rewrite b, c is made anew.
  barsA.push_back(Bar(20261127, 999));
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(a), barsA).ok());
  tails.NoteMerged(a, barsA.back());
  barsB = {Bar(20261125, 7), Bar(20261126, 8)};
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(b), barsB).ok());
  tails.NoteWritten(b, barsB);
  const std::vector<BarRec> barsC = {Bar(20261127, 3)};
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(c), barsC).ok());
  tails.Forget(c);

  for (const std::string& p : {a, b, c}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(SameTail(tails.Get(tmp.root(), p), ReadDayTail(tmp.root(), p)));
  }
  EXPECT_EQ(tails.Get(tmp.root(), a).Count, kDayTailBars);
  EXPECT_EQ(tails.Get(tmp.root(), a).Volumes[kDayTailBars - 1], 999);

  // After the fill, notes keep the tail in step without reading.
  barsA.back() = Bar(20261127, 1234);  // the close run again: the same day's bar
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(a), barsA).ok());
  tails.NoteMerged(a, barsA.back());
  barsA.push_back(Bar(20261130, 55));
  ASSERT_TRUE(WriteBarFile(*tmp.root().ResolveForWrite(a), barsA).ok());
  tails.NoteMerged(a, barsA.back());
  EXPECT_TRUE(SameTail(tails.Get(tmp.root(), a), ReadDayTail(tmp.root(), a)));
}

}  // namespace
}  // namespace day_volume_tails_test
}  // namespace velmo::store
