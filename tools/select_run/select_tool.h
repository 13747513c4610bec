#pragma once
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
// beginning with '#'.
//
// It refuses what the selection dialog refuses, with the dialog's own checks:
// a condition with a count below its least value ("条件加入"), a history date
// that is no calendar date of the dialog's range ("历史选股"), a range that is
// not one of the range list's five.  It also refuses a history date after the
// folder's data date (no bar of it exists, so every security would be judged
// at today's bar under another day's name), a folder that does not exist or
// holds no quote snapshot, and a thread count that is no whole number.  A
// refusal names what is wrong on the error stream; nothing is made in the
// folder.
#include <cstdio>
#include <string>
#include <vector>

namespace velmo::selection {

// `args`: the folder, the list file and the options (no program name).  The
// exit status: 0 the run's hits printed, 1 refused or the files unreadable,
// 2 usage.
int RunSelectTool(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace velmo::selection
