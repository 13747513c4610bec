#pragma once
// The settings file \Velmo.dat: no header, little-endian, every setting at a
// fixed 1-based byte position.  Integer = int16, Long = int32, Single = float,
// Byte = uint8.  Use: H SaveSettingsHead, A SaveAllSettings, L LoadSettings,
// R ReloadSettings.
//
//   Pos                    Type      Setting                               Use
//   1                      Single    Market::MarketSeconds                 H A L R
//   5                      Long      Market::LastMinuteTime (hhmm)         H A L R
//   10..478                          reserved: kept as the file holds them
//   500                    Long      Market::DataDate (yyyymmdd)           H A L R
//   504                    Integer   Market::DayOpened                     H A L R
//   508                    Integer   Market::DayClosed                     H A L R
//   512                    Byte      RecvMinuteOn                          A L R
//   516                    Integer   RecvDayMode                           A L R
//   520,524,528,532        Integer   Market::SessionTimes[0..3]            A L R
//   536                    Integer   BigTradeAlertOn                       A L R
//   540                    Integer   PanelTrackOn                          A L R
//   544                    Integer   IndicatorTable::IndicatorLast         A L R
//   548                    Integer   IndRuleTable::IndRuleLast             A L R
//   552                    Integer   CondCatalog::CondCatalogLast          A R
//   556                    Long      BigTradeMinVolume (shares)            A R
//   560                    Single    BigTradeRatio                         A R
//   564                    Integer   table mark: 101 no code joined the    A R (ignored)
//                                    quote table today, 118 one did
//   568..577                         reserved: kept as the file holds them
//   700 + 4k, k = 0..10    Long      ColorTable members in the order below A L R
//   744                    Integer   IndicatorWindows                      A L R
//   748                    Integer   CurPeriod (chart period code)         A L R
//   752 + 2i, i = 0..12    Integer   PeriodCycle[i]                        A L R
//   798                    Integer   TableFontSize                         A L R
//   800                    Integer   LastColumn                            A L R
//   802 + 4i, i = 0..38    Integer   ColumnField[i]                        A L R
//   804 + 4i, i = 0..38    Integer   ColumnWidth[i]                        A L R
//   980 + 2j, j = 0..3     Integer   PaneIndicator[1 + j]                  A L R
//   1200 + 4s, s = 0..15   Integer   AvgLineTable[s].Count                 A L R
//   1202 + 4s              Integer   VolAvgLineTable[s].Count              A L R
//   1300 + 150s + 6v       Integer   AvgLineTable[s].Lines[v].Days, v 0..19   A L R
//   1302 + 150s + 6v       Long      AvgLineTable[s].Lines[v].Color           A L R
//   1420 + 150s + 6v       Integer   VolAvgLineTable[s].Lines[v].Days, v 0..4 A L R
//   1422 + 150s + 6v       Long      VolAvgLineTable[s].Lines[v].Color        A L R
//
// The last field ends at byte 3699: a file written by SaveAllSettings is at
// least that long; one only SaveSettingsHead wrote is 509 bytes.  Bytes between
// the fields and the reserved ranges belong to no setting: every writer keeps
// them exactly as the file holds them (it patches its fields into the file's
// raw image), and nothing within the 3699 bytes is ever cut off the end; bytes
// behind them belong to no writer and are not written back.  The data tool also reads
// positions 5 and 500 and writes 500 and the first two bytes of 5.
//
// Colours are Windows colour values: red in the low byte, then green, blue.
//
// The one table of positions (settings_rec.cpp) drives the codec both ways;
// SettingsFileLayout() lists it.  The loads and saves on the market are in
// store/settings_file.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace velmo::store {


inline constexpr std::string_view kSettingsFilePath = "\\Velmo.dat";
inline constexpr std::size_t kSettingsFileSize = 3699;
inline constexpr std::size_t kSettingsHeadSize = 509;  // bytes 1..509 hold the head fields

// Palette colours as Windows colour values.
inline constexpr std::int32_t kPaletteBrown = 0x008080;       // 6: (128, 128, 0)
inline constexpr std::int32_t kPaletteLightGreen = 0x00FF00;  // 10
inline constexpr std::int32_t kPaletteLightCyan = 0xFFFF00;   // 11: (0, 255, 255)
inline constexpr std::int32_t kPaletteLightMagenta = 0xFF00FF;  // 13
inline constexpr std::int32_t kPaletteWhite = 0xFFFFFF;       // 15

