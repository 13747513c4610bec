/*
 * Tests that pin the byte layout of the settings file and the behaviour of its start-up load, its
 * reload and its full and head-only saves. A table of known values at literal positions serves as
 * a second, hand-written copy of the layout: file images are built from it, a load turns an image
 * into a State, and the table's getters read the result back. The tests that touch files work in
 * temporary roots and compare the State with a default one, or the file with the bytes it held
 * before. One test installs a global file fault hook and has to remove it before it goes on.
 */
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/winfont_file.h"
#include "store/winwt_file.h"

namespace velmo::store {
namespace settings_file_test {

namespace {

using testing_support::TempRoot;

// Everything the settings file reaches.
struct State {
  Market M;
  IndicatorTable Indicators;
  IndRuleTable Rules;
  CondCatalog Conditions;
};

// How a value lies on disk. It is kept apart from the field table's own type enum, so a wrong type
// there shows up as a failed comparison here.
enum class T { Byte, Int, Long, Single };
int sizeOf(T t) { return t == T::Byte ? 1 : t == T::Int ? 2 : 4; }

// One value at a literal position of the file, and where it shows in memory.
struct Known {
  const char* name;
  // Counted from 1, as the layout counts; the offset into an image is pos - 1.
  int pos;
  T type;
  // A double holds every type of T exactly, so the tests can compare with EXPECT_EQ. The Single
  // values used, 34200.5 and 3.5, are exact in a float too.
  double value;
  std::function<double(const State&)> get;
  bool readByLoad = true;  // an L field (every one here is also R)
};

// The positions are literals, not taken from SettingsFileLayout, so a shift in the field table
// fails here. Many arrays are sampled near both ends, which pins the base and the stride together:
// ColumnField[0] is at 802 and ColumnField[38] at 802 + 38 * 4 = 954. PaneIndicator[4] equals
// IndicatorLast, 40, which is the highest id the range check lets through.
const std::vector<Known>& KnownValues() {
  static const std::vector<Known> k = {
      {"MarketSeconds", 1, T::Single, 34200.5, [](const State& s) { return s.M.MarketSeconds; }},
      {"LastMinuteTime", 5, T::Long, 1459, [](const State& s) { return s.M.LastMinuteTime; }},
      {"DataDate", 500, T::Long, 20260105, [](const State& s) { return s.M.DataDate; }},
      {"DayOpened", 504, T::Int, 1, [](const State& s) { return s.M.DayOpened; }},
      {"DayClosed", 508, T::Int, 1, [](const State& s) { return s.M.DayClosed; }},
      {"RecvMinuteOn", 512, T::Byte, 1, [](const State& s) { return s.M.Settings.RecvMinuteOn; }},
      {"RecvDayMode", 516, T::Int, 2, [](const State& s) { return s.M.Settings.RecvDayMode; }},
      {"SessionTimes[0]", 520, T::Int, 925, [](const State& s) { return s.M.SessionTimes[0]; }},
      {"SessionTimes[3]", 532, T::Int, 1505, [](const State& s) { return s.M.SessionTimes[3]; }},
      {"BigTradeAlertOn", 536, T::Int, 1, [](const State& s) { return s.M.Settings.BigTradeAlertOn; }},
      {"PanelTrackOn", 540, T::Int, -1, [](const State& s) { return s.M.Settings.PanelTrackOn; }},
      {"IndicatorLast", 544, T::Int, 40, [](const State& s) { return s.Indicators.IndicatorLast; }},
      {"IndRuleLast", 548, T::Int, 12, [](const State& s) { return s.Rules.IndRuleLast; }},
      {"CondCatalogLast", 552, T::Int, 140, [](const State& s) { return s.Conditions.CondCatalogLast; }, false},
      {"BigTradeMinVolume", 556, T::Long, 50000, [](const State& s) { return s.M.Settings.BigTradeMinVolume; }, false},
      {"BigTradeRatio", 560, T::Single, 3.5, [](const State& s) { return s.M.Settings.BigTradeRatio; }, false},
      {"KBackColor", 700, T::Long, 0xE0E0E0, [](const State& s) { return s.M.Settings.ColorTable.KBackColor; }},
      {"UpColor", 716, T::Long, 0x0000FF, [](const State& s) { return s.M.Settings.ColorTable.UpColor; }},
      {"TitleColor", 740, T::Long, 0x123456, [](const State& s) { return s.M.Settings.ColorTable.TitleColor; }},
      {"IndicatorWindows", 744, T::Int, 3, [](const State& s) { return s.M.Settings.IndicatorWindows; }},
      {"CurPeriod", 748, T::Int, 12, [](const State& s) { return s.M.Settings.CurPeriod; }},
      {"PeriodCycle[0]", 752, T::Int, 3, [](const State& s) { return s.M.Settings.PeriodCycle[0]; }},
      {"PeriodCycle[12]", 776, T::Int, -1, [](const State& s) { return s.M.Settings.PeriodCycle[12]; }},
      {"TableFontSize", 798, T::Int, 9, [](const State& s) { return s.M.Settings.TableFontSize; }},
      {"LastColumn", 800, T::Int, 37, [](const State& s) { return s.M.Settings.LastColumn; }},
      {"ColumnField[0]", 802, T::Int, 43, [](const State& s) { return s.M.Settings.ColumnField[0]; }},
      {"ColumnField[38]", 954, T::Int, 1, [](const State& s) { return s.M.Settings.ColumnField[38]; }},
      {"ColumnWidth[0]", 804, T::Int, 8, [](const State& s) { return s.M.Settings.ColumnWidth[0]; }},
      {"ColumnWidth[38]", 956, T::Int, 12, [](const State& s) { return s.M.Settings.ColumnWidth[38]; }},
      {"PaneIndicator[1]", 980, T::Int, 33, [](const State& s) { return s.M.Settings.PaneIndicator[1]; }},
      {"PaneIndicator[4]", 986, T::Int, 40, [](const State& s) { return s.M.Settings.PaneIndicator[4]; }},
      {"AvgLineTable[0].Count", 1200, T::Int, 13, [](const State& s) { return s.M.Settings.AvgLineTable[0].Count; }},
      {"AvgLineTable[15].Count", 1260, T::Int, 2, [](const State& s) { return s.M.Settings.AvgLineTable[15].Count; }},
      {"VolAvgLineTable[15].Count", 1262, T::Int, 4,
       [](const State& s) { return s.M.Settings.VolAvgLineTable[15].Count; }},
      {"AvgLine[0][0].Days", 1300, T::Int, 5, [](const State& s) { return s.M.Settings.AvgLineTable[0].Lines[0].Days; }},
      {"AvgLine[0][0].Color", 1302, T::Long, 0xFFFF,
       [](const State& s) { return s.M.Settings.AvgLineTable[0].Lines[0].Color; }},
      {"AvgLine[15][19].Days", 3664, T::Int, 250,
       [](const State& s) { return s.M.Settings.AvgLineTable[15].Lines[19].Days; }},
      {"AvgLine[15][19].Color", 3666, T::Long, 0x00FF00,
       [](const State& s) { return s.M.Settings.AvgLineTable[15].Lines[19].Color; }},
      {"VolAvgLine[0][0].Days", 1420, T::Int, 5,
       [](const State& s) { return s.M.Settings.VolAvgLineTable[0].Lines[0].Days; }},
      {"VolAvgLine[15][4].Color", 3696, T::Long, 0x0000FF,
       [](const State& s) { return s.M.Settings.VolAvgLineTable[15].Lines[4].Color; }},
  };
  return k;
}

// Stores v at a 1-based position in the width of its type. It does not grow the image, so the
// caller has to size it to cover pos first.
void put(std::vector<std::byte>& img, int pos, T type, double v) {
  const Bytes b(img);
  const std::size_t at = static_cast<std::size_t>(pos - 1);
  switch (type) {
    case T::Byte: storeU8(b, at, static_cast<std::uint8_t>(v)); break;
    case T::Int: storeI16(b, at, static_cast<std::int16_t>(v)); break;
    case T::Long: storeI32(b, at, static_cast<std::int32_t>(v)); break;
    case T::Single: storeF32(b, at, static_cast<float>(v)); break;
  }
}

// Takes a 0-based offset and tells whether a field covers it. The map is built once from the
// layout: DayOpened at position 504 with size 2 marks offsets 503 and 504, while 505 and 506 stay
// gaps before DayClosed. Offsets past the last field count as gaps too.
bool inField(std::size_t at) {
  static const std::vector<bool> map = [] {
    std::vector<bool> m(kSettingsFileSize, false);
    for (const auto& f : SettingsFileLayout())
      for (int i = 0; i < f.Size; ++i) m[static_cast<std::size_t>(f.Position - 1 + i)] = true;
    return m;
  }();
  return at < map.size() && map[at];
}

// The factor 7 is odd, so the values repeat only after 256 bytes and neighbours differ. Gap bytes
// that were moved, zeroed or dropped by a save therefore show up in a comparison.
std::byte pattern(std::size_t i) { return static_cast<std::byte>((i * 7 + 3) & 0xFF); }

// A settings file of `size` bytes: the gaps and the reserved ranges hold a
// pattern, every field 0 except the known values (and IndicatorLast, which
// the pane indicators are checked against).
std::vector<std::byte> KnownImage(std::size_t size = kSettingsFileSize + 40) {
  // A size below kSettingsFileSize would not hold the last known value, whose four bytes end at
  // position 3699. Shorter files are made by cutting a full image.
  std::vector<std::byte> img(size);
  for (std::size_t i = 0; i < size; ++i) img[i] = inField(i) ? std::byte{0} : pattern(i);
  // Has to follow the fill above, which would zero these values again. The fields left at 0 are
  // all in range, so a load of this image rejects nothing.
  for (const auto& k : KnownValues()) put(img, k.pos, k.type, k.value);
  return img;
}

// A full file of zeros but for the two values whose 0 is out of range.
std::vector<std::byte> ZeroImage() {
  std::vector<std::byte> img(kSettingsFileSize);
  // The pane indicator cases lean on this 30: id 30 is the last one accepted and 31 the first one
  // refused.
  put(img, 544, T::Int, 30);  // IndicatorLast
  put(img, 800, T::Int, 13);  // LastColumn
  // A 0 here lies below kMinTableFontSize and would add a second rejection to each case that
  // expects exactly one.
  put(img, 798, T::Int, 12);  // TableFontSize
  return img;
}

}  // namespace

// Walks the layout in position order, so comparing each entry with the one before it is enough to
// find an overlap. The literal ends and spots then tie the table to the file format rather than to
// itself.
TEST(SettingsLayout, FieldsSitAtTheirPositionsWithoutOverlapAndEndAt3699) {
  const auto layout = SettingsFileLayout();
  int end = 0, headEnd = 0;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    SCOPED_TRACE(layout[i].Name);
    if (i > 0) {
      EXPECT_GE(layout[i].Position, layout[i - 1].Position + layout[i - 1].Size);
    }
    // The position of an entry's last byte. The last colour starts at 3696 and takes 4 bytes, so
    // it ends at 3696 + 4 - 1 = 3699.
    end = std::max(end, layout[i].Position + layout[i].Size - 1);
    if (layout[i].Use & kUseHead) headEnd = std::max(headEnd, layout[i].Position + layout[i].Size - 1);
    // Nothing lies in the reserved ranges.
    EXPECT_FALSE(layout[i].Position <= 478 && layout[i].Position + layout[i].Size > 10);
    // An entry touches the range 568..577 if it starts at or before 577 and the position after its
    // last byte is past 568. TableMark passes: 564 + 2 = 566.
    EXPECT_FALSE(layout[i].Position <= 577 && layout[i].Position + layout[i].Size > 568);
  }
  EXPECT_EQ(end, 3699);
  EXPECT_EQ(headEnd, 509);
  // Names carry the index of the stored entry, which is not always the index in memory:
  // PaneIndicator[3] at 986 is the stored form of Settings::PaneIndicator[4]. A missing kUseLoad,
  // as for CondCatalogLast, marks a field that a walk for the start-up load skips.
  struct Spot { const char* name; int pos; int size; std::uint8_t use; } spots[] = {
      {"MarketSeconds", 1, 4, kUseHead | kUseAll | kUseLoad | kUseReload},
      {"DayClosed", 508, 2, kUseHead | kUseAll | kUseLoad | kUseReload},
      {"RecvMinuteOn", 512, 1, kUseAll | kUseLoad | kUseReload},
      {"CondCatalogLast", 552, 2, kUseAll | kUseReload},
      {"TableMark", 564, 2, kUseAll | kUseReload},
      {"ColorTable[10]", 740, 4, kUseAll | kUseLoad | kUseReload},
      {"ColumnWidth[38]", 956, 2, kUseAll | kUseLoad | kUseReload},
      {"PaneIndicator[3]", 986, 2, kUseAll | kUseLoad | kUseReload},
      {"VolAvgLineTable.Color[15][4]", 3696, 4, kUseAll | kUseLoad | kUseReload},
  };
  for (const auto& s : spots) {
    SCOPED_TRACE(s.name);
    auto it = std::find_if(layout.begin(), layout.end(), [&](const auto& f) { return f.Name == s.name; });
    // Stops the test here, because the checks below dereference the iterator.
    ASSERT_NE(it, layout.end());
    EXPECT_EQ(it->Position, s.pos);
    EXPECT_EQ(it->Size, s.size);
    EXPECT_EQ(it->Use, s.use);
  }
}

// A round trip from bytes to State and back to bytes. The first half catches a field read from the
// wrong place, the second a save that disturbs bytes outside the fields or writes a value in
// another form.
TEST(SettingsFile, ReloadReadsEveryFieldAtItsPositionAndTheSaveWritesTheSameBytesBack) {
  TempRoot tmp;
  const auto img = KnownImage();
  tmp.write(kSettingsFilePath, img);
  State s;
  int loadedFormats = 0;
  SettingsHooks hooks;
  // Counts its calls, since the reload is expected to run the hook exactly once.
  hooks.LoadHqFmt = [&] {
    ++loadedFormats;
    return std::string();
  };
  const SettingsLoadReport rep = ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), hooks);
  EXPECT_TRUE(rep.status.ok());
  EXPECT_TRUE(rep.Rejected.empty());
  EXPECT_EQ(rep.FieldsNotInFile, 0);
  EXPECT_EQ(loadedFormats, 1);
  for (const auto& k : KnownValues()) {
    SCOPED_TRACE(k.name);
    // An exact comparison, which also covers the sign: PanelTrackOn is stored as -1 and has to
    // come back as -1.
    EXPECT_EQ(k.get(s), k.value);
  }
  // Written back unchanged: every byte the same but the table mark at 564,
  // the reserved ranges included; the 40 bytes behind the last field, past
  // any image a save writes, are no save's and are not written back.
  ASSERT_TRUE(SaveAllSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {}).ok());
  const auto after = tmp.read(kSettingsFilePath);
  ASSERT_EQ(after.size(), kSettingsFileSize);
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Offsets 563 and 564 are positions 564 and 565, the two bytes of the table mark. The save
    // works this value out itself, so it need not match the image.
    if (i == 563 || i == 564) continue;
    ASSERT_EQ(after[i], img[i]) << "byte " << i + 1;
  }
  // The mark a save stores when QuoteCount equals SortedCount.
  EXPECT_EQ(loadI16(after, 563), 101);
}

