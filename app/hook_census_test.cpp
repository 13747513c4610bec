// Every hook of the wiring is connected, or waits, by name, for the
// subsystem that will connect it.
#include "app/hook_census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>

#include "app/wiring.h"
#include "app/workstation_app.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "store/quote_test_fixture.h"

namespace velmo {
namespace hook_census_test {
namespace {

// The program as main wires it, on an empty folder (nothing is started: the
// connections are all made when the app is).
struct Wired {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{20260102, 10 * 3600.0};
  SingleInstanceLock lock;
  WorkstationApp app{AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"}};
};

TEST(HookCensus, TheUnwiredHooksAreExactlyThoseAwaitingALaterSubsystemOrEmptyOnPurpose) {
  Wired w;
  const std::vector<std::string> unwired = UnwiredHooks(w.app.Wires());
  std::set<std::string> awaiting;
  for (const AwaitingHook& h : HooksAwaitingSubsystems()) {
    EXPECT_TRUE(awaiting.insert(std::string(h.Hook)).second) << h.Hook << " listed twice";
    EXPECT_FALSE(h.Subsystem.empty()) << h.Hook;
  }
  for (const EmptyHook& h : HooksEmptyOnPurpose()) {
    EXPECT_TRUE(awaiting.insert(std::string(h.Hook)).second) << h.Hook << " listed twice";
    EXPECT_FALSE(h.Reason.empty()) << h.Hook;
  }
  const std::set<std::string> found(unwired.begin(), unwired.end());
  for (const std::string& name : found)
    EXPECT_TRUE(awaiting.count(name)) << name << " is at its do-nothing default and awaits no subsystem";
  for (const std::string& name : awaiting)
    EXPECT_TRUE(found.count(name)) << name << " is listed as awaiting a subsystem but is connected (or unknown)";
}

// The same check for a list of names against what is still open.
void ExpectAwaitedExactly(const std::vector<std::string>& open, std::span<const AwaitingHook> awaited,
                          std::string_view what) {
  std::set<std::string> listed;
  for (const AwaitingHook& h : awaited) {
    EXPECT_TRUE(listed.insert(std::string(h.Hook)).second) << h.Hook << " listed twice";
    EXPECT_FALSE(h.Subsystem.empty()) << h.Hook;
  }
  const std::set<std::string> found(open.begin(), open.end());
  for (const std::string& name : found) EXPECT_TRUE(listed.count(name)) << what << " " << name << " awaits no subsystem";
  for (const std::string& name : listed)
    EXPECT_TRUE(found.count(name)) << what << " " << name << " is listed as awaiting but is there (or unknown)";
}

TEST(HookCensus, EveryMenuItemHasOneHandlerOrAwaitsItsSubsystem) {
  Wired w;
  EXPECT_EQ(RefusedRows(w.app.Wires()), std::vector<std::string>{}) << "an item or form with two handlers";
  std::vector<std::string> unhandled;
  for (const CommandState& c : CommandCensus(w.app.Wires()))
    if (c.Owner.empty()) unhandled.push_back(c.Item);
  std::vector<AwaitingHook> without;
  for (const EmptyHook& h : CommandsWithoutRow()) without.push_back({h.Hook, h.Reason});
  ExpectAwaitedExactly(unhandled, without, "menu item");
}

TEST(HookCensus, EveryFormTheMenusOpenIsRegisteredOrAwaitsItsSubsystem) {
  Wired w;
  std::vector<std::string> missing;
  for (const HookState& f : WindowCensus(w.app.Wires()))
    if (!f.Wired) missing.push_back(f.Name);
  ExpectAwaitedExactly(missing, WindowsAwaitingSubsystems(), "form");
  EXPECT_EQ(UnknownForms(w.app.Wires()), std::vector<std::string>{}) << "a form no menu opens";
}

// The member names the program's sources use other than by assigning them:
// `x.Name` or `x->Name` not followed by a single "=", outside comments, in
// every source file but the tests and the census itself.  A hook's caller
// calls it or hands it on (`run(hooks.LoadLines)`); its connect step only
// assigns it.
std::set<std::string> MembersUsed(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::set<std::string> used;
  const auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (it->is_directory()) {
      if (name.starts_with("build") || name.starts_with(".")) it.disable_recursion_pending();
      continue;
    }
    if (!(name.ends_with(".cpp") || name.ends_with(".h")) || name.find("_test") != std::string::npos ||
        name.starts_with("hook_census"))
      continue;
    std::ifstream in(p);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "//") == 0) {
        i = text.find('\n', i);
        if (i == std::string::npos) break;
        continue;
      }
      std::size_t at;
      if (text[i] == '.') at = i + 1;
      else if (text.compare(i, 2, "->") == 0) at = i + 2;
      else continue;
      std::size_t end = at;
      while (end < text.size() && isIdent(text[end])) ++end;
      if (end == at) continue;
      std::size_t next = end;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) ++next;
      const bool assigned = next < text.size() && text[next] == '=' && (next + 1 >= text.size() || text[next + 1] != '=');
      if (!assigned) used.insert(text.substr(at, end - at));
      i = end - 1;
    }
  }
  return used;
}

