/*
 * Checks the two key sorts and the GBK conversion, with the exact order of equal keys as the main
 * concern. A helper builds lists whose indices record each key's starting position, so the index
 * list after a sort shows how ties moved. Small tables give the wanted results outright, random
 * keys are compared with std::sort, and tie-heavy random lists are compared with a plainly written
 * model of the passes. A last check on that model shows that it can tell one gap sequence from
 * another.
 */
#include "store/sorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace velmo::store {
namespace sorts_test {
namespace {

// Lists with an unused position 0 (marked so a touch shows).
struct Lists {
  std::vector<std::int16_t> idx;
  std::vector<float> keys;
};
Lists lists(std::vector<float> keys) {
  Lists l;
  l.keys.push_back(-999.0f);
  l.idx.push_back(-1);
  // Each key gets its own starting position as index, counted from 1, so keys[i] of the argument
  // is found again through index i + 1.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    l.keys.push_back(keys[i]);
    l.idx.push_back(static_cast<std::int16_t>(i + 1));
  }
  return l;
}

TEST(SortByValue, RanksLargestFirstWithTheExactOrderOfTies) {
  struct Case {
    const char* name;
    std::vector<float> keys;
    int count;
    std::vector<float> wantKeys;
    std::vector<std::int16_t> wantIdx;
  } cases[] = {
      {"three keys", {3, 1, 2}, 3, {3, 2, 1}, {1, 3, 2}},
      // Gap 2 moves the 2 to the front past both 1s; a stable sort would give 3 1 2.
      {"ties as the passes leave them", {1, 1, 2}, 3, {2, 1, 1}, {3, 2, 1}},
      {"n = 1", {1, 5}, 1, {1, 5}, {1, 2}},
      {"n = 0", {1, 5}, 0, {1, 5}, {1, 2}},
      {"n negative", {1, 5}, -3, {1, 5}, {1, 2}},
      {"count beyond the lists is cut", {1, 2}, 40, {2, 1}, {2, 1}},
      {"eight keys", {5, 3, 8, 1, 9, 2, 7, 4}, 8, {9, 8, 7, 5, 4, 3, 2, 1}, {5, 3, 7, 1, 8, 2, 6, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lists l = lists(c.keys);
    SortByValue(l.idx, l.keys, c.count);
    EXPECT_EQ(std::vector<float>(l.keys.begin() + 1, l.keys.end()), c.wantKeys);
    EXPECT_EQ(std::vector<std::int16_t>(l.idx.begin() + 1, l.idx.end()), c.wantIdx);
    EXPECT_EQ(l.keys[0], -999.0f);  // position 0 untouched
    EXPECT_EQ(l.idx[0], -1);
  }
}

// The last case needs all three gaps. Keys 3 1 1 0 1 become 1 1 1 0 3 at gap 4, 1 0 1 1 3 at gap 2
// and 0 1 1 1 3 at gap 1, which carries the indices to 4 5 3 2 1.
TEST(SortByKey, SortsEitherWayOrNotAtAll) {
  struct Case {
    const char* name;
    std::vector<float> keys;
    int direction;
    std::vector<float> wantKeys;
    std::vector<std::int16_t> wantIdx;
  } cases[] = {
      {"ascending", {2, 1, 1}, 0, {1, 1, 2}, {3, 2, 1}},
      {"descending", {2, 1, 3}, -1, {3, 2, 1}, {3, 1, 2}},
      {"direction 1 leaves the lists", {2, 1, 3}, 1, {2, 1, 3}, {1, 2, 3}},
      {"ascending ties", {3, 1, 1, 0, 1}, 0, {0, 1, 1, 1, 3}, {4, 5, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lists l = lists(c.keys);
    SortByKey(l.idx, l.keys, static_cast<int>(c.keys.size()), c.direction);
    EXPECT_EQ(std::vector<float>(l.keys.begin() + 1, l.keys.end()), c.wantKeys);
    EXPECT_EQ(std::vector<std::int16_t>(l.idx.begin() + 1, l.idx.end()), c.wantIdx);
  }
}

TEST(SortByValue, AgreesWithAPlainSortOnKeysAndKeepsPairsTogether) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> d(-50, 50);
  // 31, 32 and 33 lie around a power of two, where the starting gap goes from 16 to 32.
  for (int n : {2, 5, 31, 32, 33, 500}) {
    SCOPED_TRACE(n);
    std::vector<float> keys;
    // Quarters are exact in a float, so the comparisons with == below need no tolerance. There are
    // 101 possible values, so 500 keys must contain repeats.
    for (int i = 0; i < n; ++i) keys.push_back(static_cast<float>(d(gen)) / 4.0f);
    Lists l = lists(keys);
    SortByValue(l.idx, l.keys, n);
    std::vector<float> want = keys;
    std::sort(want.begin(), want.end(), std::greater<>());
    EXPECT_EQ(std::vector<float>(l.keys.begin() + 1, l.keys.end()), want);
    // Looks up each sorted key in the input through its index. This shows that pairs stayed
    // together without fixing the order of ties, which std::sort does not promise.
    for (int p = 1; p <= n; ++p) EXPECT_EQ(l.keys[static_cast<std::size_t>(p)], keys[static_cast<std::size_t>(l.idx[static_cast<std::size_t>(p)] - 1)]);
  }
}

// The exchange passes written out for a given gap sequence, as a reference:
// at each gap, passes over j = 1..n - gap until one exchanges nothing.
template <typename Wrong>
void referencePasses(Lists& l, int n, const std::vector<int>& gaps, Wrong wrong) {
  for (int g : gaps) {
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      // A gap equal to n still has the pair (1, 1 + g) out of reach, so no exchange happens there:
      // the 8 listed for n = 8 changes nothing.
      for (int j = 1; j <= n - g; ++j) {
        const auto a = static_cast<std::size_t>(j), b = static_cast<std::size_t>(j + g);
        if (wrong(l.keys[a], l.keys[b])) {
          std::swap(l.keys[a], l.keys[b]);
          std::swap(l.idx[a], l.idx[b]);
          exchanged = true;
        }
      }
    }
  }
}

// The order of ties shows which gaps ran: both sorts leave every tie-heavy
// list exactly as the passes with the documented gaps do.
TEST(SortByValue, RunsTheDocumentedGapSequence) {
  struct Case {
    int n;
    std::vector<int> gaps;
  } cases[] = {
      {5, {4, 2, 1}},          {8, {8, 4, 2, 1}},         {9, {8, 4, 2, 1}},
      {16, {16, 8, 4, 2, 1}},  {31, {16, 8, 4, 2, 1}},    {33, {32, 16, 8, 4, 2, 1}},
      {2, {2, 1}},             {3, {2, 1}},
  };
  // The names give the resulting order, while the lambdas tell when a pair is wrong. Both must
  // stay strict: with <= or >= two equal keys would be exchanged in every pass and the loop would
  // not end.
  const auto desc = [](float a, float b) { return a < b; };
  const auto asc = [](float a, float b) { return a > b; };
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> d(0, 2);  // few distinct keys: many ties
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<float> keys;
      for (int i = 0; i < c.n; ++i) keys.push_back(static_cast<float>(d(gen)));
      struct Run {
        const char* name;
        void (*sort)(Lists&, int);
        bool descending;
      } runs[] = {
          {"SortByValue", [](Lists& l, int n) { SortByValue(l.idx, l.keys, n); }, true},
          {"SortByKey(0)", [](Lists& l, int n) { SortByKey(l.idx, l.keys, n, 0); }, false},
          {"SortByKey(-1)", [](Lists& l, int n) { SortByKey(l.idx, l.keys, n, -1); }, true},
      };
      for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        // Both copies start from the same keys because the sorts work in place.
        Lists got = lists(keys), want = lists(keys);
        r.sort(got, c.n);
        if (r.descending) referencePasses(want, c.n, c.gaps, desc);
        else referencePasses(want, c.n, c.gaps, asc);
        // The indices carry the real check, since the keys alone would match after any correct
        // sort.
        ASSERT_EQ(got.idx, want.idx) << "trial " << trial;
        ASSERT_EQ(got.keys, want.keys);
      }
    }
  }
}

