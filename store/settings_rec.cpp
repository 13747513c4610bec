/*
 * Converts between the byte image of the settings file and the values in memory, driven by one
 * table of fields. Each row gives a position counted from 1, a disk type, the operations that use
 * it, an accessor and perhaps a range check; decoding, encoding and the layout listing all walk
 * these rows through forEachEntry. The values belong to the caller and are reached through a
 * binding of pointers, some of which may be null. Row order matters when decoding, because the
 * pane indicators are checked against the IndicatorLast read earlier in the same walk.
 */
#include "store/settings_rec.h"

#include <algorithm>
#include <limits>
#include <span>
#include <variant>

#include "platform/bytes.h"
#include "platform/rounding.h"
#include "store/definition_file.h"
#include "store/indicator_table.h"

namespace velmo::store {

namespace {

enum class DiskType : std::uint8_t { Byte, Integer, Long, Single };

// The size on disk, which both the bounds check in DecodeSettings and the published layout rely
// on.
int diskSize(DiskType t) {
  switch (t) {
    case DiskType::Byte: return 1;
    case DiskType::Integer: return 2;
    case DiskType::Long:
    case DiskType::Single: return 4;
  }
  return 0;
}

using Binding = SettingsValues;

// One in-memory value; monostate when the binding does not carry it.
using FieldRef = std::variant<std::monostate, std::uint8_t*, std::int16_t*, std::int32_t*, float*>;

using AtFn = FieldRef (*)(Binding&, int outer, int inner);
using ValidFn = bool (*)(const Binding&, std::int64_t);

// One setting of the file: entry (outer, inner) lies at
// Position + OuterStride * outer + Stride * inner, outer < OuterCount, inner < Count.
struct Field {
  // Also the key into labelOf and the start of the names in the layout, so a rename has to be made
  // in all of them.
  const char* Name;
  // Counted from 1. The code that touches an image subtracts 1 to get the offset.
  int Position;
  DiskType Type;
  std::uint8_t Use;
  // Gives a pointer to the value for one entry, or monostate when the binding lacks it. The type
  // of the pointer is that of the value in memory and may differ from the disk type.
  AtFn At;
  ValidFn Valid = nullptr;  // values that size, count or index something; null: any value
  int Count = 1;
  // In bytes, and larger than the entry where two arrays interleave: ColumnField lies at 802, 806
  // and so on, ColumnWidth at 804, 808 and so on, both with stride 4.
  int Stride = 0;
  int OuterCount = 1;
  // The distance between period slots of the line tables. A slot takes 150 bytes: 20 price lines
  // and then 5 volume lines of 6 bytes each.
  int OuterStride = 0;
};

constexpr std::uint8_t kHALR = kUseHead | kUseAll | kUseLoad | kUseReload;
constexpr std::uint8_t kALR = kUseAll | kUseLoad | kUseReload;
// Without kUseLoad, so a walk for the start-up load passes these fields by.
constexpr std::uint8_t kAR = kUseAll | kUseReload;

// In the order of the file, not by meaning: entry i lies at 700 + 4 * i, so UpColor, entry 4, is
// at 716. Reordering it would swap colours in existing files, and its length has to match the
// count of 11 in the ColorTable row.
constexpr std::int32_t ColorTable::*kColorMembers[] = {
    &ColorTable::KBackColor, &ColorTable::ScaleColor,  &ColorTable::YangColor,
    &ColorTable::YinColor,   &ColorTable::UpColor,     &ColorTable::DownColor,
    &ColorTable::FlatColor,  &ColorTable::VolumeColor, &ColorTable::MarkColor,
    &ColorTable::QuoteBackColor, &ColorTable::TitleColor};

// Dereferences without a test, so a binding has to carry the Settings; the values behind carried()
// may be left out.
Settings& S(Binding& b) { return *b.S; }

// A value the binding may not carry.
template <typename T>
FieldRef carried(T* p) {
  // Turns a null pointer into monostate, so later code has one test for an absent value and does
  // not store through null.
  if (!p) return {};
  return p;
}

FieldRef indLast(Binding& b) { return carried(b.IndicatorLast); }
FieldRef ruleLast(Binding& b) { return carried(b.IndRuleLast); }
FieldRef condLast(Binding& b) { return carried(b.CondCatalogLast); }

// The last indices of the definition tables.  -1 is an empty rule list or
// catalogue; the indicator table always holds its built-in entries, so a
// negative IndicatorLast would hide them for good (the exit save would store
// it again).  Above kDefinitionLastMax the table's room no longer fits 16 bits.
bool indicatorLastValid(const Binding&, std::int64_t v) { return v >= 0 && v <= kDefinitionLastMax; }
bool lastIndexValid(const Binding&, std::int64_t v) { return v >= -1 && v <= kDefinitionLastMax; }
// What the events pane calls each setting a load may reset.
const char* labelOf(std::string_view name) {
  // Has a row for each field with a range check, as only those can be rejected. A checked field
  // added without a row is reported under its name in the table.
  static constexpr std::pair<std::string_view, const char*> kLabels[] = {
      {"RecvDayMode", "日线接收方式"},
      {"IndicatorLast", "指标表条目数"},
      {"IndRuleLast", "指标规则条目数"},
      {"CondCatalogLast", "条件选股条目数"},
      {"IndicatorWindows", "指标窗口数"},
      {"CurPeriod", "分析周期"},
      {"PeriodCycle", "周期切换次序"},
      {"TableFontSize", "行情表字号"},
      {"LastColumn", "行情表栏目数"},
      {"ColumnField", "行情表栏目"},
      {"ColumnWidth", "行情表栏宽"},
      {"PaneIndicator", "副图指标"},
      {"AvgLineTable.Count", "均线条数"},
      {"VolAvgLineTable.Count", "量均线条数"},
  };
  for (const auto& [n, label] : kLabels)
    if (n == name) return label;
  return nullptr;
}

// The one table of positions.  Every reader and writer walks it in this
// (position) order.
const Field kFields[] = {
    {"MarketSeconds", 1, DiskType::Single, kHALR, [](Binding& b, int, int) -> FieldRef { return carried(b.MarketSeconds); }},
    {"LastMinuteTime", 5, DiskType::Long, kHALR, [](Binding& b, int, int) -> FieldRef { return carried(b.LastMinuteTime); }},
    {"DataDate", 500, DiskType::Long, kHALR, [](Binding& b, int, int) -> FieldRef { return carried(b.DataDate); }},
    {"DayOpened", 504, DiskType::Integer, kHALR, [](Binding& b, int, int) -> FieldRef { return carried(b.DayOpened); }},
    {"DayClosed", 508, DiskType::Integer, kHALR, [](Binding& b, int, int) -> FieldRef { return carried(b.DayClosed); }},
    {"RecvMinuteOn", 512, DiskType::Byte, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).RecvMinuteOn; }},
    {"RecvDayMode", 516, DiskType::Integer, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).RecvDayMode; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v <= 2; }},
    {"SessionTimes", 520, DiskType::Integer, kALR,
     [](Binding& b, int, int i) -> FieldRef { return b.SessionTimes ? carried(&(*b.SessionTimes)[static_cast<std::size_t>(i)]) : FieldRef{}; }, nullptr, 4, 4},
    {"BigTradeAlertOn", 536, DiskType::Integer, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).BigTradeAlertOn; }},
    {"PanelTrackOn", 540, DiskType::Integer, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).PanelTrackOn; }},
    {"IndicatorLast", 544, DiskType::Integer, kALR, [](Binding& b, int, int) { return indLast(b); }, indicatorLastValid},
    {"IndRuleLast", 548, DiskType::Integer, kALR, [](Binding& b, int, int) { return ruleLast(b); }, lastIndexValid},
    {"CondCatalogLast", 552, DiskType::Integer, kAR, [](Binding& b, int, int) { return condLast(b); }, lastIndexValid},
    {"BigTradeMinVolume", 556, DiskType::Long, kAR, [](Binding& b, int, int) -> FieldRef { return &S(b).BigTradeMinVolume; }},
    {"BigTradeRatio", 560, DiskType::Single, kAR, [](Binding& b, int, int) -> FieldRef { return &S(b).BigTradeRatio; }},
    {"TableMark", 564, DiskType::Integer, kAR, [](Binding& b, int, int) -> FieldRef { return &b.TableMark; }},
    {"ColorTable", 700, DiskType::Long, kALR,
     [](Binding& b, int, int i) -> FieldRef { return &(S(b).ColorTable.*kColorMembers[i]); }, nullptr, 11, 4},
    {"IndicatorWindows", 744, DiskType::Integer, kALR,
     [](Binding& b, int, int) -> FieldRef { return &S(b).IndicatorWindows; },
     [](const Binding&, std::int64_t v) { return v >= -1 && v <= 3; }},
    {"CurPeriod", 748, DiskType::Integer, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).CurPeriod; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v <= 12; }},
    {"PeriodCycle", 752, DiskType::Integer, kALR,
     [](Binding& b, int, int i) -> FieldRef { return &S(b).PeriodCycle[static_cast<std::size_t>(i)]; },
     [](const Binding&, std::int64_t v) { return v >= -1 && v <= 12; }, 13, 2},
    {"TableFontSize", 798, DiskType::Integer, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).TableFontSize; },
     [](const Binding&, std::int64_t v) { return v >= kMinTableFontSize && v <= kMaxTableFontSize; }},
    {"LastColumn", 800, DiskType::Integer, kALR, [](Binding& b, int, int) -> FieldRef { return &S(b).LastColumn; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v <= kMaxLastColumn; }},
    {"ColumnField", 802, DiskType::Integer, kALR,
     [](Binding& b, int, int i) -> FieldRef { return &S(b).ColumnField[static_cast<std::size_t>(i)]; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v < kColumnFieldCodes; }, kStoredColumnSlots, 4},
    {"ColumnWidth", 804, DiskType::Integer, kALR,
     [](Binding& b, int, int i) -> FieldRef { return &S(b).ColumnWidth[static_cast<std::size_t>(i)]; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v <= kMaxColumnWidth; }, kStoredColumnSlots, 4},
    {"PaneIndicator", 980, DiskType::Integer, kALR,
     [](Binding& b, int, int j) -> FieldRef { return &S(b).PaneIndicator[static_cast<std::size_t>(j) + 1]; },
     [](const Binding& b, std::int64_t v) {
       // An indicator id: an index into the indicator table as far as it is in use.
       const int last = b.IndicatorLast ? *b.IndicatorLast : kBuiltInIndicatorLast;
       // Uses the IndicatorLast already decoded in this walk, so its row has to stay above this
       // one. With 40 in the file, id 40 passes and 41 does not. A binding without the value falls
       // back to the built-in entries.
       return v >= 0 && v <= last;
     },
     4, 2},
    {"AvgLineTable.Count", 1200, DiskType::Integer, kALR,
     [](Binding& b, int, int s) -> FieldRef { return &S(b).AvgLineTable[static_cast<std::size_t>(s)].Count; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v <= kMaxPriceAvgLines; }, kAvgLinePeriodSlots, 4},
    {"VolAvgLineTable.Count", 1202, DiskType::Integer, kALR,
     [](Binding& b, int, int s) -> FieldRef { return &S(b).VolAvgLineTable[static_cast<std::size_t>(s)].Count; },
     [](const Binding&, std::int64_t v) { return v >= 0 && v <= kMaxVolAvgLines; }, kAvgLinePeriodSlots, 4},
    {"AvgLineTable.Days", 1300, DiskType::Integer, kALR,
     [](Binding& b, int s, int v) -> FieldRef {
       return &S(b).AvgLineTable[static_cast<std::size_t>(s)].Lines[static_cast<std::size_t>(v)].Days;
     },
     nullptr, 20, 6, kAvgLinePeriodSlots, 150},
    {"AvgLineTable.Color", 1302, DiskType::Long, kALR,
     [](Binding& b, int s, int v) -> FieldRef {
       // Follows the two bytes of Days directly, hence the base 1302 with the same strides.
       return &S(b).AvgLineTable[static_cast<std::size_t>(s)].Lines[static_cast<std::size_t>(v)].Color;
     },
     nullptr, 20, 6, kAvgLinePeriodSlots, 150},
    {"VolAvgLineTable.Days", 1420, DiskType::Integer, kALR,
     [](Binding& b, int s, int v) -> FieldRef {
       // The volume lines of a slot start behind its 20 price lines: 1300 + 20 * 6 = 1420.
       return &S(b).VolAvgLineTable[static_cast<std::size_t>(s)].Lines[static_cast<std::size_t>(v)].Days;
     },
     nullptr, 5, 6, kAvgLinePeriodSlots, 150},
    {"VolAvgLineTable.Color", 1422, DiskType::Long, kALR,
     [](Binding& b, int s, int v) -> FieldRef {
       return &S(b).VolAvgLineTable[static_cast<std::size_t>(s)].Lines[static_cast<std::size_t>(v)].Color;
     },
     nullptr, 5, 6, kAvgLinePeriodSlots, 150},
};