// The colour scheme, in file order; defaults as the quote window's load sets them.
struct ColorTable {
  std::int32_t KBackColor = 0;  // chart pane background
  std::int32_t ScaleColor = 0;
  std::int32_t YangColor = 0;
  std::int32_t YinColor = 0;
  std::int32_t UpColor = kPaletteLightMagenta;
  std::int32_t DownColor = kPaletteLightGreen;
  std::int32_t FlatColor = kPaletteWhite;
  std::int32_t VolumeColor = kPaletteBrown;
  std::int32_t MarkColor = 0;
  std::int32_t QuoteBackColor = 0;  // black
  std::int32_t TitleColor = kPaletteLightCyan;

  bool operator==(const ColorTable&) const = default;
};

struct AvgLine {
  std::int16_t Days = 0;
  std::int32_t Color = 0;
  bool operator==(const AvgLine&) const = default;
};

// One period slot's average lines: lines 1..Count in use.  The file keeps
// entries 0..19 (price) and 0..4 (volume), entry 0 included; price entry 20 is
// memory only.
inline constexpr int kAvgLinePeriodSlots = 16;
inline constexpr int kMaxPriceAvgLines = 13;  // the average-line editor's limits
inline constexpr int kMaxVolAvgLines = 4;
struct PriceAvgLines {
  std::int16_t Count = 0;
  std::array<AvgLine, 21> Lines{};
  bool operator==(const PriceAvgLines&) const = default;
};
struct VolAvgLines {
  std::int16_t Count = 0;
  std::array<AvgLine, 5> Lines{};
  bool operator==(const VolAvgLines&) const = default;
};

inline constexpr int kColumnSlots = 49;        // ColumnField / ColumnWidth entries 0..48
inline constexpr int kStoredColumnSlots = 39;  // entries 0..38 are stored
inline constexpr int kColumnFieldCodes = 44;   // field codes 0..43
inline constexpr int kMaxLastColumn = 39;      // the header has labels for slots 0..39
// The table font's sizes in points, as the font dialog lists them.  A size
// far beyond any screen would have every figure glyph drawn at it.
inline constexpr int kMinTableFontSize = 6;
inline constexpr int kMaxTableFontSize = 72;
// Widest column, in characters.  A column is (width + 1) widths of "0" and its
// cell text is padded to the width, so a negative width or one far beyond any
// screen row is never taken from the file.
inline constexpr int kMaxColumnWidth = 99;

// The quote window's column layout before the settings load: slot i shows
// field i and every width is 5 (slot 0: 6), for i = 0..39.
constexpr std::array<std::int16_t, kColumnSlots> DefaultColumnField() {
  std::array<std::int16_t, kColumnSlots> a{};
  for (int i = 0; i <= 39; ++i) a[i] = static_cast<std::int16_t>(i);
  return a;
}
constexpr std::array<std::int16_t, kColumnSlots> DefaultColumnWidth() {
  std::array<std::int16_t, kColumnSlots> a{};
  for (int i = 0; i <= 39; ++i) a[i] = 5;
  a[0] = 6;
  return a;
}

// The lasting settings of the workstation (one member of store::Market).  The
// values belong to the subsystems that use them; the defaults are those in
// force before the loaders run.  The market clock, the data date, the day
// flags and the session times are Market's own fields.
struct Settings {
  // Receiving (the quote window's load sets both to 0 after the loads).
  std::uint8_t RecvMinuteOn = 0;
  std::int16_t RecvDayMode = 0;  // 0 off, 1 add day lines, 2 add and replace

  // Big trades: alert switch and the two limits of the big-trade test.
  std::int16_t BigTradeAlertOn = 0;
  std::int32_t BigTradeMinVolume = 20000;  // shares
  float BigTradeRatio = 5.0f;

  // Chart window.
  std::int16_t PanelTrackOn = 0;      // -1 on, 0 off
  std::int16_t IndicatorWindows = 0;  // windows minus one: -1..3
  std::int16_t CurPeriod = 0;         // chart period code 0..12
  std::array<std::int16_t, 14> PeriodCycle{};  // codes, -1 ends; entries 0..12 stored
  std::array<std::int16_t, 5> PaneIndicator{};  // indicator ids; slots 1..4 stored
  std::array<PriceAvgLines, kAvgLinePeriodSlots> AvgLineTable{};
  std::array<VolAvgLines, kAvgLinePeriodSlots> VolAvgLineTable{};