// LoadSettings takes no condition catalogue and skips the fields flagged false in readByLoad.
// Those have to equal a default State even though the file holds other values for them.
TEST(SettingsFile, TheStartUpLoadLeavesTheFieldsOnlyTheReloadReads) {
  TempRoot tmp;
  tmp.write(kSettingsFilePath, KnownImage());
  State s;
  LoadSettings(s.M, s.Indicators, s.Rules, tmp.root());
  const State fresh{};
  for (const auto& k : KnownValues()) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.get(s), k.readByLoad ? k.value : k.get(fresh));
  }
}

// No settings file is written here, so the test also shows that the load goes on to the font and
// order files without one. The font name comes back without its quotes, and only the first line of
// the order file is used.
TEST(SettingsFile, TheStartUpLoadAlsoTakesTheFontNameAndTheOrderCommand) {
  TempRoot tmp;
  auto font = tmp.root().ResolveForWrite(kWinFontPath);
  ASSERT_TRUE(WriteTextLines(*font, {"\"宋体\"", "1", "1", "1"}).ok());
  auto wt = tmp.root().ResolveForWrite(kWinWtPath);
  ASSERT_TRUE(WriteTextLines(*wt, {"wt.exe -u 1", "ignored"}).ok());
  State s;
  LoadSettings(s.M, s.Indicators, s.Rules, tmp.root());
  EXPECT_EQ(s.M.Settings.TableFontName, "宋体");
  EXPECT_EQ(s.M.Settings.HideTaskBar, 0);  // the switches are LoadWinFont's
  EXPECT_EQ(s.M.Settings.OrderCommand, "wt.exe -u 1");
}

