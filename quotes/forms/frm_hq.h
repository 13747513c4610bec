#pragma once
// FrmHq: the quote window, the main window of the workstation.  The table is
// text printed onto the picture box HqPic at places derived from the header
// labels HqLab(0..39) and the table font (quotes/quote_page.h); the index
// strip ZsPic lies under it (quotes/index_strip.h).  Sizes are twips on both
// surfaces.
//
// The window sees every key first (key preview): a key pressed on any of its
// controls goes to FrmHqHooks::KeyDown / KeyPress and no further.  The
// handlers of the menus, the table's keys and mouse, the header sort and the
// shut-down belong to other parts of the window; they reach it through
// FrmHqHooks (do-nothing defaults), the public menus and ViewHooks.
#include <array>
#include <cstdint>
#include <functional>

#include <QMainWindow>

#include "platform/command_table.h"
#include "platform/data_root.h"
#include "platform/forms/command_menus.h"
#include "platform/forms/frame_place.h"
#include "platform/forms/picture_box.h"
#include "quotes/index_strip.h"
#include "quotes/quote_hooks.h"
#include "quotes/quote_page.h"
#include "quotes/system_menu.h"
#include "quotes/view_state.h"
#include "quotes/neighbour_hooks.h"
#include "receive/quote_window_data.h"
#include "receive/receive_state.h"
#include "store/cond_catalog.h"
#include "store/definition_tables.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/settings_file.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;

namespace velmo::quotes {

// What the window's handlers hand over to the parts built elsewhere (table
// keys and mouse, header sort, Open menu, system menu, shut-down, the start-up
// form).  Every member does nothing by default; QueryUnload allows the close.
struct FrmHqHooks {
  // Key preview: every key of the window (virtual-key code, shift mask 1
  // Shift, 2 Ctrl, 4 Alt), then the character typed when there is one
  // (ASCII, Enter 13, Backspace 8, Tab 9, Esc 27).
  std::function<void(int keyCode, int shift)> KeyDown = [](int, int) {};
  std::function<void(int keyAscii)> KeyPress = [](int) {};
  // The table surface's mouse (position in HqPic's twips).
  std::function<void(int button, int shift, double x, double y)> HqPic_MouseDown = [](int, int, double, double) {};
  std::function<void(int button, int shift, double x, double y)> HqPic_MouseUp = [](int, int, double, double) {};
  std::function<void()> HqPic_DblClick = [] {};
  // A click on the header label of column slot `slot` (0..39).
  std::function<void(int slot)> HqLab_Click = [](int) {};
  // The overview panel's button "关闭".
  std::function<void()> PicCmd_Click = [] {};
  // The close: QueryUnload says whether the window may close; Form_Unload is
  // the shut-down that follows, false when the user went back to the program
  // (an exit save that failed): the window then stays.
  std::function<bool()> QueryUnload = [] { return true; };
  std::function<bool()> Form_Unload = [] { return true; };
  // The status strip vmMForm hidden while the window is minimised, shown again
  // when it is restored.
  std::function<void(bool shown)> ShowStatusStrip = [](bool) {};
  // The system menu's check marks at load.
  std::function<void(const SystemMenuChecks&)> SetSystemMenuChecks = [](const SystemMenuChecks&) {};
};

// Everything the window shows and the loads of its Form_Load reach.
struct FrmHqEnv {
  store::Market& market;
  ViewState& view;
  store::WindowState& links;
  receive::ReceiveState& receive;  // ScreenClass
  store::IndicatorTable& indicators;
  store::IndRuleTable& rules;
  store::CondCatalog& conditions;
  const DataRoot& root;
  const ChartHooks& chart;
  store::DefinitionHooks definitions;
  store::SettingsHooks settings;
};

// Whether Form_Load runs the start-up data loads (receive/quote_window_data.h)
// itself, or the caller ran them just before.
enum class DataLoads { Run, AlreadyRun };

class FrmHq final : public QMainWindow {
 public:
  explicit FrmHq(FrmHqEnv env, QWidget* parent = nullptr);
  ~FrmHq() override;

