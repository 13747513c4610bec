#pragma once
// The index strip under the quote table (ZsPic): a header line and four index
// rows of the quote table, each with the index's day prices, change, amount,
// volume and the market breadth of its market.  The scroll bar zsVSc pages
// through it: page 0 holds the four main indices (000001, 399001, 000003,
// 399108, looked up among rows 1..100 at every full draw), pages 1..10 the
// built-in index rows 1..39 four at a time.
//
// Positions are in the strip's own scale: x in widths of "0" (w), y in heights
// of "0" (h), in the strip's font (the table font).  ScreenClass 1 (a screen
// at most 800 pixels wide) takes the narrow column set, any other the wide
// one; the two are never mixed within one strip.
//
// An index row keeps prices in thousandths of a point, its volume in lots,
// its amount in hundreds of yuan, and its market's breadth in fields a
// security uses otherwise: rising in Strength, falling in AskVol[1], unchanged
// in AskVol[2].
#include <array>
#include <optional>
#include <string_view>

#include "platform/canvas.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

inline constexpr int kIndexStripSlots = 4;     // strip rows 0..3
inline constexpr int kIndexStripLastPage = 10;  // pages 0..10
inline constexpr int kIndexStripLastRow = 39;   // the built-in index rows
inline constexpr int kMainIndexSearchRows = 100;

// Whether an index row has traded today: its day volume (lots) is the day's
// own.  Before the first trade a feed repeats the previous close as the last
// price, which is no move of the day: such a row shows no change and no arrow,
// in the strip as in the table.
constexpr bool IndexTradedToday(const store::QuoteRec& indexRow) { return indexRow.Volume > 0; }

// The print places of the twelve value columns, in the strip's scale.
struct IndexStripPlaces {
  std::array<double, 12> Title{};
  std::array<double, 12> Value{};
  bool Fixed = true;  // the fixed places of the column set (moved where they touch)
  bool Fits = true;   // every column clear of the next and ending in time
  bool operator==(const IndexStripPlaces&) const = default;
};

// The strip's state (form variables of the quote window).  IndexStripRows
// holds the QuoteTable rows on screen, slot 0 at the top; 0 for a slot never
// set.  The receive loop's index processing relies on it describing what the
// strip shows.
struct IndexStrip {
  std::array<int, kIndexStripSlots> IndexStripRows{};
  int IndexStripPage = 0;
  ScrollBarState zsVSc{true, 0, kIndexStripLastPage, 1, 1, 0};
  // Where the strip's text must end (the scroll bar's left edge, in the
  // strip's scale), set by the window's layout; 0: the strip's whole width.
  double TextRight = 0;
  // The column places the last zshqdsp took (see IndexStripColumnPlaces), so
  // a row redrawn alone lines up with the header; none before the first.
  std::optional<IndexStripPlaces> Places;

  bool operator==(const IndexStrip&) const = default;
};

// One column of the strip: its title and x (in w) in the header line, the x of
// its values in the rows.
struct IndexStripColumn {
  std::string_view Title;
  double TitleX;
  double ValueX;
};
// The twelve value columns after the name, in print order (previous close,
// open, high, low, last, change, change rate, amount, volume, rising, falling,
// unchanged) for ScreenClass `screenClass`.
const std::array<IndexStripColumn, 12>& IndexStripColumns(int screenClass);

// Where the twelve columns' titles and values are printed, in the strip's
// scale, in its current font.  The fixed places (TitleX and ValueX widths of
// "0"), each column moved right as far as it takes to stand half a "0" clear
// of every title and widest value before it (prices 8888.88, the last price
// with its arrow, the amount 8888.8888, the volume 888888888, breadth counts
// 8888; the name before the first), when the last still ends before
// `textRight`; otherwise (Fixed false) the columns follow the name one after
// another, each as wide as its title or widest value, the room left shared
// out between them, so no column runs past the window at any screen class or
// font size (where even that room is short, the columns close up evenly, and
// Fits is false: less than half a "0" between them).  A `textRight` of 0 is
// the strip's whole width; a surface of no width keeps the fixed places.
IndexStripPlaces IndexStripColumnPlaces(const Canvas& zsPic, int screenClass, double textRight);

// The strip's font: the table font (face and size) on `zsPic`, made smaller a
// point at a time (down to kMinTableFontSize) until its columns fit before
// `textRight`, so a large table font still leaves every column readable.
// Returns the size set.
double FitIndexStripFont(Canvas& zsPic, const store::Settings& s, int screenClass, double textRight);

// The first step of zshqdsp: the page's four rows into IndexStripRows.  Page 0
// looks the four main indices up among rows 1..100 (MarketCode 16); a code not
// found there leaves its slot as it was.  Page p (1..10): slot k shows row
// (p - 1) * 4 + k + 1, at most 39.  A page outside 0..10 is taken into it.
void ChooseIndexStripRows(IndexStrip& strip, const store::Market& m, int page);

// The whole strip at `page`: rows chosen, back colour := `tableBackColor`,
// fore colour TitleColor, the strip's font (FitIndexStripFont before the
// strip's TextRight), the column places for it, cleared, the
// header line, then the four rows.  IndexStripPage is not changed (zsVSc_Change does that).
void zshqdsp(Canvas& zsPic, IndexStrip& strip, const store::Market& m, int page,
             VbColor tableBackColor, int screenClass);

// Strip row `slot` (0..3) redrawn in place: its band filled with the strip's
// back colour, then the index row's values, with the font the last zshqdsp
// set.  A slot outside 0..3 draws nothing; a slot whose row lies outside
// 1..QuoteCount keeps an empty band.
void ZsOneDsp(Canvas& zsPic, const IndexStrip& strip, const store::Market& m, int slot,
              int screenClass);

// zsVSc moved to `value`: IndexStripPage := value (taken into 0..10), then the
// strip is drawn at that page.
void zsVSc_Change(Canvas& zsPic, IndexStrip& strip, const store::Market& m, int value,
                  VbColor tableBackColor, int screenClass);

// The first strip slot (0..3) that shows QuoteTable row `row`, or -1: the slot
// an index record's live update redraws.
int IndexStripSlotOf(const IndexStrip& strip, int row);

// The band of strip row `slot`: from (slot * 1.1 + 1.05) h, 1.05 h high.
double IndexStripRowTop(const Canvas& zsPic, int slot);
double IndexStripRowHeight(const Canvas& zsPic);

}  // namespace velmo::quotes
