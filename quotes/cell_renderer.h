#pragma once
// The cell renderer of the quote table: what one cell (page row, column slot)
// prints, in which colour, and the thin drawing of it on the table surface.
//
// A cell's meaning depends on its field code alone (column_catalogue.h).  The
// value comes from the QuoteRec at ShownList(ShownTop + row), fields 41..43
// from the security's first FinanceTable entry with the same code and
// MarketCode, field 37 from RowKeys(ShownTop + row).  Quotients are computed in
// double precision, field 32 in single precision.  Each division is guarded by
// the cell's empty test, so a zero divisor leaves the cell empty.
//
// Colours: a price X (thousandths) is UpColor, DownColor or FlatColor as it
// lies above, below or at the row's previous close; other fields use a fixed
// member of ColorTable; field 37 is UpColor when its key is 0 or more, else
// DownColor.  The last price (field 3) is followed by the direction arrow: "↑"
// in palette 12 after an up trade (last-trade direction 1), "↓" in palette 15
// in every other case.
//
// Only fields 27 and 28 write shared state: before they compute, Market's
// ElapsedMinutes is raised to 1 when below 1 and cut to 240 when above, and
// the clamped value is stored back.
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/palette.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

// What one cell prints.  Drawn false: nothing at all (an empty cell).
struct Cell {
  bool Drawn = false;
  std::string Text;        // UTF-8
  VbColor Color = 0;
  std::string Arrow;       // field 3 only: "↑" or "↓", printed right after Text
  VbColor ArrowColor = 0;
  bool IsText = false;     // the name: cut to its column, never filled with "#"

  bool operator==(const Cell&) const = default;
};

// The number a cell of field code `field` shows for `rec` at list position
// `position` (1-based), before its picture is applied; nullopt when the cell
// stays empty, for the name (field 0, a text) and for codes outside 0..43.
// A sort key that is to order rows as the cells print them takes this value.
// Fields 27 and 28 clamp m.ElapsedMinutes (see above).
std::optional<double> FieldValue(store::Market& m, const ViewState& v, const store::QuoteRec& rec,
                                 int field, int position);

// The cell of field code `field` for `rec` at list position `position`.
Cell RenderField(store::Market& m, const ViewState& v, const store::QuoteRec& rec, int field,
                 int position);

// The cell at page row `row` (1-based) and column slot `slot` (0..48): empty
// when ShownTop + row lies outside 1..ShownCount, when the list or the quote
// table has no such entry, or when the slot's field code lies outside 0..43.
Cell Onedsphq(store::Market& m, const ViewState& v, int row, int slot);

// `text` cut at a whole character to at most `width` in the current font of
// `pic` (all of it when it fits, empty when not even its first character does).
std::string_view CutToWidth(const Canvas& pic, std::string_view text, double width);

// The cell as it fits a column with room `width` in the current font of
// `pic`, so that it never runs into its neighbour: a number (with its arrow)
// wider than that fills the room with "#", as a spreadsheet shows a number
// its column cannot hold; the name is cut at a whole character.
Cell FitCell(const Canvas& pic, Cell cell, double width);

// Prints the cell at the pen of `pic` (no line break): bold off, then the text
// in its colour and the arrow in its own; the last colour set stays the fore
// colour.  Nothing is erased; an empty cell prints nothing.
void DrawCell(Canvas& pic, const Cell& cell);

// Onedsphq, FitCell and DrawCell in one: the row drawing has put the pen at
// the cell's place and chosen the font name; `width` is the cell's room.
void Onedsphq(Canvas& pic, store::Market& m, const ViewState& v, int row, int slot, double width);

// The header label text of slot `slot`: the title of its field code without
// leading and trailing blanks; empty for a slot or code out of range.
std::string ColumnHeaderText(const ViewState& v, const store::Settings& s, int slot);

}  // namespace velmo::quotes
