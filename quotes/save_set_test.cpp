// The save set of the trade chain (trade file, trade index, minute store,
// snapshot, state file) against kills, torn writes and failing writes at every
// step of the exit save and of the routine trade flush.  Each case is run on a
// fresh copy of one folder and a copy of the market.  A kill is an exception
// thrown from the file helpers' fault seam at the chosen step: nothing is
// written after it, as nothing is after a real kill (files are left open or
// half renamed just the same).  Then
// the folder is loaded as a restart would, every trade chain is walked, the
// trades found must be those of the last completed save or of the new one,
// and a save and load after more trades must lose and double nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "quotes/exit_save.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::quotes {
namespace save_set_test {
namespace {

namespace fs = std::filesystem;
using store::Market;
using store::TradeRec;
using store::testing_support::FiveLevelFile;
using store::testing_support::SnapshotRows;

constexpr int kRows = 120;  // 39 indices and 81 securities: a full snapshot

// The folder as a restart loads it.
Market Load(const DataRoot& root) {
  Market m;
  (void)store::readCfg(m, root);
  store::LoadQuoteSnapshot(m, root);
  store::ReconcileTradeChain(m, root);
  store::ResetTradeRing(m.Trades);
  store::LoadTodayMinutes(m.Minutes, m.QuoteCount, root);
  return m;
}

// Every security's trades by the ids in their Price, oldest first, walked
// from the index through the ring and the trade file; each walk must end at
// -1 after exactly TradeCount records, each within the records counted.
using Chains = std::map<std::int32_t, std::vector<std::int32_t>>;
Chains WalkChains(const Market& m, const DataRoot& root) {
  const store::TradeChain& c = m.Trades;
  const std::vector<std::byte> file = ReadWholeFile(root.Resolve(store::kTradeFilePath)).value_or({});
  EXPECT_LE(static_cast<std::int64_t>(c.TradeFlushed), static_cast<std::int64_t>(file.size() / store::kTradeRecSize))
      << "the counter counts records the trade file lacks";
  Chains out;
  for (int row = 1; row <= m.QuoteCount; ++row) {
    const store::QuoteRec& q = m.QuoteTable[row];
    const store::TradeIdxRec* e = store::TradeIndexEntry(c, q.Slot);
    if (!e || e->TradeCount == 0) continue;
    std::vector<std::int32_t> ids;
    std::int32_t b = e->LastTrade;
    while (b != -1 && static_cast<int>(ids.size()) <= e->TradeCount) {
      TradeRec rec;
      if (b > c.TradeFlushed && b <= c.TradeSeq) {
        rec = c.TradeRing[static_cast<std::size_t>(b - c.TradeFlushed - 1)];
      } else if (b >= 1 && b <= c.TradeFlushed) {
        rec = store::decodeTradeRec(std::span<const std::byte, store::kTradeRecSize>(
            file.data() + static_cast<std::size_t>(b - 1) * store::kTradeRecSize, store::kTradeRecSize));
      } else {
        ADD_FAILURE() << "the chain of " << q.Code << " reaches record " << b << " beyond " << c.TradeSeq;
        break;
      }
      ids.insert(ids.begin(), rec.Price);
      EXPECT_LT(rec.PrevTrade, b) << "the chain of " << q.Code << " loops";
      b = rec.PrevTrade;
    }
    EXPECT_EQ(b, -1) << "the chain of " << q.Code << " ends early";
    EXPECT_EQ(static_cast<int>(ids.size()), e->TradeCount) << "the count of " << q.Code;
    out[q.Code] = std::move(ids);
  }
  return out;
}

// `n` trades numbered from `nextId`, spread over the securities so that
// chains interleave; a few minutes stored too, so the minute store changes.
void AddTrades(Market& m, const DataRoot& root, int n, int& nextId) {
  for (int i = 0; i < n; ++i, ++nextId) {
    const int row = 40 + (nextId * 7) % (kRows - 40);
    TradeRec t;
    t.Time = 1000;
    t.Price = nextId;
    t.Volume = 1;
    ASSERT_TRUE(store::AppendTrade(m, row, t, root));
    store::StoreMinuteEntry(m.Minutes, m.QuoteTable[row].Slot, nextId % 200,
                            store::MinuteRec{static_cast<std::int16_t>(nextId % 200), nextId, 1.0f, 2.0f});
  }
}

// What the exit save needs besides the market, all inert.
struct ExitParts {
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  ViewState view;
  receive::RecvDayBuffer recvDay;
  receive::RecvDayState recvDayState;
  int firstInstance = 1;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  receive::ReceiveTimerHooks timer;
  store::SnapshotHooks snapshotHooks;
  ShutdownHooks hooks;
  std::vector<SaveFailure> Run(Market& m, const DataRoot& root) {
    ShutdownEnv env{m,       indicators, rules, conditions, view,        recvDay,     recvDayState,
                    firstInstance, driver, root,  dialogs,    timer,       snapshotHooks, hooks};
    return ExitSave(env);
  }
};

enum class Save { RoutineFlush, ExitSave };

// Runs one save; the failures it reported (file: reason).
std::vector<std::string> RunSave(Save kind, Market& m, const DataRoot& root) {
  std::vector<std::string> out;
  if (kind == Save::RoutineFlush) {
    const store::TradeSaveReport r = store::SaveTradesByFile(m, root);
    for (const Status* s : {&r.TradeFile, &r.TradeIndexFile, &r.Snapshot, &r.StateFile})
      if (!s->ok()) out.push_back(s->message());
  } else {
    ExitParts parts;
    for (const SaveFailure& f : parts.Run(m, root)) out.push_back(f.File + ": " + f.Reason);
  }
  return out;
}

// A folder after one completed save, and the market of the program that made
// it with more trades (and minutes) in memory, not yet saved.
class SaveSetTest : public testing::TestWithParam<Save> {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    // In memory where there is such a folder: the cases sync hundreds of
    // times, and what is tested is the order of the steps, not the disk.
    std::error_code ec;
    const fs::path tmp = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    base_ = tmp / ("velmo_saveset_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(base_);
    const DataRoot root(base_ / "saved");
    auto snap = root.ResolveForWrite(store::kSnapshotPath);
    ASSERT_TRUE(snap && RewriteFile(*snap, FiveLevelFile(SnapshotRows(kRows))).ok());
    market_ = Load(root);
    ASSERT_EQ(market_.QuoteCount, kRows);
    AddTrades(market_, root, 300, nextId_);
    ASSERT_TRUE(RunSave(GetParam(), market_, root).empty());
    old_ = WalkChains(Load(root), root);
    oldCount_ = market_.Trades.TradeSeq;
    AddTrades(market_, root, 200, nextId_);
    new_ = WalkChains(market_, root);
    newCount_ = market_.Trades.TradeSeq;
    oldMinutes_ = Load(root).Minutes.Entries;
    newMinutes_ = market_.Minutes.Entries;
    ASSERT_NE(old_, new_);
  }
  void TearDown() override {
    SetFileFaultHookForTest(nullptr);
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  // A fresh copy of the saved folder, or of `from`.
  DataRoot Copy(const std::string& name, const fs::path& from = {}) {
    const fs::path dir = base_ / name;
    fs::remove_all(dir);
    fs::copy(from.empty() ? base_ / "saved" : from, dir, fs::copy_options::recursive);
    return DataRoot(dir);
  }

  // Loads `root` as a restart; the trades must be those of one save, whole,
  // and the minutes those of one save.  Then more trades, a save and a load:
  // nothing lost, nothing doubled.
  void CheckRestart(const DataRoot& root) {
    Market m = Load(root);
    const Chains found = WalkChains(m, root);
    if (m.Trades.TradeSeq == newCount_) {
      EXPECT_EQ(found, new_) << "counted as the new save but its trades differ";
    } else {
      EXPECT_EQ(m.Trades.TradeSeq, oldCount_) << "neither save's counter";
      EXPECT_EQ(found, old_) << "counted as the old save but its trades differ";
    }
    EXPECT_TRUE(m.Minutes.Entries == oldMinutes_ || m.Minutes.Entries == newMinutes_) << "minutes of neither save";
    int id = 1000000;
    AddTrades(m, root, 50, id);
    const Chains want = WalkChains(m, root);
    EXPECT_TRUE(store::SaveTrades(m, root).ok());
    EXPECT_EQ(WalkChains(Load(root), root), want);
  }

  fs::path base_;
  Market market_;
  int nextId_ = 1;
  Chains old_, new_;
  std::int32_t oldCount_ = 0, newCount_ = 0;
  std::vector<store::MinuteRec> oldMinutes_, newMinutes_;
};

struct Killed {};

// Kills the save at step `killAt` (1-based), or, torn, lets a write at that
// step put down part of its bytes and kills at the next step.
struct KillPlan {
  int killAt = 0;
  bool torn = false;
  int seen = 0;
  bool dieNext = false;
};
FileFault killHook(FilePoint point, const fs::path&, void* context) {
  auto* k = static_cast<KillPlan*>(context);
  if (k->dieNext) throw Killed{};
  if (++k->seen != k->killAt) return {};
  if (!k->torn || point != FilePoint::Write) throw Killed{};
  k->dieNext = true;
  return FileFault{EIO, 137};  // cuts a record of every file of the set
}

// Notes the kind of every step of a save.
FileFault recordHook(FilePoint point, const fs::path&, void* context) {
  static_cast<std::vector<FilePoint>*>(context)->push_back(point);
  return {};
}

TEST_P(SaveSetTest, AKillAtAnyStepLeavesOneSaveWholeAndNothingIsLostAfterwards) {
  std::vector<FilePoint> steps;
  {
    const DataRoot root = Copy("steps");
    Market m = market_;
    SetFileFaultHookForTest(recordHook, &steps);
    (void)RunSave(GetParam(), m, root);
    SetFileFaultHookForTest(nullptr);
  }
  int kills = 0;
  for (bool torn : {false, true}) {
    for (int step = 1; step <= static_cast<int>(steps.size()) + 1; ++step) {
      if (torn && (step > static_cast<int>(steps.size()) || steps[static_cast<std::size_t>(step - 1)] != FilePoint::Write))
        continue;
      SCOPED_TRACE((torn ? "torn write at step " : "kill at step ") + std::to_string(step));
      const DataRoot root = Copy("kill");
      Market m = market_;
      KillPlan plan{step, torn};
      SetFileFaultHookForTest(killHook, &plan);
      bool killed = false;
      try {
        (void)RunSave(GetParam(), m, root);
      } catch (const Killed&) {
        killed = true;
      }
      SetFileFaultHookForTest(nullptr);
      // A torn write fails, and the save may end without another step.
      if (!killed && !torn) {
        EXPECT_EQ(step, static_cast<int>(steps.size()) + 1) << "the save took other steps than recorded";
        break;
      }
      ++kills;
      RemoveLeftoverTemporaries(root.root());
      CheckRestart(root);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(kills, 10);

}

// Fails the `failAt`-th step of kind `point` with `error`.
struct FaultPlan {
  FilePoint point;
  int failAt = 0;
  int error = 0;
  int seen = 0;
  bool hit = false;
};
FileFault faultHook(FilePoint point, const fs::path&, void* context) {
  auto* f = static_cast<FaultPlan*>(context);
  if (point != f->point || ++f->seen != f->failAt) return {};
  f->hit = true;
  return FileFault{f->error, 0};
}

TEST_P(SaveSetTest, AFailingWriteOrSyncAnywhereIsToldKeepsOneSaveWholeAndARetryLosesNothing) {
  struct Kind {
    const char* name;
    FilePoint point;
    int error;
    const char* reason;
  };
  const Kind kinds[] = {
      {"disk full at write", FilePoint::Write, ENOSPC, "No space left on device"},
      {"i/o error at write", FilePoint::Write, EIO, "Input/output error"},
      {"i/o error at sync", FilePoint::Sync, EIO, "Input/output error"},
  };
  int faults = 0;
  for (const Kind& k : kinds) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(k.name) + " " + std::to_string(n));
      const DataRoot root = Copy("fault");
      Market m = market_;
      FaultPlan plan{k.point, n, k.error};
      SetFileFaultHookForTest(faultHook, &plan);
      const std::vector<std::string> told = RunSave(GetParam(), m, root);
      SetFileFaultHookForTest(nullptr);
      if (!plan.hit) break;
      ++faults;
      ASSERT_FALSE(told.empty()) << "a failed write must be told";
      bool saysWhy = false;
      for (const std::string& t : told) saysWhy = saysWhy || t.find(k.reason) != std::string::npos;
      EXPECT_TRUE(saysWhy) << told.front();
      CheckRestart(Copy("fault_restart", root.root()));
      // The program still runs with its data: the same save tried again
      // writes everything.
      EXPECT_TRUE(RunSave(GetParam(), m, root).empty());
      Market reloaded = Load(root);
      EXPECT_EQ(reloaded.Trades.TradeSeq, newCount_);
      EXPECT_EQ(WalkChains(reloaded, root), new_);
      if (GetParam() == Save::ExitSave) {
        EXPECT_TRUE(reloaded.Minutes.Entries == newMinutes_);
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(faults, 10);
}

TEST_P(SaveSetTest, AnIndexSavedAfterTheLastStateFileIsCutBackToTheTradeFile) {
  // The situation of a kill between the index and the state file, made by
  // hand: the new index and trades on the disk, the old state file.
  const DataRoot root = Copy("cut");
  const std::vector<std::byte> oldState = ReadWholeFile(root.Resolve(store::kStateFilePath)).value();
  Market m = market_;
  ASSERT_TRUE(store::SaveTrades(m, root).ok());
  ASSERT_TRUE(RewriteFile(root.Resolve(store::kStateFilePath), oldState).ok());
  Market loaded;
  (void)store::readCfg(loaded, root);
  store::LoadQuoteSnapshot(loaded, root);
  const store::TradeChainCheck check = store::ReconcileTradeChain(loaded, root);
  EXPECT_EQ(check.StateCount, oldCount_);
  EXPECT_EQ(check.RecordsInFile, newCount_);
  EXPECT_EQ(check.Count, oldCount_);
  EXPECT_GT(check.ChainsCut, 0);
  EXPECT_TRUE(check.repaired());
  CheckRestart(root);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveSetTest, testing::Values(Save::RoutineFlush, Save::ExitSave),
                         [](const testing::TestParamInfo<Save>& p) {
                           return p.param == Save::RoutineFlush ? "RoutineFlush" : "ExitSave";
                         });

}  // namespace
}  // namespace save_set_test
}  // namespace velmo::quotes