// Covers the state after a head save into an empty root: the file ends at position 509, before the
// first field that belongs to Settings, RecvMinuteOn at 512.
TEST(SettingsFile, AFileOnlyTheHeadWasWrittenToRestoresTheHeadAndKeepsTheDefaults) {
  TempRoot tmp;
  Market m;
  m.MarketSeconds = 54000.25f;
  m.LastMinuteTime = 1500;
  m.DataDate = 20260106;
  m.DayOpened = 1;
  m.DayClosed = 0;
  // A value other than the default, so that a head save that stored it, or a reload that picked it
  // up, would fail the comparison with Settings{} below.
  m.Settings.CurPeriod = 5;  // not a head field
  ASSERT_TRUE(SaveSettingsHead(m, tmp.root()).ok());
  EXPECT_EQ(tmp.read(kSettingsFilePath).size(), kSettingsHeadSize);
  State s;
  const SettingsLoadReport rep = ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {});
  EXPECT_EQ(s.M.MarketSeconds, 54000.25f);
  EXPECT_EQ(s.M.LastMinuteTime, 1500);
  EXPECT_EQ(s.M.DataDate, 20260106);
  EXPECT_EQ(s.M.DayOpened, 1);
  // Compares the whole struct, so a single setting filled from beyond the end of the file would
  // show.
  EXPECT_EQ(s.M.Settings, Settings{});
  EXPECT_EQ(s.Indicators.IndicatorLast, 30);
  EXPECT_GT(rep.FieldsNotInFile, 0);
}

