/*
 * Exercises FormulaManager without a window: a test fills Fields, calls one command, then checks
 * the indicator table, the formula files under a temporary data folder and the prompts the
 * scripted dialogs recorded. The fixture fills the table with built-ins before Load, since the
 * formula list is built from it. Some tests open further managers over the same table, to see what
 * a reopened window would find or to start with an empty list of prompts. Others edit entries or
 * files directly to create states that a save does not produce.
 */
#include "formula/formula_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formula/formula_test_fixture.h"
#include "platform/dialogs.h"
#include "platform/gbk.h"
#include "platform/password_hash.h"
#include "store/indicator_def.h"
#include "store/quote_test_fixture.h"

namespace velmo::formula {
namespace formula_manager_test {
namespace {

using store::testing_support::TempRoot;

// A table of 38 built-ins (MACD at 0) and a manager over a fresh data folder.
struct ManagerFixture : ::testing::Test {
  // The manager takes the members above it by reference, so it is declared after them: they are
  // built first and destroyed last.
  TempRoot tmp;
  store::IndicatorTable table;
  store::Settings settings;
  FunctionCatalogueTable catalogue = BuildFunctionCatalogue();
  ScriptedDialogs dialogs;
  FormulaManager m{table, settings, catalogue, tmp.root(), dialogs};
  int changes = 0;

  ManagerFixture() {
    for (int i = 0; i <= 37; ++i) {
      store::IndicatorDef& d = table.Entries[static_cast<std::size_t>(i)];
      d.Id = static_cast<std::int16_t>(i);
      d.Code = i == 0 ? std::string("MACD") : std::string(1, 'B') + std::to_string(i);
      d.BuiltIn = -1;
      d.Kind = 1;
    }
    // This is the index of the last used entry, not a count, so the first formula a test saves
    // lands in entry 38.
    table.IndicatorLast = 37;
    m.Changed = [this] { ++changes; };
    m.Load();
  }

  // Holds every prompt since the fixture was made, so comparing the whole list also shows that no
  // extra message appeared.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const DialogPrompt& p : dialogs.prompts()) out.push_back(p.text);
    return out;
  }

  // Types a formula into the fields and saves it.
  void SaveFormula(const std::string& name, const std::string& text, const std::string& doc = "说明") {
    // Just these three fields are set; parameter rows, placement and password that a test filled
    // beforehand take part in the save.
    m.Fields.Name = name;
    m.Fields.Text = text;
    m.Fields.Description = doc;
    m.Save();
  }