TEST(HookCensus, EveryFunctionHookHasACallerOrSaysWhyNot) {
  Wired w;
  const std::set<std::string> used = MembersUsed(VELMO_SOURCE_ROOT);
  std::set<std::string> uncalled;
  for (const HookState& h : HookCensus(w.app.Wires())) {
    if (h.Window) continue;
    const std::string member = h.Name.substr(h.Name.rfind('.') + 1);
    if (!used.count(member)) uncalled.insert(h.Name);
  }
  std::set<std::string> listed;
  for (const EmptyHook& h : HooksWithoutCaller()) {
    EXPECT_FALSE(h.Reason.empty()) << h.Hook;
    listed.insert(std::string(h.Hook));
  }
  for (const std::string& name : uncalled)
    EXPECT_TRUE(listed.count(name)) << name << " is filled but nothing calls it: connect a caller or remove it";
  for (const std::string& name : listed)
    EXPECT_TRUE(uncalled.count(name)) << name << " is listed as having no caller but has one (or is unknown)";
}

// The member lists are made from the seam headers at build time; every seam
// struct they hold (a struct named ...Hooks, ...Seam or ...Seams) is one the
// census reads, so a new seam struct in those headers cannot go unnoticed.
TEST(HookCensus, EverySeamStructOfTheSeamHeadersIsInTheCensus) {
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string lists = read(VELMO_HOOK_MEMBERS);
  const std::string census = read(std::string(VELMO_SOURCE_ROOT) + "/app/hook_census.cpp");
  const std::string tag = "#define VELMO_TYPE_";
  int seams = 0;
  for (std::size_t at = lists.find(tag); at != std::string::npos; at = lists.find(tag, at + 1)) {
    const std::size_t begin = at + tag.size();
    const std::string name = lists.substr(begin, lists.find(' ', begin) - begin);
    if (!(name.ends_with("Hooks") || name.ends_with("Seam") || name.ends_with("Seams"))) continue;
    ++seams;
    EXPECT_NE(census.find(", " + name + ");"), std::string::npos) << name << " is a seam struct the census does not read";
  }
  EXPECT_GT(seams, 0) << "no member lists in " << VELMO_HOOK_MEMBERS;
}

TEST(HookCensus, AFilledHookCountsAsWiredAndAnEmptyOneAsNot) {
  Wired w;
  const auto state = [&](const std::string& name) {
    for (const HookState& h : HookCensus(w.app.Wires()))
      if (h.Name == name) return h.Wired ? 1 : 0;
    return -1;
  };
  EXPECT_EQ(state("front.QuoteTable"), 1);   // a window
  EXPECT_EQ(state("front.Chart"), 1);        // the chart window's
  EXPECT_EQ(state("front.Detail"), 1);       // the detail window's
  EXPECT_EQ(state("front.MultiStock"), 1);   // the multi-stock view's
  EXPECT_EQ(state("chart.Show"), 1);         // a default lambda replaced
  EXPECT_EQ(state("chart.Close"), 1);        // the struct's default lambda replaced
  EXPECT_EQ(state("klineWindow.DrawBottomGlyph"), 1);  // the K-line view's own
  EXPECT_EQ(state("klineWindow.AfterRedraw"), 1);      // the pointer's step of the redraw
  EXPECT_EQ(state("overlays.PriceAverages"), 1);       // the overlays' average-line row
  EXPECT_EQ(state("receiveHooks.PrintStatus"), 1);
  EXPECT_EQ(state("snapshotHooks.FlushBigTrades"), 1);  // an empty function filled
  EXPECT_EQ(state("chartSeams.Trades.ShowDayBigTrades"), 1);
  EXPECT_EQ(state("chartSeams.Trades.DrawPanelTrack"), 1);  // the struct's default lambda replaced
}

}  // namespace
}  // namespace hook_census_test
}  // namespace velmo
