#include "store/indicator_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/password_hash.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace indicator_table_test {

namespace {

using testing_support::TempRoot;

// "F12": built without operator+ on a literal, which GCC 12 misreads (-Wrestrict).
std::string Named(const char* prefix, long n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// A definition as a user formula or an old table would hold it.
IndicatorDef Def(int id, std::string code, std::int16_t param = 7) {
  IndicatorDef d;
  d.Id = static_cast<std::int16_t>(id);
  d.Kind = 0;
  d.Code = std::move(code);
  d.Description = Named("说明", id);
  for (auto& row : d.Params) row.fill(param);
  d.Placement = 3;
  d.Scale = 1;
  return d;
}

std::vector<std::byte> PraFile(int records) {
  std::vector<std::byte> f(static_cast<std::size_t>(records) * kIndicatorDefSize);
  for (int i = 0; i < records; ++i)
    encodeIndicatorDef(Def(i, Named("F", i)),
                       std::span<std::byte, kIndicatorDefSize>(f.data() + i * kIndicatorDefSize, kIndicatorDefSize));
  return f;
}

// A table as the quote window's load leaves it: built-in entries 0..30.
IndicatorTable BuiltInTable() {
  IndicatorTable t;
  for (int i = 0; i <= kBuiltInIndicatorLast; ++i) {
    t.Entries[static_cast<std::size_t>(i)] = Def(i, Named("B", i));
    t.Entries[static_cast<std::size_t>(i)].BuiltIn = -1;
  }
  t.IndicatorLast = kBuiltInIndicatorLast;
  return t;
}

}  // namespace

TEST(IndicatorUpgrade, EachStepTestsTheLastIndexThePreviousStepsLeft) {
  struct Case {
    int last;
    int after;
    int firstWritten;  // entries firstWritten..after are rewritten; -1 none
  } cases[] = {
      {25, 37, 26}, {26, 26, -1}, {28, 28, -1}, {29, 37, 30}, {30, 37, 31}, {31, 37, 32},
      {32, 37, 33}, {33, 33, -1}, {36, 36, -1}, {37, 37, -1}, {38, 38, -1}, {-1, -1, -1},
  };
  // One hash made, copied to every entry: a password hash costs a good part
  // of a second on purpose.
  IndicatorDef protectedDef;
  ASSERT_TRUE(SetIndicatorPassword(protectedDef, "pw"));
  for (const auto& c : cases) {
    SCOPED_TRACE(Named("last ", c.last));
    IndicatorTable t;
    for (int i = 0; i < kIndicatorTableRoom; ++i) {
      t.Entries[static_cast<std::size_t>(i)] = Def(i, "OLD");
      t.Entries[static_cast<std::size_t>(i)].Password = protectedDef.Password;
    }
    t.IndicatorLast = c.last;
    UpgradeIndicatorTable(t);
    EXPECT_EQ(t.IndicatorLast, c.after);
    for (int i = 0; i < kIndicatorTableRoom; ++i) {
      const IndicatorDef& d = t.Entries[static_cast<std::size_t>(i)];
      const bool written = c.firstWritten >= 0 && i >= c.firstWritten && i <= c.after;
      SCOPED_TRACE(Named("entry ", i));
      EXPECT_EQ(d.Code != "OLD", written);
      if (!written) continue;
      EXPECT_EQ(d.Id, i);
      EXPECT_EQ(d.Kind, 1);
      EXPECT_EQ(d.BuiltIn, -1);
      // Placement, scale, password and formula head keep what they held.
      EXPECT_EQ(d.Placement, 3);
      EXPECT_EQ(d.Scale, 1);
      EXPECT_EQ(d.Password, protectedDef.Password);
    }
  }
}

TEST(IndicatorUpgrade, WritesTheBuiltInDefaultsInEveryPeriodSlot) {
  IndicatorTable t;
  t.IndicatorLast = 25;
  UpgradeIndicatorTable(t);
  struct Want { int entry; const char* code; const char* desc; std::int16_t rows[4]; } wants[] = {
      {26, "YLOL", "银帆通道指标", {-1, -1, -1, -1}},   {31, "YDI", "银帆差异指标", {13, 34, 55, -1}},
      {32, "YTUN", "银帆主力换手指标", {25, 10, -1, 0}}, {33, "SWKD", "慢速KD指标", {9, 3, 3, 3}},
      {37, "YYCS", "银帆主力盈亏指标", {9, 3, -1, -1}},
  };
  for (const auto& w : wants) {
    SCOPED_TRACE(w.code);
    const IndicatorDef& d = t.Entries[static_cast<std::size_t>(w.entry)];
    EXPECT_EQ(d.Code, w.code);
    EXPECT_EQ(d.Description, w.desc);
    for (int r = 0; r < 4; ++r)
      for (int s = 0; s < kIndicatorPeriodSlots; ++s) EXPECT_EQ(d.Params[r][s], w.rows[r]) << r << "," << s;
  }
}

TEST(IndicatorTableFile, FirstStartWithoutAFileKeepsTheBuiltInsAndGainsTheNewOnes) {
  TempRoot tmp;
  IndicatorTable t = BuiltInTable();
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_TRUE(rep.status.ok());
  EXPECT_EQ(rep.RecordsRead, 0);
  EXPECT_EQ(rep.RecordsBeyondEnd, 31);
  EXPECT_EQ(t.IndicatorLast, 37);
  EXPECT_EQ(t.Entries[30].Code, "B30");  // 30 is not rewritten from 30
  EXPECT_EQ(t.Entries[37].Code, "YYCS");
  EXPECT_FALSE(tmp.exists(kIndicatorFilePath));  // a load creates nothing
}

TEST(IndicatorTableFile, ReadsUpToTheLastIndexAndTheSaveKeepsTheRecordsBehindIt) {
  TempRoot tmp;
  const auto file = PraFile(40);
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 37;
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(rep.RecordsRead, 38);
  EXPECT_EQ(t.Entries[31].Code, "F31");
  EXPECT_EQ(t.Entries[33].Code, "F33");  // a table ending at 37 is left as saved
  EXPECT_EQ(t.Entries[38].Code, "");     // not read
  ASSERT_TRUE(SaveIndicatorTable(t, tmp.root()).ok());
  const auto after = tmp.read(kIndicatorFilePath);
  ASSERT_EQ(after.size(), file.size());  // never shortened
  EXPECT_TRUE(std::equal(after.begin() + 38 * kIndicatorDefSize, after.end(), file.begin() + 38 * kIndicatorDefSize));
}

// The upgrade once rewrote 32..37 of a table ending exactly at 37 at every
// load; the user's change must survive with or without a formula behind it.
TEST(IndicatorTableFile, AUserChangeOfABuiltInSurvivesEveryRestart) {
  for (bool userFormula : {false, true}) {
    SCOPED_TRACE(userFormula ? "with a formula at 38" : "ending at 37");
    TempRoot tmp;
    IndicatorTable t = BuiltInTable();
    LoadIndicatorTable(t, tmp.root());  // first start: 0..37
    t.Entries[33].Params[0][0] = 12;    // "SWKD" row 0
    if (userFormula) {
      t.Entries[38] = Def(38, "MYF");
      t.IndicatorLast = 38;
    }
    ASSERT_TRUE(SaveIndicatorTable(t, tmp.root()).ok());
    IndicatorTable next = BuiltInTable();
    next.IndicatorLast = t.IndicatorLast;  // as the settings file gives it back
    LoadIndicatorTable(next, tmp.root());
    EXPECT_EQ(next.Entries[33].Params[0][0], 12);
    EXPECT_EQ(next.Entries[33].Params[0][1], 9);  // the slots the user left alone
    EXPECT_EQ(next.Entries[32].Code, "YTUN");
    EXPECT_EQ(next.IndicatorLast, userFormula ? 38 : 37);
  }
}

TEST(IndicatorTableFile, ALastIndexOf80OrMoreRecreatesTheTableLarger) {
  TempRoot tmp;
  tmp.write(kIndicatorFilePath, PraFile(10));
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 79;
  DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_FALSE(rep.Recreated);
  EXPECT_EQ(t.Entries.size(), 81u);
  EXPECT_EQ(t.Entries[9].Code, "F9");
  EXPECT_EQ(t.Entries[10].Code, "B10");  // beyond the file: the built-in stays
  EXPECT_EQ(rep.RecordsBeyondEnd, 70);

  t = BuiltInTable();
  t.IndicatorLast = 80;
  rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_TRUE(rep.Recreated);
  EXPECT_EQ(t.Entries.size(), 91u);
  EXPECT_EQ(rep.RecordsRead, 10);
  EXPECT_EQ(rep.RecordsBeyondEnd, 71);
  // The larger table keeps what the old one held: the built-ins the short file
  // does not reach stay (they were once dropped and left blank).
  EXPECT_EQ(t.Entries[9].Code, "F9");
  EXPECT_EQ(t.Entries[10].Code, "B10");
  EXPECT_EQ(t.Entries[30].Code, "B30");
  EXPECT_EQ(t.Entries[90].Code, "");
  EXPECT_EQ(t.IndicatorLast, 80);
}

TEST(IndicatorTableFile, FieldsThatIndexOutOfRangeTakeSafeValues) {
  TempRoot tmp;
  auto file = PraFile(3);
  IndicatorDef bad = Def(500, "BAD");
  bad.Placement = 9;
  bad.Scale = 7;
  encodeIndicatorDef(bad, std::span<std::byte, kIndicatorDefSize>(file.data() + kIndicatorDefSize, kIndicatorDefSize));
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 2;
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(rep.Rejected.size(), 3u);
  EXPECT_EQ(t.Entries[1].Code, "BAD");
  EXPECT_EQ(t.Entries[1].Id, 1);         // its own index
  EXPECT_EQ(t.Entries[1].Placement, 3);  // the earlier entry's
  EXPECT_EQ(t.Entries[1].Scale, 1);
}

TEST(IndicatorTableFile, AClearTextPasswordOfAnOlderFileIsHashedAtLoadInMemoryAndOnDisk) {
  TempRoot tmp;
  auto file = PraFile(3);
  const std::string_view clear = "mima2003  ";
  std::copy(clear.begin(), clear.end(), reinterpret_cast<char*>(file.data()) + 2 * kIndicatorDefSize + kIndicatorPasswordOffset);
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 2;
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(rep.PasswordsMigrated, 1);
  EXPECT_FALSE(IndicatorPasswordIsLegacy(t.Entries[2]));
  EXPECT_TRUE(CheckIndicatorPassword(t.Entries[2], "mima2003"));
  EXPECT_FALSE(CheckIndicatorPassword(t.Entries[2], "mima"));
  const auto after = tmp.read(kIndicatorFilePath);
  const std::string_view all(reinterpret_cast<const char*>(after.data()), after.size());
  EXPECT_EQ(all.find("mima2003"), std::string_view::npos);
  // Only the password field changed.
  ASSERT_EQ(after.size(), file.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::size_t pw = 2 * kIndicatorDefSize + kIndicatorPasswordOffset;
    if (i >= pw && i < pw + kIndicatorPasswordSize) continue;
    ASSERT_EQ(after[i], file[i]) << "byte " << i;
  }
}

// A field of the earlier hash form (bytes made by earlier versions for
// "mima2003") cannot be rewritten at load, having no password to hash: the
// first right answer rewrites it in memory and the next save puts it on disk.
TEST(IndicatorTableFile, AnOldFormHashIsTakenOnceAndSavedInTheCurrentForm) {
  TempRoot tmp;
  auto file = PraFile(3);
  const std::byte old[kIndicatorPasswordSize] = {std::byte{0x01}, std::byte{0x5E}, std::byte{0x07}, std::byte{0x9D},
                                                 std::byte{0x90}, std::byte{0xD8}, std::byte{0x26}, std::byte{0x82},
                                                 std::byte{0x73}, std::byte{0x75}};
  const std::size_t pw = 2 * kIndicatorDefSize + kIndicatorPasswordOffset;
  std::copy(std::begin(old), std::end(old), file.begin() + static_cast<std::ptrdiff_t>(pw));
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 2;
  EXPECT_EQ(LoadIndicatorTable(t, tmp.root()).PasswordsMigrated, 0);
  IndicatorDef& d = t.Entries[2];
  EXPECT_TRUE(std::equal(d.Password.begin(), d.Password.end(), std::begin(old)));
  EXPECT_FALSE(CheckIndicatorPassword(d, "mima2004"));
  EXPECT_TRUE(std::equal(d.Password.begin(), d.Password.end(), std::begin(old)));  // a wrong one changes nothing
  EXPECT_TRUE(CheckIndicatorPassword(d, "mima2003"));
  EXPECT_EQ(d.Password[0], kPasswordHashMarker);

  ASSERT_TRUE(SaveIndicatorTable(t, tmp.root()).ok());
  const auto after = tmp.read(kIndicatorFilePath);
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(after[pw], kPasswordHashMarker);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i >= pw && i < pw + kIndicatorPasswordSize) continue;
    ASSERT_EQ(after[i], file[i]) << "byte " << i;
  }
  IndicatorTable next = BuiltInTable();
  next.IndicatorLast = 2;
  LoadIndicatorTable(next, tmp.root());
  EXPECT_EQ(next.Entries[2].Password, d.Password);
}

