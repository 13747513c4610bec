#pragma once
// The chart window's menu bar and toolbar as data, and the state of every
// command (check mark, enabled, visible per menu item; pressed per toolbar
// button) kept apart from Qt, so the chart's logic sets and reads the marks
// and the tests check them without a window.  The form builds its menus and
// buttons from these tables and shows the state (frmKline).
//
// Items are named as the menus name them (`Kmenu_avg`, `KdayPraSel`, ...).
// Items whose commands are not built yet exist and show; their clicks reach
// the chart's command hook, which does nothing for them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::chart {

enum class EntryKind : std::uint8_t {
  Menu,       // a menu of the menu bar
  Submenu,    // an item that opens a submenu
  Item,       // a command
  Separator,  // a line between items
  Popup,      // a menu never shown in the bar, popped up by a pane
};

struct MenuEntry {
  std::string_view Name;      // "Kmenu_avg"; separators have none
  std::string_view Caption;   // "股价移动平均线"
  std::string_view Shortcut;  // "Ctrl+F5", "Shift+F8", "F9"; empty for none
  std::string_view Parent;    // the menu or submenu holding it; empty for a menu of the bar
  EntryKind Kind = EntryKind::Item;
  bool Checkable = false;     // carries a check mark
  int ToolbarButton = 0;      // the toolbar twin, 1..24, or 0
};

// Every entry of the menu bar and of the two pop-up menus, in menu order
// (a parent before its children).
std::span<const MenuEntry> ChartMenuTable();

// The position of a named entry in ChartMenuTable, or -1.
int MenuIndex(std::string_view name);

// The shortcut as a virtual-key code and shift mask (1 Shift, 2 Ctrl, 4 Alt);
// nothing for an entry without one.
struct Shortcut {
  int KeyCode = 0;
  int Shift = 0;
  bool operator==(const Shortcut&) const = default;
};
std::optional<Shortcut> ParseShortcut(std::string_view text);
// The entry whose shortcut is that key, or -1.
int MenuIndexOfShortcut(int keyCode, int shift);

struct ToolbarButton {
  int Number = 0;              // 1..24 from the top
  std::string_view Key;        // "MinsLine"
  std::string_view Tooltip;    // "走势图"
  bool Check = false;          // stays pressed while its switch is on
};
inline constexpr int kToolbarButtons = 24;
std::span<const ToolbarButton> ChartToolbarTable();

// The indicator pop-up's captions: entry k's code padded to its 10-character
// field, then the first 12 characters of its description, padded likewise
// (both fixed fields are blank padded), so every caption is 22 characters.
std::string IndicatorPopupCaption(std::string_view code, std::string_view description);

// A fixed text field of `chars` characters: cut at a whole character, padded
// with blanks.
std::string FixedTextField(std::string_view text, int chars);

struct ItemState {
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool operator==(const ItemState&) const = default;
};

// Check, enabled and visible per entry of ChartMenuTable; pressed per
// toolbar button.  Unknown names read as a default item and are not stored.
class ChartCommandState {
 public:
  ChartCommandState();

  bool Checked(std::string_view item) const;
  void SetChecked(std::string_view item, bool on);
  bool Enabled(std::string_view item) const;
  void SetEnabled(std::string_view item, bool on);
  bool Visible(std::string_view item) const;
  void SetVisible(std::string_view item, bool on);
  const ItemState& State(int index) const;

  // Buttons 1..24; other numbers read as raised and are not stored.
  bool Pressed(int button) const;
  void SetPressed(int button, bool on);

  // Every check mark cleared.
  void ClearChecks();

  bool operator==(const ChartCommandState&) const = default;

 private:
  std::vector<ItemState> items_;
  std::array<bool, kToolbarButtons + 1> pressed_{};
};

}  // namespace velmo::chart
