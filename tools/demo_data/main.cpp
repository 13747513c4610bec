// velmo-demo-data FOLDER [--securities N] [--seed S] [--date YYYYMMDD]
//                        [--years Y] [--five-minute-days D] [--signal-security]
//
// Fills a missing or empty FOLDER with a demo data folder of a realistic
// market as after the close of day (see demo_market.h for the files); refuses
// a folder that holds anything.  The figures are of the last weekday before
// today unless --date gives the day (a weekday).  --signal-security gives the
// first share day bars on which every signal rule of the day chart marks.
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
               "                       [--years Y] [--five-minute-days D] [--signal-security]\n"
               "  fills a missing or empty FOLDER with demo data; N is %d to %d (default 1500),\n"
               "  the date a weekday, Y years of day bars 1 to %d (default 3), D days of\n"
               "  5-minute bars 0 to %d (default 20); --signal-security: one share whose day\n"
               "  bars every signal rule marks\n",
               velmo::demo::kDemoMinSecurities, velmo::demo::kDemoMaxSecurities, velmo::demo::kDemoMaxYears,
               velmo::demo::kDemoMaxFiveMinuteDays);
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
    if ((a == "--securities" || a == "--seed" || a == "--date" || a == "--years" || a == "--five-minute-days") &&
        i + 1 < argc) {
      if (!parseNumber(argv[++i], v)) return usage();
      if (a == "--securities") {
        if (v < velmo::demo::kDemoMinSecurities || v > velmo::demo::kDemoMaxSecurities) return usage();
        opt.Securities = static_cast<int>(v);
      } else if (a == "--seed") {
        opt.Seed = static_cast<std::uint64_t>(v);
      } else if (a == "--years") {
        if (v < 1 || v > velmo::demo::kDemoMaxYears) return usage();
        opt.DayYears = static_cast<int>(v);
      } else if (a == "--five-minute-days") {
        if (v < 0 || v > velmo::demo::kDemoMaxFiveMinuteDays) return usage();
        opt.FiveMinuteDays = static_cast<int>(v);
      } else {
        if (v < 19900101 || v > 99991231 || !velmo::IsValidDate(static_cast<std::int32_t>(v))) return usage();
        const int wd = velmo::WeekdayOf(static_cast<std::int32_t>(v));
        if (wd == 1 || wd == 7) return usage();  // no trading day
        opt.DataDate = static_cast<std::int32_t>(v);
      }
    } else if (a == "--signal-security") {
      opt.SignalSecurity = true;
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
  velmo::demo::DemoWriteReport rep;
  if (velmo::Status s = velmo::demo::WriteDemoFolder(folder, market, &rep); !s) {
    std::fprintf(stderr, "velmo-demo-data: %s\n", s.message().c_str());
    return 1;
  }
  std::printf("%s: %zu records (39 indices and %d securities) of %d\n", folder.c_str(), market.Securities.size(),
              opt.Securities, static_cast<int>(opt.DataDate));
  for (std::size_t i = 0; i < velmo::demo::kDemoKinds.size(); ++i)
    std::printf("  %-8.*s %5d\n", static_cast<int>(velmo::demo::kDemoKinds[i].Name.size()),
                velmo::demo::kDemoKinds[i].Name.data(), market.KindCounts[i]);
  std::printf("  %d day files (%lld bars, %d ex-rights gaps), %d 5-minute files (%lld bars)\n", rep.DayFiles,
              static_cast<long long>(rep.DayBars), rep.RightsGaps, rep.FiveMinuteFiles,
              static_cast<long long>(rep.FiveMinuteBars));
  if (market.SignalCode != 0) std::printf("  signal security %06d\n", static_cast<int>(market.SignalCode));
  std::printf("  %d trades, %d minute-store positions\n", static_cast<int>(rep.Trades),
              static_cast<int>(rep.MinuteSlots));
  return 0;
}