// The head save goes into a file that is already full size and has to keep both its length and all
// that lies outside the head. The three head fields left unset in m are written as well, with
// their defaults.
TEST(SettingsFile, TheHeadSaveChangesOnlyTheFiveHeadFields) {
  TempRoot tmp;
  const auto img = KnownImage(kSettingsFileSize);
  tmp.write(kSettingsFilePath, img);
  Market m;
  m.DataDate = 20991231;
  m.DayClosed = 1;
  ASSERT_TRUE(SaveSettingsHead(m, tmp.root()).ok());
  const auto after = tmp.read(kSettingsFilePath);
  ASSERT_EQ(after.size(), img.size());
  for (std::size_t i = 0; i < img.size(); ++i) {
    // Offsets 0..7 are positions 1..8 and offsets 499..508 are positions 500..509. The second span
    // includes the two gap bytes at 506 and 507 between DayOpened and DayClosed, which are
    // therefore not compared.
    const bool head = i < 8 || (i >= 499 && i < 509);
    if (!head) {
      ASSERT_EQ(after[i], img[i]) << "byte " << i + 1;
    }
  }
  EXPECT_EQ(loadI32(after, 499), 20991231);
  EXPECT_EQ(loadI16(after, 507), 1);
}

// The save derives the mark from two counts in Market. With 40 sorted codes, 40 quotes give 101
// and 41 quotes give 118.
TEST(SettingsFile, TheTableMarkSaysWhetherACodeJoinedTheQuoteTable) {
  for (int added : {0, 1}) {
    TempRoot tmp;
    State s;
    s.M.SortedCount = 40;
    s.M.QuoteCount = 40 + added;
    ASSERT_TRUE(SaveAllSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {}).ok());
    const auto after = tmp.read(kSettingsFilePath);
    ASSERT_EQ(after.size(), kSettingsFileSize);
    EXPECT_EQ(loadI16(after, 563), added ? 118 : 101);
  }
}