std::string entryName(const Field& f, int outer, int inner) {
  std::string n = f.Name;
  // Adds an index only for a dimension with more than one entry, the outer one first: "CurPeriod"
  // stays bare, "PeriodCycle[5]" gets one and "AvgLineTable.Days[15][19]" gets two.
  for (auto [many, k] : {std::pair{f.OuterCount > 1, outer}, std::pair{f.Count > 1, inner}}) {
    if (!many) continue;
    n.append(1, '[').append(std::to_string(k)).append(1, ']');
  }
  return n;
}

int entryPosition(const Field& f, int outer, int inner) {
  return f.Position + f.OuterStride * outer + f.Stride * inner;
}

template <typename Visit>
void forEachEntry(std::uint8_t use, Visit visit) {
  for (const Field& f : kFields) {
    // One common bit is enough, so a mask with several bits selects the union of their fields.
    if (!(f.Use & use)) continue;
    // Finishes one row before the next begins. Rows whose entries interleave are therefore not
    // visited in strict position order, only their first entries are.
    for (int o = 0; o < f.OuterCount; ++o)
      for (int i = 0; i < f.Count; ++i) visit(f, o, i);
  }
}

// Integer value of one entry from the file image (0-based offset `at`).
std::int64_t loadInteger(ConstBytes img, std::size_t at, DiskType t) {
  // Bytes are read unsigned, the other two signed, so a stored -1 reaches the range checks as -1.
  // Floats do not come through here: the caller deals with Single first.
  switch (t) {
    case DiskType::Byte: return loadU8(img, at);
    case DiskType::Integer: return loadI16(img, at);
    case DiskType::Long: return loadI32(img, at);
    case DiskType::Single: break;
  }
  return 0;
}

