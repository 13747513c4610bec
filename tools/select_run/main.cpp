// velmo-select: runs a chosen list of selection conditions over a data folder
// and prints the securities that pass, their count and the time taken, so the
// engine can be tried and checked without the selection dialog.
//
//   velmo-select <data folder> <conditions file> [--threads N] [--date YYYYMMDD]
//                [--range TEXT]...
//
// The conditions file holds one condition per line, as key=value words:
//   type=N  p1=.. p2=.. p3=.. p4=.. p5=..  period=N (0..13)  o1=.. o2=.. o3=..
//   join=1 (AND with the next) or join=2 (OR)
// Missing keys are 0, the options 1 and the join 1; '#' starts a comment.
// --date runs a history selection as of that day; --range (repeatable) names
// a range of the dialog's range list (default 上证A股基金 and 深证A股基金).
// Output: one line per hit, "code<TAB>MarketCode<TAB>name", then a summary line
// beginning with '#'.  Exit status 1 when the run is refused or the files
// cannot be read.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "selection/chosen_list.h"
#include "selection/sel_run.h"
#include "store/indicator_table.h"
#include "store/ind_rule_table.h"
#include "store/market.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"

namespace {

using namespace velmo;

int Usage() {
  std::fprintf(stderr,
               "usage: velmo-select <data folder> <conditions file> [--threads N] [--date YYYYMMDD] "
               "[--range TEXT]...\n");
  return 2;
}

// One line of the conditions file; false with `why` for a word it cannot read.
bool ParseCondition(const std::string& line, store::CondRec& c, std::string& why) {
  c = store::CondRec{};
  c.Options = {1, 1, 1};
  c.Join = 1;
  c.Text = line;
  std::istringstream words(line);
  std::string w;
  bool typed = false;
  while (words >> w) {
    const auto eq = w.find('=');
    if (eq == std::string::npos) {
      why = "no '=' in \"" + w + "\"";
      return false;
    }
    const std::string key = w.substr(0, eq);
    char* end = nullptr;
    const long v = std::strtol(w.c_str() + eq + 1, &end, 10);
    if (end == w.c_str() + eq + 1 || *end != '\0' || v < -32768 || v > 32767) {
      why = "bad number in \"" + w + "\"";
      return false;
    }
    const auto i16 = static_cast<std::int16_t>(v);
    const auto u8 = static_cast<std::uint8_t>(v);
    if (key == "type") {
      c.Type = i16;
      typed = true;
    } else if (key.size() == 2 && key[0] == 'p' && key[1] >= '1' && key[1] <= '5') {
      c.P[static_cast<std::size_t>(key[1] - '1')] = i16;
    } else if (key.size() == 2 && key[0] == 'o' && key[1] >= '1' && key[1] <= '3') {
      c.Options[static_cast<std::size_t>(key[1] - '1')] = u8;
    } else if (key == "period") {
      c.Period = i16;
    } else if (key == "join") {
      c.Join = u8;
    } else {
      why = "unknown key \"" + key + "\"";
      return false;
    }
  }
  if (!typed) why = "no type";
  return typed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  int threads = 0;
  std::int32_t histDate = 0;
  std::vector<std::string> ranges;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    if (a == "--threads") {
      threads = std::atoi(argv[++i]);
    } else if (a == "--date") {
      histDate = std::atoi(argv[++i]);
    } else if (a == "--range") {
      ranges.emplace_back(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (ranges.empty()) ranges = {"上证A股基金", "深证A股基金"};

  selection::ChosenList chosen;
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (chosen.ChosenCount >= selection::kChosenMax) {
      std::fprintf(stderr, "%s:%d: more than %d conditions\n", argv[2], lineNo, selection::kChosenMax);
      return 1;
    }
    std::string why;
    if (!ParseCondition(line, chosen.ChosenConds[static_cast<std::size_t>(chosen.ChosenCount)], why)) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[2], lineNo, why.c_str());
      return 1;
    }
    ++chosen.ChosenCount;
  }

  const DataRoot root{fs::path(argv[1])};
  store::Market m;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  (void)store::LoadSettings(m, indicators, rules, root);  // the day's date and whether it closed
  (void)store::readCfg(m, root);
  store::LoadQuoteSnapshot(m, root);
  if (m.SortedCount < 1) {
    std::fprintf(stderr, "no securities in %s\n", argv[1]);
    return 1;
  }

  selection::SelEngine engine(threads);
  const auto start = std::chrono::steady_clock::now();
  const selection::SelRunResult res = engine.DO_SELECT(m, root, chosen, ranges, histDate);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!res.Outcome.ok()) {
    std::fprintf(stderr, "refused: %s\n", res.Outcome.message().c_str());
    return 1;
  }
  for (std::size_t i = 0; i < res.Hits.size(); ++i) {
    const store::QuoteRec& q = m.QuoteTable[res.Hits[i]];
    std::printf("%s\t%d\t%s\n", store::CodeText(q.Code).c_str(), q.MarketCode, res.List3[i].c_str());
  }
  std::printf("# %zu hits of %d securities, %d conditions, %.1f ms on %d threads\n", res.Hits.size(), res.Lab1,
              chosen.ChosenCount, ms, engine.Threads());
  return 0;
}