// Tries each length from 0 to 3739, so that every possible cut is covered: between fields, inside
// a field, in a gap and behind the last field.
TEST(SettingsFile, AShortFileAtEveryLengthFillsWhatItReachesAndIsNotTouched) {
  TempRoot tmp;
  const auto full = KnownImage();
  const State fresh{};
  for (std::size_t len = 0; len <= full.size(); ++len) {
    const std::span<const std::byte> img = std::span(full).first(len);
    tmp.writeFast(kSettingsFilePath, img);
    // A new State for each length. A reused one would still hold the values of an earlier length
    // and hide a field that was not restored to its default.
    State s;
    const SettingsLoadReport rep = ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {});
    ASSERT_TRUE(rep.status.ok()) << len;
    for (const auto& k : KnownValues()) {
      // A field counts as reached only when all its bytes are there. DataDate at 500 with 4 bytes
      // needs a length of 503; at 502 it has to keep its default rather than take three bytes of
      // the value.
      const bool reached = static_cast<std::size_t>(k.pos - 1 + sizeOf(k.type)) <= len;
      ASSERT_EQ(k.get(s), reached ? k.value : k.get(fresh)) << k.name << " at length " << len;
    }
    const auto onDisk = tmp.read(kSettingsFilePath);
    // The form with four iterators compares the lengths as well, so a load that padded the file
    // would fail.
    ASSERT_TRUE(std::equal(onDisk.begin(), onDisk.end(), img.begin(), img.end())) << len;
  }
}

TEST(SettingsFile, SavingAfterAShortFileKeepsEveryByteItHeld) {
  for (std::size_t len : {std::size_t{7}, std::size_t{480}, std::size_t{570}, std::size_t{2000}}) {
    SCOPED_TRACE(len);
    TempRoot tmp;
    const auto full = KnownImage();
    tmp.write(kSettingsFilePath, std::vector<std::byte>(full.begin(), full.begin() + static_cast<long>(len)));
    State s;
    ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {});
    ASSERT_TRUE(SaveAllSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {}).ok());
    const auto after = tmp.read(kSettingsFilePath);
    ASSERT_EQ(after.size(), kSettingsFileSize);
    // Only bytes outside the fields are compared. A field cut off by the end of the file is not
    // read, so the save stores the value in memory over the part that was there, as it does with
    // positions 5..7 at length 7.
    for (std::size_t i = 0; i < len; ++i)
      if (!inField(i)) {
        ASSERT_EQ(after[i], full[i]) << "byte " << i + 1;
      }
  }
}

// A format of the fixed column alone (the format dialog can make one) is kept
// across a restart.
TEST(SettingsFile, LastColumnZeroIsAFormatOfTheFixedColumnAlone) {
  TempRoot tmp;
  auto img = ZeroImage();
  // Replaces the 13 that ZeroImage puts here. Zero is the low end of the accepted range, so it has
  // to be loaded as it is and not reported.
  put(img, 800, T::Int, 0);
  tmp.write(kSettingsFilePath, img);
  State s;
  const SettingsLoadReport rep = LoadSettings(s.M, s.Indicators, s.Rules, tmp.root());
  EXPECT_TRUE(rep.Rejected.empty());
  EXPECT_EQ(s.M.Settings.LastColumn, 0);
}

