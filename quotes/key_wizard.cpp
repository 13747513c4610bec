/*
 * Turns the text typed into the key box into an action of the quote window. Each change of the
 * text refills the box's hits from the keyboard list, and Enter or a double click hands back a
 * copy of the highlighted entry. DoKeyEntry then sends an entry by its Kind to a handler, which
 * finds a row where it needs one, updates the shared window state and calls the chart, view or
 * report hooks. KeyWizardState ties the box's opening to its closing: a new box may open only once
 * the closing paths here have set it back to kClosed.
 */
#include "quotes/key_wizard.h"

#include <algorithm>
#include <array>

#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/vkeys.h"
#include "quotes/column_layouts.h"
#include "quotes/display_list.h"
#include "quotes/table_keys.h"
#include "store/index_bars.h"
#include "store/indicator_table.h"
#include "store/minute_line.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"

namespace velmo::quotes {

namespace {

using receive::KeyEntry;
namespace KeyKind = receive::KeyKind;

constexpr int kKeyAsciiEnter = 13;
constexpr int kKeyAsciiEscape = 27;
constexpr int kLastSecurityKind = 47;  // kinds below 48 are a security's MarketCode

// The index each index page shows, by the page's code.
struct IndexPage {
  std::string_view Page;
  std::int32_t IndexCode;
};
// Codes are numbers, so index 000001 stands as 1. Several pages may lead to one index, but each
// page appears once, so the order of the rows does not matter.
constexpr std::array<IndexPage, 12> kIndexPages = {{
    {"01", 1},      {"21", 1},      {"02", 399001}, {"22", 399001},
    {"23", 10},     {"03", 10},     {"04", 399106}, {"24", 399106},
    {"25", 3},      {"26", 399003}, {"27", 399108}, {"28", 399004},
}};

// The result is a view into `s`, so it must not outlive the caller's string. Only spaces are cut,
// not tabs.
std::string_view TrimBlanks(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  // A text of blanks alone has to leave here: substr at npos would throw.
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Rows 1..last of the table are in use.
int LastRow(const store::Market& m) { return std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0)); }

// The guard before a row number is used on QuoteTable; row 0 counts as no row.
bool InUse(const store::Market& m, int row) { return row >= 1 && row <= LastRow(m); }

// The entry's code as a number when it is six digits, else -1.
std::int32_t SixDigitCode(std::string_view code) {
  if (code.size() < 6) return -1;
  std::int32_t n = 0;
  for (std::size_t k = 0; k < 6; ++k) {
    if (code[k] < '0' || code[k] > '9') return -1;
    n = n * 10 + (code[k] - '0');
  }
  // Blanks may follow the six digits, anything else may not: "600000  " gives 600000, "6000001"
  // gives -1.
  return code.size() == 6 || TrimBlanks(code.substr(6)).empty() ? n : -1;
}

// Compares market and caption but not the code, so a caller can tell whether a remembered row
// still holds the entry's security.
bool HoldsSecurity(const store::Market& m, int row, std::uint8_t kind, const std::string& caption) {
  if (!InUse(m, row)) return false;
  const store::QuoteRec& q = m.QuoteTable[row];
  return q.MarketCode == kind && receive::KeyCaptionOf(q) == caption;
}

// Tries the cheap answers first: the row found by code, then the row the entry remembers, and only
// then a scan of the table. `e.Kind` must be 0..47, as KeyEntryRow ensures, since it is narrowed
// to a byte.
int SecurityRow(const store::Market& m, const KeyEntry& e) {
  const auto kind = static_cast<std::uint8_t>(e.Kind);
  const std::int32_t code = SixDigitCode(e.Code);
  const int byCode = code >= 0 ? store::QuoteRowOf(m, code, kind) : 0;
  if (byCode > 0 && HoldsSecurity(m, byCode, kind, e.Caption)) return byCode;
  if (HoldsSecurity(m, e.Target, kind, e.Caption)) return e.Target;
  for (int row = 1, last = LastRow(m); row <= last; ++row)
    if (HoldsSecurity(m, row, kind, e.Caption)) return row;
  // No row carries the caption, so the code decides: a security whose caption now differs is still
  // found. Without a six-digit code this is 0.
  return byCode;
}

// A page listed in kIndexPages is answered by its index code alone, and Target is not tried even
// if that lookup finds nothing. Target serves the other pages, and only while it is an index row.
int IndexPageRow(const store::Market& m, const KeyEntry& e) {
  const std::string_view page = TrimBlanks(e.Code);
  for (const IndexPage& p : kIndexPages)
    if (p.Page == page) return store::QuoteRowOf(m, p.IndexCode, store::MarketCode::kIndex);
  if (InUse(m, e.Target) && m.QuoteTable[e.Target].MarketCode == store::MarketCode::kIndex) return e.Target;
  return 0;
}

// substr stops at the end of `s`, so a text shorter than the prefix simply compares unequal. An
// empty prefix matches every text.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Report and list pages bring the quote table to the front, the chart
// closed when it was the front view.
void QuoteTableToFront(KeyWizardEnv& env) {
  // Any view other than the quote table counts here, the multi-stock view too.
  if (env.links.ActiveView != store::ActiveViewOf::kQuoteTable) {
    env.links.ActiveView = store::ActiveViewOf::kQuoteTable;
    env.chart.Close();
  }
  RaiseQuoteTable(env.links, env.view);
}

// The security goes into the selected pane when the multi-stock view is in front, otherwise it is
// opened by itself.
void DoSecurity(KeyWizardEnv& env, const KeyEntry& e) {
  const int row = KeyEntryRow(env.m, e);
  if (row < 1) return;
  store::WindowState& l = env.links;
  if (l.ActiveView == store::ActiveViewOf::kMultiStock && l.SelectedPane >= 0) {
    // A pane number past the last slot would index beyond the pane arrays below.
    if (l.SelectedPane >= store::kPaneSlots) return;
    const int pane = l.SelectedPane;
    const auto p = static_cast<std::size_t>(pane);
    const store::QuoteRec& q = env.m.QuoteTable[row];
    store::PaneState& ps = env.m.Panes;
    // The loaders below are given only the pane's number, so the pane must name its new security
    // before they run.
    ps.PaneCode[p] = q.Code;
    ps.PaneMarket[p] = q.MarketCode;
    ps.PaneSlot[p] = q.Slot;
    ps.PaneQuoteIdx[p] = row;
    env.hooks.gPic_lab(pane);
    if (l.MinuteChartFlag == -1) {
      store::LoadPaneMinuteLine(env.m, pane);
      env.hooks.dgDynaP(pane);
    } else {
      store::LoadPaneKline(env.m, env.root, env.m.Settings.CurPeriod, static_cast<std::int16_t>(pane));
      env.hooks.dgKline(pane);
    }
    return;
  }
  // Reached from the multi-stock view only when no pane is selected (SelectedPane below 0).
  if (l.ActiveView == store::ActiveViewOf::kMultiStock) env.hooks.CloseMultiStock();
  if (l.MinuteChartFlag == 0) l.PanMode = 0;
  OpenSecurityFromWizard(env.m, env.links, row, env.chart);
}

// An id of one of the entries 0..IndicatorLast.
bool IsIndicatorId(const store::IndicatorTable& t, int id) {
  // With no entries the bound is -1 and the loop does not run, whatever IndicatorLast says.
  const int last = std::min(t.IndicatorLast, static_cast<int>(t.Entries.size()) - 1);
  for (int k = 0; k <= last; ++k)
    if (t.Entries[static_cast<std::size_t>(k)].Id == id) return true;
  return false;
}

// Works only on the K-line chart in front. The pane and the id are both checked before the setting
// is written, so a refused entry changes nothing.
void DoIndicator(KeyWizardEnv& env, const KeyEntry& e) {
  if (env.links.ActiveView != store::ActiveViewOf::kChart || env.links.MinuteChartFlag != 0) return;
  const int pane = env.CurPane;
  auto& slots = env.m.Settings.PaneIndicator;
  if (pane < 0 || pane >= static_cast<int>(slots.size()) || !IsIndicatorId(env.indicators, e.Target)) return;
  slots[static_cast<std::size_t>(pane)] = e.Target;
  // The chart counts its indicator panes from 0, one behind CurPane: pane 2 draws as 1. For pane 0
  // only the setting is kept.
  if (pane >= 1) env.chart.DrawIndicator(pane - 1, e.Target);
}

// The row is looked up first, so a page without one leaves the current view as it was. The flag
// must be set before ShowChartMode, which is handed its value.
void DoIndexChart(KeyWizardEnv& env, const KeyEntry& e) {
  const int row = KeyEntryRow(env.m, e);
  if (row < 1) return;
  store::MakeCurrentRow(env.m, row);
  env.links.ActiveView = store::ActiveViewOf::kChart;
  if (e.Kind == KeyKind::kIndexMinute) {
    env.links.MinuteChartFlag = -1;
  } else {
    env.links.MinuteChartFlag = 0;
    env.links.PanMode = 0;
  }
  env.chart.ShowChartMode(env.links.MinuteChartFlag);
  env.chart.Show();
}

void DoReport(KeyWizardEnv& env, const KeyEntry& e) {
  QuoteTableToFront(env);
  const double id = ParseLeadingNumber(e.Code);
  // Held to the 16-bit range before rounding: a code of 70000 asks for report 32767.
  env.reports.zhbd(RoundHalfEven(std::clamp(id, -32768.0, 32767.0)));
}

// The flag flips from whatever view is in front: with the quote table up and the flag at 0, the
// minute chart opens.
void DoSwitchChart(KeyWizardEnv& env) {
  // Without a security opened and without row 1 there is nothing to show.
  if (env.m.CurIdx == 0 && !InUse(env.m, 1)) return;
  env.links.ActiveView = store::ActiveViewOf::kChart;
  // Row 1 stands in when no security is current; the test above has made sure it is in use.
  if (env.m.CurIdx == 0) store::MakeCurrentRow(env.m, 1);
  // Any flag but -1 shows the K-line chart, so it switches to the minute chart.
  env.links.MinuteChartFlag = env.links.MinuteChartFlag == -1 ? 0 : -1;
  env.links.PanMode = 0;
  env.hooks.ReleasePanButton();
  env.chart.ShowChartMode(env.links.MinuteChartFlag);
  env.chart.Show();
}

void DoListPage(KeyWizardEnv& env, const KeyEntry& e) {
  QuoteTableToFront(env);
  const std::string_view code = TrimBlanks(e.Code);
  ViewState& v = env.v;
  if (StartsWith(code, "06") || StartsWith(code, "32")) {
    v.ListKind = ListKind::kOwnList;
    v.ShownBlockNo = 0;
    // "321" to "325" choose own lists 0 to 4; "06" or a plain "32" keeps the list chosen last.
    if (code.size() == 3 && code[0] == '3' && code[1] == '2' && code[2] >= '1' && code[2] <= '5')
      v.OwnListNo = code[2] - '1';
    env.view.chgSellx(v.ShownBlockNo);
    v.CaptionKind = 0;
  } else if (StartsWith(code, "20") || StartsWith(code, "19")) {
    v.CaptionKind = 0;
    v.ListKind = StartsWith(code, "20") ? ListKind::kShA : ListKind::kSzA;
    chghqdisplx(v, env.m, v.ListKind, env.view);
  }
  // Runs for a code of neither group too, which keeps its list. CurLayoutCode is read only here,
  // after any switch of the list.
  ItemAdj(v, env.m.Settings, v.CurLayoutCode, env.view);
}

void DoNews(KeyWizardEnv& env, const KeyEntry& e) {
  if (env.links.ChartDrawn != 1) return;
  const std::string_view code = TrimBlanks(e.Code);
  // The file name is the day in eight digits, zero-filled, and the category's ending; category 0
  // has none.
  std::string name = FormatPicture(env.m.Today, "00000000");
  if (StartsWith(code, "99")) {
    env.links.NewsCategory = 0;
  } else if (StartsWith(code, "98")) {
    env.links.NewsCategory = 1;
    name += ".SHA";
  } else if (StartsWith(code, "97")) {
    env.links.NewsCategory = 2;
    name += ".SZN";
  } else {
    // Another code leaves both the category and the chart untouched.
    return;
  }
  // A day without its news is only said: the chart comes up for a text to
  // show, never for the refusal, which would leave it open behind the
  // window the user typed in.
  if (env.reports.HasNewsFile(name)) env.chart.Show();
  env.reports.ShowNewsFile(name);
}

void DoF10(KeyWizardEnv& env) {
  if (env.links.ChartDrawn != 1) return;
  env.reports.ShowF10Text();
}

}  // namespace

