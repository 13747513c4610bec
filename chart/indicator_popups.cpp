/*
 * Answers clicks on the indicator windows: it makes a window current, picks the menu to pop up,
 * assigns an indicator to the window and edits that indicator's parameters. CurPane ties the steps
 * together: picA_Click and picA_MouseUp set it, and the later pane commands read it to find their
 * window. The quick panel is filled by RightChgPara_Click, changed by pTxt_Change and finished by
 * pCmdok_Click or pCmdEsc_Click. QuickPanel::Entry carries the target between them, and -1 there
 * turns the confirm into a redraw without a write.
 */
#include "chart/indicator_popups.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "chart/chart_window.h"
#include "chart/kline_view.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/twips.h"
#include "quotes/block_files.h"

namespace velmo::chart {

namespace {

// The smaller of the two bounds, so a table whose IndicatorLast runs past Entries is not read
// beyond its end. An empty Entries gives at most -1, and the loops and range checks built on it
// then accept no entry.
int LastEntry(const store::IndicatorTable& t) {
  return std::min(t.IndicatorLast, static_cast<int>(t.Entries.size()) - 1);
}

void DrawCurrentWindow(const ChartEnv& e, int titlePosition) {
  const int pane = e.chart().CurPane;
  if (pane >= 1 && pane <= 4) e.seams.Indicators.DrawIndicator(pane - 1, PaneIndicatorId(e, pane));
  e.kline.DrawTitles(titlePosition);
}

}  // namespace

PaneMenuView PaneMenuViewOf(const KlineView& kline) {
  PaneMenuView v;
  if (!kline.HasShownRange()) return v;
  const KlineViewState& k = kline.State;
  v.FirstBar = k.VisibleRange.FirstBar;
  v.CursorBar = k.CursorBar > 0 ? k.CursorBar : -1;
  v.DrawPeriod = k.DrawPeriod;
  v.PaneTitleHeight = k.PaneTitleHeight;
  return v;
}

int TitlePosition(const PaneMenuView& v) { return v.CursorBar > 0 ? v.CursorBar - v.FirstBar + 1 : -1; }

int KmPopNumber(std::string_view item) {
  constexpr std::string_view kPrefix = "KmPop(";
  if (!item.starts_with(kPrefix)) return 0;
  // The view is copied into a string because atoi needs a terminating zero; atoi stops at the
  // closing bracket, so "KmPop(31)" gives 31 and "KmPop()" gives 0.
  return std::atoi(std::string(item.substr(kPrefix.size())).c_str());
}

std::string_view PopupMenuName(PanePopup popup) {
  switch (popup) {
    case PanePopup::IndicatorList: return "kmenu_pop";
    case PanePopup::Commands: return "KmuRight";
    case PanePopup::None: break;
  }
  return {};
}

void picA_Click(const ChartEnv& e, int i) {
  if (i >= 0 && i <= 3) e.chart().CurPane = static_cast<std::int16_t>(i + 1);
}

PanePopup picA_MouseUp(const ChartEnv& e, int i, int button, float y, float paneTitleHeight) {
  if (button != 2 || i < 0 || i > 3) return PanePopup::None;
  e.chart().CurPane = static_cast<std::int16_t>(i + 1);
  return y > paneTitleHeight ? PanePopup::IndicatorList : PanePopup::Commands;
}

std::vector<std::string> IndicatorPopupCaptions(const store::IndicatorTable& t) {
  std::vector<std::string> captions;
  for (int i = 0; i <= LastEntry(t); ++i) {
    const store::IndicatorDef& d = t.Entries[static_cast<std::size_t>(i)];
    captions.push_back(IndicatorPopupCaption(d.Code, d.Description));
  }
  return captions;
}

bool KmPop_Click(const ChartEnv& e, int k, int titlePosition) {
  const int id = k - 1;
  const int pane = e.chart().CurPane;
  // Checked at the click too, since the table may have shrunk after the captions were built.
  // CurPane 0 is refused here, though RightChgPara_Click accepts it.
  if (id < 0 || id > LastEntry(e.indicators) || pane < 1 || pane > 4) return false;
  // Stored before the drawing, which gets the id to draw through PaneIndicatorId.
  e.m.Settings.PaneIndicator[static_cast<std::size_t>(pane)] = static_cast<std::int16_t>(id);
  DrawCurrentWindow(e, titlePosition);
  return true;
}

void PlaceQuickPanel(QuickPanel& q, const PaneBox& window, float panelWidth, float panelHeight) {
  q.Left = window.Left + (window.Width - panelWidth) / 2;
  q.Top = window.Top + window.Height - panelHeight;
}

bool RightChgPara_Click(QuickPanel& q, const ChartEnv& e, int drawPeriod) {
  // Cleared before any test can fail, so a refused opening cannot leave an earlier entry for
  // pCmdok_Click to write to.
  q.Entry = -1;
  const int pane = e.chart().CurPane;
  if (pane < 0 || pane > 4 || drawPeriod < 0 || drawPeriod >= store::kIndicatorPeriodSlots) return false;
  const int id = e.m.Settings.PaneIndicator[static_cast<std::size_t>(pane)];
  int found = -1;
  for (int i = 0; i <= LastEntry(e.indicators) && found < 0; ++i)
    if (e.indicators.Entries[static_cast<std::size_t>(i)].Id == id) found = i;
  if (found < 0) return false;
  const store::IndicatorDef& d = e.indicators.Entries[static_cast<std::size_t>(found)];
  for (std::size_t p = 0; p < 4; ++p) {
    const std::int16_t v = d.Params[p][static_cast<std::size_t>(drawPeriod)];
    // Kept even for a disabled box: confirming writes all four values, so a parameter of -1 goes
    // back as -1.
    q.Values[p] = v;
    QuickPanelBox& b = q.Boxes[p];
    b.Enabled = v >= 1;
    if (v >= 1) {
      b.Text = std::to_string(v);
      e.windows.ChartTextEditing = 1;
    }
  }
  q.Shown = true;
  q.Entry = found;
  q.Slot = drawPeriod;
  return true;
}

bool OpenQuickPanel(QuickPanel& q, const ChartEnv& e, int drawPeriod, const std::array<PaneBox, 4>& windows) {
  const int pane = e.chart().CurPane;
  if (!RightChgPara_Click(q, e, drawPeriod)) return false;
  if (pane >= 1 && pane <= 4)
    PlaceQuickPanel(q, windows[static_cast<std::size_t>(pane - 1)],
                    static_cast<float>(TwipsToPixels(kQuickPanelWidthTwips)),
                    static_cast<float>(TwipsToPixels(kQuickPanelHeightTwips)));
  return true;
}

void pTxt_Change(QuickPanel& q, const ChartEnv& e, int p, std::string_view text) {
  if (p < 0 || p > 3) return;
  e.windows.ChartTextEditing = 1;
  QuickPanelBox& b = q.Boxes[static_cast<std::size_t>(p)];
  b.Text = std::string(text);
  const double v = ParseLeadingNumber(text);
  // Clamping comes before the cast because converting a double outside the 16-bit range is
  // undefined; 99999 is held to 32767.
  constexpr double lo = std::numeric_limits<std::int16_t>::min(), hi = std::numeric_limits<std::int16_t>::max();
  q.Values[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(RoundHalfEven(std::clamp(v, lo, hi)));
}

void pCmdok_Click(QuickPanel& q, store::IndicatorTable& t, const ChartEnv& e, int titlePosition) {
  if (q.Entry >= 0 && q.Entry <= LastEntry(t) && q.Slot >= 0 && q.Slot < store::kIndicatorPeriodSlots) {
    store::IndicatorDef& d = t.Entries[static_cast<std::size_t>(q.Entry)];
    for (std::size_t p = 0; p < 4; ++p) d.Params[p][static_cast<std::size_t>(q.Slot)] = q.Values[p];
  }
  // This resets Entry, so the write above must come first; the redraw comes last so that it
  // follows the new parameters.
  pCmdEsc_Click(q, e);
  DrawCurrentWindow(e, titlePosition);
}

void pCmdEsc_Click(QuickPanel& q, const ChartEnv& e) {
  q.Entry = -1;
  q.Shown = false;
  e.windows.ChartTextEditing = 0;
}

bool ChangeIndicatorWindows(const ChartEnv& e, int step, const std::function<void()>& relayout) {
  e.commands().SetChecked("Kmenu_MoveP", false);
  std::int16_t& n = e.m.Settings.IndicatorWindows;
  // The setting runs from -1 (no window) to 3 (four windows), one less than the count, and a step
  // of 0 acts like -1.
  if (step > 0 ? n >= 3 : n < 0) return false;
  n = static_cast<std::int16_t>(n + (step > 0 ? 1 : -1));
  relayout();
  return true;
}

bool RightAddSel_Click(const ChartEnv& e, const DataRoot& root, int ownListNo) {
  // Any result other than Added, such as a security already in the list, comes back as false.
  return quotes::AppendToOwnList(e.m, root, ownListNo, e.m.CurIdx) == quotes::AddResult::Added;
}

void Kmenu_ParaAdd_Click(const ChartEnv& e, const std::function<void()>& openChooser) {
  if (e.windows.MinuteChartFlag != 0) return;
  ChartCommandState& cmd = e.commands();
  const bool on = !cmd.Checked("Kmenu_ParaAdd");
  cmd.SetChecked("Kmenu_ParaAdd", on);
  if (on) {
    openChooser();
  } else {
    e.chart().IndOverlayOn = 0;
    e.kline.Draw();
  }
}

}  // namespace velmo::chart
