#pragma once
// The keyboard wizard: the small box FrmKey ("键盘输入") that lists at most ten
// entries of the keyboard list (receive::KeyboardList, built by LoadKeyList)
// whose code begins with the typed text, and DoKeyEntry, which acts on the
// entry chosen.  This file is the box's logic and the dispatch; the window is
// quotes/forms/frm_key.h.
//
// KeyWizardState (store::WindowState) is 1 while the box is closed and a typed
// character may open it, 2 while it is open; every way of closing the box sets
// 1.  The quote window's and the chart window's loads set it to 1.
//
// Entries that name a security or an index carry the QuoteTable row the list
// was built with.  Rows move (the open-of-day sort, the code-table append, a
// table cleared), so DoKeyEntry never trusts that row alone: it finds the
// security again by code and class when the entry is used (KeyEntryRow).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "quotes/neighbour_hooks.h"
#include "receive/key_index.h"
#include "store/market.h"

namespace velmo::store {
struct IndicatorTable;
}

namespace velmo::quotes {

namespace KeyWizardStateOf {
inline constexpr std::int16_t kClosed = 1;  // a typed character may open the box
inline constexpr std::int16_t kOpen = 2;
}  // namespace KeyWizardStateOf

// The box: fixed size in twips; the hit list Lst over the text box Txt.
inline constexpr int kKeyBoxWidth = 2535;
inline constexpr int kKeyBoxHeight = 2985;
inline constexpr int kKeyBoxBottomGap = 180;  // twips kept free under the box
inline constexpr int kMaxKeyHits = 10;
inline constexpr int kKeyTextMaxChars = 9;  // Txt takes at most this many characters
inline constexpr int kKeyListFontPoints = 11;

// --- Placement -------------------------------------------------------------

// The box's top-left corner (twips): against the right edge of the screen,
// its bottom 180 twips above the screen's bottom, and one status-strip height
// higher still unless the task bar is hidden (HideTaskBar 1).  The strip's
// height is the one the start-up placed it with (StartupState::Strip).
struct KeyBoxPlace {
  double Left = 0, Top = 0;
  bool operator==(const KeyBoxPlace&) const = default;
};
KeyBoxPlace KeyBoxPlacement(double screenWidth, double screenHeight, int hideTaskBar, double stripHeight);
// The strip stands two of its heights above the screen's bottom while the
// task bar shows, so a strip taller than the 180-twip gap would cover the
// box's lower edge, where the input line is: the box is lifted until its
// inside (`insideHeight` twips, a title bar grows it upward) ends at the
// strip's top.
KeyBoxPlace KeyBoxAboveStrip(KeyBoxPlace p, double insideHeight, double stripTop);

// --- Search ----------------------------------------------------------------

// The entries of KeyIndex 1..KeyCount, in list order, whose code begins with
// `text` once blanks at both ends are removed and ASCII letters are upper-
// cased; at most kMaxKeyHits.  The match is on the code alone and exact in
// case.  An empty text matches every entry; a text longer than the six
// characters of a code matches none.  Entries beyond the list's room are not
// read.
std::vector<receive::KeyEntry> SearchKeyIndex(const receive::KeyboardList& list, std::string_view text);

// A line of the hit list: the code and the name at their full widths, one
// blank between.
std::string KeyHitLine(const receive::KeyEntry& e);

// --- The box ----------------------------------------------------------------

// What the box holds between events: the hits shown (KeyHits, the copy the
// box acts on), their lines, the highlighted line and which control has the
// focus.
struct KeyBox {
  std::vector<receive::KeyEntry> KeyHits;
  std::vector<std::string> Lines;
  int ListIndex = -1;  // highlighted line, 0-based; -1 none
  bool ListFocused = false;  // false: Txt has the focus
};

// The text of Txt changed: the search runs anew, the first line is
// highlighted when there is one, and Txt gets the focus.
void Txt_Change(KeyBox& box, const receive::KeyboardList& list, std::string_view text);

// Key-down in Txt: Up or Down moves the focus to the hit list (the key itself
// does not move the highlight).
void Txt_KeyDown(KeyBox& box, int keyCode);

// Key-down in the hit list: Up and Down move the highlight within the lines
// (stopping at the first and the last); any other key sends the focus back
// to Txt and returns true.
bool Lst_KeyDown(KeyBox& box, int keyCode);

// What a key press or double-click asks of the window.  `Close`: the box is
// to close (KeyWizardState is already 1); `Chosen`: the entry DoKeyEntry is
// to run with once the box has gone.  `Swallow`: the key press goes no
// further.
struct KeyBoxAction {
  bool Swallow = false;
  bool Close = false;
  std::optional<receive::KeyEntry> Chosen;
};

// Key press in Txt: Esc (27) closes without acting; Enter (13) closes and
// chooses the highlighted line, when one is.  Other characters change
// nothing here.
KeyBoxAction Txt_KeyPress(KeyBox& box, store::WindowState& links, int keyAscii);
// Double-click in the hit list: closes and chooses the highlighted line; with
// none highlighted nothing happens.
KeyBoxAction Lst_DblClick(KeyBox& box, store::WindowState& links);
// The box's close box.
void KeyBox_QueryUnload(store::WindowState& links);
// The box's load: the chart's day-information pop-up is closed when open.
void KeyBox_Load(store::WindowState& links, const ChartHooks& chart);

// OpenKeyWizard's first steps: whether the box may open (KeyWizardState 1),
// and the text Txt starts with: the character of an ANSI code 32..126, empty
// for any other code.
bool KeyWizardMayOpen(const store::WindowState& links);
std::string KeyWizardFirstText(int charCode);

// The key code the chart window's key handler opens the wizard with: digits
// 48..57, the keypad 96..105 as 48..57 and letters 65..90, only without Shift
// and while no chart text box is being edited; 0 for every other key.
int ChartKeyWizardCode(int keyCode, int shift, std::uint8_t chartTextEditing);

// --- Acting on an entry -------------------------------------------------------

// Windows of subsystems not built yet that DoKeyEntry reaches; every member
// does nothing by default.
struct KeyWizardHooks {
  // Chart window: releases the toolbar's pan button (button 10).
  std::function<void()> ReleasePanButton = [] {};
  // Multi-stock view FrmDgpk: unload (sets SelectedPane -1 and redraws the
  // quote table); a pane's frame and grid; its minute chart from the pane's
  // loaded minute series; its K-line chart from the pane's loaded bars.
  std::function<void()> CloseMultiStock = [] {};
  std::function<void(int pane)> gPic_lab = [](int) {};
  std::function<void(int pane)> dgDynaP = [](int) {};
  std::function<void(int pane)> dgKline = [](int) {};
};

// Everything DoKeyEntry reads and sets.  `CurPane` is the chart window's
// pane last clicked or drawn (0 the price pane's overlay, 1..4 the indicator
// windows).  All members must outlive the env.
struct KeyWizardEnv {
  store::Market& m;
  ViewState& v;
  store::WindowState& links;
  const DataRoot& root;
  std::int16_t& CurPane;
  const store::IndicatorTable& indicators;
  const QuoteViewHooks& view;
  const ChartHooks& chart;
  const ReportHooks& reports;
  const KeyWizardHooks& hooks;
};

// The QuoteTable row a security or index entry stands for now, 0 when none:
//  - a security (kind 0..47, the class): the row with the entry's code and
//    class when the code is six digits and that row carries the entry's
//    name; else the entry's row when it still holds a security of that class
//    and name; else the first row of that class and name; else the row of
//    that code and class (a renamed security); else 0;
//  - an index page (201, 202): the row of the page's index by code and class
//    16; a page unknown here takes its row when that is an index row.
// Any other kind gives 0.
int KeyEntryRow(const store::Market& m, const receive::KeyEntry& e);

// DoKeyEntry(e): acts on one keyboard-list entry by its kind:
//   0..47  a security: into the selected pane of the multi-stock view when it
//          is in front with a pane selected; otherwise the multi-stock view
//          (when in front) is closed, the pan switch goes off for a K-line
//          chart, and the security opens in the chart window
//          (OpenSecurityFromWizard, quotes/table_keys.h);
//   101    an indicator into the current indicator window, only while the
//          chart window is in front with a K-line chart;
//   201, 202  an index's minute or K-line chart;
//   203    a market report page (the code is the report id);
//   205    the chart between minute chart and K-line chart (row 1, the
//          Shanghai composite, when no security was opened yet);
//   208    an own-stock list ("06", "32", "321".."325") or a market section
//          ("20" Shanghai A, "19" Shenzhen A) in the quote table;
//   209    the news file of today ("99", "98" ".SHA", "97" ".SZN"), 210 the
//          current security's F10 text, both only once the chart has painted.
// Any other kind, and an entry whose security or index is not in the table,
// does nothing.
void DoKeyEntry(KeyWizardEnv& env, const receive::KeyEntry& e);

}  // namespace velmo::quotes
