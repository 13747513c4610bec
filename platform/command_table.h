#pragma once
// CommandTable: a window's menu commands by item name, one handler per item.
// The window (the chart window and the quote window hold one each) runs the
// row of the item chosen; an item with no row does nothing.  Each
// subsystem adds the rows of its own items from its connect step
// (app/connect_<x>.cpp), so no handler wraps another:
//
//   commands.Add("Kmenu_LineSave", "pointer", {.Run = [&p] { p.ToggleKeep(); }});
//   commands.AddFamily("KmPop(", "sysmenu", [&p](std::string_view item) { ... });
//
// A second row for an item is refused and noted (Refused()), so the census
// can say every item has exactly one handler.  A row may say how its item's
// check mark and enabled state are read (from the switch the command turns,
// say); the window's menus ask the table, and an item whose row has no such
// reader shows what the window's own command state holds (the chart's
// chart::ChartCommandState, which its handler sets; on the quote window,
// what the item's builder gave it: platform/forms/command_menus.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

struct Command {
  std::function<void()> Run;
  // The item's check mark and enabled state; empty: not the row's to say.
  std::function<bool()> Checked = {};
  std::function<bool()> Enabled = {};
};

class CommandTable {
 public:
  struct Row {
    std::string Item;   // "Kmenu_avg"; for a family, its prefix ("KmPop(")
    std::string Owner;  // the subsystem whose connect step added it
    bool Family = false;
  };

  // Adds the row of `item`; false, the table unchanged, when the item has one.
  bool Add(std::string_view item, std::string_view owner, Command command);
  // Adds a family: the items `prefix` + a number that the window makes at run
  // time ("KmPop(3)"), all run by `run` with the item's name.
  bool AddFamily(std::string_view prefix, std::string_view owner, std::function<void(std::string_view item)> run);

  // One row per item, each running `run` with its item's name.
  void AddEach(const std::vector<std::string_view>& items, std::string_view owner,
               const std::function<void(std::string_view item)>& run);

  // Runs the row of `item`; false when it has none.  While `busy` answers
  // true (a day job pumping events) nothing runs.
  bool Run(std::string_view item) const;
  void RefuseWhile(std::function<bool()> busy) { busy_ = std::move(busy); }
  // The row's command (a family's is run through Run), or nullptr.
  const Command* Find(std::string_view item) const;
  // The item's check mark and enabled state as its row reads them; nothing
  // when the row has no reader or the item no row.
  std::optional<bool> Checked(std::string_view item) const;
  std::optional<bool> Enabled(std::string_view item) const;
  // The subsystem that handles `item`, or empty.
  std::string_view Owner(std::string_view item) const;

  std::vector<Row> Rows() const;
  // The rows refused as a second handler, "item (owner)".
  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  struct Entry {
    Row row;
    Command command;
    std::function<void(std::string_view)> family;
  };
  const Entry* Lookup(std::string_view item) const;
  std::vector<Entry> entries_;
  std::vector<std::string> refused_;
  std::function<bool()> busy_;
};

}  // namespace velmo
