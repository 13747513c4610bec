#include "selection/panels/disp_sel1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "selection/cond_catalogue.h"
#include "selection/panels/panel_test_support.h"

namespace velmo::selection {
namespace disp_sel1_test {
namespace {

// The dialog's panel with DispSel1 over a small hexagram table, on a surface
// where "A" is 105 twips wide and 240 high.
struct Rig {
  std::map<int, HexagramShown> table = {
      {1, {"111111", "乾", "元亨利贞"}},
      {2, {"000000", "坤", "元亨"}},
      {3, {"100000", "屯", "勿用有攸往"}},
      {4, {std::string_view("1\0x 1?", 6), std::string_view("蒙\0\0", 4), "匪我"}},
  };
  std::vector<int> asked;
  SelDialogState state;
  store::CondCatalog catalogue;
  RecordingCanvas canvas{4095 / 15, 2295 / 15, ScaleMode::Twips};
  SelPanel panel{state, catalogue, canvas, PanelHooks{[this](PanelRun& run) {
                   DispSel1(run, [this](int h) {
                     asked.push_back(h);
                     auto it = table.find(h);
                     return it == table.end() ? HexagramShown{} : it->second;
                   });
                 }}};

  Rig() { BuildCondCatalog(catalogue, {}); }
  int IndexOf(int type) const { return testing_support::IndexOfType(catalogue, type); }
  store::CondRec& Item(int type) { return catalogue.Entries[static_cast<std::size_t>(IndexOf(type))]; }
  void Click(int type) {
    canvas.clear();
    state.CurCatItem = IndexOf(type);
    panel.DispSel(state.CurCatItem);
  }
  const PanelBox& Box(int n) const { return panel.Controls.Box(n); }
  const PanelFrame& Frame(int f) const { return panel.Controls.Frame(f); }
  std::vector<int> VisibleBoxes() const {
    std::vector<int> v;
    for (int n = 1; n <= kPanelBoxCount; ++n)
      if (Box(n).Visible) v.push_back(n);
    return v;
  }
  std::vector<CanvasOp> Ops(CanvasOpKind kind) const {
    std::vector<CanvasOp> v;
    for (const CanvasOp& op : canvas.ops())
      if (op.kind == kind) v.push_back(op);
    return v;
  }
  const CanvasOp* Printed(std::string_view text) const {
    for (const CanvasOp& op : canvas.ops())
      if (op.kind == CanvasOpKind::Print && op.text == text) return &op;
    return nullptr;
  }
};

constexpr double kW = 105, kH = 240;
constexpr double kX0 = 1648;     // (4095 - 800) / 2, half to even
constexpr double kY0 = 3 * kH;   // after the sentence line and an empty one

// The six lines as drawn, top first: true for a solid one.
std::vector<bool> Lines(const std::vector<CanvasOp>& boxes) {
  std::vector<bool> solid;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const CanvasOp& b = boxes[i];
    EXPECT_EQ(b.x1, kX0);
    EXPECT_EQ(b.y1, kY0 + (solid.size() + 1) * 100);
    EXPECT_EQ(b.y2, b.y1 + 20);
    EXPECT_EQ(b.color, QBColor(14));
    EXPECT_EQ(b.drawMode, DrawMode::Copy);
    if (b.x2 == kX0 + 800) {
      solid.push_back(true);
    } else {
      EXPECT_EQ(b.x2, kX0 + 350);
      if (i + 1 >= boxes.size()) {
        ADD_FAILURE() << "a broken line without its right bar";
        break;
      }
      const CanvasOp& right = boxes[++i];
      EXPECT_EQ(right.x1, kX0 + 450);
      EXPECT_EQ(right.x2, kX0 + 800);
      EXPECT_EQ(right.y1, b.y1);
      solid.push_back(false);
    }
  }
  return solid;
}

struct HexCase {
  const char* name;
  int p4;
  std::vector<bool> lines;  // top first
  std::string title, text;
};

TEST(DispSel1, HexagramLinesFollowThePatternAndTextsFollowTheLines) {
  const std::vector<bool> broken(6, false);
  const HexCase cases[] = {
      {"all solid", 1, std::vector<bool>(6, true), "乾", " 元亨利贞"},
      {"all broken", 2, broken, "坤", " 元亨"},
      {"bottom alone solid", 3, {false, false, false, false, false, true}, "屯", " 勿用有攸往"},
      {"NUL, blank and other characters are broken", 4, {false, true, false, false, false, true}, "蒙 ", " 匪我"},
      {"an entry never filled", 64, broken, "", " "},
      {"number 0", 0, broken, "", " "},
      {"number past the table", 65, broken, "", " "},
      {"negative number", -7, broken, "", " "},
  };
  for (const HexCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.Item(60).P[3] = static_cast<std::int16_t>(c.p4);
    r.Item(60).P[1] = 2;
    r.Click(60);
    EXPECT_EQ(Lines(r.Ops(CanvasOpKind::FilledBox)), c.lines);
    // Only entries 1..64 are looked up.
    EXPECT_EQ(r.asked, (c.p4 >= 1 && c.p4 <= 64 ? std::vector<int>{c.p4} : std::vector<int>{}));
    EXPECT_EQ(r.VisibleBoxes(), std::vector<int>{2});
    EXPECT_EQ(r.Box(2).Left, 420);
    EXPECT_EQ(r.Box(2).Text, "2");
    for (int f = 1; f <= kPanelFrameCount; ++f) EXPECT_FALSE(r.Frame(f).Visible);
    const CanvasOp* sentence = r.Printed(" 日前，dedi卦象为：");
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->x1, 420 + 735);
    EXPECT_EQ(sentence->y1, kH);
    if (!c.title.empty()) {
      const CanvasOp* title = r.Printed(c.title);
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->y1, kH);
    }
    // The last line leaves the pen at (x0 + 800, y0 + 620); the text stands
    // two line ends below, the note two lines under the text.
    const CanvasOp* text = r.Printed(c.text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x1, 0);
    EXPECT_EQ(text->y1, kY0 + 620 + 2 * kH);
    const CanvasOp* note = r.Printed(" 注：在0日前表示当日，1日前表示昨日");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->y1, text->y1 + 2 * kH);
  }
}

