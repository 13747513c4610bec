#pragma once
// The indicator windows picA(0..3) under the mouse: a click makes a window
// the current one (CurPane); the right button's release pops up the
// indicator list kmenu_pop below the window's title strip, or the command
// menu KmuRight on it.  The command menu's items: the quick parameter panel
// FrmeChg (修改指标参数), one window more or less, and 加入至自选股.  Also the
// analysis menu's 技术指标叠加, which switches the price pane's overlay
// indicator through FrmTech in overlay mode.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_env.h"
#include "chart/chart_layout.h"
#include "platform/data_root.h"

namespace velmo::chart {

class KlineView;

inline constexpr std::string_view kQuickPanelCaption = "修改指标参数";
// The quick panel's size in twips.
inline constexpr double kQuickPanelWidthTwips = 2295, kQuickPanelHeightTwips = 2175;

enum class PanePopup { None, IndicatorList, Commands };

// The K-line view's last full redraw as the indicator windows' menus read
// it; before one there is no selected bar.
struct PaneMenuView {
  int FirstBar = 1;
  int CursorBar = -1;  // <= 0: none
  int DrawPeriod = 0;
  float PaneTitleHeight = 0.0f;
};
PaneMenuView PaneMenuViewOf(const KlineView& kline);

// The selected bar's visible position for the titles; -1 without one (the
// titles then show the last visible bar).
int TitlePosition(const PaneMenuView& v);

// The number k of the indicator list's run-time item "KmPop(k)"; 0 or less
// when the item carries none.
int KmPopNumber(std::string_view item);

// The menu a pop-up of the indicator windows shows ("kmenu_pop", "KmuRight"),
// or empty for none.
std::string_view PopupMenuName(PanePopup popup);

// A click or double click in picA(i): CurPane := i + 1.
void picA_Click(const ChartEnv& e, int i);
// The right button's release in picA(i) at height y (the window's pixels):
// CurPane := i + 1; the indicator list below PaneTitleHeight, the command menu
// on the strip (up to and including it).  Other buttons: nothing.
PanePopup picA_MouseUp(const ChartEnv& e, int i, int button, float y, float paneTitleHeight);

// The indicator list's captions, built each time it is shown, so a formula
// added while the chart is open is in it: KmPop(k) for entry k - 1,
// k = 1..IndicatorLast + 1.
std::vector<std::string> IndicatorPopupCaptions(const store::IndicatorTable& t);

// KmPop(k): when k - 1 is an entry of the table as it is now, the window
// CurPane shows it, is drawn, and the titles are drawn for `titlePosition`
// (the selected bar's visible position, out of range for none).  A k past
// the table does nothing.  Returns whether it acted.
bool KmPop_Click(const ChartEnv& e, int k, int titlePosition);

// The quick parameter panel: the entry and period slot it was filled from,
// which its 确认 writes to (a period change while it is open does not
// redirect it), and four edit values with their boxes.
struct QuickPanelBox {
  std::string Text;
  bool Enabled = false;
};
struct QuickPanel {
  bool Shown = false;
  int Entry = -1;  // -1: edits nothing
  int Slot = 0;
  std::array<std::int16_t, 4> Values{};
  std::array<QuickPanelBox, 4> Boxes;
  float Left = 0, Top = 0;  // chart-window pixels
};

// The panel's place over an indicator window: centred across it, its bottom
// on the window's bottom.
void PlaceQuickPanel(QuickPanel& q, const PaneBox& window, float panelWidth, float panelHeight);

// 修改指标参数 for window CurPane in period slot `drawPeriod`: the first entry
// with the window's id; none: the panel is neither filled nor shown (it edits
// nothing).  A parameter of 0 or less disables its box (its text kept), one
// of 1 or more shows; the edit values are the parameters.  Filling the boxes
// counts as typing (ChartTextEditing 1).  The caller places the panel.
bool RightChgPara_Click(QuickPanel& q, const ChartEnv& e, int drawPeriod);

// 修改指标参数 as the command menu runs it: the panel filled for window
// CurPane (RightChgPara_Click) and, when CurPane is one of the four windows
// `windows` (the window's pixels), placed over it at its size in twips.
// False when the panel was not filled: it is then not to be shown again.
bool OpenQuickPanel(QuickPanel& q, const ChartEnv& e, int drawPeriod, const std::array<PaneBox, 4>& windows);

// Typing in box p: ChartTextEditing 1; the edit value the text's leading
// number rounded halves to even, held to 16 bits.
void pTxt_Change(QuickPanel& q, const ChartEnv& e, int p, std::string_view text);

// 确认: the edit values into the entry and slot the panel was filled from
// (nothing when it edits nothing); then it edits nothing, ChartTextEditing 0,
// hidden, window CurPane drawn and the titles at `titlePosition`.
void pCmdok_Click(QuickPanel& q, store::IndicatorTable& t, const ChartEnv& e, int titlePosition);
// 放弃: edits nothing, ChartTextEditing 0, hidden; nothing written or drawn.
void pCmdEsc_Click(QuickPanel& q, const ChartEnv& e);

// 增加指标窗口 (+1) / 减少指标窗口 (-1): 平移画面's mark cleared; at four
// windows (or none) nothing more; else IndicatorWindows changed and the view
// laid out and drawn again (`relayout`).  Returns whether the count changed.
bool ChangeIndicatorWindows(const ChartEnv& e, int step, const std::function<void()>& relayout);

// 加入至自选股: the current security appended to own-stock list `ownListNo`
// (0..4), once; the same code in the other market is another member.  No
// message, no redraw.
bool RightAddSel_Click(const ChartEnv& e, const DataRoot& root, int ownListNo);

// 技术指标叠加: nothing in the minute view; else the mark inverted; set: FrmTech
// opened in overlay mode (`openChooser`); cleared: IndOverlayOn 0 and the
// K-line view drawn again.
void Kmenu_ParaAdd_Click(const ChartEnv& e, const std::function<void()>& openChooser);

}  // namespace velmo::chart
