#include "quotes/index_strip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gbk.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "store/quote_rec.h"

namespace velmo::quotes {

namespace {

constexpr std::array<std::int32_t, kIndexStripSlots> kMainIndexCodes = {1, 399001, 3, 399108};
constexpr std::string_view kNameTitle = "指数名称";
constexpr double kNameX = 0.2;  // in w for the rows; in widths of "A" for the title
constexpr double kRowPitch = 1.1;
constexpr double kFirstRowTop = 1.05;
constexpr double kRowHeight = 1.05;
constexpr double kTitleTop = 1.0 / 20;  // of the height of "A"

constexpr std::array<IndexStripColumn, 12> kNarrow = {{
    {"昨收盘", 9, 9},
    {"今开盘", 17, 17},
    {"最高指", 25, 25},
    {"最低指", 33, 33},
    {"最新指", 41, 41},
    {"涨跌幅", 49, 50},
    {"涨跌率%", 56, 57},
    {"成交总额", 65, 65},
    {"成交总手", 74, 74},
    {"上涨", 83, 84},
    {"下跌", 88, 89},
    {"平盘", 93, 94},
}};
constexpr std::array<IndexStripColumn, 12> kWide = {{
    {"昨日收盘", 10, 10},
    {"今日开盘", 19, 19},
    {"今日最高", 28, 28},
    {"今日最低", 37, 37},
    {"今日最新", 46, 46},
    {"指数涨跌", 55, 55},
    {"涨跌率%", 64, 64},
    {"成交总额", 73, 73},
    {"成交总手", 82, 82},
    {"上涨家数", 91, 94},
    {"下跌家数", 100, 103},
    {"平盘家数", 109, 112},
}};
enum Col { kPrev, kOpen, kHigh, kLow, kLast, kChange, kRate, kAmount, kVolume, kRising, kFalling, kFlat };

constexpr std::string_view kPricePicture = "###0.00";

// The widest text each value column shows, in print order; the last price
// carries its arrow.
constexpr std::array<std::string_view, 12> kWidestValues = {"8888.88",   "8888.88", "8888.88", "8888.88",
                                                            "8888.88↑",  "-888.88", "-88.88%", "8888.8888",
                                                            "888888888", "8888",    "8888",    "8888"};
// The room kept clear before every column, in widths of "0": less, and two
// columns read as one.
constexpr double kLeastGap = 0.5;

VbColor PriceColor(const store::ColorTable& c, std::int32_t x, std::int32_t prevClose) {
  if (x > prevClose) return c.UpColor;
  if (x < prevClose) return c.DownColor;
  return c.FlatColor;
}

void PrintAt(Canvas& pic, double x, std::string_view text, VbColor color) {
  pic.SetCurrentX(x);
  pic.SetForeColor(color);
  pic.Print(text);
}

const store::QuoteRec* StripRecord(const IndexStrip& strip, const store::Market& m, int slot) {
  const int row = strip.IndexStripRows[static_cast<std::size_t>(slot)];
  if (row < 1 || row > m.QuoteCount) return nullptr;
  return m.QuoteTable.Row(row);
}

}  // namespace

const std::array<IndexStripColumn, 12>& IndexStripColumns(int screenClass) {
  return screenClass == 1 ? kNarrow : kWide;
}

void ChooseIndexStripRows(IndexStrip& strip, const store::Market& m, int page) {
  page = std::clamp(page, 0, kIndexStripLastPage);
  if (page == 0) {
    const int last = std::min({kMainIndexSearchRows, m.QuoteCount, m.QuoteTable.HighestRow()});
    for (int k = 0; k < kIndexStripSlots; ++k) {
      for (int row = 1; row <= last; ++row) {
        const store::QuoteRec& r = m.QuoteTable[row];
        if (r.MarketCode != store::MarketCode::kIndex || r.Code != kMainIndexCodes[static_cast<std::size_t>(k)])
          continue;
        strip.IndexStripRows[static_cast<std::size_t>(k)] = row;
        break;
      }
    }
    return;
  }
  for (int k = 0; k < kIndexStripSlots; ++k)
    strip.IndexStripRows[static_cast<std::size_t>(k)] = std::min((page - 1) * 4 + k + 1, kIndexStripLastRow);
}

IndexStripPlaces IndexStripColumnPlaces(const Canvas& zsPic, int screenClass, double textRight) {
  const double right = textRight > 0 ? textRight : zsPic.ScaleWidth();
  const double w = zsPic.TextWidth("0");
  const double least = kLeastGap * w;
  const double nameEnd = kNameX * w + std::max(zsPic.TextWidth(kNameTitle), zsPic.TextWidth("上证指数"));
  const auto& cols = IndexStripColumns(screenClass);
  IndexStripPlaces p;
  double end = nameEnd;  // the furthest text end so far
  for (std::size_t i = 0; i < cols.size(); ++i) {
    p.Title[i] = cols[i].TitleX * w;
    p.Value[i] = cols[i].ValueX * w;
    // A column that would touch the text before it moves right, title and
    // values alike, just far enough to keep clear of it.
    const double shift = std::max(0.0, end + least - std::min(p.Title[i], p.Value[i]));
    p.Title[i] += shift;
    p.Value[i] += shift;
    end = std::max({end, p.Title[i] + zsPic.TextWidth(cols[i].Title), p.Value[i] + zsPic.TextWidth(kWidestValues[i])});
  }
  if (right <= 0 || end <= right) return p;

  // One column after another, from the end of the name column.
  std::array<double, 12> width{};
  double x = nameEnd;
  double used = x;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    width[i] = std::max(zsPic.TextWidth(cols[i].Title), zsPic.TextWidth(kWidestValues[i]));
    used += width[i];
  }
  // Room left: shared before every column and after the last; room short:
  // taken from the places before each column, so the last still ends there.
  const double room = right - used;
  const double gap = room / static_cast<double>(room >= 0 ? cols.size() + 1 : cols.size());
  p.Fixed = false;
  p.Fits = gap >= least;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    x += gap;
    p.Title[i] = p.Value[i] = std::max(0.0, x);
    x += width[i];
  }
  return p;
}

