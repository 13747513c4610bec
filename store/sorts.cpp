/*
 * Reorders an index list and its key list together, in place, by exchanging pairs that stand a
 * shrinking gap apart. Both public sorts hand their comparison to one shared template, so they
 * leave ties by the same passes. A separate function turns text into GBK bytes.
 */
#include "store/sorts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/gbk.h"

namespace velmo::store {

namespace {

template <typename WrongOrder>
void shellSort(std::span<std::int16_t> idx, std::span<float> keys, int count, WrongOrder wrong) {
  const std::size_t held = std::min(idx.size(), keys.size());
  // Position 0 takes up one element, so two lists of 3 give n = 2 for a count of 40; a negative
  // count passes through and ends at the next test.
  const int n = held == 0 ? 0 : std::min<std::int64_t>(count, static_cast<std::int64_t>(held) - 1);
  if (n <= 1) return;
  int gap = 1;
  while (gap <= n) gap *= 2;
  // The gap is halved before use: n = 5 leaves 8 above, so the first passes run at 4.
  while (gap >= 1) {
    gap /= 2;
    if (gap == 0) break;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int j = 1; j <= n - gap; ++j) {
        const auto a = static_cast<std::size_t>(j), b = static_cast<std::size_t>(j + gap);
        if (wrong(keys[a], keys[b])) {
          std::swap(keys[a], keys[b]);
          std::swap(idx[a], idx[b]);
          exchanged = true;
        }
      }
    }
  }
}

}  // namespace

void SortByValue(std::span<std::int16_t> indices, std::span<float> keys, int count) {
  shellSort(indices, keys, count, [](float a, float b) { return a < b; });
}

void SortByKey(std::span<std::int16_t> shownList, std::span<float> rowKeys, int shownCount,
               int direction) {
  if (direction == 0)
    shellSort(shownList, rowKeys, shownCount, [](float a, float b) { return a > b; });
  else if (direction == -1)
    shellSort(shownList, rowKeys, shownCount, [](float a, float b) { return a < b; });
}

void StrToBytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
  const std::string gbk = Utf8ToGbkLossy(text);
  bytes.assign(gbk.begin(), gbk.end());
}

}  // namespace velmo::store