// Each case puts one bad value into an otherwise valid image, so exactly one rejection is expected
// and it must come from that field. Both loaders are run, since they share the range checks but
// not the set of fields. The last part loads the limits themselves, which must pass.
TEST(SettingsFile, AnIndexOutOfRangeTakesItsDefault) {
  struct Case {
    const char* name;
    // Worked out from base and stride: PeriodCycle[5] is at 752 + 5 * 2 = 762 and ColumnWidth[7]
    // at 804 + 7 * 4 = 832. Every case is a two-byte field, which is why put() below is given
    // T::Int throughout.
    int pos;
    double bad;
    std::function<double(const State&)> get;
  } cases[] = {
      {"CurPeriod 13", 748, 13, [](const State& s) { return s.M.Settings.CurPeriod; }},
      {"CurPeriod -1", 748, -1, [](const State& s) { return s.M.Settings.CurPeriod; }},
      {"IndicatorWindows 4", 744, 4, [](const State& s) { return s.M.Settings.IndicatorWindows; }},
      {"IndicatorWindows -2", 744, -2, [](const State& s) { return s.M.Settings.IndicatorWindows; }},
      {"PeriodCycle[5] 13", 762, 13, [](const State& s) { return s.M.Settings.PeriodCycle[5]; }},
      {"PeriodCycle[5] -2", 762, -2, [](const State& s) { return s.M.Settings.PeriodCycle[5]; }},
      {"LastColumn 40 (no header label)", 800, 40, [](const State& s) { return s.M.Settings.LastColumn; }},
      {"LastColumn -1", 800, -1, [](const State& s) { return s.M.Settings.LastColumn; }},
      {"ColumnWidth[7] -1", 832, -1, [](const State& s) { return s.M.Settings.ColumnWidth[7]; }},
      {"ColumnWidth[7] 100", 832, 100, [](const State& s) { return s.M.Settings.ColumnWidth[7]; }},
      {"ColumnField[3] 44", 814, 44, [](const State& s) { return s.M.Settings.ColumnField[3]; }},
      {"ColumnField[3] -1", 814, -1, [](const State& s) { return s.M.Settings.ColumnField[3]; }},
      {"PaneIndicator[2] beyond IndicatorLast", 982, 31, [](const State& s) { return s.M.Settings.PaneIndicator[2]; }},
      {"PaneIndicator[2] -1", 982, -1, [](const State& s) { return s.M.Settings.PaneIndicator[2]; }},
      {"AvgLineTable[3].Count 14", 1212, 14, [](const State& s) { return s.M.Settings.AvgLineTable[3].Count; }},
      {"AvgLineTable[3].Count -1", 1212, -1, [](const State& s) { return s.M.Settings.AvgLineTable[3].Count; }},
      {"VolAvgLineTable[3].Count 5", 1214, 5, [](const State& s) { return s.M.Settings.VolAvgLineTable[3].Count; }},
      {"TableFontSize 8397 (a random damage)", 798, 8397, [](const State& s) { return s.M.Settings.TableFontSize; }},
      {"TableFontSize 73", 798, kMaxTableFontSize + 1, [](const State& s) { return s.M.Settings.TableFontSize; }},
      {"TableFontSize 5", 798, kMinTableFontSize - 1, [](const State& s) { return s.M.Settings.TableFontSize; }},
      {"RecvDayMode 3", 516, 3, [](const State& s) { return s.M.Settings.RecvDayMode; }},
      {"IndicatorLast -2", 544, -2, [](const State& s) { return s.Indicators.IndicatorLast; }},
      {"IndicatorLast -1 (would hide the built-ins)", 544, -1, [](const State& s) { return s.Indicators.IndicatorLast; }},
      {"IndicatorLast 32767 (room overflows)", 544, 32767, [](const State& s) { return s.Indicators.IndicatorLast; }},
      {"IndicatorLast 32758", 544, kDefinitionLastMax + 1, [](const State& s) { return s.Indicators.IndicatorLast; }},
      {"IndRuleLast -5", 548, -5, [](const State& s) { return s.Rules.IndRuleLast; }},
      {"IndRuleLast 32767", 548, 32767, [](const State& s) { return s.Rules.IndRuleLast; }},
      {"CondCatalogLast -32768", 552, -32768, [](const State& s) { return s.Conditions.CondCatalogLast; }},
      {"CondCatalogLast 32767", 552, 32767, [](const State& s) { return s.Conditions.CondCatalogLast; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot tmp;
    auto img = ZeroImage();
    put(img, c.pos, T::Int, c.bad);
    tmp.write(kSettingsFilePath, img);
    for (bool reload : {false, true}) {
      State s;
      const State fresh{};
      const SettingsLoadReport rep =
          reload ? ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {})
                 : LoadSettings(s.M, s.Indicators, s.Rules, tmp.root());
      EXPECT_EQ(c.get(s), c.get(fresh));
      // Position 552 is CondCatalogLast, which only the reload reads. At start-up its bad value is
      // not looked at, so nothing is rejected.
      const bool readHere = reload || c.pos != 552;
      EXPECT_EQ(rep.Rejected.size(), readHere ? 1u : 0u);
    }
  }
  // The default, not what the setting held before the load.
  {
    TempRoot tmp;
    auto img = ZeroImage();
    put(img, 798, T::Int, 8397);
    tmp.write(kSettingsFilePath, img);
    State s;
    // Differs from both the bad value and the default 12, so the result tells a reset to the
    // default from a value that was merely left alone.
    s.M.Settings.TableFontSize = 20;
    const SettingsLoadReport rep = LoadSettings(s.M, s.Indicators, s.Rules, tmp.root());
    EXPECT_EQ(s.M.Settings.TableFontSize, 12);
    // The text has the label the user sees, not the field's name, and the value as the file held
    // it, not the default that took its place.
    EXPECT_EQ(rep.Rejected, std::vector<std::string>{"行情表字号 = 8397"});
  }
  // The edges themselves are good values.
  TempRoot tmp;
  // Each value below is the last one accepted at its end of the range, next to a case above that
  // is refused: 99 against 100 for a column width, 39 against 40 for LastColumn.
  auto img = ZeroImage();
  put(img, 798, T::Int, kMaxTableFontSize);
  put(img, 982, T::Int, 30);
  put(img, 744, T::Int, -1);
  put(img, 762, T::Int, -1);
  put(img, 800, T::Int, 39);
  put(img, 832, T::Int, 99);
  put(img, 548, T::Int, -1);
  put(img, 552, T::Int, kDefinitionLastMax);
  tmp.write(kSettingsFilePath, img);
  State s;
  const SettingsLoadReport rep = ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {});
  // The message is evaluated only when the check fails, and then the list is not empty, so front()
  // has an element to return.
  EXPECT_TRUE(rep.Rejected.empty()) << rep.Rejected.front();
  EXPECT_EQ(s.M.Settings.PaneIndicator[2], 30);
  EXPECT_EQ(s.M.Settings.LastColumn, 39);
  EXPECT_EQ(s.M.Settings.ColumnWidth[7], 99);
  EXPECT_EQ(s.Rules.IndRuleLast, -1);  // an empty rule list
  EXPECT_EQ(s.Conditions.CondCatalogLast, kDefinitionLastMax);
  // A pane indicator is checked against the IndicatorLast read just before it.
  put(img, 544, T::Int, 40);
  put(img, 982, T::Int, 40);
  tmp.write(kSettingsFilePath, img);
  // The new State starts with IndicatorLast 30. Accepting id 40 therefore shows that the check
  // used the 40 from the file and not the value from before the load.
  State t;
  EXPECT_TRUE(LoadSettings(t.M, t.Indicators, t.Rules, tmp.root()).Rejected.empty());
  EXPECT_EQ(t.M.Settings.PaneIndicator[2], 40);
}