double FitIndexStripFont(Canvas& zsPic, const store::Settings& s, int screenClass, double textRight) {
  zsPic.SetFontName(s.TableFontName);
  return FitFontSize(zsPic, s.TableFontSize, store::kMinTableFontSize,
                     [&] { return IndexStripColumnPlaces(zsPic, screenClass, textRight).Fits; });
}

double IndexStripRowTop(const Canvas& zsPic, int slot) {
  return (slot * kRowPitch + kFirstRowTop) * zsPic.TextHeight("0");
}

double IndexStripRowHeight(const Canvas& zsPic) { return kRowHeight * zsPic.TextHeight("0"); }

void zshqdsp(Canvas& zsPic, IndexStrip& strip, const store::Market& m, int page, VbColor tableBackColor,
             int screenClass) {
  ChooseIndexStripRows(strip, m, page);
  const store::Settings& s = m.Settings;
  zsPic.SetBackColor(tableBackColor);
  zsPic.SetForeColor(s.ColorTable.TitleColor);
  FitIndexStripFont(zsPic, s, screenClass, strip.TextRight);
  strip.Places = IndexStripColumnPlaces(zsPic, screenClass, strip.TextRight);
  zsPic.Cls();

  zsPic.SetCurrentY(zsPic.TextHeight("A") * kTitleTop);
  PrintAt(zsPic, zsPic.TextWidth("A") * kNameX, kNameTitle, s.ColorTable.TitleColor);
  const auto& cols = IndexStripColumns(screenClass);
  for (std::size_t i = 0; i < cols.size(); ++i) PrintAt(zsPic, strip.Places->Title[i], cols[i].Title, s.ColorTable.TitleColor);

  for (int slot = 0; slot < kIndexStripSlots; ++slot) ZsOneDsp(zsPic, strip, m, slot, screenClass);
}

