/*
 * Keeps the chart's menu and toolbar as constant tables and finds entries in them by name or by
 * shortcut. An entry's position in kMenu is its identity: MenuIndex and MenuIndexOfShortcut return
 * it, and ChartCommandState holds one ItemState at the same position. The named getters and
 * setters go through MenuIndex first, then to that slot. Toolbar buttons are kept separately under
 * their numbers, and nothing here carries a change from a menu item to its button or back.
 */
#include "chart/chart_menu.h"

#include <algorithm>

#include "platform/gbk.h"
#include "platform/vkeys.h"

namespace velmo::chart {

namespace {

using K = EntryKind;

// These helpers fill MenuEntry by position: name, caption, shortcut, parent, kind, checkable,
// button. The first four are all string views, so changing their order in the struct would still
// compile and silently mix them up.
constexpr MenuEntry Menu(std::string_view name, std::string_view caption) {
  return {name, caption, {}, {}, K::Menu, false, 0};
}
constexpr MenuEntry Sub(std::string_view name, std::string_view caption, std::string_view parent) {
  return {name, caption, {}, parent, K::Submenu, false, 0};
}
// Shortcut and button are optional. An item with a button but no shortcut has to pass {} in the
// shortcut's place.
constexpr MenuEntry Item(std::string_view name, std::string_view caption, std::string_view parent,
                         std::string_view shortcut = {}, int button = 0) {
  return {name, caption, shortcut, parent, K::Item, false, button};
}
// Differs from Item only in the Checkable flag. The kind is still K::Item, so code that looks at
// Kind alone cannot tell the two apart.
constexpr MenuEntry Check(std::string_view name, std::string_view caption, std::string_view parent,
                          std::string_view shortcut = {}, int button = 0) {
  return {name, caption, shortcut, parent, K::Item, true, button};
}
// A separator has no name, so its state can be reached by index but not by name.
constexpr MenuEntry Sep(std::string_view parent) { return {{}, {}, {}, parent, K::Separator, false, 0}; }
constexpr MenuEntry Popup(std::string_view name, std::string_view caption, std::string_view parent) {
  return {name, caption, {}, parent, K::Popup, false, 0};
}

// Order matters. Children follow their parent, and an entry's position is the index used for its
// state, so inserting a line shifts the index of everything after it; look indices up by name
// rather than writing them down. Parent must repeat the container's name exactly, including case,
// as the spellings vary (Kmenu_, kmenu_, kMenu_). Several items may share one toolbar button: both
// Kmenu_MoveP and Kmenu_MoveRes name 10, and the entries under Kmenu_LineA all name 17.
constexpr MenuEntry kMenu[] = {
    // 文件
    Menu("Kmenu_File", "文件(&F)"),
    Item("Kmenu_Selt", "选择股票", "Kmenu_File", "F2"),
    Popup("KmuRight", "右击功能", "Kmenu_File"),
    Item("RightChgPara", "修改指标参数", "KmuRight"),
    Item("RightDelWin", "减少指标窗口", "KmuRight"),
    Item("RightAddWin", "增加指标窗口", "KmuRight"),
    Item("RightAddSel", "加入至自选股", "KmuRight"),
    Item("RightParaPro", "指标用法说明", "KmuRight"),
    Popup("kmenu_pop", "右击指标", "Kmenu_File"),
    Item("KmPop(0)", "右击指标1", "kmenu_pop"),

    // 参数设定
    Menu("Kmenu_Set", "参数设定(&S)"),
    Sub("Kmenu_date", "分析周期", "Kmenu_Set"),
    Check("Kmenu_Grac", "分时图", "Kmenu_date"),
    Sep("Kmenu_date"),
    Check("Kmenu_Daily", "日K线分析", "Kmenu_date", "Ctrl+D"),
    Check("Kmenu_Week", "周K线分析", "Kmenu_date", "Ctrl+W"),
    Check("Kmenu_Month", "月K线分析", "Kmenu_date", "Ctrl+M"),
    Sep("Kmenu_date"),
    Check("Kmenu_5minute", "5分钟K线", "Kmenu_date"),
    Check("Kmenu_10minute", "10分钟K线", "Kmenu_date"),
    Check("Kmenu_15minute", "15分钟K线", "Kmenu_date"),
    Check("Kmenu_30minute", "30分钟K线", "Kmenu_date"),
    Check("Kmenu_45minute", "45分钟K线", "Kmenu_date"),
    Check("Kmenu_1hour", "60分钟K线", "Kmenu_date"),
    Sep("Kmenu_date"),
    Check("Kmenu_2hour", "2小时K线", "Kmenu_date"),
    Check("Kmenu_2daily", "2日K线分析", "Kmenu_date"),
    Check("Kmenu_3daily", "3日K线分析", "Kmenu_date"),
    Sep("Kmenu_date"),
    Check("Kmenu_Year", "年K线分析", "Kmenu_date"),
    Sep("Kmenu_date"),
    Item("Kmenu_Zsindex", "大盘指数", "Kmenu_date"),
    Sep("Kmenu_Set"),
    Item("Kmenu_datechg", "周期切换顺序", "Kmenu_Set", "Shift+F8"),
    Item("Kmenu_CycChg", "周期切换", "Kmenu_Set"),
    Item("Kmenu_min2kchg", "分时与K线切换", "Kmenu_Set", "F5"),
    Sep("Kmenu_Set"),
    Sub("KdayGraS", "主图图形设定", "Kmenu_Set"),
    Item("KdayGraS1", "K线图", "KdayGraS"),
    Item("KdayGraS2", "美国线", "KdayGraS"),
    Item("KdayGraS3", "收盘线", "KdayGraS"),
    Sub("KdayWinS", "K线窗口设定", "Kmenu_Set"),
    Item("KdayPra1", "一个指标窗口", "KdayWinS"),
    Item("KdayPra2", "二个指标窗口", "KdayWinS"),
    Item("KdayPra3", "三个指标窗口", "KdayWinS"),
    Item("KdayPra4", "四个指标窗口", "KdayWinS"),
    Item("KdayPra5", "不带指标窗口", "KdayWinS"),
    Sep("KdayWinS"),
    Item("KdayPraSel", "带行情窗口", "KdayWinS", "Ctrl+E", 6),
    Sub("KdayWinG", "走势窗口设定", "Kmenu_Set"),
    Item("KdayWinG1", "常规窗口", "KdayWinG", "Ctrl+A"),
    Item("KdayWinG2", "指标窗口", "KdayWinG", "Ctrl+Q"),
    Sep("KdayWinG"),
    Check("KdayWinGp", "涨跌停幅度", "KdayWinG", "Ctrl+P"),
    Check("KdayWinKp", "开盘价标尺", "KdayWinG"),
    Check("KdayAddIndex", "指数走势叠加", "KdayWinG"),
    Item("Kmenu_KdaySet", "分析天数设定", "Kmenu_Set"),
    Item("Kmenu_KdayEsc", "取消天数设定", "Kmenu_Set"),
    Sep("Kmenu_Set"),
    Item("Kmenu_paraSel", "选择技术指标", "Kmenu_Set", "Ctrl+F1"),
    Item("Kmenu_AvgSet", "均线设定", "Kmenu_Set", "Ctrl+F2"),
    Item("Kmenu_StockSelect", "智能选股", "Kmenu_Set", "Ctrl+F3", 14),
    Sep("Kmenu_Set"),
    Check("Kmenu_LineSave", "保留图形划线", "Kmenu_Set"),
    Item("Kmenu_LineClear", "清除保留划线", "Kmenu_Set"),

    // 查看
    Menu("Kmenu_Check", "查看(&V)"),
    Check("Kmenu_ToolBar", "工具栏", "Kmenu_Check"),
    Sep("Kmenu_Check"),
    Check("Kmenu_MoveP", "平移画面", "Kmenu_Check", "Ctrl+Y", 10),
    Item("Kmenu_MoveRes", "画面恢复", "Kmenu_Check", "Ctrl+H", 10),
    Sep("Kmenu_Check"),
    Item("Kmenu_ForeAdjust", "前除权修正", "Kmenu_Check", "Ctrl+U"),
    Item("Kmenu_BackAdjust", "后除权修正", "Kmenu_Check", "Ctrl+O"),
    Item("Kmenu_NotAdjust", "取消除权修正", "Kmenu_Check", "Ctrl+I"),
    Sep("Kmenu_Check"),
    Item("Kmenu_Manag", "自编公式", "Kmenu_Check", "Ctrl+F4"),
    Item("Kmenu_IndexP", "自编测试", "Kmenu_Check"),

    // 分析
    Menu("Kdaymenu2", "分析(&A)"),
    Check("Kmenu_avg", "股价移动平均线", "Kdaymenu2", {}, 4),
    Check("Kmenu_Navg", "量移动平均线", "Kdaymenu2"),
    Check("Kmenu_CBavg", "主力生命线", "Kdaymenu2"),
    Sep("Kdaymenu2"),
    Check("Kmenu_Cyc", "玄隼成本均线", "Kdaymenu2"),
    Check("Kmenu_PoBu", "玄隼瀑布线", "Kdaymenu2"),
    Check("Kmenu_QuXi", "玄隼趋势线", "Kdaymenu2"),
    Check("Kmenu_Life", "玄隼生命线", "Kdaymenu2"),
    Check("Kmenu_Fsl", "玄隼分水线", "Kdaymenu2"),
    Sep("Kdaymenu2"),
    Check("Kmenu_Endavg", "黑马指标线", "Kdaymenu2", {}, 5),
    Check("KbuysellSet1", "大底乾坤", "Kdaymenu2", "Shift+F5", 8),
    Check("KmenuTop", "风险预警", "Kdaymenu2", "F9"),
    Check("Kmenu_BuySelInd", "买卖指示", "Kdaymenu2", "Ctrl+F5", 23),
    Check("kmenu_price", "支撑压力叠加图", "Kdaymenu2", "F7"),
    Check("KmenuDpri", "走势图量价累积", "Kdaymenu2", "F4"),
    Sep("Kdaymenu2"),
    Check("Kmenu_Cmfb", "流通筹码分布", "Kdaymenu2", "Shift+F9", 13),
    Check("Kmenu_Cjfb", "成交筹码分布（长期）", "Kdaymenu2", "Shift+F7"),
    Sep("Kdaymenu2"),
    Check("Kmenu_tarn", "银帆通道趋势", "Kdaymenu2", "Ctrl+K"),
    Check("Kmenu_Boll", "布林通道叠加", "Kdaymenu2", "Ctrl+B"),
    Check("Kmenu_Xiol", "薛斯通道叠加", "Kdaymenu2"),
    Check("Kmenu_RsiAdd", "背离指标叠加", "Kdaymenu2", "Ctrl+V"),
    Check("Kmenu_SARAdd", "抛物线指标叠加", "Kdaymenu2", "Ctrl+R"),
    Check("Kmenu_JCfx", "基差分析", "Kdaymenu2", "Ctrl+C"),
    Sep("Kdaymenu2"),
    Item("Kmenu_Cjmx", "分笔成交明细", "Kdaymenu2", "F1"),
    Item("F71Line", "价量累积分析（原F1）", "Kdaymenu2"),
    Check("Kmenu_ParaAdd", "技术指标叠加", "Kdaymenu2"),
    Item("Kmenu_4stock", "多股走势（双股/四股/六股/九股）", "Kdaymenu2"),
    Sub("Kmenu_LineA", "划线分析", "Kdaymenu2"),
    Item("Kmenu_LineA1", "两点趋势线", "Kmenu_LineA", "Shift+F1", 17),
    Item("Kmenu_LineA2", "平行线", "Kmenu_LineA", "Shift+F2", 17),
    Item("Kmenu_LineA3", "圆弧通道线", "Kmenu_LineA", {}, 17),
    Item("Kmenu_LineA4", "上升角度线", "Kmenu_LineA", "Shift+F3", 17),
    Item("Kmenu_LineA5", "下降角度线", "Kmenu_LineA", "Shift+F4", 17),
    Item("Kmenu_LineA6", "甘氏角度线", "Kmenu_LineA", {}, 17),
    Item("Kmenu_LineA7", "黄金分割线", "Kmenu_LineA", {}, 17),
    Item("Kmenu_LineA8", "百分比分割线", "Kmenu_LineA", {}, 17),
    Item("Kmenu_LineA0", "取消划线分析", "Kmenu_LineA", "Shift+F12", 17),

    // 盘口
    Menu("Kmenu_Dyna", "盘口(&P)"),
    Check("Kmenu_Jsb", "大手笔警示开", "Kmenu_Dyna"),
    Check("Kmenu_Pakopen", "盘口跟踪开", "Kmenu_Dyna", "Ctrl+Z", 18),
    Sep("Kmenu_Dyna"),
    Item("Kmenu_byse", "买卖盘明细", "Kmenu_Dyna", "F6", 15),
    Item("Kmenu_Mbyse", "多级买卖盘", "Kmenu_Dyna", "F8", 16),
    Item("Kmenu_PAK", "盘口综合分析", "Kmenu_Dyna", "Ctrl+F8", 19),
    Sep("Kmenu_Dyna"),
    Item("Kmenu_Ball", "持仓趋势", "Kmenu_Dyna"),
    Item("Kmenu_GZqd", "个股强度", "Kmenu_Dyna"),
    Sep("Kmenu_Dyna"),
    Item("Kmenu_jsbEnd", "当日大手笔明细", "Kmenu_Dyna", {}, 9),
    Sep("Kmenu_Dyna"),
    Item("Kmenu_ZqdD", "动态多方强度", "Kmenu_Dyna"),
    Item("Kmenu_ZqdK", "动态空方强度", "Kmenu_Dyna"),

    // 经典
    Menu("Kmenu_Static", "经典(&Y)"),
    Item("Kmenu_Roll", "螺旋预测", "Kmenu_Static", {}, 21),
    Item("Kmenu_yffb", "银帆dedi", "Kmenu_Static", "Ctrl+F", 12),
    Item("Kmenu_OXpic", "点数图（OX图）", "Kmenu_Static", {}, 20),
    Item("Kmenu_NClock", "逆时针图", "Kmenu_Static", {}, 22),
    Sep("Kmenu_Static"),
    Item("Kmenu_FBSel", "易经卦象选股", "Kmenu_Static"),
    Check("Kmenu_cdp", "逆向系统预测", "Kmenu_Static", "Shift+F6"),
    Item("Kmenu_highlow", "目标位预测", "Kmenu_Static"),

    // 系统 (no separators)
    Menu("Kmenu_Sys", "系统(&X)"),
    Check("Kmenu_Init", "开盘处理", "Kmenu_Sys"),
    Item("Kmenu_NewsRead", "信息浏览", "Kmenu_Sys", {}, 24),
    Check("Kmenu_AddMin", "补分时走势", "Kmenu_Sys"),
    Sub("Kmenu_AddKDay", "补日K线", "Kmenu_Sys"),
    Check("Kmenu_AddKDayNOver", "不替换原日K线", "Kmenu_AddKDay"),
    Check("Kmenu_AddKDayOver", "替换原日线", "Kmenu_AddKDay"),
    Item("kmenu_winm", "资金管理", "Kmenu_Sys", "F11"),
    Item("Kmenu_Close", "收盘处理", "Kmenu_Sys"),
    Item("Kmenu_cFgx", "财务数据更新", "Kmenu_Sys"),
    Item("kMenu_Wt", "调用远程下单", "Kmenu_Sys", "F12"),
    Item("kMenu_cy3000", "穿云3000选股器", "Kmenu_Sys"),
    Sub("kMenu_cy", "显示穿云结果", "Kmenu_Sys"),
    Item("kMenu_cy1", "甲榜", "kMenu_cy"),
    Item("kMenu_cy2", "乙榜", "kMenu_cy"),
    Item("kMenu_cy3", "丙榜", "kMenu_cy"),
    Item("kMenu_cy4", "丁榜", "kMenu_cy"),
    Item("kMenu_ly3000", "澜岳智选", "Kmenu_Sys"),
    Sub("Kmenu_ly", "澜岳智选结果", "Kmenu_Sys"),
    Item("Kmenu_ly1", "攻势名单", "Kmenu_ly"),
    Item("Kmenu_ly2", "潜势名单", "Kmenu_ly"),
    Item("Kmenu_Calc", "计算器", "Kmenu_Sys", "Shift+F11"),
    Item("Kmenu_NotePad", "记事本", "Kmenu_Sys"),
    Sub("Kmenu_Game", "娱乐小游戏", "Kmenu_Sys"),
    Item("kmenu_freecell", "接龙", "Kmenu_Game"),
    Item("kmenu_winmine", "扫雷", "Kmenu_Game"),
    Item("kmenu_sol", "纸牌", "Kmenu_Game"),
    Item("kMenuExit", "系统退出(&X)", "Kmenu_Sys"),

    // 帮助
    Menu("kHelp", "帮助(&H)"),
    Item("NsHelp", "系统帮助", "kHelp"),
    Item("Search", "信息搜索", "kHelp"),
    Sep("kHelp"),
    Item("kAbout", "关于", "kHelp"),
};

// Number is one more than the position in the array, and SetPressed and Pressed use the same
// numbers. The array's fixed size rejects a 25th row at compile time, but a missing row would only
// leave a blank entry at the end. Check is independent of the menu's Checkable: button 6 has it
// set, although the item that names it, KdayPraSel, carries no check mark.
constexpr ToolbarButton kToolbar[kToolbarButtons] = {
    {1, "MinsLine", "走势图", false},    {2, "Kline", "K线图", false},       {3, "DgKline", "多股走势", false},
    {4, "AvgLine", "均线", true},        {5, "EndLine", "黑马线", true},     {6, "HqKline", "行情+K线", true},
    {7, "WKline", "全屏K线", true},      {8, "Wdline", "大底乾坤", true},    {9, "JsbLine", "大手笔明细", false},
    {10, "MoveLine", "平移", true},      {11, "F10Line", "F10资料", false},  {12, "FbLine", "dedi", true},
    {13, "CmfbLine", "筹码分布", true},  {14, "SeleLine", "智能选股", false}, {15, "MxLine", "买卖明细", false},
    {16, "MbsLine", "多级买卖盘", false}, {17, "LineLine", "划线分析", false}, {18, "PakLine", "盘口跟踪", true},
    {19, "PakZline", "综合盘口", false}, {20, "PointLine", "点数图", false}, {21, "RollLine", "螺旋预测", false},
    {22, "ClockLine", "逆时针线", false}, {23, "BuySLine", "买卖指示", true}, {24, "NewsLine", "信息浏览", false},
};

// State returns a reference, so the answer for an unknown index needs an object that outlives the
// call.
const ItemState kDefaultItem{};

// A fixed text field of `chars` characters: cut at a whole character,
// padded with blanks.
std::string FixedField(std::string_view text, int chars) {
  // Lengths are counted in characters, not bytes. "银帆" takes six bytes in UTF-8 but counts as two,
  // so a field of 10 gets eight blanks.
  std::string out(Utf8Prefix(text, chars));
  const auto have = static_cast<int>(Utf8CharCount(out));
  // The max keeps a negative difference from turning into a huge count when it is converted to
  // size_t.
  out.append(static_cast<std::size_t>(std::max(0, chars - have)), ' ');
  return out;
}

}  // namespace

// Both spans view constant arrays with static storage, so callers may keep them, and the string
// views inside, for as long as the program runs.
std::span<const MenuEntry> ChartMenuTable() { return kMenu; }
std::span<const ToolbarButton> ChartToolbarTable() { return kToolbar; }

int MenuIndex(std::string_view name) {
  // Separators have empty names. Without this test an empty name would match the first of them, at
  // index 13, and a setter would write to its state.
  if (name.empty()) return -1;
  // A linear search with an exact, case-sensitive comparison. Names are unique in the table, so
  // the first match is the only one.
  for (std::size_t i = 0; i < std::size(kMenu); ++i)
    if (kMenu[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Strips the modifier prefixes, then reads the rest as one key. "Ctrl+F5" sets Shift to 2, leaves
// "F5" and gives vbKeyF1 + 4. A failure at any point returns nothing, so a half-read modifier
// never reaches the caller.
std::optional<Shortcut> ParseShortcut(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Shortcut s;
  // Each pass removes one prefix, so modifiers may come in any order and combine: "Ctrl+Shift+"
  // gives 3. The bits are or-ed, so a repeated prefix does no harm.
  for (;;) {
    if (text.starts_with("Ctrl+")) {
      s.Shift |= 2;
      text.remove_prefix(5);
    } else if (text.starts_with("Shift+")) {
      s.Shift |= 1;
      text.remove_prefix(6);
    } else if (text.starts_with("Alt+")) {
      s.Shift |= 4;
      text.remove_prefix(4);
    } else {
      break;
    }
  }
  // The length test leaves a lone "F" to the letter case below; the table needs that for "Ctrl+F".
  if (text.size() >= 2 && text[0] == 'F') {
    int n = 0;
    for (char c : text.substr(1)) {
      // One character that is not a digit rejects the whole text, so "F1x" is not read as F1.
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    // F1 to F24 are accepted; "F0" and "F25" give nothing.
    if (n < 1 || n > 24) return std::nullopt;
    // The function key codes are consecutive and F1 is n = 1, hence the minus one: F12 is vbKeyF1
    // + 11.
    s.KeyCode = vbKeyF1 + n - 1;
    return s;
  }
  // For capital letters and digits the virtual-key code equals the character code, so 'D' becomes
  // 68. Lower-case letters are refused, because their character codes stand for other keys.
  if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9'))) {
    s.KeyCode = text[0];
    return s;
  }
  // Reached when nothing is left after the modifiers, as in "Ctrl+", or when the rest is not a key
  // known here.
  return std::nullopt;
}

// Parses the table's texts anew on each call and returns the first match. The shift mask must be
// equal, not merely contained: F5 finds Kmenu_min2kchg, Shift+F5 finds KbuysellSet1 and Ctrl+F5
// finds Kmenu_BuySelInd. Item state plays no part, so the shortcut of a disabled or hidden item is
// found as well.
int MenuIndexOfShortcut(int keyCode, int shift) {
  for (std::size_t i = 0; i < std::size(kMenu); ++i) {
    const std::optional<Shortcut> s = ParseShortcut(kMenu[i].Shortcut);
    // Entries without a shortcut parse to nothing, and testing s first skips them before it is
    // dereferenced.
    if (s && s->KeyCode == keyCode && s->Shift == shift) return static_cast<int>(i);
  }
  return -1;
}

std::string FixedTextField(std::string_view text, int chars) { return FixedField(text, chars); }

std::string IndicatorPopupCaption(std::string_view code, std::string_view description) {
  // The code is cut as well as padded, so the description starts at the eleventh character however
  // long the code is.
  return FixedField(code, 10) + FixedField(description, 12);
}

// One slot per table entry, menus and separators included, so that a table index can be used
// directly. Everything starts unchecked, enabled and visible.
ChartCommandState::ChartCommandState() : items_(std::size(kMenu)) {}

const ItemState& ChartCommandState::State(int index) const {
  // The lower bound lets the getters pass on MenuIndex's -1 unchecked; an index past the end gets
  // the same default item.
  if (index < 0 || index >= static_cast<int>(items_.size())) return kDefaultItem;
  return items_[static_cast<std::size_t>(index)];
}

// An unknown name reads as unchecked, enabled and visible, so a misspelt name shows up as a
// default answer and not as an error.
bool ChartCommandState::Checked(std::string_view item) const { return State(MenuIndex(item)).Checked; }
bool ChartCommandState::Enabled(std::string_view item) const { return State(MenuIndex(item)).Enabled; }
bool ChartCommandState::Visible(std::string_view item) const { return State(MenuIndex(item)).Visible; }

void ChartCommandState::SetChecked(std::string_view item, bool on) {
  // The test for i >= 0 drops unknown names; converted to size_t, -1 would index far outside the
  // vector. Checkable is not consulted, so a mark can be stored on any named entry, and the item's
  // toolbar button is left as it was.
  if (const int i = MenuIndex(item); i >= 0) items_[static_cast<std::size_t>(i)].Checked = on;
}
void ChartCommandState::SetEnabled(std::string_view item, bool on) {
  if (const int i = MenuIndex(item); i >= 0) items_[static_cast<std::size_t>(i)].Enabled = on;
}
void ChartCommandState::SetVisible(std::string_view item, bool on) {
  // Touches this entry alone. Hiding a submenu does not change the stored state of its children.
  if (const int i = MenuIndex(item); i >= 0) items_[static_cast<std::size_t>(i)].Visible = on;
}

bool ChartCommandState::Pressed(int button) const {
  // pressed_ has 25 slots and slot 0 stays unused, so a button's number is its index. The range
  // test must come first, as it guards the access.
  return button >= 1 && button <= kToolbarButtons && pressed_[static_cast<std::size_t>(button)];
}
void ChartCommandState::SetPressed(int button, bool on) {
  if (button >= 1 && button <= kToolbarButtons) pressed_[static_cast<std::size_t>(button)] = on;
}

void ChartCommandState::ClearChecks() {
  // Enabled, Visible and the pressed buttons keep their values.
  for (ItemState& s : items_) s.Checked = false;
}

}  // namespace velmo::chart
