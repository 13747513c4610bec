/*
 * Tests what happens to a selection's result: reading a typed history date, saving the result as a
 * block, and running again on past bars. The save tests plant a result in a SelDialog, script the
 * input box, press Command6 and compare the files under a temporary root byte for byte. They also
 * check the prompts shown, because a refused save must leave the files as they were. The history
 * test drives Command10 with a real engine and a hook that notes which bar is judged.
 */
#include "selection/sel_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/events.h"
#include "selection/sel_dialog.h"
#include "selection/sel_test_fixture.h"
#include "store/bar_test_fixture.h"
#include "store/block_file.h"

namespace velmo::selection {
namespace sel_results_test {
namespace {

using store::BlockEntry;
using store::BlockIdxRec;
using store::testing_support::FromHex;
using store::testing_support::MakeQuote;
using store::testing_support::TempRoot;

TEST(SelResults, TheHistoryDateOfAnAnswer) {
  // The cases near the limits separate two reasons for refusal: 20990100 lies within the range but
  // has day 00, while 20990101 is past it. In 20030115.5 the tie goes to the even neighbour,
  // 20030116. The twenty-digit number must be refused before it is converted to an integer.
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::int32_t want;
  } cases[] = {
      {"a date", "20030115", 20030115},
      {"blanks and text around it", "  2003 0115日", 20030115},
      {"a half rounds to even", "20030115.5", 20030116},
      {"the first day", "19920101", 19920101},
      {"the last day of the range", "20981231", 20981231},
      {"the upper bound is no date", "20990100", 0},
      {"past the range", "20990101", 0},
      {"seven digits at the lower bound", "1992011", 0},
      {"seven digits below it", "1992010", 0},
      {"before the range", "19911231", 0},
      {"month 00", "20030015", 0},
      {"month 13", "20031315", 0},
      {"day 00", "20030100", 0},
      {"day 32", "20030132", 0},
      {"29 February of a common year", "20030229", 0},
      {"29 February of a leap year", "20040229", 20040229},
      {"no exponent", "2003e4", 0},
      {"text", "昨天", 0},
      {"empty", "", 0},
      {"cancelled", std::nullopt, 0},
      {"huge", "99999999999999999999", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(HistDateOfAnswer(k.answer), k.want);
  }
}

// Six Shanghai shares at rows 2..7 behind an index at row 1.
struct SaveMarket {
  TempRoot t;
  store::Market m;
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  // Built from the three members above; members are initialised in declaration order, so this one
  // must stay below them.
  SelDialog d{state, catalogue, dialogs};
  SaveMarket() {
    m.QuoteTable.Create(20);
    m.QuoteTable[1] = MakeQuote(1, 16, "上证指数");
    // Codes follow the rows, 600002 at row 2 up to 600007 at row 7, so an expected entry can be
    // traced back to its row.
    for (int row = 2; row <= 7; ++row)
      m.QuoteTable[row] = MakeQuote(600000 + row, 17, "股票" + std::to_string(row), 10000, static_cast<std::int16_t>(row));
    m.QuoteCount = m.SortedCount = 7;
    d.Form_Load({});
    // A result of five: rows 2, 3, 5, 6, 7.
    state.SelResultMask.assign(9, false);
    // The mask is indexed by row and has QuoteCount + 2 slots, the size a run gives it. Row 4
    // stays unmarked, which leaves a gap inside the result. The names in List3 must match the
    // marked rows.
    for (int row : {2, 3, 5, 6, 7}) state.SelResultMask[static_cast<std::size_t>(row)] = true;
    d.List3 = {"股票2", "股票3", "股票5", "股票6", "股票7"};
  }
  // Writes an index of blocks numbered from 0, so the next free number equals `records`.
  // ASSERT_TRUE needs a void function, and a failure leaves only this helper, not the test.
  void Index(int records) const {
    std::vector<BlockIdxRec> recs(static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i) {
      recs[static_cast<std::size_t>(i)].Number = static_cast<std::int16_t>(i);
      store::SetBlockName(recs[static_cast<std::size_t>(i)], "块" + std::to_string(i));
    }
    ASSERT_TRUE(store::WriteBlockIndex(t.root(), recs).ok());
  }
  // The expected file content for the five marked rows. `field` is the number that opens each
  // entry, the block's own number in these tests; `header` puts the list header in front.
  std::vector<std::byte> Entries(int field, bool header) const {
    std::vector<BlockEntry> e;
    for (int row : {2, 3, 5, 6, 7}) e.push_back(store::EntryOfQuote(m.QuoteTable[row], static_cast<std::int16_t>(field)));
    return header ? store::EncodeHeaderList(e, store::ListHeader(5)) : store::EncodeBlockEntries(e);
  }
};

TEST(SelResults, ASavedResultIsANewBlockAndTheLastSelection) {
  SaveMarket f;
  f.Index(3);
  const std::vector<std::byte> before = f.t.read("\\blk\\block.idx");
  // The first ten characters include the two leading blanks, so eight remain after trimming. Five
  // of them fill the ten bytes of the index record, at two bytes each in GBK.
  f.dialogs.AnswerInputBox("  新结果块名字很长很长的名字  ");
  EXPECT_EQ(f.d.Command6_Click(f.m, f.t.root()), 3);
  ASSERT_EQ(f.dialogs.prompts().size(), 1u);
  EXPECT_EQ(f.dialogs.prompts()[0], (DialogPrompt{DialogKind::InputBox, "输入保存名称", "选股", ""}));

  // Record 4: block 3, the first ten characters cut to ten bytes.
  std::vector<std::byte> index = before;
  // A record is a two-byte number, low byte first, followed by ten bytes of name.
  const std::vector<std::byte> rec4 = FromHex("0300" "d0c2bde1b9fbbfe9c3fb");  // 新结果块名
  index.insert(index.end(), rec4.begin(), rec4.end());
  EXPECT_EQ(f.t.read("\\blk\\block.idx"), index);
  // Five entries {3, code, name, 17}; the first one byte for byte.
  const std::vector<std::byte> block = f.t.read("\\blk\\blk003.158");
  EXPECT_EQ(block, f.Entries(3, false));
  // An entry takes 15 bytes: two for the block number, four for the code, eight for the name and
  // one for the market.
  ASSERT_EQ(block.size(), 5u * 15u);
  const std::vector<std::byte> first(block.begin(), block.begin() + 15);
  std::vector<std::byte> want = FromHex("0300" "c2270900");  // 600002
  want.insert(want.end(), reinterpret_cast<const std::byte*>(f.m.QuoteTable[2].Name.data()),
              reinterpret_cast<const std::byte*>(f.m.QuoteTable[2].Name.data()) + 8);
  want.push_back(std::byte{17});
  EXPECT_EQ(first, want);
  // The last selection: the header {5, 88888, zeros} and the same entries.
  const std::vector<std::byte> sele = f.t.read("\\blk\\blksele.158");
  EXPECT_EQ(sele, f.Entries(3, true));
  // The header is as long as an entry: the count 5, then 88888 in the code's place (385b0100, low
  // byte first), with the name and market zero.
  EXPECT_EQ(std::vector<std::byte>(sele.begin(), sele.begin() + 15), FromHex("0500" "385b0100" "0000000000000000" "00"));

  // Each press makes one more block.
  f.dialogs.AnswerInputBox("abcdefghijkl");
  EXPECT_EQ(f.d.Command6_Click(f.m, f.t.root()), 4);
  // Twelve letters are cut to ten.
  EXPECT_EQ(store::BlockName(store::ReadBlockIndex(f.t.root()).back()), "abcdefghij");
}

TEST(SelResults, AnEmptyIndexGetsTheOwnListRecordFirst) {
  SaveMarket f;
  const std::vector<std::byte> ownList = store::EncodeBlockEntries({store::EntryOfQuote(f.m.QuoteTable[4], 0)});
  // Only the list file exists, without an index. The save must list it as block 0 and take number
  // 1 for the new block, leaving the list's bytes alone.
  f.t.write("\\blk\\blk000.158", ownList);
  f.dialogs.AnswerInputBox("结果");
  EXPECT_EQ(f.d.Command6_Click(f.m, f.t.root()), 1);
  const std::vector<BlockIdxRec> idx = store::ReadBlockIndex(f.t.root());
  ASSERT_EQ(idx.size(), 2u);
  EXPECT_EQ(idx[0].Number, 0);
  EXPECT_EQ(store::BlockName(idx[0]), "自选股");
  EXPECT_EQ(idx[1].Number, 1);
  EXPECT_EQ(f.t.read("\\blk\\blk000.158"), ownList) << "own-stock list 1 untouched";
  EXPECT_EQ(f.t.read("\\blk\\blk001.158"), f.Entries(1, false));

  // A missing index and a missing list 1: block 1 again, no blk000 made.
  SaveMarket g;
  g.dialogs.AnswerInputBox("结果");
  EXPECT_EQ(g.d.Command6_Click(g.m, g.t.root()), 1);
  EXPECT_FALSE(g.t.exists("\\blk\\blk000.158"));
}

TEST(SelResults, NoNameOrNoResultSavesNothing) {
  // A cancel, an empty text and blanks alone all end the same way: -1, unchanged files and no
  // prompt after the input box.
  for (std::optional<std::string> answer : {std::optional<std::string>{}, std::optional<std::string>{""},
                                            std::optional<std::string>{"     "}}) {
    SaveMarket f;
    f.Index(2);
    const std::vector<std::byte> before = f.t.read("\\blk\\block.idx");
    f.dialogs.AnswerInputBox(answer);
    EXPECT_EQ(f.d.Command6_Click(f.m, f.t.root()), -1);
    EXPECT_EQ(f.t.read("\\blk\\block.idx"), before);
    EXPECT_FALSE(f.t.exists("\\blk\\blk002.158"));
    EXPECT_FALSE(f.t.exists("\\blk\\blksele.158"));
    EXPECT_EQ(f.dialogs.prompts().size(), 1u) << "no message";
  }
  SaveMarket f;
  // The mask still marks five rows, so it is the empty List3 that stops the save before any
  // question.
  f.d.List3.clear();
  EXPECT_EQ(f.d.Command6_Click(f.m, f.t.root()), -1);
  EXPECT_TRUE(f.dialogs.prompts().empty()) << "an empty result asks nothing";
}

// The block file has to be written before the index and the last selection. Its failure then
// leaves no record pointing at a missing block, and the user gets a message naming the file.
TEST(SelResults, AFailedWriteIsSaidAndNoBlockIsListed) {
  SaveMarket f;
  f.Index(3);
  const std::vector<std::byte> before = f.t.read("\\blk\\block.idx");
  // The new block's file cannot be written: a folder holds its name.
  std::filesystem::create_directories(f.t.path("\\blk\\blk003.158") / "x");
  f.dialogs.AnswerInputBox("结果");
  EXPECT_EQ(f.d.Command6_Click(f.m, f.t.root()), -1);
  ASSERT_EQ(f.dialogs.prompts().size(), 2u);
  EXPECT_EQ(f.dialogs.prompts()[1].kind, DialogKind::MsgBox);
  EXPECT_NE(f.dialogs.prompts()[1].text.find("\\blk\\blk003.158"), std::string::npos) << f.dialogs.prompts()[1].text;
  EXPECT_EQ(f.t.read("\\blk\\block.idx"), before);
  EXPECT_FALSE(f.t.exists("\\blk\\blksele.158"));
}

TEST(SelResults, AHistoryRunJudgesBarsUpToTheDate) {
  store::testing_support::ThreeSecurities s;
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  SelDialog d{state, catalogue, dialogs};
  d.Form_Load({});
  d.TreeView1_NodeClick(1);
  ASSERT_TRUE(d.Command1_Click(-1, {}));
  // With one thread a single worker calls the hook, so `judged` can be filled without a lock. It
  // is read only after the run has joined its worker.
  SelEngine engine(1);
  std::vector<std::int32_t> judged;
  SelRunHooks hooks;
  // Replaces the real test: it notes the date of the judged bar and passes, so each security
  // judged becomes a hit.
  hooks.Select1 = [&](SelContext& c, store::CondRec&, int) {
    judged.push_back(c.View().Bar(c.LastBar).Date);
    return true;
  };
  // A refused date is no error: the click returns ok and nothing runs. The cancel below must
  // behave the same.
  for (const char* refused : {"20031301", "1992011", ""}) {
    dialogs.AnswerInputBox(std::string(refused));
    ASSERT_TRUE(d.Command10_Click(engine, s.m, s.t.root(), hooks).ok());
  }
  dialogs.AnswerInputBox(std::nullopt);
  ASSERT_TRUE(d.Command10_Click(engine, s.m, s.t.root(), hooks).ok());
  EXPECT_TRUE(judged.empty()) << "nothing ran";
  // Without a completed run the result buttons stay disabled; a run with hits enables them at the
  // end of this test.
  EXPECT_FALSE(d.Buttons.Command5);

  dialogs.AnswerInputBox("20030115");
  ASSERT_TRUE(d.Command10_Click(engine, s.m, s.t.root(), hooks).ok());
  EXPECT_EQ(state.SelHistDate, 20030115);
  EXPECT_EQ(dialogs.prompts().back(), (DialogPrompt{DialogKind::InputBox, "请输入历史选股的日期", "Velmo", ""}));
  ASSERT_EQ(judged.size(), 2u);
  for (std::int32_t date : judged) {
    EXPECT_LE(date, 20030115);
    // The lower limit catches a run that respects the date but stops at a far older bar.
    EXPECT_GE(date, 20030110);
  }
  EXPECT_TRUE(d.Buttons.Command5 && d.Buttons.Command6);
}

}  // namespace
}  // namespace sel_results_test
}  // namespace velmo::selection
