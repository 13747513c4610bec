#include "selection/panels/sel_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/recording_canvas.h"
#include "platform/rounding.h"
#include "selection/cond_catalogue.h"
#include "selection/panels/panel_test_support.h"

namespace velmo::selection {
namespace sel_panel_test {
namespace {

// A dialog's panel over a recording surface of fixed metrics.
struct Rig : testing_support::PanelRig {
  // A tree click on the item of `type`.
  void Click(int type) {
    state.CurCatItem = IndexOf(type);
    panel.DispSel(state.CurCatItem);
  }
  std::vector<int> VisibleBoxes() const {
    std::vector<int> v;
    for (int n = 1; n <= kPanelBoxCount; ++n)
      if (Box(n).Visible) v.push_back(n);
    return v;
  }
  bool AnyFrameVisible() const {
    for (int f = 1; f <= kPanelFrameCount; ++f)
      if (panel.Controls.Frame(f).Visible) return true;
    return false;
  }
};

struct Place {
  int n;
  double left, top;
};

// Boxes in the order of the Boxes column, then frame 1 (none: {0}).
struct LayoutCase {
  int type;
  std::vector<Place> boxes;
  Place frame1;
};

TEST(SelPanel, EachTypeShowsItsBoxesAndFrameWhereTheTextFlowPutsThem) {
  const LayoutCase cases[] = {
      {0, {{5, 1050, 180}, {1, 1050, 660}}, {1, 2730, 360}},
      {1, {{1, 0, 180}, {2, 1575, 180}, {5, 1050, 900}}, {1, 2730, 600}},
      {2, {{5, 1365, 180}, {1, 1365, 660}}, {1, 3255, 360}},
      {3, {{1, 0, 180}, {2, 1785, 180}, {5, 1155, 900}}, {1, 2835, 600}},
      {4, {{2, 420, 180}, {5, 3045, 180}}, {1, 945, 600}},
      {5, {{2, 420, 180}, {5, 2625, 180}}, {1, 945, 600}},
      {6, {{2, 420, 180}, {1, 1575, 180}, {5, 3255, 180}}, {1, 630, 600}},
      {7, {{2, 420, 180}, {1, 1575, 180}, {5, 105, 900}}, {1, 1365, 600}},
      {8, {{1, 0, 420}, {5, 1995, 420}, {6, 735, 900}}, {1, 3255, 120}},
      {9, {{1, 0, 420}, {5, 1995, 420}}, {0, 0, 0}},
      {10, {{1, 0, 420}, {5, 1575, 420}, {6, 735, 900}}, {1, 2835, 120}},
      {11, {{1, 0, 420}, {5, 1575, 420}, {2, 0, 900}}, {1, 2835, 120}},
      {12, {{1, 0, 420}, {5, 1995, 420}, {6, 630, 900}}, {1, 3150, 120}},
      {13, {{5, 1680, 180}, {1, 1050, 1620}, {2, 1050, 2100}, {3, 1050, 2580}}, {1, 1470, 600}},
      {14, {{5, 735, 420}, {1, 945, 1140}, {2, 945, 1620}}, {1, 2835, 120}},
      {15, {{5, 735, 420}, {1, 945, 1140}}, {1, 3150, 120}},
      {16, {{5, 735, 420}, {1, 945, 1140}}, {1, 3150, 120}},
  };
  Rig r;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    r.Click(c.type);
    std::vector<int> expected;
    for (const Place& p : c.boxes) {
      expected.push_back(p.n);
      EXPECT_EQ(r.Box(p.n).Left, p.left) << "box " << p.n;
      EXPECT_EQ(r.Box(p.n).Top, p.top) << "box " << p.n;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(r.VisibleBoxes(), expected);
    const PanelFrame& f1 = r.panel.Controls.Frame(1);
    EXPECT_EQ(f1.Visible, c.frame1.n == 1);
    if (c.frame1.n == 1) {
      EXPECT_EQ(f1.Left, c.frame1.left);
      EXPECT_EQ(f1.Top, c.frame1.top);
    }
    EXPECT_FALSE(r.panel.Controls.Frame(2).Visible);
    EXPECT_FALSE(r.panel.Controls.Frame(3).Visible);
    // The Boxes column is what the script places, in order.
    const PanelScript* s = FindPanelScript(c.type);
    ASSERT_NE(s, nullptr);
    std::vector<int> placed;
    for (const PanelStep& st : s->Steps)
      if (st.Kind == StepKind::Box || st.Kind == StepKind::BoxUnder || st.Kind == StepKind::BoxAfterFrame)
        placed.push_back(st.N);
    std::vector<int> column;
    for (int b : s->Boxes)
      if (b) column.push_back(b);
    EXPECT_EQ(placed, column);
  }
}

struct PinCase {
  int type;
  const char* text;
  double x, y;
};

TEST(SelPanel, PinnedLinesStandWhereTheirPanelsSay) {
  const PinCase cases[] = {
      // The step in words: three lines below the boxes, at box 1's right edge.
      {1, "在", 735, 960},
      {3, " 在", 735, 960},
      // Type 13's parameter lines are the 8th and the 12th text lines.
      {13, " MACD参数1", 0, 7 * 240},
      {13, " MACD参数3", 0, 11 * 240},
      // Type 12's note at the left edge after three line ends.
      {12, "威廉指标上穿为数值变小,下穿为数值变大", 0, 1680},
      {6, " 趋势", 630 + 975, 960},
  };
  Rig r;
  for (const PinCase& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.text);
    r.canvas.clear();
    r.Click(c.type);
    bool found = false;
    for (const CanvasOp& op : r.canvas.ops())
      if (op.kind == CanvasOpKind::Print && op.text == c.text) {
        found = true;
        EXPECT_EQ(op.x1, c.x);
        EXPECT_EQ(op.y1, c.y);
      }
    EXPECT_TRUE(found);
  }
  // Type 9 ends on its sentence line, just after "日内金叉D线".
  r.Click(9);
  EXPECT_EQ(r.canvas.CurrentY(), 480);
  EXPECT_EQ(r.canvas.CurrentX(), 1995 + 735 + 1155);
}

TEST(SelPanel, CaptionsFollowTheTypeAndFrameOneStaysHiddenInType9) {
  Rig r;
  r.Click(4);
  EXPECT_EQ(r.panel.Controls.Option(1).Caption, "递增");
  r.Click(9);
  EXPECT_FALSE(r.AnyFrameVisible());
  r.Click(12);
  EXPECT_EQ(r.panel.Controls.Option(1).Caption, "上穿");
  EXPECT_EQ(r.panel.Controls.Option(2).Caption, "下穿");
  EXPECT_EQ(r.panel.Controls.Option(3).Caption, "金叉");  // frame 2 as the dialog made it
}

// The binding cases in sequence on one panel: what earlier panels left in
// the controls decides what a box shows.
TEST(SelPanel, BindingDependsOnWhatTheEarlierPanelsLeft) {
  Rig r;
  // Box 2 of type 4 holds 0 with bar 2 at 0: "0".
  r.Click(4);
  EXPECT_EQ(r.Box(2).Text, "0");
  EXPECT_EQ(r.Box(5).Text, "10");
  EXPECT_EQ(r.Box(5).Value, 10);
  // Type 1 moves bar 2 to 10; back at type 4 the bar has to move to 0, and
  // the box goes empty while P2 stays 0.
  r.Click(1);
  EXPECT_EQ(r.Box(2).Text, "10");
  EXPECT_EQ(r.Box(2).Value, 10);
  r.Click(4);
  EXPECT_EQ(r.Box(2).Text, "");
  EXPECT_EQ(r.Box(2).Value, 0);
  EXPECT_EQ(r.Item(4).P[1], 0);
  // Typing 0 over the 10 of box 1 (type 0) empties it and stores 0; a second
  // click shows "0", bar 1 standing at 0 already.
  r.Click(0);
  EXPECT_EQ(r.Box(1).Text, "10");
  r.panel.Controls.SetText(1, "0");
  EXPECT_EQ(r.Box(1).Text, "");
  EXPECT_EQ(r.Item(0).P[0], 0);
  r.Click(0);
  EXPECT_EQ(r.Box(1).Text, "0");
  // "下方" chosen, another item looked at, then back: "下方" again.
  r.panel.Controls.SelectOption(2);
  EXPECT_EQ(r.Item(0).Options[0], 2);
  r.Click(1);
  EXPECT_TRUE(r.panel.Controls.Option(1).Selected);
  r.Click(0);
  EXPECT_TRUE(r.panel.Controls.Option(2).Selected);
  EXPECT_FALSE(r.panel.Controls.Option(1).Selected);
  // An option byte of 0 leaves the buttons as they were and keeps its value.
  r.Item(2).Options[0] = 0;
  r.Click(2);
  EXPECT_TRUE(r.panel.Controls.Option(2).Selected);
  EXPECT_EQ(r.Item(2).Options[0], 0);
  // A second click on the same item changes none of its values.
  r.Click(13);
  const store::CondRec before = r.Item(13);
  r.Click(13);
  EXPECT_EQ(r.Item(13), before);
  // Bar 5 left below 0 (as the panel of type 17 leaves it) comes up to 0
  // without writing that item; the next panel shows its own P4.
  r.Click(17);
  r.panel.Controls.SetMin(5, -100);
  r.panel.Controls.SetValue(5, -8);
  r.Click(5);
  EXPECT_EQ(r.Item(17).P[3], -8);
  EXPECT_EQ(r.Box(5).Min, 0);
  EXPECT_EQ(r.Box(5).Text, "10");
  // A negative parameter in box 1: shown with its sign, the bar at its
  // nearest end, the parameter kept.
  r.Click(1);  // bar 1 at 5
  r.Item(0).P[0] = -5;
  r.Click(0);
  EXPECT_EQ(r.Box(1).Text, "-5");
  EXPECT_EQ(r.Box(1).Value, 0);
  EXPECT_EQ(r.Item(0).P[0], -5);
  EXPECT_FALSE(r.Box(7).Visible);
}

TEST(SelPanel, ItemsWithoutAPanelOfThisRoutineClearItAndReadNothingOutside) {
  Rig r;
  r.Click(0);
  r.panel.Controls.SetMin(5, -100);
  r.Item(53).Options = {2, 2, 2};
  r.Click(53);  // left to DispSel1
  EXPECT_TRUE(r.VisibleBoxes().empty());
  EXPECT_FALSE(r.AnyFrameVisible());
  EXPECT_EQ(r.Box(5).Min, 0);
  EXPECT_TRUE(r.panel.Controls.Option(2).Selected);
  EXPECT_TRUE(r.panel.Controls.Option(4).Selected);
  EXPECT_TRUE(r.panel.Controls.Option(6).Selected);
  // A negative type, an index outside the catalogue, a category click (-1):
  // cleared, nothing shown.
  auto clearedAndEmpty = [&r](int index) {
    r.Click(0);
    r.canvas.clear();
    r.state.CurCatItem = index;
    r.panel.DispSel(index);
    ASSERT_FALSE(r.canvas.ops().empty());
    EXPECT_EQ(r.canvas.ops().back().kind, CanvasOpKind::Cls);
    EXPECT_TRUE(r.VisibleBoxes().empty());
    EXPECT_FALSE(r.AnyFrameVisible());
  };
  r.Item(2).Type = -3;
  clearedAndEmpty(r.IndexOf(-3));
  r.Item(-3).Type = 2;
  for (int index : {-1, r.catalogue.CondCatalogLast + 1, 30000}) {
    SCOPED_TRACE(index);
    clearedAndEmpty(index);
  }
  // Without a current item every edit is dropped.
  r.Click(0);
  r.state.CurCatItem = -1;
  r.panel.Controls.SetText(1, "33");
  r.panel.Controls.SetValue(5, 7);
  r.panel.Controls.SelectOption(2);
  EXPECT_EQ(r.Item(0).P[0], 10);
  EXPECT_EQ(r.Item(0).P[3], 5);
  EXPECT_EQ(r.Item(0).Options[0], 1);
}

struct TypedCase {
  const char* name;
  int box;
  std::string typed;
  int stored;        // the parameter afterwards
  std::string shown; // the box's text afterwards
  int bar;
};

TEST(SelPanel, TypedTextIsStoredOrRefusedAndTheBarFollows) {
  const TypedCase cases[] = {
      {"leading number", 1, "12abc", 12, "12", 12},
      {"zero in box 2 empties it", 2, "0", 0, "", 0},
      {"zero in box 5 shows 0", 5, "0", 0, "0", 0},
      {"half to even down", 1, "2.5", 2, "2", 2},
      {"half to even up", 1, "3.5", 4, "4", 4},
      {"blanks and a sign", 1, "  +7", 7, "7", 7},
      {"no exponent", 1, "1e3", 1, "1", 1},
      {"Chinese text counts as 0", 2, "五日", 0, "", 0},
      {"below the bar: stored, bar at its end", 1, "-5", -5, "-5", 0},
      {"32767 refused", 1, "32767", 5, "5", 5},
      {"40000 refused", 2, "40000", 10, "10", 10},
      {"below -32768 refused", 1, "-40000", 5, "5", 5},
      {"a thousand digits refused", 1, std::string(1000, '9'), 5, "5", 5},
      {"just below the top", 1, "32766.4", 32766, "32766", 32766},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.Click(1);  // P1 5, P2 10, P4 3
    r.panel.Controls.SetText(c.box, c.typed);
    EXPECT_EQ(r.Item(1).P[static_cast<std::size_t>(PanelBoxParameter(c.box))], c.stored);
    EXPECT_EQ(r.Box(c.box).Text, c.shown);
    EXPECT_EQ(r.Box(c.box).Value, c.bar);
  }
}

TEST(SelPanel, AnArrowAfterAValueBelowTheBarStartsFromTheBarsEnd) {
  Rig r;
  r.Click(1);
  r.panel.Controls.SetText(1, "-5");
  r.panel.Controls.SetValue(1, r.Box(1).Value + 1);  // the lower arrow
  EXPECT_EQ(r.Item(1).P[0], 1);
  EXPECT_EQ(r.Box(1).Text, "1");
  // Bar 5 of a type-18-like range takes negative values through its bar.
  r.panel.Controls.SetMin(5, -200);
  r.panel.Controls.SetValue(5, -150);
  EXPECT_EQ(r.Item(1).P[3], -150);
  EXPECT_EQ(r.Box(5).Text, "-150");
}

TEST(SelPanel, JoinButtonsPeriodAndTheChosenList) {
  Rig r;
  r.Click(0);
  r.state.Chosen.ChosenCount = 3;
  r.state.Chosen.ChosenConds[2].Join = 2;
  EXPECT_EQ(r.panel.List2_Click(2), std::optional<bool>(true));
  EXPECT_EQ(r.state.Chosen.CurChosen, 2);
  EXPECT_EQ(r.state.Chosen.ChosenConds[2].Join, 2);  // only shown
  r.panel.Optn_Click(1);
  EXPECT_EQ(r.state.Chosen.ChosenConds[2].Join, 1);
  EXPECT_EQ(r.Item(0).Join, 1);
  EXPECT_EQ(r.panel.List2_Click(-1), std::nullopt);
  EXPECT_EQ(r.panel.List2_Click(3), std::nullopt) << "past the chosen conditions";
  r.state.Chosen.HiddenCount = 2;  // lines 0 and 1 show a protected set
  EXPECT_EQ(r.panel.List2_Click(1), std::nullopt);
  EXPECT_EQ(r.state.Chosen.CurChosen, 2);
  EXPECT_EQ(r.panel.List2_Click(2), std::optional<bool>(false)) << "line 2 is slot 2, below the set";
  r.state.Chosen.HiddenCount = 0;
  r.panel.Combo1_Click(4);
  EXPECT_EQ(r.Item(0).Period, 4);
  r.panel.Combo1_Click(14);
  EXPECT_EQ(r.Item(0).Period, 4);
  // Without a current item: nothing, not even the chosen condition.
  r.state.CurCatItem = -1;
  r.panel.Optn_Click(2);
  r.panel.Combo1_Click(2);
  EXPECT_EQ(r.state.Chosen.ChosenConds[2].Join, 1);
  EXPECT_EQ(r.Item(0).Period, 4);
}

// Typed texts, arrow clicks and clicks on items at random: every chain ends
// (a handler nesting bound), a typed number that may be stored is, a number
// still being typed is not, and an arrow's value is the parameter.
TEST(SelPanel, RandomEditsAlwaysEndAndKeepBoxAndParameterInStep) {
  Rig r;
  int depth = 0, deepest = 0;
  auto text = r.panel.Controls.TextChange;
  auto value = r.panel.Controls.ValueChange;
  r.panel.Controls.TextChange = [&](int n) {
    deepest = std::max(deepest, ++depth);
    ASSERT_LT(depth, 16);
    text(n);
    --depth;
  };
  r.panel.Controls.ValueChange = [&](int n) {
    deepest = std::max(deepest, ++depth);
    ASSERT_LT(depth, 16);
    value(n);
    --depth;
  };
  const std::vector<std::string> texts = {"", "0", "-", "-0", "1", "-1", "2.5", "32766", "32767", "-32768",
                                          "-32769", "99999", "1e9", " 4 2", "abc", "中", "-100", "-250", "7.49"};
  std::mt19937 rng(71);
  for (int step = 0; step < 4000; ++step) {
    const int kind = static_cast<int>(rng() % 10);
    if (kind == 0) {
      r.Click(static_cast<int>(rng() % 17));
      continue;
    }
    const std::vector<int> shown = r.VisibleBoxes();
    if (shown.empty()) continue;
    const int box = shown[rng() % shown.size()];
    const auto p = static_cast<std::size_t>(PanelBoxParameter(box));
    const int before = r.catalogue.Entries[static_cast<std::size_t>(r.state.CurCatItem)].P[p];
    if (kind < 6) {
      const std::string& t = texts[rng() % texts.size()];
      if (r.Box(box).Text == t) continue;  // no change, no handler
      r.panel.Controls.SetText(box, t);
      const int after = r.catalogue.Entries[static_cast<std::size_t>(r.state.CurCatItem)].P[p];
      const double v = ParseLeadingNumber(t.substr(0, t.find_first_of("eE")));
      // An empty box and a lone sign are numbers being typed: nothing stored yet.
      if (t.empty() || t == "-") EXPECT_EQ(after, before) << t;
      else if (v < 32767 && RoundHalfEvenDouble(v) >= -32768) EXPECT_EQ(after, RoundHalfEvenDouble(v)) << t;
      else EXPECT_EQ(after, before) << t;
    } else {
      const int to = r.Box(box).Value + (kind < 8 ? 1 : -1);
      if (r.panel.Controls.SetValue(box, to)) {
        EXPECT_EQ(r.catalogue.Entries[static_cast<std::size_t>(r.state.CurCatItem)].P[p], to);
      }
    }
  }
  EXPECT_LE(deepest, 6);
}

}  // namespace
}  // namespace sel_panel_test
}  // namespace velmo::selection
