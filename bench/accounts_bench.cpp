// The account book: a confirmed posting with its durable save (the save's
// file syncs measured apart, as sync_ms), and the opening of an account of
// 10,000 postings (the password check is BM_PasswordCheckString's).  The
// folder is under the system's temporary folder, on the real disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "accounts/account_book.h"
#include "accounts/account_login.h"
#include "accounts/entry_lookup.h"
#include "accounts/trade_list.h"
#include "bench/qt_bench_app.h"
#include "platform/forms/qt_canvas.h"
#include "store/quote_code_index.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "platform/record_file.h"
#include "store/market.h"

namespace accounts_bench {
namespace {

using namespace velmo;
using namespace velmo::accounts;
using Clock = std::chrono::steady_clock;

struct AccountFolder {
  std::filesystem::path dir;
  DataRoot root{""};
  store::Market market;
  Account account;

  explicit AccountFolder(int postings) {
    dir = std::filesystem::temp_directory_path() / ("velmo_accounts_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    market.QuoteTable.Create(50);
    for (int r = 1; r <= 50; ++r) {
      market.QuoteTable[r].Code = 600000 + r;
      market.QuoteTable[r].MarketCode = 17;
    }
    market.QuoteCount = 50;
    market.DataDate = 20031128;
    market.FeeRate = 0.5f;
    (void)ApplyCash(account, market.DataDate, 100000000000);
    // Buys and sells over 50 securities, a round closed now and then.
    for (int i = 1; account.TradeCount() < postings; ++i) {
      TradeInput in{market.DataDate, 1 + i % 50, (i / 50) % 2 == 1, 10.0f + static_cast<float>(i % 7), 11.0f, 100, 0.5f};
      (void)ApplyTrade(account, market, in);
    }
    (void)SaveAccount(root, account);
  }
  ~AccountFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Time from each sync the file layer starts to its next step.
struct SyncClock {
  Clock::time_point since{};
  bool inSync = false;
  Clock::duration total{};
  int syncs = 0;
  void step(bool sync) {
    const Clock::time_point now = Clock::now();
    if (inSync) total += now - since;
    inSync = sync;
    since = now;
    syncs += sync ? 1 : 0;
  }
};
FileFault syncHook(FilePoint p, const fs::path&, void* context) {
  static_cast<SyncClock*>(context)->step(p == FilePoint::Sync || p == FilePoint::SyncFolder);
  return {};
}

// Runs `post` once an iteration with the file layer's syncs timed apart.
template <class Post>
void TimePostings(benchmark::State& state, Post&& post) {
  SyncClock syncs;
  SetFileFaultHookForTest(syncHook, &syncs);
  for (auto _ : state) {
    const Refusal r = post();
    syncs.step(false);
    if (r != Refusal::None) state.SkipWithError("the posting was not saved");
  }
  SetFileFaultHookForTest(nullptr);
  const double n = static_cast<double>(state.iterations());
  state.counters["sync_ms"] = std::chrono::duration<double, std::milli>(syncs.total).count() / n;
  state.counters["syncs"] = syncs.syncs / n;
}

void BM_AccountPostingSavedDurably(benchmark::State& state) {
  AccountFolder f(static_cast<int>(state.range(0)));
  ScriptedDialogs dialogs;
  TimePostings(state, [&] { return postCash(f.account, "100", PostingEnv{f.root, f.market, dialogs}); });
}
BENCHMARK(BM_AccountPostingSavedDurably)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A buy and a sell of 100 shares by turns: the postings, holdings and fen
// files change each time.
void BM_AccountTradeSavedDurably(benchmark::State& state) {
  AccountFolder f(static_cast<int>(state.range(0)));
  ScriptedDialogs dialogs;
  bool sell = false;
  TimePostings(state, [&] {
    TradeEntry e;
    e.Date = "20031128";
    e.Code = "600001";
    e.EntryQuoteIdx = 1;
    e.BuyPrice = e.SellPrice = "10.5";
    e.Quantity = "100";
    e.Sell = sell;
    sell = !sell;
    dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    return postTrade(f.account, e, PostingEnv{f.root, f.market, dialogs});
  });
}
BENCHMARK(BM_AccountTradeSavedDurably)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AccountOpen(benchmark::State& state) {
  AccountFolder f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    (void)FinishAccountSave(f.root);
    Account a = readman(f.root, 0);
    if (!a.FenFromFile || a.TradeCount() != f.account.TradeCount()) state.SkipWithError("the account did not open whole");
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AccountOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the user waits for at the login: the number looked up and the right
// password entered, at the cost every stored password has (libsodium's
// interactive limits), the account's files read.  argon2_runs counts the
// hashes of one login: one.  Goal: at most 44 times BM_MemoryPassFloor
// (floors_bench.cpp, a plain pass over the 64 MiB the check fills) in the
// same run.  Measured 2026-12-16 on the machine of the record below, pinned to
// one core (taskset -c 3) with every core busy (load 18 on 8): 86 ms of CPU,
// 96 ms wall, of which the check is 87 ms (BM_PasswordCheckString).
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 94 ms, against the pass's 6.8 ms.
void BM_AccountLogin(benchmark::State& state) {
  AccountFolder f(100);
  ScriptedDialogs dialogs;
  {
    auto files = ReadIndexFiles(f.root).value();
    writeNewZk(files, 0, "8001", 0, HashPasswordString("1234").value());
    SaveSet set;
    PutIndexFiles(files, set);
    if (!CommitSaveSet(f.root, set).Saved) state.SkipWithError("no index");
  }
  std::uint64_t runs = 0;
  for (auto _ : state) {
    AccountLogin login(f.root, dialogs);
    login.Type(LoginBox::ZkTxt, "8001");
    login.ZkTxt_Enter();
    login.Type(LoginBox::MaTxt, "1234");
    const std::uint64_t before = PasswordHashRuns();
    login.MaTxt_Enter();
    runs += PasswordHashRuns() - before;
    if (!login.IsOpen()) state.SkipWithError("the account did not open");
  }
  state.counters["argon2_runs"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AccountLogin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A page of the trade list of an account of 10,000 postings, painted into
// the list's image in its fixed-pitch font (the last page, as it is brought up).
void BM_TradeListPage(benchmark::State& state) {
  velmo::bench::NeedQtApp();
  Account a;
  store::Market m;
  m.QuoteTable.Create(50);
  for (int r = 1; r <= 50; ++r) {
    m.QuoteTable[r].Code = 600000 + r;
    m.QuoteTable[r].MarketCode = 17;
  }
  m.QuoteCount = 50;
  (void)ApplyCash(a, 20031128, 100000000000);
  for (int i = 1; a.TradeCount() < 10000; ++i)
    (void)ApplyTrade(a, m, TradeInput{20031128, 1 + i % 50, (i / 50) % 2 == 1, 10.0f, 11.0f, 100, 0.5f});
  QtCanvas pic(617, 289);
  pic.SetFontName("Fixedsys");
  pic.SetFontSize(10.5);
  const ListGeometry g = ListGeometryOf(pic);
  const ListScroll s = BringUpList(a.TradeCount(), g.PageRows);
  for (auto _ : state) {
    dspjynum(pic, g, a, s.Value, 1);
    benchmark::DoNotOptimize(pic.image().constBits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TradeListPage)->Unit(benchmark::kMicrosecond);

// The entry panel's code look-up in a market of 5,000 securities and the
// index rows, through the code index: codes of both sides, one of them not
// there.
void BM_EntryCodeLookup(benchmark::State& state) {
  store::Market m;
  m.QuoteTable.Create(5040);
  for (int r = 1; r <= 5040; ++r) {
    m.QuoteTable[r].Code = r <= 40 ? r : (r % 2 ? 600000 : 0) + r;
    m.QuoteTable[r].MarketCode = r <= 40 ? 16 : (r % 2 ? 17 : 33);
  }
  m.QuoteCount = 5040;
  store::RebuildCodeIndex(m);
  const char* codes[] = {"604999", "005000", "000001", "399999"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(LookupEntryCode(m, codes[i++ % 4], EntrySide::ByCode));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntryCodeLookup);

}  // namespace
}  // namespace accounts_bench