TEST(DispSel1, DispatchByTypeAtTheEdgesOfItsRanges) {
  Rig r;
  r.panel.Controls.SetCaption(1, "甲");
  struct Edge {
    int type;
    bool hexagram;
    std::vector<int> boxes;
  };
  const Edge edges[] = {
      {53, false, {2, 6}}, {59, false, {1, 5}}, {60, true, {2}}, {123, true, {2}},
      {124, false, {1, 2, 3, 5}}, {143, false, {5}},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.type);
    r.Click(e.type);
    ASSERT_FALSE(r.canvas.ops().empty());
    EXPECT_EQ(r.canvas.ops().front().kind, CanvasOpKind::Cls);
    EXPECT_EQ(r.Ops(CanvasOpKind::FilledBox).empty(), !e.hexagram);
    EXPECT_EQ(r.VisibleBoxes(), e.boxes);
    if (e.hexagram) {
      EXPECT_EQ(r.asked.back(), e.type - 59);
    }
  }
  // The hexagram panel leaves the captions as the panel before set them.
  r.Click(143);
  r.Click(60);
  EXPECT_EQ(r.panel.Controls.Option(1).Caption, "大于");
  // A type past the last one, reached directly, clears the surface.
  store::CondRec item = r.Item(143);
  for (int type : {52, 144, 200, -1}) {
    SCOPED_TRACE(type);
    item.Type = static_cast<std::int16_t>(type);
    r.canvas.clear();
    PanelRun run(r.panel.Surface, r.panel.Controls, item, r.IndexOf(143));
    DispSel1(run, {});
    ASSERT_EQ(r.canvas.ops().size(), 1u);
    EXPECT_EQ(r.canvas.ops().front().kind, CanvasOpKind::Cls);
  }
}

struct ShownCase {
  int type;
  std::vector<int> boxes;  // as the Boxes column
  bool frame1;
};