KeyBoxPlace KeyBoxPlacement(double screenWidth, double screenHeight, int hideTaskBar, double stripHeight) {
  KeyBoxPlace p;
  p.Left = screenWidth - kKeyBoxWidth;
  p.Top = screenHeight - kKeyBoxHeight - kKeyBoxBottomGap;
  // Unless hideTaskBar is 1, the box moves up by the strip's height.
  if (hideTaskBar != 1) p.Top -= stripHeight;
  return p;
}

KeyBoxPlace KeyBoxAboveStrip(KeyBoxPlace p, double insideHeight, double stripTop) {
  // Moves the box up only, never down: with stripTop 10000 and insideHeight 2000, a Top of 9000
  // becomes 8000 and one of 7000 stays.
  p.Top = std::min(p.Top, stripTop - insideHeight);
  return p;
}

// Hits come in list order and stop at kMaxKeyHits, so an empty text gives the first entries of the
// list.
std::vector<KeyEntry> SearchKeyIndex(const receive::KeyboardList& list, std::string_view text) {
  std::string t(TrimBlanks(text));
  // Only ASCII letters are raised; the bytes of a Chinese character lie outside a..z and pass
  // unchanged.
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::vector<KeyEntry> hits;
  // Entry 0 is not searched, and KeyCount is held to the entries really there.
  const int last = std::min(list.KeyCount, static_cast<int>(list.KeyIndex.size()) - 1);
  for (int k = 1; k <= last && static_cast<int>(hits.size()) < kMaxKeyHits; ++k) {
    const KeyEntry& e = list.KeyIndex[static_cast<std::size_t>(k)];
    // Both texts are whole UTF-8 characters, so a byte prefix is a character prefix.
    if (StartsWith(e.Code, t)) hits.push_back(e);
  }
  return hits;
}

