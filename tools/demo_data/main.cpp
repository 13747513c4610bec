// velmo-demo-data FOLDER [--securities N] [--seed S] [--date YYYYMMDD]
//
// Fills a missing or empty FOLDER with a demo data folder (stock code table,
// quote snapshot and state file of a realistic market); refuses a folder that
// holds anything.  The figures are of the last weekday before today unless
// --date gives the day.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "tools/demo_data/demo_market.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: velmo-demo-data FOLDER [--securities N] [--seed S] [--date YYYYMMDD]\n"
               "  fills a missing or empty FOLDER with demo data; N is %d to %d (default 1500)\n",
               velmo::demo::kDemoMinSecurities, velmo::demo::kDemoMaxSecurities);
  return 2;
}

bool parseNumber(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0';
}

// The last weekday before today by the PC clock.
std::int32_t lastWeekday() {
  const velmo::SystemClock clock;
  std::int64_t days = velmo::DaysFromDate(clock.Today());
  for (;;) {
    const std::int32_t d = velmo::DateFromDays(--days);
    const int wd = velmo::WeekdayOf(d);  // 1 Sunday .. 7 Saturday
    if (wd != 1 && wd != 7) return d;
  }
}

}  // namespace

int main(int argc, char** argv) {
  velmo::demo::DemoOptions opt;
  opt.DataDate = 0;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    long long v = 0;
    if ((a == "--securities" || a == "--seed" || a == "--date") && i + 1 < argc) {
      if (!parseNumber(argv[++i], v)) return usage();
      if (a == "--securities") {
        if (v < velmo::demo::kDemoMinSecurities || v > velmo::demo::kDemoMaxSecurities) return usage();
        opt.Securities = static_cast<int>(v);
      } else if (a == "--seed") {
        opt.Seed = static_cast<std::uint64_t>(v);
      } else {
        if (v < 19900101 || v > 99991231 || !velmo::IsValidDate(static_cast<std::int32_t>(v))) return usage();
        opt.DataDate = static_cast<std::int32_t>(v);
      }
    } else if (!a.empty() && a[0] != '-' && folder.empty()) {
      folder = a;
    } else {
      return usage();
    }
  }
  if (folder.empty()) return usage();
  if (opt.DataDate == 0) opt.DataDate = lastWeekday();

  if (velmo::Status s = velmo::demo::CheckDemoFolder(folder); !s) {
    std::fprintf(stderr, "velmo-demo-data: %s\n", s.message().c_str());
    return 1;
  }
  const velmo::demo::DemoMarket market = velmo::demo::MakeDemoMarket(opt);
  if (velmo::Status s = velmo::demo::WriteDemoFolder(folder, market); !s) {
    std::fprintf(stderr, "velmo-demo-data: %s\n", s.message().c_str());
    return 1;
  }
  std::printf("%s: %zu records (39 indices and %d securities) of %d\n", folder.c_str(), market.Securities.size(),
              opt.Securities, static_cast<int>(opt.DataDate));
  for (std::size_t i = 0; i < velmo::demo::kDemoKinds.size(); ++i)
    std::printf("  %-8.*s %5d\n", static_cast<int>(velmo::demo::kDemoKinds[i].Name.size()),
                velmo::demo::kDemoKinds[i].Name.data(), market.KindCounts[i]);
  return 0;
}