TEST(DispSel1, EachPanelShowsItsBoxesAndFrameAndPlacesTheBoxesItsScriptNames) {
  const ShownCase cases[] = {
      {53, {2, 6}, true},       {54, {2, 5, 6}, true},    {55, {2, 5}, false},      {56, {2, 5}, false},
      {57, {1, 5}, true},       {58, {1, 5}, true},       {59, {1, 5}, true},       {124, {5, 1, 2, 3}, true},
      {125, {1, 5, 2}, true},   {126, {5, 1}, true},      {127, {1, 5, 6}, true},   {128, {2, 5}, true},
      {129, {1, 5, 6}, true},   {130, {1, 5, 6}, true},   {131, {1, 5, 6}, true},   {132, {6, 5, 1}, true},
      {133, {1, 5, 2}, true},   {134, {1, 5}, true},      {135, {5, 1, 2}, true},   {136, {5, 1, 2}, true},
      {137, {5, 1}, true},      {138, {5}, true},         {139, {4}, true},         {140, {5, 6}, false},
      {141, {1, 5}, true},      {142, {1, 5}, true},      {143, {5}, true},
  };
  Rig r;
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.type);
    r.Click(0);  // frame 1 on show before
    r.Click(c.type);
    std::vector<int> sorted = c.boxes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(r.VisibleBoxes(), sorted);
    EXPECT_EQ(r.Frame(1).Visible, c.frame1);
    EXPECT_FALSE(r.Frame(2).Visible);
    EXPECT_FALSE(r.Frame(3).Visible);
    const PanelScript* s = FindPanelScript(c.type);
    ASSERT_NE(s, nullptr);
    std::vector<int> placed, column;
    for (const PanelStep& st : s->Steps)
      if (st.Kind == StepKind::Box || st.Kind == StepKind::BoxUnder || st.Kind == StepKind::BoxAfterFrame ||
          (st.Kind == StepKind::Custom && st.N != 0))
        placed.push_back(st.N);
    for (int b : s->Boxes)
      if (b) column.push_back(b);
    EXPECT_EQ(placed, c.boxes);
    EXPECT_EQ(column, c.boxes);
    // Each box shows its parameter (a 0 may show empty, by the binding).
    const store::CondRec& item = r.Item(c.type);
    for (int b : c.boxes) {
      const int p = item.P[static_cast<std::size_t>(PanelBoxParameter(b))];
      if (p != 0) {
        EXPECT_EQ(r.Box(b).Text, std::to_string(p)) << "box " << b;
      }
    }
    if (c.frame1) {
      EXPECT_EQ(r.panel.Controls.Option(1).Caption, std::string(s->Frames[0].First));
    }
  }
}

