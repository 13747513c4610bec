#include "tools/account_tool/account_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "accounts/account_book.h"
#include "accounts/account_test_fixture.h"
#include "store/state_file.h"
#include "platform/clock.h"
#include "platform/password_hash.h"
#include "platform/record_file.h"
#include "tools/tool_test_support.h"

namespace velmo::accounts {
namespace account_tool_test {
namespace {

using store::testing_support::TempRoot;

constexpr std::int32_t kDataDate = tools_testing::ToolDataFolder::kDataDate;
// 600100 is a Shanghai share of it.
using ToolFolder = tools_testing::ToolDataFolder;

// One run of the program: what it printed and its status.
struct ToolRun : tools_testing::ToolOutput {
  int asked = 0;  // passwords asked
};

// `typed`: the password comes from a terminal (a new account's is asked
// twice), else it is the input's first line; `password` is what is given.
ToolRun RunTool(std::vector<std::string> args, std::string_view input = {}, bool typed = true,
                std::string password = "1234") {
  ToolRun r;
  std::istringstream in{std::string(input)};
  static_cast<tools_testing::ToolOutput&>(r) = tools_testing::CaptureToolRun([&](std::FILE* out, std::FILE* err) {
    return RunAccountTool(args, {in, out, err,
                                 [&](const char*) {
                                   ++r.asked;
                                   return password;
                                 },
                                 typed});
  });
  return r;
}

// A batch posts the fen of each price as typed: every round trip of the
// table bought and sold whole, at its fee rate (the workstation's, from its
// state file), the profit the sum of the two.
TEST(AccountTool, ABatchPostsTheFenOfEachPriceAsTyped) {
  ToolFolder f;
  ASSERT_EQ(RunTool({f.folder(), "8001"}).status, 0);
  int row = 0;
  for (const testing_support::ExactRoundTrip& c : testing_support::kExactRoundTrips) {
    SCOPED_TRACE(c.Name);
    store::StateParams p;
    p.FeeRate = c.FeeRate;
    ASSERT_TRUE(store::WriteStateFile(f.t.root(), p).ok());
    const std::string q = c.Quantity;
    const ToolRun r = RunTool({f.folder(), "8001", "batch", "-"}, "buy 600100 " + std::string(c.Buy) + " " + q +
                                                                     "\nsell 600100 " + c.Sell + " " + q + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Account a = readman(f.t.root(), 0);
    ASSERT_EQ(a.TradeCount(), row + 2);
    EXPECT_EQ(a.TradeTable[static_cast<std::size_t>(row + 1)].Fen.Amount, c.BuyFen);
    EXPECT_EQ(a.TradeTable[static_cast<std::size_t>(row + 2)].Fen.Amount, c.SellFen);
    EXPECT_EQ(a.ProfitTable.back().Fen.Profit, c.ProfitFen);
    row += 2;
  }
}

// A batch makes every posting of its lines on the one check of the run's
// password, however many lines it has.
TEST(AccountTool, ABatchPostsEveryLineOnOnePasswordCheck) {
  ToolFolder f;
  const ToolRun made = RunTool({f.folder(), "8001"});  // a new account: the password twice
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.asked, 2);

  const std::uint64_t before = PasswordHashRuns();
  const ToolRun r = RunTool({f.folder(), "8001", "batch", "-"},
                        "cash 100000\n"
                        "# a note\n"
                        "\n"
                        "buy 600100 10 1000 20031128\n"
                        "sell 600100 11 500 20031201\r\n"
                        "sell 600100 11 500 20261399\n"
                        "reverse 3\n"
                        "hold 600100\n");
  EXPECT_EQ(PasswordHashRuns() - before, 1u);
  EXPECT_EQ(r.asked, 1);
  EXPECT_EQ(r.status, 1) << "two lines were not posted";
  for (const char* line : {"line 1: posted", "line 4: posted", "line 5: posted", "日期输入错误\nline 6: not posted",
                           "line 7: posted", "line 8: not a posting: hold 600100"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  const Account a = readman(f.t.root(), 0);
  ASSERT_EQ(a.TradeCount(), 3);  // cash, buy, the sell reversed
  EXPECT_EQ(a.TradeTable[1].Rec.Date, kDataDate) << "cash is dated by the data date";
  EXPECT_EQ(a.TradeTable[2].Rec.Date, 20031128);
  EXPECT_EQ(a.TradeTable[3].Rec.Quantity, 0);
  EXPECT_EQ(a.HoldingTable[1].Rec.Quantity, 1000);

  // The same from a file.
  const fs::path lines = f.t.root().root() / "lines.txt";
  {
    std::FILE* fp = std::fopen(lines.c_str(), "w");
    std::fputs("cash 50\ncash -20\n", fp);
    std::fclose(fp);
  }
  const std::uint64_t again = PasswordHashRuns();
  const ToolRun fromFile = RunTool({f.folder(), "8001", "batch", lines.string()});
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(PasswordHashRuns() - again, 1u);
  EXPECT_EQ(readman(f.t.root(), 0).TradeCount(), 5);
}

// A new account whose files cannot be written: the reason, in Chinese with
// the file named from the data folder, and no word of differing passwords.
TEST(AccountTool, ANewAccountThatCannotBeSavedSaysWhy) {
  ToolFolder f;
  SetFileFaultHookForTest([](FilePoint p, const fs::path& path, void*) {
    return p == FilePoint::Write && path.filename().string().starts_with("tarnman") ? FileFault{ENOSPC, 0}
                                                                                      : FileFault{};
  });
  const ToolRun r = RunTool({f.folder(), "8001", "list"});
  SetFileFaultHookForTest(nullptr);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.asked, 2);
  EXPECT_NE(r.err.find("帐户文件保存失败"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("磁盘空间已满"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(f.folder()), std::string::npos) << "the path from the data folder: " << r.err;
  EXPECT_EQ(r.err.find("differ"), std::string::npos) << r.err;
}

// A mistyped folder is refused by name and left uncreated; --new-book starts
// a book in a folder without data, its postings dated today, never 0.
TEST(AccountTool, AFolderWithoutDataIsRefusedUnlessANewBookIsAsked) {
  TempRoot t;
  const fs::path typo = t.root().root() / "demo2";
  const ToolRun refused = RunTool({typo.string(), "8001", "cash", "100"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.asked, 0);
  EXPECT_NE(refused.err.find(typo.string() + " is no data folder"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(typo));

  const ToolRun made = RunTool({"--new-book", typo.string(), "8001", "cash", "100"});
  EXPECT_EQ(made.status, 0) << made.err;
  const Account a = readman(DataRoot(typo), 0);
  ASSERT_EQ(a.TradeCount(), 1);
  EXPECT_EQ(a.TradeTable[1].Rec.Date, SystemClock().Today());
}

// A password read from a pipe or a file is the password as written: the one
// line makes a new account, and the batch's postings follow it, as the
// documented example gives them.
TEST(AccountTool, ANewAccountsPasswordFromAPipeIsItsOneLine) {
  ToolFolder f;
  const ToolRun r = RunTool({f.folder(), "8001", "batch", "-"}, "cash 100000\nbuy 600100 10 1000 20031128\n", false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.asked, 1);
  EXPECT_NE(r.err.find("line 2: posted"), std::string::npos) << r.err;
  EXPECT_EQ(readman(f.t.root(), 0).TradeCount(), 2);
  // The account opens again from a pipe with the same line.
  const ToolRun again = RunTool({f.folder(), "8001", "cash", "5"}, {}, false);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.asked, 1);
  EXPECT_EQ(readman(f.t.root(), 0).TradeCount(), 3);
}

// A password line ending in CR LF is the password before its ending, as a
// batch line is: the account it makes opens with the plain password.
TEST(AccountTool, APasswordLineEndingInCrLfIsThePasswordBeforeIt) {
  ToolFolder f;
  const ToolRun r = RunTool({f.folder(), "8001", "cash", "100"}, {}, false, "1234\r");
  EXPECT_EQ(r.status, 0) << r.err;
  const ToolRun again = RunTool({f.folder(), "8001", "cash", "5"}, {}, false, "1234");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(readman(f.t.root(), 0).TradeCount(), 2);
}

// A --new-book run that opens no account leaves the folder as it found it: a
// folder it had to make is gone again, an empty one stays empty.  A book it
// started opens again without --new-book.
TEST(AccountTool, ANewBookIsLeftWholeOrNotAtAll) {
  TempRoot t;
  const fs::path fresh = t.root().root() / "books" / "demo2";
  const fs::path empty = t.root().root() / "empty";
  fs::create_directory(empty);
  for (const fs::path& folder : {fresh, empty}) {
    SCOPED_TRACE(folder.string());
    for (const std::string& bad : {std::string(), std::string("12345")}) {
      const ToolRun r = RunTool({"--new-book", folder.string(), "8001", "cash", "100"}, {}, false, bad);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("a password is 1 to 4 characters"), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(t.root().root() / "books")) << "the folders the run made are gone";
  EXPECT_TRUE(fs::is_empty(empty)) << "nothing made in a folder that was there";

  ASSERT_EQ(RunTool({"--new-book", fresh.string(), "8001", "cash", "100"}, {}, false).status, 0);
  EXPECT_FALSE(fs::exists(fresh / "nhq")) << "no quote snapshot made for a book";
  const ToolRun reopened = RunTool({fresh.string(), "8001", "cash", "50"}, {}, false);
  EXPECT_EQ(reopened.status, 0) << reopened.err;
  const Account a = readman(DataRoot(fresh), 0);
  ASSERT_EQ(a.TradeCount(), 2);
  EXPECT_EQ(a.BalanceFen(), 15000);
  // A second account of that book, refused its password: the book stays.
  const ToolRun refused = RunTool({fresh.string(), "8002", "list"}, {}, false, "12345");
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(fs::exists(fresh / "tarnman.idx"));
  EXPECT_EQ(readman(DataRoot(fresh), 0).TradeCount(), 2);
}

}  // namespace
}  // namespace account_tool_test
}  // namespace velmo::accounts
