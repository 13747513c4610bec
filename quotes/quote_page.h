#pragma once
// The quote table's page: the header labels HqLab(0..39), the row geometry,
// the page redraw, one row's band and cells, the selection bar, and the
// window layout that sizes the table and the index strip.  No Qt: the page is
// drawn on a Canvas (the table surface HqPic and the strip ZsPic), and the
// window copies the label and control geometry computed here to its controls.
//
// Lengths are in the surfaces' scale (the window uses twips).  TH is the
// height of "A" in the table font, LH the height of HqLab(0) (TH after
// iteminit).  Page row r (1-based):
//   text top     LH + 1.3 TH (r - 1) + TH / 3
//   band         from the text top down to LH + 1.3 TH r + TH / 4, across the
//                whole width of HqPic; consecutive bands leave TH / 12 free.
// A row routine draws into the persistent image only; its caller shows it.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "quotes/index_strip.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

inline constexpr int kHeaderLabelCount = 40;  // HqLab(0..39)
inline constexpr std::string_view kNameFontName = "宋体";  // the name column's face, whatever the table font
inline constexpr double kRowPitch = 1.3;                  // row pitch in TH
inline constexpr double kFirstHSc1Height = 255;           // twips, HSc1's height before the first layout

// One header label as iteminit leaves it (the window copies it to HqLab(i)).
struct HeaderLabel {
  std::string Caption;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = false;

  bool operator==(const HeaderLabel&) const = default;
};

struct Box {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const Box&) const = default;
};

// Where LayoutQuoteWindow puts the controls.  HqPic and ZsPic in the window's
// client area; VSc1, HSc1 and the tabs inside HqPic; zsVSc inside ZsPic.
struct QuoteWindowLayout {
  double WindowWidth = 0;
  Box HqPic, ZsPic, VSc1, zsVSc;
  Box HSc1{0, 0, 0, kFirstHSc1Height};
  std::array<Box, 3> LabFmt{};
  std::array<Box, 8> LabSec{};

  bool operator==(const QuoteWindowLayout&) const = default;
};

// What the page drawing keeps between calls (form variables of FrmHq).
struct QuotePage {
  std::array<HeaderLabel, kHeaderLabelCount> HqLab{};
  QuoteWindowLayout Layout;
};

// Everything a page routine touches.  HqPic's size is the table's size.
struct QuotePageEnv {
  Canvas& HqPic;
  Canvas& ZsPic;
  ViewState& view;
  store::Market& market;
  QuotePage& page;
  IndexStrip& strip;
  int screenClass = 2;  // 1 narrow screen (800 pixels or less), 2 wider
};

// --- Row geometry -------------------------------------------------------------

struct RowGeometry {
  double TH = 0;  // height of "A" in the table font
  double LH = 0;  // height of HqLab(0)

  double TextTop(int r) const { return LH + kRowPitch * TH * (r - 1) + TH / 3; }
  double BandBottom(int r) const { return LH + kRowPitch * TH * r + TH / 4; }
};

// Puts HqPic's font name back to TableFontName (so TH is measured in the table
// font) and returns the geometry of the page.
RowGeometry PageRowGeometry(QuotePageEnv& env);

// (picHeight - labelHeight - hsc1Height - thA / 3) / thJin / 1.3, halves to
// even; never below 0 (a tiny window shows no rows).  A text height of 0 or
// less gives 0.
int VisibleRowsFor(double picHeight, double labelHeight, double hsc1Height, double thA, double thJin);
// The page shows whole rows: `rows` (VisibleRowsFor's count) less the last
// rows whose text (TH = thA high at the row's text top) would end below the
// tab row's top, picHeight - hsc1Height, where the tabs and the scroll bar
// would cut it; at least one row is kept when `rows` had one.
int WholePageRows(int rows, double picHeight, double labelHeight, double hsc1Height, double thA);

// --- Header ---------------------------------------------------------------------