void ZsOneDsp(Canvas& zsPic, const IndexStrip& strip, const store::Market& m, int slot, int screenClass) {
  if (slot < 0 || slot >= kIndexStripSlots) return;
  const double w = zsPic.TextWidth("0");
  const double y = IndexStripRowTop(zsPic, slot);
  zsPic.Line(0, y, zsPic.ScaleWidth(), y + IndexStripRowHeight(zsPic), zsPic.BackColor(), LineKind::FilledBox);

  const store::QuoteRec* rec = StripRecord(strip, m, slot);
  if (!rec) return;
  const store::ColorTable& c = m.Settings.ColorTable;
  const IndexStripPlaces places =
      strip.Places ? *strip.Places : IndexStripColumnPlaces(zsPic, screenClass, strip.TextRight);
  auto x = [&](Col col) { return places.Value[static_cast<std::size_t>(col)]; };
  auto price = [](std::int64_t v) { return FormatPicture(static_cast<double>(v) / 1000.0, kPricePicture); };
  // A price the index processing has not received yet is left blank, and so
  // is what is worked from it: before the day's first index record the last
  // price is 0, which is no fall to 0.
  auto received = [&](Col col, std::int32_t p, VbColor color) {
    if (store::PriceReceived(p)) PrintAt(zsPic, x(col), price(p), color);
  };

  zsPic.SetCurrentY(y);
  PrintAt(zsPic, kNameX * w, std::string(Utf8Prefix(store::QuoteName(*rec), 4)), c.TitleColor);
  PrintAt(zsPic, x(kPrev), price(rec->PrevClose), c.TitleColor);
  received(kOpen, rec->Open, PriceColor(c, rec->Open, rec->PrevClose));
  received(kHigh, rec->High, PriceColor(c, rec->High, rec->PrevClose));
  received(kLow, rec->Low, PriceColor(c, rec->Low, rec->PrevClose));
  if (store::PriceReceived(rec->Last)) {
    const VbColor lastColor = PriceColor(c, rec->Last, rec->PrevClose);
    received(kLast, rec->Last, lastColor);
  }
  // An index that has not traded today has moved nowhere: no arrow, no change.
  if (store::PriceReceived(rec->Last) && IndexTradedToday(*rec)) {
    const VbColor lastColor = PriceColor(c, rec->Last, rec->PrevClose);
    // The arrow sits right behind the price, where Print left the pen.
    if (rec->LastDir == 1) {
      zsPic.SetForeColor(QBColor(12));
      zsPic.Print("↑");
    } else {
      zsPic.SetForeColor(QBColor(15));
      zsPic.Print("↓");
    }
    // The change in 64 bits: two prices read from a damaged file may be any
    // 32-bit values, and their difference must not wrap.
    const std::int64_t change = static_cast<std::int64_t>(rec->Last) - rec->PrevClose;
    PrintAt(zsPic, x(kChange), price(change), lastColor);
    if (rec->PrevClose > 0) {
      const double rate = static_cast<double>(change) / rec->PrevClose;
      PrintAt(zsPic, x(kRate), FormatPicture(rate, "###0.00%"), lastColor);
    }
  }
  PrintAt(zsPic, x(kAmount), FormatPicture(static_cast<double>(rec->Amount) / 1000000.0, "###0.0000"), c.VolumeColor);
  PrintAt(zsPic, x(kVolume), FormatPicture(rec->Volume, "#########"), c.VolumeColor);
  PrintAt(zsPic, x(kRising), FormatPicture(rec->Strength, "###0"), c.UpColor);
  PrintAt(zsPic, x(kFalling), FormatPicture(rec->AskVol[1], "###0"), c.DownColor);
  PrintAt(zsPic, x(kFlat), FormatPicture(rec->AskVol[2], "###0"), c.FlatColor);
}

void zsVSc_Change(Canvas& zsPic, IndexStrip& strip, const store::Market& m, int value, VbColor tableBackColor,
                  int screenClass) {
  strip.IndexStripPage = std::clamp(value, 0, kIndexStripLastPage);
  strip.zsVSc.Value = strip.IndexStripPage;
  zshqdsp(zsPic, strip, m, strip.IndexStripPage, tableBackColor, screenClass);
}

int IndexStripSlotOf(const IndexStrip& strip, int row) {
  for (int k = 0; k < kIndexStripSlots; ++k)
    if (strip.IndexStripRows[static_cast<std::size_t>(k)] == row) return k;
  return -1;
}

}  // namespace velmo::quotes
