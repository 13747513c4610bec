// Every hook of the wiring is connected, or waits, by name, for the
// subsystem that will connect it.
#include "app/hook_census.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(HookCensus, AFilledHookCountsAsWiredAndAnEmptyOneAsNot) {
  Wired w;
  const auto state = [&](const std::string& name) {
    for (const HookState& h : HookCensus(w.app.Wires()))
      if (h.Name == name) return h.Wired ? 1 : 0;
    return -1;
  };
  EXPECT_EQ(state("front.QuoteTable"), 1);   // a window
  EXPECT_EQ(state("front.Chart"), 1);        // the chart window's
  EXPECT_EQ(state("front.Detail"), 0);       // no window
  EXPECT_EQ(state("chart.Show"), 1);         // a default lambda replaced
  EXPECT_EQ(state("chart.Close"), 1);        // the struct's default lambda replaced
  EXPECT_EQ(state("chartSeams.Kline.DrawKlineWindow"), 1);  // the K-line view's
  EXPECT_EQ(state("chartSeams.Kline.RefreshKline"), 1);  // the K-line view's live refresh
  EXPECT_EQ(state("klineWindow.DrawPriceAverages"), 0);  // the struct's default lambda
  EXPECT_EQ(state("receiveHooks.PrintStatus"), 1);
  EXPECT_EQ(state("snapshotHooks.FlushBigTrades"), 1);  // an empty function filled
  EXPECT_EQ(state("chartSeams.Trades.ShowDayBigTrades"), 0);  // the struct's default lambda
}

}  // namespace
}  // namespace velmo