// Lays out the header labels for slots 0 and FirstColumn..LastColumn (the
// table font on HqPic and on the labels; left of HqLab(0) half a "0", every
// label one TH high at TH / 10, (ColumnWidth of its field + 1) widths of "0"
// wide, each scrolled slot right after the one before it, FirstColumn right
// after slot 0), hides the others, then recomputes VisibleRows from the
// layout's HqPic and HSc1 heights.  Slots 1..FirstColumn-1 are hidden with
// their empty caption, so a label left from an earlier layout never covers a
// shown one.  A scrolled slot whose label would end past the layout's VSc1
// (the table's right edge) is hidden with every slot after it: a column shows
// whole or not at all.  A field code that cannot index ColumnWidth counts as
// width 0.
void iteminit(QuotePageEnv& env);

// HqPic's back colour (which clears it), font size and name from the settings.
// The window gives the labels and tabs QuoteBackColor and TitleColor.
void colorset(QuotePageEnv& env);

// --- Rows and page ------------------------------------------------------------------

// Fill row r's band with HqPic's back colour (erases the row and any
// selection bar) / with palette 1 (the selection bar).
void hqonecls(QuotePageEnv& env, int r);
void hqonecls1(QuotePageEnv& env, int r);
// Prints the cells of row r (slot 0, then FirstColumn..LastColumn at their
// labels' left, up to the last label shown) over what HqPic holds; the name
// column in "宋体".  Nothing for a row whose list position lies beyond
// ShownCount.
void hqdspone(QuotePageEnv& env, int r);

// The whole page: VSc1 shown when the list is longer than the page, HqPic
// cleared, SelectedRow into 1..ShownCount, the caption (dispCaption), rows
// 1..VisibleRows with the selection bar on SelectedRow, then the index strip
// at IndexStripPage.
void hqdisp(QuotePageEnv& env);

// Every security but the indices (ListKind 8, ShownBlockNo 0); the page keeps
// its position when that list was already shown; then hqdisp.  VSc1's value
// is left as it was.
void hqalldsp(QuotePageEnv& env);

// --- Window layout ---------------------------------------------------------------------

// What the window measures for its layout, in twips.
struct LayoutInputs {
  double ScreenWidth = 0;
  double WindowHeight = 0;     // H: the window's height as the start-up set it
  double NonClientHeight = 0;  // the part of H above the client area (menu bar, frame)
  double HqPicTop = 0;         // in the client area
  double VSc1Width = 0;
  double zsVScWidth = 0;
  // The tabs' widths as their auto-size gives them in their font, and the
  // height their font needs (0: none).
  std::array<double, 3> LabFmtWidth{};
  std::array<double, 8> LabSecWidth{};
  double LabHeight = 0;
  int ScreenClass = 0;  // the strip's column set (see index_strip.h)
};

// The window layout: sizes everything by the screen width (the strip 5.9 TH
// of "A" high along the bottom, the table above it, the tab row and HSc1 along
// the table's bottom, VSc1 at its right), with the strip's font on ZsPic (the
// table font, smaller where the strip's columns need it: FitIndexStripFont);
// the tab row is TH high, or as high as the tabs' own font needs.
// `place` moves the window's controls to the layout; then the header is laid
// out, VisibleRows recomputed, the list of ListKind rebuilt (a market section
// through chghqdisplx, all securities through chgall; any other list is kept
// and gets fresh scroll ranges), HqPic cleared and the page redrawn.
void LayoutQuoteWindow(QuotePageEnv& env, const LayoutInputs& in,
                       const std::function<void(const QuoteWindowLayout&)>& place,
                       const QuoteViewHooks& hooks);

// The layout alone (no drawing); ZsPic gets the strip's font.
QuoteWindowLayout ComputeQuoteWindowLayout(Canvas& zsPic, const store::Settings& s, const LayoutInputs& in,
                                           double hsc1HeightBefore);

// --- Minimise and restore ---------------------------------------------------------------------

// What Form_Resize does beyond QuoteWindowShown.
enum class ResizeAction { None, Minimised, Restored };
// Minimised: QuoteWindowShown := 0 (the window shows the task bar, hides the
// status strip and closes the chart window when it is shown).  Restored (not
// minimised while QuoteWindowShown is 0): QuoteWindowShown := 1 (the window
// hides the task bar and shows the strip).  Any other resize: None.
ResizeAction QuoteWindowResized(std::uint8_t& quoteWindowShown, bool minimised);

}  // namespace velmo::quotes