TEST(DispSel1, PinnedPlacements) {
  Rig r;
  auto right = [&r](int n) { return r.Box(n).Left + r.Box(n).Width; };
  auto frameRight = [&r] { return r.Frame(1).Left + r.Frame(1).Width; };
  // Type 124's notes beside box 1, the first level with its top.
  r.Click(124);
  const CanvasOp* up = r.Printed(" 注:拐头向上，即绿柱收缩");
  const CanvasOp* down = r.Printed("    拐头向下，即红柱收缩");
  ASSERT_TRUE(up && down);
  EXPECT_EQ(up->x1, right(1));
  EXPECT_EQ(up->y1, r.Box(1).Top);
  EXPECT_EQ(down->x1, right(1));
  EXPECT_EQ(down->y1, r.Box(1).Top + kH);
  // Box 5 and frame 1 at the pen, without the extra "A".
  EXPECT_EQ(r.Box(5).Left, 6 * kW + 5 * 210);  // " MACD之柱状线,在"
  EXPECT_EQ(r.Frame(1).Left, kW + 4 * 210);   // " 出现拐头"
  // Type 143's box by frame 1, the frame at the left edge.
  r.Click(143);
  EXPECT_EQ(r.Frame(1).Left, 0);
  EXPECT_EQ(r.Box(5).Left, frameRight() + 1.5 * kW);
  EXPECT_EQ(r.Box(5).Top, r.Frame(1).Top + r.Frame(1).Height / 3);
  // Type 139: box 4 (P1) at the frame's right edge, the text after it.
  r.Item(139).P[0] = 120;
  r.Click(139);
  EXPECT_EQ(r.Box(4).Left, frameRight());
  EXPECT_EQ(r.Box(4).Text, "120");
  const CanvasOp* period = r.Printed(" 周期（如天、周）");
  ASSERT_NE(period, nullptr);
  EXPECT_EQ(period->x1, right(4));
  // Type 131's "%" right of box 6; 127 prints nothing after box 6.
  r.Click(131);
  const CanvasOp* pct = r.Printed("%");
  ASSERT_NE(pct, nullptr);
  EXPECT_EQ(pct->x1, right(6));
  EXPECT_EQ(pct->y1, r.Box(6).Top + kH / 4);
  // Boxes at the left edge: 125 on lines 2 and 4, 141 on line 3.
  r.Click(125);
  EXPECT_EQ(r.Box(1).Left, 0);
  EXPECT_EQ(r.Box(1).Top, kH - kH / 4);
  EXPECT_EQ(r.Box(2).Left, 0);
  EXPECT_EQ(r.Box(2).Top, 3 * kH - kH / 4);
  EXPECT_EQ(r.Box(5).Left, right(1) + 4 * 210 + 2 * kW + kW);  // "日威廉%R在" and one "A"
  r.Click(141);
  EXPECT_EQ(r.Box(1).Left, 0);
  EXPECT_EQ(r.Box(1).Top, 2 * kH - kH / 4);
  // Type 54 begins at the left edge with "在"; 53 with a blank.
  r.Click(54);
  ASSERT_NE(r.Printed("在 "), nullptr);
  EXPECT_EQ(r.Printed("在 ")->x1, 0);
  EXPECT_EQ(r.Box(2).Left, kW + 210);
  r.Click(53);
  EXPECT_EQ(r.Box(2).Left, 2 * kW + 210);
  // Type 135: the line ends at the frame; the green line after one empty line.
  r.Click(135);
  const CanvasOp* green = r.Printed(" DMA指标绿线");
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->x1, 0);
  EXPECT_EQ(green->y1, 4 * kH);
  // Type 128: " 以来的" two empty lines below the sentence, the frame at the pen.
  r.Click(128);
  const CanvasOp* since = r.Printed(" 以来的");
  ASSERT_NE(since, nullptr);
  EXPECT_EQ(since->y1, 4 * kH);
  EXPECT_EQ(r.Frame(1).Left, since->x1 + kW + 3 * 210);
  // Types 55 and 56 leave the captions and keep frame 1 hidden.
  r.Click(57);
  r.Click(55);
  EXPECT_EQ(r.panel.Controls.Option(1).Caption, "向上");
  EXPECT_FALSE(r.Frame(1).Visible);
}

// With the panel's width as the wrap width (as the window sets it), type 139's
// " 周期（如天、周）" after box 4 goes on below in the box's column, broken
// before the bracket first, then at the comma inside it, and ends inside.
TEST(DispSel1, AWrapWidthKeepsType139sTextInsideThePanel) {
  Rig r;
  r.panel.Surface.SetWrapWidth(4095);
  r.Click(139);
  const double column = r.Box(4).Left + r.Box(4).Width;
  std::vector<const CanvasOp*> after;
  for (const CanvasOp& op : r.canvas.ops())
    if (op.kind == CanvasOpKind::Print && op.x1 == column) after.push_back(&op);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0]->text, " 周期");
  EXPECT_EQ(after[1]->text, "（如天、");  // the whole bracket would pass 4095 by 60 twips
  EXPECT_EQ(after[2]->text, "周）");
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i]->y1, after[0]->y1 + static_cast<double>(i) * kH);
  EXPECT_LE(r.panel.Surface.TextRight(), 4095);
  EXPECT_EQ(r.Box(4).Left, r.Frame(1).Left + r.Frame(1).Width) << "the controls stay where the script puts them";
}

TEST(DispSel1, Type137StoresTheTypedLineNumberUnfolded) {
  Rig r;
  r.Click(137);
  r.panel.Controls.SetText(1, "5");
  EXPECT_EQ(r.Item(137).P[0], 5);
  r.Click(137);
  EXPECT_EQ(r.Box(1).Text, "5");
  EXPECT_EQ(r.Item(137).P[0], 5);
}

}  // namespace
}  // namespace disp_sel1_test
}  // namespace velmo::selection
