#include "formula/window_run.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmo::formula {
namespace window_run_test {
namespace {

// Three pages, the outer two unreadable: a read outside the middle page
// faults.
class GuardedPage {
 public:
  GuardedPage() {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 3 * page_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    if (base_) mprotect(base_ + page_, page_, PROT_READ | PROT_WRITE);
  }
  ~GuardedPage() {
    if (base_) munmap(base_, 3 * page_);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  bool Ok() const { return base_ != nullptr; }
  // `count` floats at the start of the readable page, or ending at its end.
  float* AtStart() const { return reinterpret_cast<float*>(base_ + page_); }
  float* AtEnd(std::size_t count) const { return reinterpret_cast<float*>(base_ + 2 * page_) - count; }

 private:
  std::size_t page_ = 0;
  char* base_ = nullptr;
};

// The windows of every length over columns that fill the readable page
// exactly from its first float or to its last: each value is the window's
// sum (or highest) over the bars it covers, and no read leaves the column.
TEST(WindowRun, ReadsOnlyTheColumnAndGivesEachWindow) {
  GuardedPage page;
  ASSERT_TRUE(page.Ok());
  const auto add = [](auto s, auto v) { return s + v; };
  const auto higher = [](auto best, auto v) { return v > best ? v : best; };
  const auto same = [](auto v) { return v; };
  for (std::int32_t n : {1, 2, 3, 7, 17}) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{16}, std::size_t{37}}) {
      const std::size_t lead = static_cast<std::size_t>(n - 1);
      for (bool atStart : {true, false}) {
        SCOPED_TRACE(testing::Message() << "N " << n << " size " << size << (atStart ? " at start" : " at end"));
        float* x = atStart ? page.AtStart() : page.AtEnd(lead + size);
        for (std::size_t j = 0; j < lead + size; ++j) x[j] = static_cast<float>((j * 7) % 11);
        std::vector<float> sum(size), high(size);
        detail::WindowRun(x, lead, size, n, add, same, sum.data());
        detail::WindowRun(x, lead, size, n, higher, same, high.data());
        for (std::size_t i = 0; i < size; ++i) {
          float s = 0, h = x[lead + i];
          for (std::size_t k = 0; k < lead + 1; ++k) {
            s += x[lead + i - k];
            h = std::max(h, x[lead + i - k]);
          }
          EXPECT_FLOAT_EQ(sum[i], s) << i;
          EXPECT_FLOAT_EQ(high[i], h) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace window_run_test
}  // namespace velmo::formula