  // Gives the position in FormulaList, which is what FormulaClicked takes, not the table entry
  // number; -1 when no caption matches.
  int Item(const std::string& caption) const {
    for (std::size_t i = 0; i < m.FormulaList.size(); ++i) {
      if (m.FormulaList[i].Caption == caption) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(ManagerFixture, LoadListsTheFunctionsAndTheUserFormulas) {
  ASSERT_EQ(m.FunctionList.size(), 58u);
  EXPECT_EQ(m.FunctionList.front(), "ABS");
  EXPECT_EQ(m.FunctionList.back(), "YEAR");
  EXPECT_TRUE(m.FormulaList.empty());
  EXPECT_FALSE(m.Fields.PasswordOn);
  EXPECT_FALSE(m.PasswordBoxEnabled);
  EXPECT_EQ(m.Fields.Placement, kPlaceWindow);
  EXPECT_EQ(m.Fields.Scale, kScaleNatural);

  table.Entries[38] = testing_support::UserEntry(38, "MINE", 3, 1);
  // The slash cannot be part of a file name, so the entry is still listed but under the unreadable
  // caption, and recalling it is refused.
  table.Entries[39] = testing_support::UserEntry(39, "a/b", 3, 1);
  // These entries bypass Save, so the last index has to be moved by hand before Load can list
  // them.
  table.IndicatorLast = 39;
  m.Load();
  ASSERT_EQ(m.FormulaList.size(), 2u);
  EXPECT_EQ(m.FormulaList[0].Caption, "MINE");
  EXPECT_EQ(m.FormulaList[1].Caption, kUnreadableItem);
  m.FormulaSelected = 1;
  m.Recall();
  EXPECT_EQ(Messages(), std::vector<std::string>{"该公式已损坏，无法调出"});
}

TEST_F(ManagerFixture, RefusedNamesAndParametersStoreNothing) {
  struct Case {
    const char* name;
    std::string formulaName;
    ParamRow row;
    const char* message;
  } cases[] = {
      {"empty", "", {}, "请输入公式名称"},
      {"blanks", "    ", {}, "请输入公式名称"},
      {"backslash", "A\\B", {}, "请输入公式名称"},
      {"colon", "A:B", {}, "请输入公式名称"},
      {"over ten GBK bytes", "六个汉字名称", {}, "公式名称最多10个字节（5个汉字）"},
      {"default above maximum", "K1", {"K", "1", "100", "200"}, "设定的参数值有误，请检查"},
      {"default below minimum", "K1", {"K", "5", "100", "4.4"}, "设定的参数值有误，请检查"},
      {"parameter name over five bytes", "K1", {"长名字", "1", "100", "10"}, "参数名称最多5个字节（2个汉字）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh dialogs and a fresh manager per case let the prompt count start at zero, while the
    // shared table shows whether an earlier refusal left something behind.
    ScriptedDialogs d;
    FormulaManager fm{table, settings, catalogue, tmp.root(), d};
    fm.Load();
    fm.Fields.Name = c.formulaName;
    fm.Fields.Text = "A:CLOSE;";
    fm.Fields.Rows[0] = c.row;
    fm.Save();
    ASSERT_EQ(d.prompts().size(), 1u);
    EXPECT_EQ(d.prompts()[0].text, c.message);
    EXPECT_EQ(table.IndicatorLast, 37);
    EXPECT_TRUE(fm.FormulaList.empty());
    // Not even the folder may appear: the checks have to come before the first write.
    EXPECT_FALSE(std::filesystem::exists(tmp.path("\\cfg\\Para")));
  }
  // The same numbers in a row without a name do not block the save.
  m.Fields.Rows[0] = {"", "1", "100", "200"};
  SaveFormula("K1", "A:CLOSE;");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(table.IndicatorLast, 38);
}

TEST_F(ManagerFixture, SaveAppendsAnEntryWritesTheFileAndTheRecordBytes) {
  m.Fields.Rows[0] = {"N", "1", "100", "12.5"};  // 12.5 goes to 12
  m.Fields.PasswordOn = false;
  m.Fields.Placement = kPlacePricePane;
  m.Fields.Scale = kScaleFixed;
  // The blanks around the name are dropped. The code then equals that of built-in entry 0, yet the
  // formula gets its own entry 38, because a save does not replace a built-in.
  SaveFormula("  MACD ", "M:MA(CLOSE,N);", "");
  // Saved; a parameter's name is bound to nothing in the text, so the run
  // reads N as 0 and the save says so.
  EXPECT_EQ(Messages(), std::vector<std::string>{"公式已编入，但第1行第12字的名称“N”未定义，请检查"});
  ASSERT_EQ(table.IndicatorLast, 38);
  ASSERT_EQ(m.FormulaList.size(), 1u);
  EXPECT_EQ(m.FormulaList[0].Caption, "MACD");
  EXPECT_EQ(table.Entries[0].Code, "MACD");  // the built-in stays
  EXPECT_EQ(changes, 1);

  // The \Velmo.PRA record of the entry.
  std::array<std::byte, store::kIndicatorDefSize> rec{};
  store::encodeIndicatorDef(table.Entries[38], rec);
  // Bytes that no line below sets stay zero and are compared too, so a stray value anywhere in the
  // record fails the test.
  std::array<std::byte, store::kIndicatorDefSize> want{};
  auto put = [&](std::size_t at, std::string_view s, std::size_t width) {
    // Text fields are padded with blanks to their full width, not with zeros; text longer than the
    // width is cut.
    for (std::size_t i = 0; i < width; ++i) want[at + i] = static_cast<std::byte>(i < s.size() ? s[i] : ' ');
  };
  want[0] = std::byte{38};
  put(3, "MACD", 10);
  put(13, "", 40);
  put(55, "", 10);  // no password: blanks
  put(197, "M:MA(CLOSE,N);", 40);
  want[195] = std::byte{1};
  want[196] = std::byte{2};
  EXPECT_EQ(rec, want);

  // The formula file.
  const std::vector<std::byte> file = tmp.read("\\cfg\\Para\\FNMACD.DAT");
  FormulaFile expect;
  expect.Params[0] = {"N", 1, 100, 12};
  // Rows without a name are written as an empty name and three zeros.
  expect.Params[1] = expect.Params[2] = expect.Params[3] = {"", 0, 0, 0};
  expect.Text = "M:MA(CLOSE,N);";
  EXPECT_EQ(file, encodeFormulaFile(expect));

  // The head keeps 39 characters of a long text.
  SaveFormula("MACD", std::string(50, 'X'));
  EXPECT_EQ(table.Entries[38].FormulaHead, std::string(39, 'X'));
}

TEST_F(ManagerFixture, SavingTheSameNameReplacesWhateverItsCase) {
  SaveFormula("abc", "A:CLOSE;");
  SaveFormula("XYZ", "B:OPEN;");
  // Matches "abc" without regard to case, so entry 38 is reused and takes the new spelling; the
  // last index stays at 39, from XYZ.
  SaveFormula("ABC", "A:CLOSE*2;", "新说明");
  EXPECT_EQ(table.IndicatorLast, 39);
  ASSERT_EQ(m.FormulaList.size(), 2u);
  EXPECT_EQ(m.FormulaList[0].Entry, 38);
  EXPECT_EQ(table.Entries[38].Code, "ABC");
  EXPECT_EQ(table.Entries[38].Description, "新说明");
  EXPECT_EQ(ReadFormulaFile(tmp.root(), "abc")->Text, "A:CLOSE*2;");
}

TEST_F(ManagerFixture, ChineseTextComesBackWholeAndShorterOverLonger) {
  m.Fields.Rows[1] = {"天数", "1", "99", "5"};
  SaveFormula("中文", "  均线:MA(CLOSE,5);\r\n长一些的文字:CLOSE;");
  // The file now holds less text than before; a rewrite that kept the old length would leave the
  // tail of the longer formula behind.
  SaveFormula("中文", "  短:CLOSE;");
  // Cleared so that whatever shows up after the recall must have come from the entry or the file,
  // except the two values set next.
  m.Fields = ManagerFields{};
  m.Fields.Placement = kPlaceVolumePane;
  m.Fields.Rows[0] = {"KEEP", "1", "2", "1"};
  m.FormulaClicked(Item("中文"));
  m.Recall();
  EXPECT_EQ(m.Fields.Name, "中文");
  EXPECT_EQ(m.Fields.Description, "说明");
  EXPECT_EQ(m.Fields.Text, "短:CLOSE;");  // leading blanks dropped
  EXPECT_EQ(m.Fields.Rows[0], (ParamRow{"KEEP", "1", "2", "1"}));  // no name in the file: kept
  EXPECT_EQ(m.Fields.Rows[1], (ParamRow{"天数", "1", "99", "5"}));
  EXPECT_EQ(m.Fields.Placement, kPlaceVolumePane);  // not the entry's
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ManagerFixture, ASaveWhoseFileCannotBeWrittenChangesNothing) {
  // \cfg\Para is a file: the folder cannot be made.
  tmp.write("\\cfg\\Para", {std::byte{'x'}});
  SaveFormula("LOST", "A:CLOSE;");
  ASSERT_EQ(Messages().size(), 1u);
  // In Chinese, the folder named from the data folder.
  EXPECT_EQ(Messages()[0], "公式文件写入失败，公式未保存：无法创建文件夹 \\cfg\\Para");
  EXPECT_EQ(table.IndicatorLast, 37);
  EXPECT_TRUE(m.FormulaList.empty());
  // Slot 38 exists before it is used, so its empty code shows that the failed save did not half
  // fill it.
  EXPECT_TRUE(table.Entries[38].Code.empty());
  EXPECT_EQ(changes, 0);
}

TEST_F(ManagerFixture, DeleteRenumbersLaterEntriesAndRepairsThePanes) {
  SaveFormula("F1", "A:CLOSE;");
  SaveFormula("F2", "A:OPEN;");
  SaveFormula("F3", "A:HIGH;");
  // One pane shows the formula to be deleted (38), two show later ones, and two show built-ins
  // that must not move.
  settings.PaneIndicator = {0, 38, 39, 40, 2};
  m.FormulaClicked(Item("F1"));
  m.Delete();
  EXPECT_EQ(table.IndicatorLast, 39);
  EXPECT_EQ(table.Entries[38].Code, "F2");
  EXPECT_EQ(table.Entries[38].Id, 38);
  EXPECT_EQ(table.Entries[39].Code, "F3");
  EXPECT_EQ(table.Entries[39].Id, 39);
  EXPECT_TRUE(table.Entries[40].Code.empty());
  // The pane on deleted entry 38 falls back to 0, 39 and 40 each move down by one with their
  // entries, and built-ins 0 and 2 stay.
  EXPECT_EQ(settings.PaneIndicator, (std::array<std::int16_t, 5>{0, 0, 38, 39, 2}));
  ASSERT_EQ(m.FormulaList.size(), 2u);
  EXPECT_EQ(m.FormulaList[0].Caption, "F2");
  EXPECT_EQ(m.FormulaList[0].Entry, 38);
  // Delete removes the table entry but leaves the formula file on disk, F1's included.
  for (const char* f : {"F1", "F2", "F3"}) EXPECT_TRUE(tmp.exists(std::string("\\cfg\\Para\\FN") + f + ".DAT"));
  // Nothing selected: nothing happens.
  m.Delete();
  EXPECT_EQ(table.IndicatorLast, 39);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ManagerFixture, InsertPutsTheCallAtTheCaret) {
  m.InsertFunction();
  EXPECT_EQ(Messages(), std::vector<std::string>{"请先选定要插入的函数名称"});
  m.Fields.Text = "均:CLOSE+;";
  // The caret counts characters: 均, the colon, CLOSE and the plus sign make 8. Counted in bytes,
  // the multi-byte 均 would put the call too early.
  m.Fields.Caret = 8;  // after "均:CLOSE+"
  const auto ma = std::find(m.FunctionList.begin(), m.FunctionList.end(), "MA");
  m.FunctionClicked(static_cast<int>(ma - m.FunctionList.begin()));
  EXPECT_FALSE(m.Fields.Help.empty());
  m.InsertFunction();
  EXPECT_EQ(m.Fields.Text, "均:CLOSE+MA( , );");
}

TEST_F(ManagerFixture, ListClicksParameterRowsAndTheProtectionBox) {
  SaveFormula("NODOC", "A:CLOSE;", "  ");
  // A description of blanks counts as none, so the help box shows the fixed text instead.
  m.FormulaClicked(Item("NODOC"));
  EXPECT_EQ(m.Fields.Help, "本公式无说明");
  m.PasswordClicked(true);
  EXPECT_TRUE(m.PasswordBoxEnabled);
  m.PasswordClicked(false);
  EXPECT_FALSE(m.PasswordBoxEnabled);
  // Empty boxes alone are filled: the minimum becomes 0 and the default 10, while the typed 50 is
  // not replaced by 100.
  m.Fields.Rows[2] = {"P", "", "50", ""};
  m.ParamNameChanged(2);
  EXPECT_EQ(m.Fields.Rows[2], (ParamRow{"P", "0", "50", "10"}));
}

TEST_F(ManagerFixture, AProtectedFormulaNeedsItsPassword) {
  m.Fields.PasswordOn = true;
  m.Fields.Password = "abc";
  SaveFormula("SAFE", "A:CLOSE;");
  store::IndicatorDef& d = table.Entries[38];
  EXPECT_EQ(d.PasswordFlag, -1);
  EXPECT_TRUE(IsPasswordHashField(d.Password));  // never the clear text
  std::array<std::byte, store::kIndicatorDefSize> rec{};
  store::encodeIndicatorDef(d, rec);
  const std::string_view bytes(reinterpret_cast<const char*>(rec.data()), rec.size());
  EXPECT_EQ(bytes.find("abc"), std::string_view::npos);

  // An empty password, one of the right length with a wrong last letter, and a prefix of the right
  // one; the prefix would pass if just the typed length were compared.
  for (const char* wrong : {"", "abd", "ab"}) {
    SCOPED_TRACE(wrong);
    ScriptedDialogs d2;
    FormulaManager fm{table, settings, catalogue, tmp.root(), d2};
    fm.Load();
    fm.Fields.Password = wrong;
    fm.FormulaClicked(0);
    fm.Recall();
    fm.Delete();
    fm.Fields.Name = "SAFE";
    fm.Fields.Text = "REPLACED:OPEN;";
    // Saving over a protected formula asks for its password as well, so it cannot be replaced by
    // reusing its name.
    fm.Save();
    ASSERT_EQ(d2.prompts().size(), 3u);
    for (const DialogPrompt& p : d2.prompts()) EXPECT_EQ(p.text, "密码输入错误");
    EXPECT_EQ(table.IndicatorLast, 38);
    EXPECT_EQ(ReadFormulaFile(tmp.root(), "SAFE")->Text, "A:CLOSE;");
  }
  m.Fields.Password = "abc       ";  // trailing blanks do not count
  m.FormulaClicked(0);
  m.Recall();
  EXPECT_EQ(m.Fields.Text, "A:CLOSE;");
  // Works without typing the password again, so Recall must leave the password box as it is.
  m.Delete();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(table.IndicatorLast, 37);
}

TEST_F(ManagerFixture, AnOldClearPasswordIsHashedWhenChecked) {
  SaveFormula("OLD", "A:CLOSE;");
  store::IndicatorDef& d = table.Entries[38];
  d.PasswordFlag = -1;
  // Writes the clear text straight into the field, as Save would store a hash. The first
  // successful check must then replace it in the entry.
  StoreGbkField(d.Password, "secret");
  m.Fields.Password = "secret";
  m.FormulaClicked(0);
  m.Recall();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(IsPasswordHashField(d.Password));
}

TEST_F(ManagerFixture, WrongPasswordsInARowWaitLongerAndNoMessageRepeatsThem) {
  m.Fields.PasswordOn = true;
  m.Fields.Password = "abc";
  SaveFormula("SAFE", "A:CLOSE;");
  std::vector<long> waits;
  auto retry = std::make_shared<PasswordRetryDelay>();
  // Records each wait instead of sleeping, so the test runs at once and can compare the lengths.
  retry->Sleep = [&](std::chrono::milliseconds w) { waits.push_back(static_cast<long>(w.count())); };
  // Two openings of the window share the row, as the app's do.
  for (const char* wrong : {"xyz1", "xyz2", "xyz3"}) {
    FormulaManager fm{table, settings, catalogue, tmp.root(), dialogs};
    fm.Retry = retry;
    fm.Load();
    fm.Fields.Password = wrong;
    fm.FormulaClicked(0);
    fm.Recall();
  }
  // The first wrong password does not wait, the second waits 100 ms and the third 200 ms.
  EXPECT_EQ(waits, (std::vector<long>{100, 200}));
  for (const std::string& text : Messages()) {
    EXPECT_EQ(text, "密码输入错误");
    EXPECT_EQ(text.find("xyz"), std::string::npos);
  }
  m.Retry = retry;
  m.Fields.Password = "abc";
  m.FormulaClicked(0);
  m.Recall();
  // A correct password ends the row, so the next mistake would again be a first one.
  EXPECT_EQ(retry->WrongInARow(), 0);
  EXPECT_EQ(m.Fields.Text, "A:CLOSE;");
}

TEST_F(ManagerFixture, SavePastTheLastSlotGrowsTheTable) {
  // Leaves slots 0 to 38: F1 takes the last one, and F2 can be stored only if Save enlarges the
  // table.
  table.Entries.resize(39);
  SaveFormula("F1", "A:CLOSE;");
  SaveFormula("F2", "A:CLOSE;");
  EXPECT_EQ(table.IndicatorLast, 39);
  EXPECT_GT(table.Entries.size(), 39u);
  EXPECT_EQ(table.Entries[39].Code, "F2");
}

TEST_F(ManagerFixture, RecallOfAMissingFileSaysSoAndKeepsTheFields) {
  SaveFormula("GONE", "A:CLOSE;");
  std::filesystem::remove(tmp.path("\\cfg\\Para\\FNGONE.DAT"));
  m.Fields.Text = "typed";
  m.FormulaClicked(0);
  m.Recall();
  ASSERT_EQ(Messages().size(), 1u);
  // Compares just the start of the message, since the reason after the colon depends on the
  // failure.
  EXPECT_EQ(Messages()[0].rfind("公式文件无法读取：", 0), 0u);
  EXPECT_EQ(m.Fields.Text, "typed");
  m.Recall();  // no selection needed again: still selected
  EXPECT_EQ(Messages().size(), 2u);
  m.FormulaSelected = -1;
  m.Recall();
  EXPECT_EQ(Messages().back(), "请先选定要调出的公式名称");
}

TEST_F(ManagerFixture, DamagedIndicatorFileEntriesNeverCrashTheManager) {
  SaveFormula("F1", "A:CLOSE;");
  std::array<std::byte, store::kIndicatorDefSize> rec{};
  store::encodeIndicatorDef(table.Entries[38], rec);
  // Inverts one byte at a time in a copy of a good record, so each field gets damaged in turn.
  // There is no expectation to check: the test passes when loading, clicking and recalling get
  // through every variant.
  for (std::size_t i = 0; i < rec.size(); ++i) {
    std::array<std::byte, store::kIndicatorDefSize> bad = rec;
    bad[i] ^= std::byte{0xFF};
    table.Entries[38] = store::decodeIndicatorDef(bad);
    ScriptedDialogs d;
    d.AnswerMsgBox(MsgBoxAnswer::OK);
    FormulaManager fm{table, settings, catalogue, tmp.root(), d};
    fm.Load();
    // The damage can change whether or how the entry is listed, so the loop takes whatever items
    // exist, possibly none.
    for (int item = 0; item < static_cast<int>(fm.FormulaList.size()); ++item) {
      fm.FormulaClicked(item);
      fm.Recall();
    }
  }
}

}  // namespace
}  // namespace formula_manager_test
}  // namespace velmo::formula
