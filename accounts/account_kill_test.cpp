// A child process makes random postings on an account, saving each, and is
// killed (SIGKILL) at a random moment, many times over on one folder.  Before
// each save it tells the parent the digest of what it saves, and after the
// save that it is done; the next opening must show the last confirmed
// state or the one being saved, whole, and the child of the next round goes
// on from there.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "accounts/account_book.h"
#include "accounts/account_test_fixture.h"

namespace velmo::accounts {
namespace account_kill_test {
namespace {

using namespace testing_support;

std::uint64_t Digest(const Account& a) {
  SaveSet set;
  writeman(a, set);
  std::uint64_t h = Checksum64({});
  for (const SaveSet::File& f : set.Files()) h = Checksum64(f.Bytes, h ^ f.Bytes.size());
  return h;
}

Account Reopen(const DataRoot& root) {
  (void)FinishAccountSave(root);
  return readman(root, 0);
}

// The child: postings until it is killed.
[[noreturn]] void Post(const DataRoot& root, unsigned seed, int out) {
  std::mt19937 rng(seed);
  const store::Market m = ThreeSecurities();
  Account a = Reopen(root);
  for (int op = 0; op < 1000000; ++op) {
    Account next = a;
    const int kind = static_cast<int>(rng() % 10);
    Refusal r = Refusal::NoChange;
    if (kind < 4) {
      r = ApplyCash(next, kDataDate, static_cast<std::int64_t>(rng() % 2000000) - 500000);
    } else if (kind < 9) {
      TradeInput in;
      in.Date = kDataDate;
      in.QuoteRow = 1 + static_cast<int>(rng() % 3);
      in.Sell = kind >= 7;
      in.BuyPrice = in.SellPrice = static_cast<float>(1 + rng() % 5000) / 100.0f;
      in.Quantity = 100 * static_cast<std::int32_t>(1 + rng() % 20);
      in.FeeRate = 0.5f;
      r = ApplyTrade(next, m, in);
    } else if (next.TradeCount() > 0) {
      r = ApplyReversal(next, 1 + static_cast<int>(rng() % static_cast<unsigned>(next.TradeCount())));
    }
    if (r != Refusal::None) continue;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "P%016llx\n", static_cast<unsigned long long>(Digest(next)));
    if (::write(out, line, static_cast<std::size_t>(n)) != n) ::_exit(2);
    if (!SaveAccount(root, next).Saved) ::_exit(3);
    if (::write(out, "C\n", 2) != 2) ::_exit(2);
    a = std::move(next);
  }
  ::_exit(0);
}

TEST(AccountKill, AKilledPostingProcessLosesNoConfirmedPostingAndLeavesNoHalfOne) {
  constexpr int kRuns = 40;
  TempRoot t;
  std::mt19937 rng(20031128);
  std::uint64_t confirmed = Digest(Reopen(t.root()));
  int pendingSeen = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      Post(t.root(), 1000u + static_cast<unsigned>(run), fds[1]);
    }
    ::close(fds[1]);
    // Wait for a few confirmed postings first, so every round makes progress
    // however slow the disk or the machine; then kill at a random moment.
    std::string said;
    char buf[4096];
    const int wanted = 1 + static_cast<int>(rng() % 3);
    for (int seen = 0; seen < wanted;) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) break;
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      said.append(buf, static_cast<std::size_t>(n));
      seen = 0;
      for (std::size_t c = said.find("C\n"); c != std::string::npos; c = said.find("C\n", c + 2)) ++seen;
    }
    ::usleep(static_cast<useconds_t>(rng() % 30000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // The last digest confirmed, and the one being saved when it was killed.
    bool saving = false;
    std::uint64_t pending = 0;
    std::size_t at = 0;
    for (std::size_t nl; (nl = said.find('\n', at)) != std::string::npos; at = nl + 1) {
      const std::string line = said.substr(at, nl - at);
      if (line.size() == 17 && line[0] == 'P') {
        pending = std::stoull(line.substr(1), nullptr, 16);
        saving = true;
      }
      if (line == "C" && saving) {
        confirmed = pending;
        saving = false;
      }
    }
    const Account a = Reopen(t.root());
    EXPECT_TRUE(a.FenFromFile || a.TradeCount() == 0);
    EXPECT_TRUE(a.Problems.empty()) << a.Problems.front();
    const std::uint64_t found = Digest(a);
    if (saving && found == pending) {
      ++pendingSeen;
      confirmed = found;
    } else {
      ASSERT_EQ(found, confirmed) << "neither the confirmed state nor the one being saved";
    }
    for (int k = 1; k <= a.TradeCount(); ++k)
      ASSERT_EQ(a.TradeTable[static_cast<std::size_t>(k)].Fen.Balance,
                a.TradeTable[static_cast<std::size_t>(k - 1)].Fen.Balance + a.TradeTable[static_cast<std::size_t>(k)].Fen.Amount);
  }
  const int posted = Reopen(t.root()).TradeCount();
  EXPECT_GT(posted, kRuns);
  RecordProperty("Postings", posted);
  RecordProperty("KilledInTheMiddleOfASaveAfterItsCommit", pendingSeen);
}

}  // namespace
}  // namespace account_kill_test
}  // namespace velmo::accounts