// The reference is fine enough to tell gap sequences apart: for n = 5 the
// sequence 2, 1 (starting one gap too low) leaves ties in another order.
TEST(SortByValue, ReferenceTellsGapSequencesApart) {
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> d(0, 2);
  int differ = 0;
  // Keys 0 0 0 0 1 show the difference. Gap 4 exchanges positions 1 and 5 at once, giving indices
  // 5 2 3 4 1; starting at gap 2 the 1 travels by way of position 3, giving 5 2 1 4 3.
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<float> keys;
    for (int i = 0; i < 5; ++i) keys.push_back(static_cast<float>(d(gen)));
    Lists right = lists(keys), low = lists(keys);
    referencePasses(right, 5, {4, 2, 1}, [](float a, float b) { return a < b; });
    referencePasses(low, 5, {2, 1}, [](float a, float b) { return a < b; });
    // One differing trial is enough, as many random lists may come out alike under both sequences.
    if (right.idx != low.idx) ++differ;
  }
  EXPECT_GT(differ, 0);
}

TEST(StrToBytes, GivesTheGbkBytes) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {"上证", {0xC9, 0xCF, 0xD6, 0xA4}},
      {"A股", {0x41, 0xB9, 0xC9}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6};  // replaced whole
    StrToBytes(c.text, bytes);
    EXPECT_EQ(bytes, c.want);
  }
}

}  // namespace
}  // namespace sorts_test
}  // namespace velmo::store