TEST(IndicatorTableFile, ATruncatedFileAtEveryLengthReadsTheWholeRecordsOnly) {
  TempRoot tmp;
  const auto file = PraFile(3);
  for (std::size_t len = 0; len <= file.size(); ++len) {
    tmp.writeFast(kIndicatorFilePath, std::span(file).first(len));
    IndicatorTable t = BuiltInTable();
    t.IndicatorLast = 2;
    const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
    const int whole = static_cast<int>(len / kIndicatorDefSize);
    ASSERT_EQ(rep.RecordsRead, whole) << len;
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(t.Entries[static_cast<std::size_t>(i)].Code, Named(i < whole ? "F" : "B", i)) << len;
  }
}

TEST(IndicatorTableFile, ALastIndexBeyondTheTableIsNotWritten) {
  TempRoot tmp;
  IndicatorTable t;
  t.IndicatorLast = 200;  // the table still has 81 entries
  EXPECT_FALSE(SaveIndicatorTable(t, tmp.root()).ok());
  t.IndicatorLast = -1;
  EXPECT_TRUE(SaveIndicatorTable(t, tmp.root()).ok());
  EXPECT_FALSE(tmp.exists(kIndicatorFilePath));
}

TEST(IndicatorTableFile, BuiltInsTheLoadLeftBlankAreWrittenByTheUpgrade) {
  static const char* const kCodes[] = {"YLOL", "HMOL", "YVRF", "YBVF", "YNUM", "YDI",
                                       "YTUN", "SWKD", "FTKD", "YZQD", "YYDS", "YYCS"};
  struct Case {
    const char* name;
    int records;  // of \Velmo.PRA (0: no file); the rest of 0..last lies beyond its end
    int blankAt;  // a record of blanks inside the file; -1 none
    int last;
    // Where entries 26..37 come from: F the file, B the quote window's
    // built-ins, U the upgrade.
    const char* from;
  } cases[] = {
      {"settings say 37, file holds 0..30", 31, -1, 37, "FFFFFUUUUUUU"},
      {"settings say 37, no file", 0, -1, 37, "BBBBBUUUUUUU"},
      {"a blank record at 34 of a full file", 40, 34, 37, "FFFFFFFFUFFF"},
      {"formulas behind 37, file holds 0..32", 33, -1, 39, "FFFFFFFUUUUU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot tmp;
    auto file = PraFile(c.records);
    if (c.blankAt >= 0)
      std::fill_n(file.begin() + c.blankAt * static_cast<long>(kIndicatorDefSize), kIndicatorDefSize, std::byte{' '});
    if (c.records > 0) tmp.write(kIndicatorFilePath, file);
    IndicatorTable t = BuiltInTable();
    t.IndicatorLast = c.last;
    LoadIndicatorTable(t, tmp.root());
    EXPECT_EQ(t.IndicatorLast, c.last);
    for (int i = 26; i <= 37; ++i) {
      SCOPED_TRACE(Named("entry ", i));
      const IndicatorDef& d = t.Entries[static_cast<std::size_t>(i)];
      switch (c.from[i - 26]) {
        case 'F': EXPECT_EQ(d.Code, Named("F", i)); break;
        case 'B': EXPECT_EQ(d.Code, Named("B", i)); break;
        default:
          EXPECT_EQ(d.Code, kCodes[i - 26]);
          EXPECT_EQ(d.BuiltIn, -1);
          EXPECT_EQ(d.Id, i);
      }
    }
    // Behind 37 the upgrade writes nothing.
    for (int i = 38; i <= c.last; ++i)
      EXPECT_EQ(t.Entries[static_cast<std::size_t>(i)].Code, i < c.records ? Named("F", i) : "") << i;
  }
}

TEST(IndicatorTableFile, ABlankRecordNeverReplacesADefinition) {
  TempRoot tmp;
  auto file = PraFile(3);
  std::fill_n(file.begin() + static_cast<long>(kIndicatorDefSize), kIndicatorDefSize, std::byte{0});
  std::fill_n(file.begin() + 2 * static_cast<long>(kIndicatorDefSize), kIndicatorDefSize, std::byte{' '});
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.Entries[2] = IndicatorDef{};  // nothing there before: the blank record is taken
  t.IndicatorLast = 2;
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(rep.RecordsRead, 2);
  EXPECT_EQ(rep.RecordsRefused, 1);
  EXPECT_EQ(t.Entries[0].Code, "F0");
  EXPECT_EQ(t.Entries[1].Code, "B1");
  EXPECT_TRUE(IndicatorEntryIsBlank(t.Entries[2]));
}

TEST(IndicatorTableFile, ALastIndexBeyondEveryEntryIsCutAndTheSaveStaysSmall) {
  struct Case {
    const char* name;
    int fileRecords;  // -1: no file
    int last;
    int want;
  };
  const Case cases[] = {
      {"settings count far past a small file", 3, 32757, kIndicatorTableRoom - 1},
      {"no file at all", -1, 5000, kIndicatorTableRoom - 1},
      {"a file longer than the room", 120, 200, 119},
      {"within the file", 120, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot tmp;
    if (c.fileRecords >= 0) tmp.write(kIndicatorFilePath, PraFile(c.fileRecords));
    IndicatorTable t = BuiltInTable();
    t.IndicatorLast = c.last;
    const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
    EXPECT_EQ(t.IndicatorLast, c.want);
    EXPECT_EQ(rep.LastCutFrom, c.last == c.want ? -2 : c.last);
    ASSERT_TRUE(SaveIndicatorTable(t, tmp.root()).ok());
    EXPECT_LE(tmp.read(kIndicatorFilePath).size(),
              static_cast<std::size_t>(std::max(c.fileRecords, c.want + 1)) * kIndicatorDefSize);
  }
}

TEST(IndicatorTableFile, ALastIndexWhoseRoomOverflows16BitsReadsNothing) {
  TempRoot tmp;
  tmp.write(kIndicatorFilePath, PraFile(3));
  for (int last : {kDefinitionLastMax + 1, 32767, 40000}) {
    SCOPED_TRACE(last);
    IndicatorTable t = BuiltInTable();
    t.IndicatorLast = last;
    const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
    EXPECT_FALSE(rep.status.ok());
    EXPECT_EQ(rep.RecordsRead, 0);
    EXPECT_EQ(t.Entries.size(), static_cast<std::size_t>(kIndicatorTableRoom));
    EXPECT_EQ(t.Entries[0].Code, "B0");
  }
  // The largest good one: room for last + 10 entries, the file's records read.
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = kDefinitionLastMax;
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_TRUE(rep.status.ok());
  EXPECT_EQ(t.Entries.size(), 32768u);
  EXPECT_EQ(rep.RecordsRead, 3);
  EXPECT_EQ(t.Entries[3].Code, "B3");
}

// A damaged \Velmo.PRA costs the start no hash: password fields that hold
// bytes no one typed, or any text in a record damaged otherwise, are damage,
// told, and the records they guard are not taken; only a real clear-text
// password of an older file is hashed.
namespace {
void PutPassword(std::vector<std::byte>& file, int record, std::string_view bytes, std::int16_t flag) {
  const std::size_t at = static_cast<std::size_t>(record) * kIndicatorDefSize;
  std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(at + kIndicatorPasswordOffset), kIndicatorPasswordSize,
              std::byte{' '});
  std::memcpy(file.data() + at + kIndicatorPasswordOffset, bytes.data(), std::min(bytes.size(), kIndicatorPasswordSize));
  std::memcpy(file.data() + at + 53, &flag, 2);
}
}  // namespace

TEST(IndicatorTableDamage, AFileOfRandomBytesIsLoadedWithoutOneHash) {
  TempRoot tmp;
  std::mt19937 gen(87);
  std::vector<std::byte> file(81 * kIndicatorDefSize);
  for (std::byte& b : file) b = static_cast<std::byte>(gen() & 0xFF);
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 80;
  const std::uint64_t before = PasswordHashRuns();
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(PasswordHashRuns(), before);
  EXPECT_EQ(rep.PasswordsMigrated, 0);
  EXPECT_GT(rep.PasswordsDamaged, 0);
  // What was taken holds no password field of damage.
  for (const IndicatorDef& d : t.Entries)
    EXPECT_TRUE(!IndicatorPasswordIsLegacy(d) || IndicatorPasswordIsPlainText(d));
  EXPECT_EQ(tmp.read(kIndicatorFilePath), file) << "the load rewrote a damaged file";
}

TEST(IndicatorTableDamage, OnlyARealClearTextPasswordIsHashedAndDamagedFieldsAreTold) {
  TempRoot tmp;
  auto file = PraFile(8);
  PutPassword(file, 1, "mima2003", -1);             // an older file's password: hashed
  PutPassword(file, 2, "\x03\x9f\xff\x10\x7f", -1);  // damage in a protected record: not taken
  PutPassword(file, 3, "\xee\x01\x80\x80", 0);      // damage in an open one: left open
  PutPassword(file, 4, "abc", -1);                  // text, but the record is damaged too
  file[4 * kIndicatorDefSize + 195] = std::byte{9};  // placement 9
  PutPassword(file, 5, "ab", 7);                    // a switch no save writes: damage, the text with it
  PutPassword(file, 6, "\xb0\xa1\xb0\xa2", -1);     // GBK "啊阿": a password typed in Chinese
  tmp.write(kIndicatorFilePath, file);
  IndicatorTable t = BuiltInTable();
  t.IndicatorLast = 7;
  const std::uint64_t before = PasswordHashRuns();
  const DefinitionLoadReport rep = LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(PasswordHashRuns() - before, 2u);  // entries 1 and 6, one hash each
  EXPECT_EQ(rep.PasswordsMigrated, 2);
  EXPECT_EQ(rep.PasswordsDamaged, 4);  // entries 2, 3, 4 and 5
  EXPECT_EQ(rep.PasswordRecordsRefused, 3);  // all but the open entry 3
  EXPECT_TRUE(CheckIndicatorPassword(t.Entries[1], "mima2003"));
  EXPECT_EQ(t.Entries[2].Code, "B2");  // not taken: the entry as it was
  EXPECT_EQ(t.Entries[3].Code, "F3");
  EXPECT_TRUE(IndicatorPasswordIsBlank(t.Entries[3]));
  EXPECT_EQ(t.Entries[4].Code, "B4");
  EXPECT_EQ(t.Entries[5].Code, "B5");  // the flag damaged, the text then refused with it
  EXPECT_TRUE(CheckIndicatorPassword(t.Entries[6], "啊阿"));
}

}  // namespace indicator_table_test
}  // namespace velmo::store