// Saves twice: once with everything working, to see each file come out, and once with the settings
// file's write failing, to see that the remaining steps still run and the error is returned.
TEST(SettingsFile, TheExitSaveWritesEveryFileAndRunsEveryStepWhenOneFails) {
  TempRoot tmp;
  State s;
  s.M.Settings.TableFontName = "宋体";
  s.M.Settings.HideTaskBarNext = 1;
  // These are last indices, not counts, so a file holds one record more than the number here: 2
  // gives three indicator records, and 0 gives one condition record.
  s.Indicators.IndicatorLast = 2;
  s.Rules.IndRuleLast = 1;
  s.Conditions.CondCatalogLast = 0;
  int savedFormats = 0;
  SettingsHooks hooks;
  hooks.SaveHqFmt = [&] { ++savedFormats; };
  ASSERT_TRUE(SaveAllSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), hooks).ok());
  EXPECT_EQ(tmp.read(kIndicatorFilePath).size(), 3 * kIndicatorDefSize);
  EXPECT_EQ(tmp.read(kIndRuleFilePath).size(), 2 * kIndRuleSize);
  EXPECT_EQ(tmp.read(kCondCatalogFilePath).size(), kCondRecSize);
  // Compared as raw bytes, so the text encoding and the line ends are pinned along with the
  // values.
  EXPECT_EQ(tmp.read(kWinFontPath), testing_support::FromHex("22cbcecce5220d0a310d0a300d0a300d0a"));
  EXPECT_EQ(savedFormats, 1);

  // A failing whole-file write leaves the old settings file and still runs
  // the other steps.
  const auto before = tmp.read(kSettingsFilePath);
  // Changed so that a settings file replaced in spite of the error would differ from the copy
  // taken above. IndicatorLast changes for the opposite reason: the indicator file has to grow to
  // four records.
  s.M.DataDate = 20270101;
  s.Indicators.IndicatorLast = 3;
  // Every file is a whole-file write now: only the settings file's fails.
  SetFileFaultHookForTest([](FilePoint point, const fs::path& path, void*) {
    // The new contents go to a temporary file first, so the fault is matched by the start of that
    // file's name. rfind with position 0 is a test for a prefix.
    const bool settings = path.filename().string().rfind(".Velmo.dat.tmp", 0) == 0;
    return point == FilePoint::Write && settings ? FileFault{ENOSPC, 10} : FileFault{};
  });
  const Status st = SaveAllSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), hooks);
  // The hook is global. Left in place, it would make later saves of the settings file fail too, in
  // this test and in those that run after it.
  SetFileFaultHookForTest(nullptr);
  EXPECT_FALSE(st.ok());
  // The message has to begin by naming the file that failed.
  EXPECT_EQ(st.message().rfind("设置文件：", 0), 0u) << st.message();
  EXPECT_EQ(tmp.read(kSettingsFilePath), before);
  EXPECT_EQ(tmp.read(kIndicatorFilePath).size(), 4 * kIndicatorDefSize);
  // One call from the first save and one from the save that failed.
  EXPECT_EQ(savedFormats, 2);
}