  // Quote table.
  store::ColorTable ColorTable{};
  std::int16_t TableFontSize = 12;  // points
  std::int16_t FirstColumn = 1;     // not stored
  std::int16_t LastColumn = 13;
  std::array<std::int16_t, kColumnSlots> ColumnField = DefaultColumnField();  // slot -> field code
  std::array<std::int16_t, kColumnSlots> ColumnWidth = DefaultColumnWidth();  // per field code

  // \cfg\winfont.cfg
  std::string TableFontName = "System";
  std::int16_t HideTaskBar = 0;      // in force for the whole run
  std::int16_t HideTaskBarNext = 0;  // the choice for the next start
  std::int16_t SaveSuspended = 0;
  std::int16_t EveningNewsOff = 0;

  // \cfg\winwt.txt: the remote-order program's command line.
  std::string OrderCommand;

  bool operator==(const Settings&) const = default;
};

// What a settings load did.  Fields the file does not reach keep their values.
// A value that sizes, counts or indexes something and lies outside what its
// dialog offers takes its default (Settings{}; the definition tables' last
// indices keep the table's own) and is listed:
//   RecvDayMode 0..2; IndicatorLast 0..kDefinitionLastMax; IndRuleLast,
//   CondCatalogLast -1..kDefinitionLastMax; IndicatorWindows -1..3;
//   CurPeriod 0..12; PeriodCycle -1..12; TableFontSize
//   kMinTableFontSize..kMaxTableFontSize; LastColumn 0..39 (0: the fixed
//   column alone); ColumnField 0..43 (a field code); ColumnWidth 0..99;
//   PaneIndicator 0..IndicatorLast (as just read); price average-line counts
//   0..13, volume ones 0..4.
struct SettingsLoadReport {
  Status status;  // a file that exists but cannot be read
  std::int64_t FileSize = -1;  // the file's length as read; -1 when there is none or it cannot be read
  int FieldsRead = 0;
  int FieldsNotInFile = 0;
  std::vector<std::string> Rejected;  // the setting's name and the file's value: "分析周期 = 77"
  std::string HqFmtNotice;  // the column formats' load (SettingsHooks::LoadHqFmt), "" when clean
  std::int64_t BytesBeyondCap = 0;  // behind the image no save writes: not read, not written back
  // The start's load only: the font name's and the order command's texts,
  // bytes past a settings text's cap (not read).
  std::int64_t WinFontBeyond = 0;
  std::int64_t WinWtBeyond = 0;
};

// The table of positions, one line per stored value (array fields expanded),
// in position order.
enum SettingsUse : std::uint8_t { kUseHead = 1, kUseAll = 2, kUseLoad = 4, kUseReload = 8 };
struct SettingsFieldSpan {
  std::string Name;  // "ColumnField[3]"
  int Position;      // 1-based
  int Size;          // bytes
  std::uint8_t Use;  // SettingsUse bits
};
std::vector<SettingsFieldSpan> SettingsFileLayout();

// Where the values of one decode or encode live: the settings and the day
// values the file carries, and the last indices of the definition tables.  A
// null pointer is a value not carried: decoding passes over it, encoding
// leaves the image's bytes as they were.
struct SettingsValues {
  Settings* S = nullptr;  // always given
  float* MarketSeconds = nullptr;
  std::int32_t* LastMinuteTime = nullptr;
  std::int32_t* DataDate = nullptr;
  int* DayOpened = nullptr;
  int* DayClosed = nullptr;
  std::array<std::int16_t, 4>* SessionTimes = nullptr;
  int* IndicatorLast = nullptr;
  int* IndRuleLast = nullptr;
  int* CondCatalogLast = nullptr;
  std::int16_t TableMark = 0;  // position 564: computed before a save, read and ignored
};

// The entries of `use` (SettingsUse bits) from a file image, in position
// order; an entry the image does not reach is counted and keeps its value
// (an empty image: a file that is not there).
SettingsLoadReport DecodeSettings(std::span<const std::byte> image, std::uint8_t use, SettingsValues& v);
// Patches the entries of `use` into `image`, first extended with zeros to
// `minSize` (never cut); every other byte stays.
void EncodeSettings(std::vector<std::byte>& image, std::uint8_t use, std::size_t minSize, const SettingsValues& v);

}  // namespace velmo::store