  // The load, in its order: QuoteWindowShown 1, the block menu
  // (ViewHooks.RefreshBlockMenu), the strip on page 0, the caption of kind 0,
  // the data loads (`loads`), ActiveView 1, the column titles, the tab fonts,
  // ListKind 17, the column slots made safe, colorset, zsVSc 0..10,
  // KeyWizardState 1 and SelectedRow 1, the system menu's check marks.
  receive::QuoteWindowDataReport Form_Load(DataLoads loads = DataLoads::Run);
  // The start-up's placing: top left, `width` x `height` twips for the whole
  // window with its frame, shown.
  void ShowQuoteWindow(double widthTwips, double heightTwips);
  // Sizes everything by the screen width, rebuilds the list and redraws.
  void LayoutQuoteWindow();
  void FocusTable();

  // The procedures other parts of the program call (quote_page.h); each
  // shows its result in the controls.  The row routines draw into the image
  // only: HqPicRefresh shows it.
  void iteminit();
  void colorset();
  void hqdisp();
  void hqalldsp();
  void hqonecls(int pageRow);
  void hqonecls1(int pageRow);
  void hqdspone(int pageRow);
  void HqPicRefresh();
  void zshqdsp(int page);
  void ZsOneDsp(int slot);

  // Scroll bars and tabs.
  void VSc1_Change(int value);
  void VSc1_Scroll(int value);
  void HSc1_Change(int value);
  void zsVSc_Change(int value);
  void LabSec_Click(int index);
  void LabSec_MouseUp(int index, int button);
  void LabFmt_Click(int index);

  // Minimise and restore.
  void Form_Resize();

  // The market overview panel PicIns: centred across the window a third of
  // the way down, shown and cleared for the overview's text (the market
  // reports print it).  "关闭" (PicCmd) hides it; nothing else does.
  Canvas& ShowOverviewPanel();
  void PicCmd_Click();

  // The window's state.
  QuotePage& Page() { return page_; }
  IndexStrip& Strip() { return strip_; }
  FrmHqEnv& Env() { return env_; }
  QuotePageEnv PageEnv();

  // Controls under their names.
  PictureBox* HqPic;
  PictureBox* ZsPic;
  std::array<QLabel*, kHeaderLabelCount> HqLab{};
  QScrollBar* VSc1;
  QScrollBar* HSc1;
  QScrollBar* zsVSc;
  std::array<QLabel*, 3> LabFmt{};
  std::array<QLabel*, 8> LabSec{};
  PictureBox* PicIns;
  QWidget* PicIns1;
  QPushButton* PicCmd;

  // The menu bar, in order; their items come from the parts that handle them,
  // bound through Menus to the rows of Commands.
  QMenu* MhqSys;    // "系统"
  QMenu* Mhq_Open;  // "打开"
  QMenu* MhqFmt;    // "格式"
  QMenu* MhqCoun;   // "统计"
  QMenu* Mhqhelp;   // "帮助"

  // Filled in by the constructor with this window's procedures (iteminit,
  // hqdisp, FocusTable, the row routines, HqPicRefresh, hqalldsp); the other
  // members are for the parts that own them.
  QuoteViewHooks ViewHooks;
  FrmHqHooks Hooks;
  // The commands of the window's menus by item name: each subsystem adds its
  // own items' rows from its connect step (platform/command_table.h).
  CommandTable Commands;
  CommandMenus* Menus;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyHeaderLabels();
  void ApplyLayout(const QuoteWindowLayout& l);
  void ApplyScrollBars();
  void ApplyCaption();
  void ApplyTabColours();
  void ShowPage();
  void WatchKeys(QWidget* w);

  FrmHqEnv env_;
  QuotePage page_;
  IndexStrip strip_;
  QWidget* client_;
  // Keeps the whole window, title bar included, where the start-up put it.
  FramePlacer* placer_;
  // The table font the last layout was made for.
  bool laidOut_ = false;
  std::string layoutFontName_;
  int layoutFontSize_ = 0;
  bool syncing_ = false;
};

}  // namespace velmo::quotes