TEST(SettingsFile, AFullSaveIs3699BytesAndTheReloadRestoresEveryStoredSetting) {
  // Every stored setting a distinct, valid value; what the file does not keep
  // (PeriodCycle[13], PaneIndicator[0], price line 20, column slots 39..48,
  // FirstColumn, the text settings) stays at its default.
  State saved;
  Market& m = saved.M;
  Settings& st = m.Settings;
  m.MarketSeconds = 53999.75f;
  m.LastMinuteTime = 1458;
  m.DataDate = 20260107;
  m.DayOpened = 1;
  m.DayClosed = -1;
  m.SessionTimes = {931, 1129, 1301, 1459};
  st.RecvMinuteOn = 1;
  st.RecvDayMode = 2;
  st.BigTradeAlertOn = 1;
  st.PanelTrackOn = -1;
  st.BigTradeMinVolume = 123456;
  st.BigTradeRatio = 2.75f;
  // Also the id in the last pane below, so the reload has to accept an id equal to IndicatorLast.
  saved.Indicators.IndicatorLast = 44;
  saved.Rules.IndRuleLast = 9;
  saved.Conditions.CondCatalogLast = 143;
  st.ColorTable = {1, 2, 3, 4, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 9, 10, 0xABCDEF};
  st.IndicatorWindows = 2;
  st.CurPeriod = 7;
  for (int i = 0; i <= 12; ++i) st.PeriodCycle[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(12 - i);
  st.TableFontSize = 10;
  st.LastColumn = 37;
  for (int i = 0; i < kStoredColumnSlots; ++i) {
    // 7 and the 44 field codes have no common factor, so the 39 stored slots all get different
    // codes, and two slots that changed places would be noticed.
    st.ColumnField[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * 7) % kColumnFieldCodes);
    st.ColumnWidth[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(4 + i % 9);
  }
  st.PaneIndicator = {0, 5, 33, 37, 44};
  for (int sl = 0; sl < kAvgLinePeriodSlots; ++sl) {
    auto& p = st.AvgLineTable[static_cast<std::size_t>(sl)];
    auto& v = st.VolAvgLineTable[static_cast<std::size_t>(sl)];
    // Runs through the whole accepted range, 0..13 for price lines and 0..4 for volume lines, then
    // starts again, so no slot has a count that the reload would reset.
    p.Count = static_cast<std::int16_t>(sl % 14);
    v.Count = static_cast<std::int16_t>(sl % 5);
    // The slot goes into the high part and the line into the low part, so a wrong stride in either
    // direction gives a wrong number. The largest day count, 100 * 15 + 19 = 1519, fits 16 bits.
    for (int k = 0; k < 20; ++k)  // entry 0 included
      p.Lines[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(100 * sl + k), 0x10000 * sl + k};
    // Negative days keep the volume lines apart from the price lines stored just before them in
    // each slot. Days have no range check, so the values load unchanged.
    for (int k = 0; k < 5; ++k)
      v.Lines[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(-100 * sl - k), 0x100 * sl + k};
  }
  // One entry for each index up to the Last values set above: 44 needs 45 entries, 9 needs 10 and
  // 143 needs 144.
  saved.Indicators.Entries.resize(45);
  saved.Rules.Entries.resize(10);
  saved.Conditions.Entries.resize(144);

  TempRoot tmp;
  ASSERT_TRUE(SaveAllSettings(m, saved.Indicators, saved.Rules, saved.Conditions, tmp.root(), {}).ok());
  EXPECT_EQ(tmp.read(kSettingsFilePath).size(), 3699u);

  State back;
  const SettingsLoadReport rep = ReloadSettings(back.M, back.Indicators, back.Rules, back.Conditions, tmp.root(), {});
  EXPECT_TRUE(rep.Rejected.empty());
  EXPECT_EQ(rep.FieldsNotInFile, 0);
  // Covers the settings the file does not store as well, which is why st has to leave those at
  // their defaults.
  EXPECT_EQ(back.M.Settings, st);
  EXPECT_EQ(back.M.MarketSeconds, m.MarketSeconds);
  EXPECT_EQ(back.M.LastMinuteTime, m.LastMinuteTime);
  EXPECT_EQ(back.M.DataDate, m.DataDate);
  EXPECT_EQ(back.M.DayOpened, m.DayOpened);
  EXPECT_EQ(back.M.DayClosed, m.DayClosed);
  EXPECT_EQ(back.M.SessionTimes, m.SessionTimes);
  EXPECT_EQ(back.Indicators.IndicatorLast, 44);
  EXPECT_EQ(back.Rules.IndRuleLast, 9);
  EXPECT_EQ(back.Conditions.CondCatalogLast, 143);
}

// An absent file is not an error: the status stays good, the fields are counted as not in the
// file, and the State keeps its defaults. A load must not create the file either.
TEST(SettingsFile, AMissingFileReadsNothingAndIsNotCreated) {
  TempRoot tmp;
  State s;
  const SettingsLoadReport rep = ReloadSettings(s.M, s.Indicators, s.Rules, s.Conditions, tmp.root(), {});
  EXPECT_TRUE(rep.status.ok());
  EXPECT_EQ(rep.FieldsRead, 0);
  EXPECT_GT(rep.FieldsNotInFile, 0);
  EXPECT_EQ(s.M.Settings, Settings{});
  EXPECT_FALSE(tmp.exists(kSettingsFilePath));
}

}  // namespace settings_file_test
}  // namespace velmo::store