template <typename T>
T clampTo(std::int64_t v) {
  // Limits the value while it is still 64 bits wide, so one that does not fit ends at the nearest
  // bound instead of wrapping: 300 becomes 255 in a byte.
  return static_cast<T>(std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Stores the value in the width the disk type asks for, whatever its type in memory. If the
// binding does not carry the value, the bytes in the image stay as they were.
void writeEntry(Bytes img, const Field& f, std::size_t at, FieldRef ref) {
  if (f.Type == DiskType::Single) {
    if (float** p = std::get_if<float*>(&ref)) storeF32(img, at, **p);
    return;
  }
  std::int64_t v = 0;
  bool have = false;
  std::visit(
      [&](auto p) {
        using P = decltype(p);
        // Decided at compile time, because dereferencing a monostate would not compile.
        if constexpr (!std::is_same_v<P, std::monostate> && !std::is_same_v<P, float*>) {
          v = *p;
          have = true;
        }
      },
      ref);
  if (!have) return;
  switch (f.Type) {
    case DiskType::Byte: storeU8(img, at, clampTo<std::uint8_t>(v)); break;
    case DiskType::Integer: storeI16(img, at, ClampToI16(v)); break;
    case DiskType::Long: storeI32(img, at, clampTo<std::int32_t>(v)); break;
    case DiskType::Single: break;
  }
}

// "行情表栏宽[7] = 100": the setting as the events pane names it, the value the
// file held.
std::string rejectedText(const Field& f, int outer, int inner, std::int64_t v) {
  std::string n = entryName(f, outer, inner);
  // Replaces only the leading name and keeps the index behind it, so "ColumnWidth[7]" becomes the
  // label followed by "[7]".
  if (const char* label = labelOf(f.Name)) n.replace(0, std::string_view(f.Name).size(), label);
  return n + " = " + std::to_string(v);
}

// The integer a reference holds; false for none or a float.
template <typename P>
bool readInteger(P p, std::int64_t& out) {
  if constexpr (std::is_same_v<P, std::monostate> || std::is_same_v<P, float*>) {
    return false;
  } else {
    out = *p;
    return true;
  }
}

}  // namespace

SettingsLoadReport DecodeSettings(std::span<const std::byte> image, std::uint8_t use, SettingsValues& b) {
  SettingsLoadReport rep;
  const ConstBytes img(image);
  forEachEntry(use, [&](const Field& f, int o, int i) {
    const std::size_t at = static_cast<std::size_t>(entryPosition(f, o, i) - 1);
    // The whole field has to be inside the image. DataDate at offset 499 needs 503 bytes; with 502
    // it is counted as not in the file and the value in memory stays.
    if (at + static_cast<std::size_t>(diskSize(f.Type)) > img.size()) {
      ++rep.FieldsNotInFile;
      return;
    }
    FieldRef ref = f.At(b, o, i);
    // Present in the file but not carried by the binding, so it counts neither as read nor as not
    // in the file.
    if (std::holds_alternative<std::monostate>(ref)) return;
    if (f.Type == DiskType::Single) {
      if (float** p = std::get_if<float*>(&ref)) **p = loadF32(img, at);
      ++rep.FieldsRead;
      return;
    }
    std::int64_t v = loadInteger(img, at, f.Type);
    if (f.Valid && !f.Valid(b, v)) {
      // Has to come before v is replaced below, as the text shows what the file held.
      rep.Rejected.push_back(rejectedText(f, o, i, v));
      // The setting's default, where it is one of the settings; a table's
      // last index keeps the table's own.
      Settings defaults;
      // The accessor is run again on a binding that carries nothing but default Settings, which
      // gives the default of the same entry. For a table's last index it gives monostate, so the
      // function returns here and the table keeps its value.
      Binding d{&defaults};
      if (!std::visit([&v](auto p) { return readInteger(p, v); }, f.At(d, o, i))) return;
    }
    std::visit(
        [v](auto p) {
          using P = decltype(p);
          if constexpr (std::is_same_v<P, std::monostate> || std::is_same_v<P, float*>) {
            return;  // not an integer setting (the table is checked by the tests)
          } else {
            *p = clampTo<std::remove_pointer_t<P>>(v);
          }
        },
        ref);
    // Counts an entry that was reset to its default as read; a last index that was refused has
    // already returned.
    ++rep.FieldsRead;
  });
  return rep;
}


// Writes the fields into img, which may already hold the old contents of the file. Bytes that
// belong to no selected field are left alone, and that is how gaps and reserved ranges survive a
// save.
void EncodeSettings(std::vector<std::byte>& img, std::uint8_t use, std::size_t minSize, const SettingsValues& v) {
  // Grows a short image with zeros but does not cut a longer one. minSize has to reach the end of
  // the last field that use selects, since the loop below makes no bounds check.
  if (img.size() < minSize) img.resize(minSize, std::byte{0});
  // The writers only read through the binding.
  Binding& b = const_cast<Binding&>(v);
  forEachEntry(use, [&](const Field& f, int o, int i) {
    const std::size_t at = static_cast<std::size_t>(entryPosition(f, o, i) - 1);
    writeEntry(img, f, at, f.At(b, o, i));
  });
}

std::vector<SettingsFieldSpan> SettingsFileLayout() {
  std::vector<SettingsFieldSpan> out;
  // Every row has at least one use bit, so this mask selects the whole table.
  forEachEntry(0xFF, [&](const Field& f, int o, int i) {
    out.push_back({entryName(f, o, i), entryPosition(f, o, i), diskSize(f.Type), f.Use});
  });
  // The walk goes row by row, so ColumnField[38] at 954 comes before ColumnWidth[0] at 804.
  // Sorting by position lets a caller compare neighbours.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Position < b.Position; });
  return out;
}

}  // namespace velmo::store
