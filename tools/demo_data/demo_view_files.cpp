#include "tools/demo_data/demo_view_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

#include "quotes/column_catalogue.h"
#include "quotes/column_format_file.h"
#include "quotes/column_layouts.h"
#include "platform/palette.h"
#include "receive/key_index.h"
#include "store/bars.h"

namespace velmo::demo {

namespace {

namespace F = quotes::Field;

// Widths by field code, wherever the field stands; the other fields keep
// the load defaults' 6.  A width counts digits, and a Chinese character
// takes at most two of them in the table's fonts, so each width holds the
// field's header label and its widest demo figure: four-character names and
// labels ("证券代码", "每股净值"), a last price like "122.20" with its trade
// arrow, changes like "-10.00%", eight-digit volumes, ten-digit amounts and
// float values like "1328567.3".
struct FieldWidth {
  int Field;
  int Width;
};
constexpr FieldWidth kWidths[] = {
    {F::kName, 8},   {F::kLast, 8}, {F::kChangePct, 7},  {F::kVolume, 8}, {F::kAmount, 10},
    {F::kCode, 8},   {F::kFloatValue, 9}, {F::kNav, 8},
};

int widthOf(int field, int fallback) {
  for (const FieldWidth& w : kWidths)
    if (w.Field == field) return w.Width;
  return fallback;
}

}  // namespace

quotes::ColumnFormatSet DemoColumnFormats() {
  quotes::ColumnFormatSet formats = quotes::LoadDefaultColumnFormats();
  for (quotes::ColumnFormat& f : formats)
    for (int slot = 0; slot <= f.LastSlot && slot < quotes::kFormatSlots; ++slot) {
      const auto k = static_cast<std::size_t>(slot);
      f.Widths[k] = static_cast<std::int16_t>(widthOf(f.Fields[k], f.Widths[k]));
    }
  return formats;
}

void ApplyDemoTableWidths(store::Settings& s) {
  const quotes::ColumnFormat f = DemoColumnFormats()[0];
  for (int slot = 0; slot <= f.LastSlot && slot < quotes::kFormatSlots; ++slot) {
    const int field = f.Fields[static_cast<std::size_t>(slot)];
    if (quotes::IsFieldCode(field)) s.ColumnWidth[static_cast<std::size_t>(field)] = f.Widths[static_cast<std::size_t>(slot)];
  }
}

void ApplyDemoAverageLines(store::Settings& s) {
  constexpr std::array<std::int16_t, 4> kPriceDays = {5, 10, 20, 60};
  constexpr std::array<int, 4> kPriceColors = {15, 14, 13, 10};  // palette colours
  constexpr std::array<std::int16_t, 2> kVolumeDays = {5, 10};
  constexpr std::array<int, 2> kVolumeColors = {15, 14};
  for (store::PriceAvgLines& t : s.AvgLineTable) {
    t = {};
    t.Count = static_cast<std::int16_t>(kPriceDays.size());
    for (std::size_t n = 0; n < kPriceDays.size(); ++n) t.Lines[n + 1] = {kPriceDays[n], QBColor(kPriceColors[n])};
  }
  for (store::VolAvgLines& t : s.VolAvgLineTable) {
    t = {};
    t.Count = static_cast<std::int16_t>(kVolumeDays.size());
    for (std::size_t n = 0; n < kVolumeDays.size(); ++n) t.Lines[n + 1] = {kVolumeDays[n], QBColor(kVolumeColors[n])};
  }
}

void ApplyDemoPeriodCycle(store::Settings& s) {
  namespace P = store::ChartPeriod;
  constexpr std::array<std::int16_t, 7> kCycle = {P::kDay, P::kWeek, P::kMonth, P::kMin5, P::kMin15, P::kMin30, P::kMin60};
  s.PeriodCycle.fill(-1);
  std::copy(kCycle.begin(), kCycle.end(), s.PeriodCycle.begin());
}

Status WriteDemoViewFiles(const store::Market& m, const DataRoot& root) {
  // As the open of day writes it, so the wizard finds a security by the
  // initials of its name from the first start on.
  if (Status s = receive::BuildKeyIdx(m, root, nullptr, 0); !s) return s;
  return quotes::SaveHqFmt(DemoColumnFormats(), root);
}

}  // namespace velmo::demo