std::string KeyHitLine(const KeyEntry& e) { return e.Code + " " + e.Caption; }

// KeyHits and Lines are rebuilt together in one order, so ListIndex means the same entry in both.
void Txt_Change(KeyBox& box, const receive::KeyboardList& list, std::string_view text) {
  box.KeyHits = SearchKeyIndex(list, text);
  box.Lines.clear();
  for (const KeyEntry& e : box.KeyHits) box.Lines.push_back(KeyHitLine(e));
  // The first hit is highlighted at once, so Enter can take it without a move into the list.
  box.ListIndex = box.KeyHits.empty() ? -1 : 0;
  box.ListFocused = false;
}

// Only the focus moves here; the highlight is moved by Lst_KeyDown.
void Txt_KeyDown(KeyBox& box, int keyCode) {
  if (keyCode == vbKeyUp || keyCode == vbKeyDown) box.ListFocused = true;
}

// Returns true when the key is no arrow and the focus goes back to the text. The highlight stops
// at either end without wrapping.
bool Lst_KeyDown(KeyBox& box, int keyCode) {
  const int n = static_cast<int>(box.Lines.size());
  if (keyCode == vbKeyUp) {
    if (box.ListIndex > 0) --box.ListIndex;
    return false;
  }
  if (keyCode == vbKeyDown) {
    // In an empty list n - 1 is -1, so ListIndex stays -1.
    if (box.ListIndex < n - 1) ++box.ListIndex;
    return false;
  }
  box.ListFocused = false;
  return true;
}

