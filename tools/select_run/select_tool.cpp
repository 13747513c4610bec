#include "tools/select_run/select_tool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "selection/chosen_list.h"
#include "selection/cond_counts.h"
#include "selection/sel_results.h"
#include "selection/sel_run.h"
#include "store/day_head.h"
#include "store/market.h"
#include "store/quote_snapshot.h"

namespace velmo::selection {

namespace {

int usage(std::FILE* err) {
  std::fprintf(err,
               "usage: velmo-select <data folder> <conditions file> [--threads N] [--date YYYYMMDD] "
               "[--range TEXT]...\n");
  return 2;
}

// One line of the conditions file; false with `why` for a word it cannot read
// or a value that does not fit its field.
bool parseCondition(const std::string& line, store::CondRec& c, std::string& why) {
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
    const bool byte = (key.size() == 2 && key[0] == 'o') || key == "join";
    char* end = nullptr;
    const long v = std::strtol(w.c_str() + eq + 1, &end, 10);
    if (end == w.c_str() + eq + 1 || *end != '\0' || v < (byte ? 0 : -32768) || v > (byte ? 255 : 32767)) {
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
  if (!typed) {
    why = "no type";
    return false;
  }
  // "条件加入" takes no condition with a count below its least value
  // ("股价连续-3日" would select nothing).
  if (const CondCount* k = CountBelowLeast(c)) {
    char word[16];
    std::snprintf(word, sizeof word, "p%d=%d: ", k->Param + 1, c.P[k->Param]);
    why = word;
    why += CountRefusalText(*k);
    return false;
  }
  return true;
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string rangeNames() {
  std::string names;
  for (const SelRangeEntry& e : kSelRange) names += (names.empty() ? "" : ", ") + std::string(e.Text);
  return names;
}

}  // namespace

int RunSelectTool(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (args.size() < 2) return usage(err);
  const std::string& folder = args[0];
  const std::string& list = args[1];
  int threads = 0;
  std::int32_t histDate = 0;
  std::vector<std::string> ranges;
  for (std::size_t i = 2; i < args.size(); i += 2) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return usage(err);
    const std::string& v = args[i + 1];
    if (a == "--threads") {
      if (!allDigits(v) || v.size() > 4) {
        std::fprintf(err, "--threads %s: no thread count (a whole number; 0: one for each core)\n", v.c_str());
        return 1;
      }
      threads = std::atoi(v.c_str());
    } else if (a == "--date") {
      // The history date as "历史选股" takes it; the whole argument is the
      // date (the dialog's box reads the leading number of what is typed).
      histDate = allDigits(v) ? HistDateOfAnswer(v) : 0;
      if (histDate == 0) {
        std::fprintf(err, "--date %s: no calendar date yyyymmdd from %d to %d, as a history selection takes\n",
                     v.c_str(), kHistDateFirst, kHistDateLast);
        return 1;
      }
    } else if (a == "--range") {
      if (SelRangeIndex(v) < 0) {
        std::fprintf(err, "--range %s: no range of the list (%s)\n", v.c_str(), rangeNames().c_str());
        return 1;
      }
      // As the range list: a range chosen twice is there once.
      if (std::find(ranges.begin(), ranges.end(), v) == ranges.end()) ranges.push_back(v);
    } else {
      return usage(err);
    }
  }
  if (ranges.empty()) ranges = {std::string(kSelRange[0].Text), std::string(kSelRange[1].Text)};

  ChosenList chosen;
  std::error_code listEc;
  // A folder opens as a stream that reads nothing, which would run the
  // selection with no condition at all.
  if (fs::is_directory(fs::path(list), listEc)) {
    std::fprintf(err, "%s: a folder, not a conditions file\n", list.c_str());
    return 1;
  }
  std::ifstream in(list);
  if (!in) {
    std::fprintf(err, "cannot read %s\n", list.c_str());
    return 1;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (chosen.ChosenCount >= kChosenMax) {
      std::fprintf(err, "%s:%d: more than %d conditions\n", list.c_str(), lineNo, kChosenMax);
      return 1;
    }
    std::string why;
    if (!parseCondition(line, chosen.ChosenConds[static_cast<std::size_t>(chosen.ChosenCount)], why)) {
      std::fprintf(err, "%s:%d: %s\n", list.c_str(), lineNo, why.c_str());
      return 1;
    }
    ++chosen.ChosenCount;
  }
  // The dialog offers no run without a condition.
  if (chosen.ChosenCount == 0) {
    std::fprintf(err, "%s: no condition in the file\n", list.c_str());
    return 1;
  }

  // The folder is read, never made: the snapshot load would create a missing
  // folder and an empty snapshot in it, and judge the built-in indices alone.
  const DataRoot root{fs::path(folder)};
  std::error_code ec;
  if (!fs::is_directory(root.root(), ec)) {
    std::fprintf(err, "%s: no such folder\n", folder.c_str());
    return 1;
  }
  if (!fs::is_regular_file(root.Resolve(store::kSnapshotPath), ec)) {
    std::fprintf(err, "%s holds no quote snapshot (nhq/hqsnap.bin): no data folder\n", folder.c_str());
    return 1;
  }
  store::Market m;
  // The day's date and whether it closed, judged as the workstation's start
  // judges them: a settings head that is missing or damaged gives way to the
  // date the snapshot's rows hold.
  (void)store::LoadFolderDayState(m, root, SystemClock().Today());
  // No bar is dated after the folder's day: a later date would judge every
  // security at its last bar, today's result under another day's name.
  if (histDate != 0 && m.DataDate > 0 && histDate > m.DataDate) {
    std::fprintf(err, "--date %d: after the folder's data date %d, the last day it holds bars of\n", histDate,
                 m.DataDate);
    return 1;
  }
  if (m.SortedCount < 1) {
    std::fprintf(err, "no securities in %s\n", folder.c_str());
    return 1;
  }

  SelEngine engine(threads);
  const auto start = std::chrono::steady_clock::now();
  const SelRunResult res = engine.DO_SELECT(m, root, chosen, ranges, histDate);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!res.Outcome.ok()) {
    std::fprintf(err, "refused: %s\n", res.Outcome.message().c_str());
    return 1;
  }
  for (std::size_t i = 0; i < res.Hits.size(); ++i) {
    const store::QuoteRec& q = m.QuoteTable[res.Hits[i]];
    std::fprintf(out, "%s\t%d\t%s\n", store::CodeText(q.Code).c_str(), q.MarketCode, res.List3[i].c_str());
  }
  std::fprintf(out, "# %zu hits of %d securities, %d conditions, %.1f ms on %d threads\n", res.Hits.size(), res.Lab1,
               chosen.ChosenCount, ms, engine.Threads());
  return 0;
}

}  // namespace velmo::selection
