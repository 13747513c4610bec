/*
 * Turns one field of a quote record into a coloured, formatted table cell and prints it on a
 * canvas. Evaluate works out number and colour; FieldValue hands out the bare number, while
 * RenderField adds the picture, the name text and the arrow. The drawing path looks the record up
 * by row and slot, fits the cell to the column width and prints it. A missing value travels as an
 * Eval that is not present and ends as a cell that is not drawn. Evaluation can change the Market,
 * since the volume ratios store a clamped ElapsedMinutes back.
 */
#include "quotes/cell_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/utf8.h"
#include "quotes/column_catalogue.h"
#include "quotes/index_strip.h"

namespace velmo::quotes {

namespace {

using store::QuoteRec;

// These indexes go through QBColor before use, unlike the ColorTable colours, which are passed to
// the cell as they are.
constexpr VbColor kArrowUpColor = 12;    // palette index: light red
constexpr VbColor kArrowDownColor = 15;  // palette index: bright white

// A cell's number before its picture: `single` marks a value computed in
// single precision, printed as the Single it is.
struct Eval {
  // False by default, so `return {}` in Evaluate means an empty cell, which is distinct from a
  // value of 0.
  bool present = false;
  double value = 0;
  bool single = false;
  float singleValue = 0.0f;
  VbColor color = 0;
};

Eval Number(double value, VbColor color) { return Eval{true, value, false, 0.0f, color}; }
// Keeps the number twice: widened to double for FieldValue, and as the original float for
// FormatPictureSingle.
Eval SingleNumber(float value, VbColor color) {
  return Eval{true, static_cast<double>(value), true, value, color};
}

VbColor PriceColor(const store::ColorTable& c, std::int32_t price, std::int32_t prevClose) {
  if (price > prevClose) return c.UpColor;
  if (price < prevClose) return c.DownColor;
  return c.FlatColor;
}

// A price field: price ÷ 1000, coloured against the previous close, empty
// while nothing has been received.
Eval Price(const store::ColorTable& c, const QuoteRec& r, std::int32_t price) {
  if (!store::PriceReceived(price)) return {};
  return Number(price / 1000.0, PriceColor(c, price, r.PrevClose));
}

// A book volume (lots), empty below 1.
Eval BookVolume(const store::ColorTable& c, std::int32_t lots) {
  if (lots < 1) return {};
  return Number(lots, c.VolumeColor);
}

// The first FinanceTable entry (1..FinanceCount, in order) with the record's
// code and MarketCode; with `nonZeroNav` the first such entry whose net assets
// per share is not 0.  FinanceCount is taken no further than the table holds.
const store::FinanceRec* FindFinance(const store::Market& m, const QuoteRec& r, bool nonZeroNav) {
  // Entry 0 is never read. An empty table gives last = -1, so the loop does not run.
  const int last = std::min(m.FinanceCount, static_cast<int>(m.FinanceTable.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const store::FinanceRec& f = m.FinanceTable[static_cast<std::size_t>(i)];
    if (f.Code != r.Code || f.MarketCode != r.MarketCode) continue;
    if (nonZeroNav && f.Nav == 0) continue;
    return &f;
  }
  return nullptr;
}

// An index row that has not traded today: its last price repeats the
// previous close and is no move of the day, so it shows no change and no
// arrow.
bool IndexWithoutMove(const QuoteRec& r) { return store::IsIndexMarket(r.MarketCode) && !IndexTradedToday(r); }

// ElapsedMinutes into 1..240, stored back; the volume ratios divide by it.
int ClampElapsedMinutes(store::Market& m) {
  // The lower bound prevents a division by 0; the upper one makes the scaling factor 240 / minutes
  // exactly 1 from minute 240 on.
  m.ElapsedMinutes = std::clamp(m.ElapsedMinutes, 1, 240);
  return m.ElapsedMinutes;
}

// Gives the number and colour of `field`, or an empty Eval when an input it needs is missing. The
// name field has no case here and falls to the default, so FieldValue returns nullopt for it.
// `position` matters to kPosition and kMinuteKey only.
Eval Evaluate(store::Market& m, const ViewState& v, const QuoteRec& r, int field, int position) {
  const store::ColorTable& c = m.Settings.ColorTable;
  switch (field) {
    // Shown without a received check, so a previous close of 0 prints as a number while the other
    // price fields would go through Price.
    case Field::kPrevClose: return Number(r.PrevClose / 1000.0, c.TitleColor);
    case Field::kOpen: return Price(c, r, r.Open);
    case Field::kLast: return Price(c, r, r.Last);
    case Field::kChangePct:
      // PrevClose is the divisor, hence the first test.
      if (r.PrevClose < 1 || !store::PriceReceived(r.Last) || IndexWithoutMove(r)) return {};
      // A fraction, not multiplied by 100: 10500 against 10000 gives 0.05.
      return Number((static_cast<double>(r.Last) - r.PrevClose) / r.PrevClose,
                    PriceColor(c, r.Last, r.PrevClose));
    case Field::kCurVol:
      if (r.PrevClose < 1 || !store::PriceReceived(r.Last)) return {};
      return Number(r.CurVol, PriceColor(c, r.Last, r.PrevClose));
    case Field::kHigh: return Price(c, r, r.High);
    case Field::kLow: return Price(c, r, r.Low);
    case Field::kBid1: return Price(c, r, r.BidPrice[0]);
    case Field::kBidVol1: return BookVolume(c, r.BidVol[0]);
    case Field::kAsk1: return Price(c, r, r.AskPrice[0]);
    case Field::kAskVol1: return BookVolume(c, r.AskVol[0]);
    case Field::kVolume:
      if (r.Volume < 1) return {};
      return Number(r.Volume / 100.0, c.VolumeColor);
    case Field::kAmount:
      // Written as a negated comparison so that a NaN amount is refused too.
      if (!(r.Amount > 0.0f)) return {};
      return Number(static_cast<double>(r.Amount), c.VolumeColor);
    case Field::kBid2: return Price(c, r, r.BidPrice[1]);
    case Field::kBidVol2: return BookVolume(c, r.BidVol[1]);
    case Field::kAsk2: return Price(c, r, r.AskPrice[1]);
    case Field::kAskVol2: return BookVolume(c, r.AskVol[1]);
    case Field::kBid3: return Price(c, r, r.BidPrice[2]);
    case Field::kBidVol3: return BookVolume(c, r.BidVol[2]);
    case Field::kAsk3: return Price(c, r, r.AskPrice[2]);
    case Field::kAskVol3: return BookVolume(c, r.AskVol[2]);
    case Field::kInnerVol: return Number(r.InnerVol / 100.0, c.VolumeColor);
    case Field::kOuterVol: return Number(r.OuterVol / 100.0, c.VolumeColor);
    case Field::kCode: return Number(r.Code, c.TitleColor);
    case Field::kChange:
      if (!store::PriceReceived(r.Last) || IndexWithoutMove(r)) return {};
      return Number((static_cast<double>(r.Last) - r.PrevClose) / 1000.0, PriceColor(c, r.Last, r.PrevClose));
    case Field::kTurnover:
      if (r.FloatShares < 1) return {};
      // Dividing by 10000.0 first keeps the arithmetic in floating point: a Volume of 5000000 with
      // FloatShares 10000 gives 500 / 10000 = 0.05.
      return Number(r.Volume / 10000.0 / r.FloatShares, c.UpColor);
    case Field::kYestVolRatio: {
      if (r.YestVolume < 1) return {};
      const int minutes = ClampElapsedMinutes(m);
      // Projects the volume so far onto 240 minutes: 600 against 1000 after 120 minutes gives 0.6
      // * 2 = 1.2.
      return Number(static_cast<double>(r.Volume) / r.YestVolume * 240.0 / minutes, c.FlatColor);
    }
    case Field::kVolRatio5: {
      if (r.AvgVolume5 < 1) return {};
      const int minutes = ClampElapsedMinutes(m);
      // Grouped differently from kYestVolRatio; floating-point rounding depends on the order, so
      // regrouping may change the last digits.
      return Number(static_cast<double>(r.Volume) / r.AvgVolume5 * (240.0 / minutes), c.VolumeColor);
    }
    // The figures worked from the last price are empty while no price has been
    // received, as the price is: a value of nothing traded is no value of 0.
    case Field::kPeRatio:
      if (r.Eps == 0 || !store::PriceReceived(r.Last)) return {};
      // Both figures are in thousandths, so the scale cancels out: 12000 / 400 = 30.
      return Number(static_cast<double>(r.Last) / r.Eps, c.VolumeColor);
    case Field::kStrength: return Number(r.Strength, c.VolumeColor);
    case Field::kOuterMinusInner:
      // The subtraction runs in 64 bits to avoid overflow. A negative difference is a valid value
      // and is shown.
      return Number(static_cast<double>(static_cast<std::int64_t>(r.OuterVol) - r.InnerVol), c.VolumeColor);
    case Field::kAmountPerTick: {
      if (r.TickCount < 1) return {};
      // Single precision throughout, as the feed's amount is a Single.
      const float divisor = r.MarketCode < 32 ? 10000.0f : 20000.0f;
      // An Amount of 3000000 over 100 ticks is 30000 per tick, which shows as 3 for a MarketCode
      // below 32 and as 1.5 otherwise.
      const float perTick = r.Amount / static_cast<float>(r.TickCount);
      return SingleNumber(perTick / divisor, c.VolumeColor);
    }
    case Field::kTickHeat: return Number(r.TickCount / 20.0, c.VolumeColor);
    case Field::kHotTrack:
      if (r.TickCount < 1 || r.FloatShares < 1) return {};
      // The added 10.0 damps the effect of small FloatShares. Volume 2000000, 100 ticks and
      // FloatShares 10000 give 20000 / 20 / 10 = 100.
      return Number(static_cast<double>(r.Volume) / r.TickCount / (r.FloatShares / 1000.0 + 10.0) / 10.0,
                    c.VolumeColor);
    case Field::kPosition: return Number(position, c.VolumeColor);
    case Field::kRangePct:
      if (!store::PriceReceived(r.Last) || !store::PriceReceived(r.Low)) return {};
      // The range is measured against the low: 10500 over 10000 gives 0.05. The colour follows the
      // last price against the previous close, not the range.
      return Number((static_cast<double>(r.High) - r.Low) / r.Low, PriceColor(c, r.Last, r.PrevClose));
    case Field::kMinuteKey: {
      // A list whose keys were never sized to this position shows nothing.
      if (position < 0 || position >= static_cast<int>(v.RowKeys.size())) return {};
      const float key = v.RowKeys[static_cast<std::size_t>(position)];
      // A key of exactly 0 takes the up colour.
      return SingleNumber(key, key >= 0.0f ? c.UpColor : c.DownColor);
    }
    case Field::kFloatShares: return Number(r.FloatShares, c.VolumeColor);
    case Field::kFloatValue:
      if (!store::PriceReceived(r.Last)) return {};
      return Number(r.Last / 1000.0 * r.FloatShares, c.VolumeColor);
    case Field::kEps: return Number(r.Eps / 1000.0, c.VolumeColor);
    case Field::kNav: {
      // Takes the first match even when its Nav is 0, so this column can show 0 while kPriceToBook
      // uses a later entry.
      const store::FinanceRec* f = FindFinance(m, r, false);
      if (!f) return {};
      return Number(f->Nav / 100.0, c.VolumeColor);
    }
    case Field::kPriceToBook: {
      const store::FinanceRec* f = FindFinance(m, r, true);
      if (!f || !store::PriceReceived(r.Last)) return {};
      // Last is in thousandths and Nav in hundredths, so dividing Last by 10 aligns them: 12000
      // and 300 give 1200 / 300 = 4. FindFinance has skipped entries with Nav 0, which keeps the
      // divisor nonzero.
      return Number((r.Last / 10.0) / f->Nav, c.VolumeColor);
    }
    case Field::kTotalShares: {
      const store::FinanceRec* f = FindFinance(m, r, false);
      if (!f) return {};
      return Number(f->TotalShares, c.VolumeColor);
    }
    default: return {};
  }
}

// The name: its bytes up to the first NUL (all 8 when there is none).
const std::string& NameText(const ViewState& v, const QuoteRec& r) {
  // The eight raw bytes serve as the cache key, so a name is converted from GBK only the first
  // time it is met. Bytes after the NUL count in the key as well: two records showing the same
  // name may hold separate entries. The static_assert stops the build if Name changes size.
  std::uint64_t key = 0;
  static_assert(sizeof key == sizeof r.Name);
  std::memcpy(&key, r.Name.data(), sizeof key);
  auto it = v.NameTexts.find(key);
  if (it == v.NameTexts.end()) {
    const std::string_view raw(r.Name.data(), r.Name.size());
    it = v.NameTexts.emplace(key, GbkToUtf8Lossy(CutAtNul(raw))).first;
  }
  return it->second;
}

}  // namespace

// The same number RenderField prints, before its picture rounds it, so callers can work with
// unformatted values.
std::optional<double> FieldValue(store::Market& m, const ViewState& v, const QuoteRec& rec, int field,
                                 int position) {
  const Eval e = Evaluate(m, v, rec, field, position);
  if (!e.present) return std::nullopt;
  return e.value;
}

Cell RenderField(store::Market& m, const ViewState& v, const QuoteRec& rec, int field, int position) {
  Cell cell;
  if (!IsFieldCode(field)) return cell;
  if (field == Field::kName) {
    cell.Drawn = true;
    cell.IsText = true;
    cell.Text = NameText(v, rec);
    cell.Color = m.Settings.ColorTable.TitleColor;
    return cell;
  }
  const Eval e = Evaluate(m, v, rec, field, position);
  if (!e.present) return cell;
  const std::string_view picture = kFieldCatalogue[static_cast<std::size_t>(field)].Picture;
  cell.Drawn = true;
  cell.Color = e.color;
  cell.Text = e.single ? FormatPictureSingle(e.singleValue, picture) : FormatPicture(e.value, picture);
  if (field == Field::kLast && !IndexWithoutMove(rec)) {
    // Only LastDir 1 points up; every other value draws the down arrow.
    const bool up = rec.LastDir == 1;
    cell.Arrow = up ? "↑" : "↓";
    cell.ArrowColor = QBColor(up ? kArrowUpColor : kArrowDownColor);
  }
  return cell;
}

Cell Onedsphq(store::Market& m, const ViewState& v, int row, int slot) {
  // Positions count from 1, so entry 0 of ShownList is not used. The position is tested against
  // both ShownCount and the vector's size, because the count alone does not bound the index.
  const int position = v.ShownTop + row;
  if (position < 1 || position > v.ShownCount || position >= static_cast<int>(v.ShownList.size()))
    return {};
  const int quoteRow = v.ShownList[static_cast<std::size_t>(position)];
  // ShownList holds quote table row numbers; one below 1, or one without a record, leaves the cell
  // empty.
  const QuoteRec* rec = quoteRow >= 1 ? m.QuoteTable.Row(quoteRow) : nullptr;
  if (!rec) return {};
  if (slot < 0 || slot >= kColumnSlots) return {};
  const int field = m.Settings.ColumnField[static_cast<std::size_t>(slot)];
  return RenderField(m, v, *rec, field, position);
}

// Returns the longest prefix of whole UTF-8 characters that fits, possibly empty. It measures each
// prefix as a unit instead of adding up character widths. The result is a view into `text` and
// must not outlive it.
std::string_view CutToWidth(const Canvas& pic, std::string_view text, double width) {
  if (pic.TextWidth(text) <= width) return text;
  std::size_t fit = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = at + DecodeUtf8Char(text, at).Length;
    if (pic.TextWidth(text.substr(0, next)) > width) break;
    fit = at = next;
  }
  return text.substr(0, fit);
}

// Makes a cell fit its column. A name may be cut short, but a number is replaced by '#' marks,
// since a number with digits missing would read as a different value.
Cell FitCell(const Canvas& pic, Cell cell, double width) {
  if (!cell.Drawn) return cell;
  if (cell.IsText) {
    // A stored name is padded with blanks, which print nothing.
    const std::string_view shown = TrimRight(cell.Text);
    // A padded name whose visible part fits keeps its blanks. Without padding, CutToWidth does the
    // measuring, which avoids doing it twice.
    if (shown.size() < cell.Text.size() && pic.TextWidth(shown) <= width) return cell;
    cell.Text = std::string(CutToWidth(pic, shown, width));
    return cell;
  }
  // Number and arrow must fit together; if they do not, both go, even when the number alone would
  // fit.
  if (pic.TextWidth(cell.Text) + (cell.Arrow.empty() ? 0.0 : pic.TextWidth(cell.Arrow)) <= width) return cell;
  const double hash = pic.TextWidth("#");
  // Width 50 with a mark 8 wide gives 6 marks. At least one is printed even in a narrower column,
  // and a mark width of 0 is kept out of the division.
  const int count = hash > 0 ? std::max(1, static_cast<int>(width / hash)) : 1;
  cell.Text.assign(static_cast<std::size_t>(count), '#');
  cell.Arrow.clear();
  return cell;
}

void DrawCell(Canvas& pic, const Cell& cell) {
  // Done before the Drawn test, so an empty cell also leaves the canvas with bold off.
  pic.SetFontBold(false);
  if (!cell.Drawn) return;
  pic.SetForeColor(cell.Color);
  pic.Print(cell.Text);
  if (!cell.Arrow.empty()) {
    pic.SetForeColor(cell.ArrowColor);
    // Follows the number directly, with no positioning in between, and leaves the canvas in the
    // arrow's colour.
    pic.Print(cell.Arrow);
  }
}

void Onedsphq(Canvas& pic, store::Market& m, const ViewState& v, int row, int slot, double width) {
  DrawCell(pic, FitCell(pic, Onedsphq(m, v, row, slot), width));
}

// Goes from slot to field code to title: ColumnTitle is indexed by field, not by slot, so a title
// follows its field when columns are rearranged. An index out of range in either step gives an
// empty header.
std::string ColumnHeaderText(const ViewState& v, const store::Settings& s, int slot) {
  if (slot < 0 || slot >= kColumnSlots) return {};
  const int field = s.ColumnField[static_cast<std::size_t>(slot)];
  if (field < 0 || field >= kColumnSlots) return {};
  return std::string(Trim(v.ColumnTitle[static_cast<std::size_t>(field)]));
}

}  // namespace velmo::quotes