namespace {
// Gives a copy, so the choice stays valid after the box is refilled or gone.
std::optional<KeyEntry> Highlighted(const KeyBox& box) {
  if (box.ListIndex < 0 || box.ListIndex >= static_cast<int>(box.KeyHits.size())) return std::nullopt;
  return box.KeyHits[static_cast<std::size_t>(box.ListIndex)];
}
}  // namespace

// Escape closes with nothing chosen. Enter closes even without a hit, and Chosen is then empty, so
// the caller must test it. Other keys return an action with nothing set here.
KeyBoxAction Txt_KeyPress(KeyBox& box, store::WindowState& links, int keyAscii) {
  KeyBoxAction a;
  if (keyAscii == kKeyAsciiEscape) {
    a.Swallow = a.Close = true;
    links.KeyWizardState = KeyWizardStateOf::kClosed;
  } else if (keyAscii == kKeyAsciiEnter) {
    a.Swallow = a.Close = true;
    links.KeyWizardState = KeyWizardStateOf::kClosed;
    a.Chosen = Highlighted(box);
  }
  return a;
}

KeyBoxAction Lst_DblClick(KeyBox& box, store::WindowState& links) {
  KeyBoxAction a;
  a.Chosen = Highlighted(box);
  // Unlike Enter, a double click with nothing highlighted leaves the box open.
  if (!a.Chosen) return a;
  a.Close = true;
  links.KeyWizardState = KeyWizardStateOf::kClosed;
  return a;
}

