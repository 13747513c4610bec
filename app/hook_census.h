#pragma once
// The hook census: every hook of the wiring (app/wiring.h) and whether a
// connect step has filled it, so an unwired hook is never silent.  A hook is
// unwired while it still holds the do-nothing default its struct gives it
// (an empty function, the struct's own default lambda, a null window).
//
// HooksAwaitingSubsystems is the list, kept here, of the hooks that wait for
// a subsystem not built yet; the test compares it with the census.  The
// subsystem that connects a hook takes its line out of the list.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct Wiring;

struct HookState {
  std::string Name;  // "<struct member of Wiring>.<hook>", e.g. "chart.Show"
  bool Wired = false;
  bool Window = false;  // a window pointer, not a function hook
};

// Every hook of `w`, in the order of app/wiring.h.
std::vector<HookState> HookCensus(const Wiring& w);

// The names of the hooks of `w` still at their default.
std::vector<std::string> UnwiredHooks(const Wiring& w);

struct AwaitingHook {
  std::string_view Hook;       // as HookState::Name
  std::string_view Subsystem;  // the subsystem that will connect it
};

std::span<const AwaitingHook> HooksAwaitingSubsystems();

// The few hooks that stay empty for good, each with the reason.
struct EmptyHook {
  std::string_view Hook;
  std::string_view Reason;
};
std::span<const EmptyHook> HooksEmptyOnPurpose();

// The function hooks that no code of the program calls, each with the reason;
// every other function hook of the census has a caller (the census test reads
// the sources for one).
std::span<const EmptyHook> HooksWithoutCaller();

// The menu items of both windows: the chart's from its menu table, the quote
// window's from its menus as they stand (each item bound to the window's
// command table); who handles each (empty: nobody), and the rows the command
// tables and the window registry refused as a second handler ("item (owner)").
struct CommandState {
  std::string Window;  // "frmKline" or "FrmHq"
  std::string Item;
  std::string Owner;
};
std::vector<CommandState> CommandCensus(const Wiring& w);
std::vector<std::string> RefusedRows(const Wiring& w);

// The forms the menus open (the chart's and the quote window's), each wired
// once the window registry has it; and the forms registered that no menu
// names.
std::vector<HookState> WindowCensus(const Wiring& w);
std::vector<std::string> UnknownForms(const Wiring& w);

// The menu items of either window that have no command at all, each with the
// reason (every other item's row exists), and
// the forms that wait for a subsystem not built yet; the subsystem that adds
// a form takes its line out.
std::span<const EmptyHook> CommandsWithoutRow();
std::span<const AwaitingHook> WindowsAwaitingSubsystems();

}  // namespace velmo
