// The data tool's export, import, cut, append and tidy on a demo folder of
// 400 securities with four years of day bars, each run three ways:
//   ThroughWindow   the window's button: the command with its labels, its
//                   event pump and the window shown (offscreen);
//   WithoutWindow   the same click function with no labels and no pump;
//   PlainWrite      open, one write of the bytes the command writes (held in
//                   memory), close, for each file it writes;
//   PlainReadWrite  a plain read of each file the command reads, then the
//                   plain writes: the least the command's own I/O can cost;
//   PlainSyncedWrite  the plain writes, each file synced before it is closed:
//                   the least the command's writes cost when they must
//                   survive a power cut, as the command's do.
// The window should cost at most three times the command without it, and
// the command at most three times the plain write of its bytes.
//
// The tidy deletes a date every file holds in every iteration (each file
// loses one bar, checked); when the dates run out the day files are put back
// with the clock stopped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/plain_read.h"
#include "bench/plain_write.h"
#include "bench/qt_bench_app.h"
#include "datatool/day_tidy.h"
#include "datatool/export6.h"
#include "datatool/ext6_files.h"
#include "datatool/import6.h"
#include "datatool/security_files.h"
#include "datatool/transfer_data.h"
#include "datatool/transfer_file.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/record_file.h"
#include "store/bar_rec.h"
#include "store/big_trade_file.h"
#include "store/day_file.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "tools/demo_data/demo_market.h"

// Qt's after the store's: Qt defines "slots" as a macro.
#include <QApplication>
#include <QPushButton>

#include "datatool/forms/frm.h"