// Without this reset KeyWizardMayOpen would go on refusing a new box.
void KeyBox_QueryUnload(store::WindowState& links) { links.KeyWizardState = KeyWizardStateOf::kClosed; }

void KeyBox_Load(store::WindowState& links, const ChartHooks& chart) {
  if (links.DayInfoShown != 1) return;
  chart.CloseDayInfo();
  links.DayInfoShown = 0;
}

bool KeyWizardMayOpen(const store::WindowState& links) { return links.KeyWizardState == KeyWizardStateOf::kClosed; }

std::string KeyWizardFirstText(int charCode) {
  // Printable ASCII only: 97 starts the box with "a", while 13 gives an empty text.
  if (charCode < 32 || charCode > 126) return {};
  return std::string(1, static_cast<char>(charCode));
}

int ChartKeyWizardCode(int keyCode, int shift, std::uint8_t chartTextEditing) {
  if ((shift & vbShiftMask) != 0 || chartTextEditing != 0) return 0;
  if (keyCode >= vbKey0 && keyCode <= vbKey9) return keyCode;
  // Number pad digits become the main row's codes: pad 5 is 101, less 48 gives 53, the code of
  // "5".
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) return keyCode - (vbKeyNumpad0 - vbKey0);
  if (keyCode >= vbKeyA && keyCode <= vbKeyZ) return keyCode;
  return 0;
}

int KeyEntryRow(const store::Market& m, const KeyEntry& e) {
  if (e.Kind >= 0 && e.Kind <= kLastSecurityKind) return SecurityRow(m, e);
  if (e.Kind == KeyKind::kIndexMinute || e.Kind == KeyKind::kIndexKline) return IndexPageRow(m, e);
  // Other kinds have no row; an indicator's Target, for one, is an id. Callers take anything below
  // 1 as not found.
  return 0;
}

void DoKeyEntry(KeyWizardEnv& env, const KeyEntry& e) {
  // Security kinds are a range of market codes, so they are taken before the switch on single
  // kinds.
  if (e.Kind >= 0 && e.Kind <= kLastSecurityKind) return DoSecurity(env, e);
  switch (e.Kind) {
    case KeyKind::kIndicator: return DoIndicator(env, e);
    case KeyKind::kIndexMinute:
    case KeyKind::kIndexKline: return DoIndexChart(env, e);
    case KeyKind::kReport: return DoReport(env, e);
    case KeyKind::kSwitchChart: return DoSwitchChart(env);
    case KeyKind::kList: return DoListPage(env, e);
    case KeyKind::kNews: return DoNews(env, e);
    case KeyKind::kF10: return DoF10(env);
    default: return;
  }
}

}  // namespace velmo::quotes