namespace datatool_commands_bench {
namespace {

using namespace velmo;
using namespace velmo::datatool;
namespace fs = std::filesystem;

constexpr int kSecurities = 400;
constexpr int kYears = 4;
constexpr int kCutDays = 20;  // the cut and the append move the last month

// The demo folder every family of commands copies, built once; all removed at exit.
struct BenchFolders {
  fs::path base = fs::temp_directory_path() / ("velmo_commands_bench_" + std::to_string(::getpid()));
  fs::path source = base / "source";
  std::int32_t dataDate = 0;
  BenchFolders() {
    demo::DemoOptions o;
    o.Securities = kSecurities;
    o.DayYears = kYears;
    o.FiveMinuteDays = 0;
    const demo::DemoMarket market = demo::MakeDemoMarket(o);
    dataDate = market.DataDate;
    if (Status s = demo::WriteDemoFolder(source, market); !s) {
      std::fprintf(stderr, "demo folder: %s\n", s.message().c_str());
      std::abort();
    }
  }
  ~BenchFolders() { fs::remove_all(base); }
  fs::path Copy(const char* name) const {
    const fs::path to = base / name;
    fs::copy(source, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return to;
  }
};

BenchFolders& Folders() {
  static BenchFolders f;
  return f;
}

std::vector<fs::path> DayFiles(const DataRoot& root) {
  std::vector<fs::path> out;
  std::set<fs::path> seen;
  const std::vector<SnapshotSecurity> securities = ReadSnapshotSecurities(root).value();
  for (const SnapshotSecurity& s : securities) {
    const fs::path p = root.Resolve(*ToolBarFilePath(store::BarFileKind::Day, s.Market, s.Code));
    if (FileExists(p) && seen.insert(p).second) out.push_back(p);
  }
  return out;
}

// The dates every day file holds, oldest first.
std::vector<std::int32_t> CommonDates(const std::vector<fs::path>& files) {
  std::vector<std::int32_t> common;
  bool first = true;
  for (const fs::path& p : files) {
    std::vector<std::int32_t> dates;
    const store::BarFileData file = store::ReadBarFile(p).value();
    for (const store::BarRec& b : file.Records) dates.push_back(b.Date);
    std::sort(dates.begin(), dates.end());
    if (first) {
      common = dates;
      first = false;
      continue;
    }
    std::vector<std::int32_t> both;
    std::set_intersection(common.begin(), common.end(), dates.begin(), dates.end(), std::back_inserter(both));
    common = std::move(both);
  }
  return common;
}

// One command as the benchmarks run it.
struct Command {
  fs::path dir;
  DataRoot root{""};
  DataTool tool;
  // The button, and the hook it runs (none: the window's own command).
  QPushButton* Frm::* button = nullptr;
  std::function<void(ToolEnv&)> DataToolCommands::* hook = nullptr;
  std::function<void(ToolEnv&)> click;
  // Queues the answers of one run.
  std::function<void(ScriptedDialogs&)> script;
  // Before a run, with the clock running (it stops it for any work of its own).
  std::function<void(benchmark::State&)> beforeRun = [](benchmark::State&) {};
  // After a run: whether it did its whole work (empty: the closing message
  // alone tells).
  std::function<bool()> didItsWork;
  std::vector<fs::path> inputs, outputs;
  std::vector<std::vector<std::byte>> outputBytes;
  std::string closingText;  // the last message of a run that went well
};

// Runs the command once without the window and keeps what a good run ends
// with and the bytes it wrote.
void Prime(Command& c) {
  ScriptedDialogs dialogs;
  ToolEnv env{c.root, dialogs, c.tool, {}, [](bool) {}};
  c.script(dialogs);
  c.click(env);
  c.closingText = dialogs.prompts().back().text;
  for (const fs::path& p : c.outputs) c.outputBytes.push_back(ReadWholeFile(p).value());
}

// A command of `dir` run by `button` (through `hook`, or the window's own
// command when there is none) and by `click` without the window.
Command MakeCommand(const fs::path& dir, QPushButton* Frm::* button,
                    std::function<void(ToolEnv&)> DataToolCommands::* hook, std::function<void(ToolEnv&)> click) {
  Command c;
  c.dir = dir;
  c.root = DataRoot(dir);
  c.button = button;
  c.hook = hook;
  c.click = std::move(click);
  return c;
}

// `first`, then the day files.
std::vector<fs::path> WithDayFiles(std::vector<fs::path> first, const std::vector<fs::path>& days) {
  first.insert(first.end(), days.begin(), days.end());
  return first;
}

Command& ExportCommand();
Command& ImportCommand();
Command& CutCommand();
Command& AppendCommand();
Command& TidyCommand();

// The export and the import share a folder: each writes what the other reads,
// the same bytes run after run once both have run.
const fs::path& ExchangeFolder() {
  static const fs::path dir = Folders().Copy("exchange");
  return dir;
}

Command& ImportCommand() {
  static Command c = [] {
    Command c = MakeCommand(ExchangeFolder(), &Frm::Hcx2Vm, nullptr, [](ToolEnv& e) { Hcx2Vm_Click(e); });
    c.script = [](ScriptedDialogs& d) { d.AnswerMsgBox(MsgBoxAnswer::OK); };
    const std::int32_t date = Folders().dataDate;
    for (std::string_view p : {std::string_view(kExt6HeadFile), std::string_view(kExt6ShanghaiFile),
                               std::string_view(kExt6ShenzhenFile), std::string_view(store::kSnapshotPath),
                               std::string_view(store::kSettingsFilePath)})
      c.inputs.push_back(c.root.Resolve(p));
    c.inputs.push_back(c.root.Resolve(BigTradeTextPath(date)));
    c.outputs = {c.root.Resolve(store::BigTradeFilePath(date)), c.root.Resolve(store::kSnapshotPath),
                 c.root.Resolve(store::kSettingsFilePath)};
    Prime(c);
    return c;
  }();
  return c;
}

Command& ExportCommand() {
  static Command c = [] {
    ImportCommand();  // the day's big-trade file the export reads
    Command c = MakeCommand(ExchangeFolder(), &Frm::Vm2Hcx, &DataToolCommands::Vm2Hcx_Click,
                            [](ToolEnv& e) { Vm2Hcx_Click(e); });
    c.script = [](ScriptedDialogs& d) { d.AnswerMsgBox(MsgBoxAnswer::OK); };
    const std::int32_t date = Folders().dataDate;
    c.inputs = {c.root.Resolve(store::kSettingsFilePath), c.root.Resolve(store::kSnapshotPath),
                c.root.Resolve(kExt6ShanghaiFile), c.root.Resolve(kExt6ShenzhenFile),
                c.root.Resolve(store::BigTradeFilePath(date))};
    c.outputs = {c.root.Resolve(kExt6ShanghaiFile), c.root.Resolve(kExt6ShenzhenFile), c.root.Resolve(kExt6HeadFile),
                 c.root.Resolve(BigTradeTextPath(date))};
    Prime(c);
    // Once more, for the texts the import reads back to settle.
    c.outputBytes.clear();
    Prime(c);
    return c;
  }();
  return c;
}

// A copy of the demo folder with its day files and the dates they all hold.
struct DayFolder {
  fs::path dir;
  DataRoot root{dir};
  std::vector<fs::path> dayFiles = DayFiles(root);
  std::vector<std::int32_t> dates = CommonDates(dayFiles);
  explicit DayFolder(const char* name) : dir(Folders().Copy(name)) {}
};

// The cut and the append share a folder: the append merges back the month
// the cut took, so its files come out as they went in.
struct TransferFolder : DayFolder {
  TransferFolder() : DayFolder("transfer") {}
  std::int32_t first = dates[dates.size() - kCutDays];
  std::int32_t last = dates.back();
};

TransferFolder& Transfer() {
  static TransferFolder t;
  return t;
}

void ScriptRange(ScriptedDialogs& d) {
  d.AnswerMsgBox(MsgBoxAnswer::OK);  // the transfer file's header is right (cut: may be replaced)
  d.AnswerInputBox(std::to_string(Transfer().first));
  d.AnswerInputBox(std::to_string(Transfer().last));
}

Command& CutCommand() {
  static Command c = [] {
    Command c = MakeCommand(Transfer().dir, &Frm::Command5, &DataToolCommands::Command5_Click,
                            [](ToolEnv& e) { Command5_Click(e); });
    c.inputs = WithDayFiles({c.root.Resolve(store::kSnapshotPath)}, Transfer().dayFiles);
    c.outputs = {c.root.Resolve(kDayTransferPath)};
    // The first cut finds no transfer file, so nothing to confirm.
    c.script = [](ScriptedDialogs& d) {
      d.AnswerInputBox(std::to_string(Transfer().first));
      d.AnswerInputBox(std::to_string(Transfer().last));
    };
    Prime(c);
    c.script = ScriptRange;
    return c;
  }();
  return c;
}

Command& AppendCommand() {
  static Command c = [] {
    CutCommand();  // the transfer file
    Command c = MakeCommand(Transfer().dir, &Frm::Command8, &DataToolCommands::Command8_Click,
                            [](ToolEnv& e) { Command8_Click(e); });
    c.script = ScriptRange;
    c.inputs = WithDayFiles({c.root.Resolve(kDayTransferPath), c.root.Resolve(store::kSnapshotPath)},
                            Transfer().dayFiles);
    c.outputs = Transfer().dayFiles;
    Prime(c);
    return c;
  }();
  return c;
}

// The tidy's own folder: its dates are deleted in turn, so every run has one
// to delete.
struct TidyFolder : DayFolder {
  TidyFolder() : DayFolder("tidy") {}
  std::size_t next = 0;
  std::int64_t sampleSize = 0;  // the first day file's length before the run
};

TidyFolder& Tidy() {
  static TidyFolder t;
  return t;
}

// With the clock stopped: the tidy's day files put back once every date has
// been deleted.
void KeepADateToDelete(benchmark::State& state) {
  TidyFolder& t = Tidy();
  if (t.next < t.dates.size()) return;
  state.PauseTiming();
  const fs::path from = Folders().source / "day";
  fs::copy(from, t.dir / "day", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  t.next = 0;
  state.ResumeTiming();
}

Command& TidyCommand() {
  static Command c = [] {
    Command c = MakeCommand(Tidy().dir, &Frm::Command6, &DataToolCommands::Command6_Click,
                            [](ToolEnv& e) { Command6_Click(e); });
    c.script = [](ScriptedDialogs& d) {
      TidyFolder& t = Tidy();
      t.sampleSize = FileLength(t.dayFiles.front());
      d.AnswerInputBox(std::to_string(t.dates[t.next++]));
    };
    c.didItsWork = [] {
      const TidyFolder& t = Tidy();
      return FileLength(t.dayFiles.front()) == t.sampleSize - static_cast<std::int64_t>(store::kBarRecSize) &&
             FileLength(t.dayFiles.back()) % static_cast<std::int64_t>(store::kBarRecSize) == 0;
    };
    c.inputs = WithDayFiles({c.root.Resolve(store::kSnapshotPath)}, Tidy().dayFiles);
    c.outputs = Tidy().dayFiles;
    c.beforeRun = KeepADateToDelete;
    Prime(c);
    return c;
  }();
  return c;
}

bool RanWell(const Command& c, const ScriptedDialogs& d) {
  return d.pendingAnswers() == 0 && !d.prompts().empty() && d.prompts().back().text == c.closingText &&
         (!c.didItsWork || c.didItsWork());
}

void ThroughWindow(benchmark::State& state, Command& (*command)()) {
  Command& c = command();
  bench::NeedQtApp();
  ScriptedDialogs dialogs;
  DataToolCommands hooks;
  if (c.hook) hooks.*c.hook = c.click;
  Frm frm(c.root, dialogs, c.tool, hooks);
  frm.show();
  QCoreApplication::processEvents();
  SetEventPump([] { QCoreApplication::processEvents(); });
  QPushButton* button = frm.*c.button;
  for (auto _ : state) {
    c.beforeRun(state);
    c.script(dialogs);
    button->click();
    if (!RanWell(c, dialogs)) {
      state.SkipWithError("the command did not run to its end");
      break;
    }
  }
  SetEventPump({});
}

void WithoutWindow(benchmark::State& state, Command& (*command)()) {
  Command& c = command();
  ScriptedDialogs dialogs;
  ToolEnv env{c.root, dialogs, c.tool, {}, [](bool) {}};
  for (auto _ : state) {
    c.beforeRun(state);
    c.script(dialogs);
    c.click(env);
    if (!RanWell(c, dialogs)) {
      state.SkipWithError("the command did not run to its end");
      break;
    }
  }
}

void PlainWrites(const Command& c, bool sync = false) {
  for (std::size_t i = 0; i < c.outputs.size(); ++i)
    benchmark::DoNotOptimize(bench::PlainWrite(c.outputs[i], c.outputBytes[i], sync));
}

void PlainWrite(benchmark::State& state, Command& (*command)()) {
  const Command& c = command();
  for (auto _ : state) PlainWrites(c);
}

void PlainSyncedWrite(benchmark::State& state, Command& (*command)()) {
  const Command& c = command();
  for (auto _ : state) PlainWrites(c, true);
}

void PlainReadWrite(benchmark::State& state, Command& (*command)()) {
  const Command& c = command();
  std::vector<std::byte> kept;
  for (auto _ : state) {
    for (const fs::path& p : c.inputs) benchmark::DoNotOptimize(bench::PlainRead(p, kept));
    PlainWrites(c);
  }
}

const bool kRegistered = [] {
  const std::pair<const char*, Command& (*)()> commands[] = {
      {"Export", ExportCommand}, {"Import", ImportCommand}, {"Cut", CutCommand},
      {"Append", AppendCommand}, {"Tidy", TidyCommand},
  };
  for (const auto& [name, command] : commands) {
    const std::string n = std::string("BM_Command") + name;
    benchmark::RegisterBenchmark((n + "/ThroughWindow").c_str(), ThroughWindow, command)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/WithoutWindow").c_str(), WithoutWindow, command)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/PlainWrite").c_str(), PlainWrite, command)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/PlainReadWrite").c_str(), PlainReadWrite, command)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/PlainSyncedWrite").c_str(), PlainSyncedWrite, command)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace datatool_commands_bench
