#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "selection/panels/panel_test_support.h"

namespace velmo::selection {
namespace panels_17_52_test {
namespace {

// A dialog's panel over a recording surface: "A" is 105 twips wide and 240
// high, so a text line's index is its y / 240 and a box's is (top + 60) / 240.
struct Rig : testing_support::PanelRig {
  void Click(int type) {
    canvas.clear();
    state.CurCatItem = IndexOf(type);
    panel.DispSel(state.CurCatItem);
  }
  const PanelFrame& Frame(int f) const { return panel.Controls.Frame(f); }
  double Right(int box) const { return Box(box).Left + Box(box).Width; }
  double FrameRight(int f) const { return Frame(f).Left + Frame(f).Width; }
  static int BoxLine(const PanelBox& b) { return static_cast<int>((b.Top + 60) / 240); }
  // The print of `text` on the surface; fails when there is none.
  const CanvasOp& Printed(const std::string& text) const {
    for (const CanvasOp& op : canvas.ops())
      if (op.kind == CanvasOpKind::Print && op.text == text) return op;
    ADD_FAILURE() << "not printed: " << text;
    static const CanvasOp none{};
    return none;
  }
  double End(const std::string& text) { return Printed(text).x1 + canvas.TextWidth(text); }
};

int Line(const CanvasOp& op) { return static_cast<int>(op.y1 / 240); }

struct PanelCase {
  int type;
  std::vector<int> boxes;   // visible, in number order
  std::vector<int> frames;  // visible
  const char* first;        // Option1's and Option2's captions afterwards
  const char* second;
  int bar5Min;
};

TEST(Panels17To52, EachTypeShowsItsBoxesFramesAndCaptions) {
  const PanelCase cases[] = {
      {17, {1, 5}, {1}, "大于", "小于", -100},
      {18, {1, 2, 5}, {1}, "上方", "下方", -200},
      {19, {1, 5}, {1}, "金叉", "死叉", 0},
      {20, {1, 5}, {1}, "金叉", "死叉", 0},
      {21, {1, 2, 3, 5}, {1, 2, 3}, "阳线", "阴线", 0},
      {22, {2, 5}, {}, "阳线", "阴线", 0},  // captions kept from type 21
      {23, {2, 5}, {}, "阳线", "阴线", 0},
      {24, {2, 5}, {}, "阳线", "阴线", 0},
      {25, {2, 5}, {}, "阳线", "阴线", 0},
      {26, {2, 5, 6}, {}, "阳线", "阴线", 0},
      {27, {2, 5, 6}, {}, "阳线", "阴线", 0},
      {28, {2, 5, 6}, {}, "阳线", "阴线", 0},
      {29, {2, 5, 6}, {}, "阳线", "阴线", 0},
      {30, {2, 5}, {}, "阳线", "阴线", 0},
      {31, {2, 5}, {}, "阳线", "阴线", 0},
      {32, {2, 5, 6}, {1}, "高于", "低于", 0},
      {33, {2, 5, 6}, {1}, "高于", "低于", 0},
      {34, {2, 5, 6}, {1}, "高于", "低于", 0},
      {35, {5, 6}, {1}, "高于", "低于", 0},
      {36, {5}, {1}, "高于", "低于", 0},
      {37, {4}, {1}, "高于", "低于", 0},
      {38, {1, 2, 3}, {}, "高于", "低于", 0},
      {39, {1, 2, 3}, {}, "高于", "低于", 0},
      {40, {5, 6}, {}, "高于", "低于", 0},
      {41, {5, 6}, {}, "高于", "低于", 0},
      {42, {5, 6}, {}, "高于", "低于", 0},
      {43, {5}, {}, "高于", "低于", 0},
      {44, {5}, {1}, "高于", "低于", 0},
      {45, {5}, {}, "高于", "低于", 0},
      {46, {5}, {}, "高于", "低于", 0},
      {47, {5}, {}, "高于", "低于", 0},
      {48, {4}, {1}, "高于", "低于", 0},
      {49, {}, {}, "高于", "低于", 0},
      {50, {}, {}, "高于", "低于", 0},
      {51, {1, 5, 6}, {1}, "低于", "高于", 0},
      {52, {1, 2, 5}, {1}, "金叉", "死叉", 0},
  };
  Rig r;
  for (const PanelCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    r.Click(c.type);
    std::vector<int> boxes, frames;
    for (int n = 1; n <= kPanelBoxCount; ++n)
      if (r.Box(n).Visible) boxes.push_back(n);
    for (int f = 1; f <= kPanelFrameCount; ++f)
      if (r.Frame(f).Visible) frames.push_back(f);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(r.panel.Controls.Option(1).Caption, c.first);
    EXPECT_EQ(r.panel.Controls.Option(2).Caption, c.second);
    EXPECT_EQ(r.Box(5).Min, c.bar5Min);
    // Each shown box holds its parameter.
    const store::CondRec& item = r.Item(c.type);
    for (int n : c.boxes)
      EXPECT_EQ(r.Box(n).Text, std::to_string(item.P[static_cast<std::size_t>(PanelBoxParameter(n))]))
          << "box " << n;
    // The Boxes column is what the script places, in order, and the entry
    // names the catalogue item that the tree shows.
    const PanelScript* s = FindPanelScript(c.type);
    ASSERT_NE(s, nullptr);
    std::vector<int> placed, column;
    for (const PanelStep& st : s->Steps)
      if (st.Kind == StepKind::Box || st.Kind == StepKind::BoxUnder || st.Kind == StepKind::BoxAfterFrame)
        placed.push_back(st.N);
    for (int b : s->Boxes)
      if (b) column.push_back(b);
    EXPECT_EQ(placed, column);
    EXPECT_EQ(s->Item, CatalogueNodeText(item));
  }
  // Type 21's three frames carry the same captions.
  r.Click(21);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(r.panel.Controls.Option(k).Caption, k % 2 ? "阳线" : "阴线") << k;
}

TEST(Panels17To52, LinesAndEdgesStandWhereTheirPanelsSay) {
  Rig r;
  // 17: the value line at the left edge after two empty lines below frame 1's
  // line; box 5 right after it and the pen left at the box's left edge.
  r.Click(17);
  EXPECT_EQ(r.Printed(" 数值:").x1, 0);
  EXPECT_EQ(Line(r.Printed(" 数值:")), Line(r.Printed("日乖离率")) + 3);
  EXPECT_EQ(r.Box(5).Left, r.End(" 数值:"));
  EXPECT_EQ(r.canvas.CurrentX(), r.Box(5).Left);
  // 18: " 在 " then box 2; box 5 and frame 1 on the line two below.
  r.Click(18);
  EXPECT_EQ(r.Box(2).Left, r.End(" 在 "));
  EXPECT_EQ(Rig::BoxLine(r.Box(5)), Rig::BoxLine(r.Box(1)) + 3);
  EXPECT_EQ(r.Frame(1).Left, r.End(" 的"));
  // 19, 20: the closing text at the left edge, one empty line below frame 1's.
  for (auto [type, closing] : {std::pair{19, "  -DI"}, std::pair{20, "ADXR"}}) {
    r.Click(type);
    EXPECT_EQ(r.Printed(closing).x1, 0) << type;
    EXPECT_EQ(Line(r.Printed(closing)), Rig::BoxLine(r.Box(5)) + 2) << type;
  }
  // 21: each run after three empty lines at the left edge; the frames after " 根".
  r.Click(21);
  std::vector<int> again;
  for (const CanvasOp& op : r.canvas.ops())
    if (op.kind == CanvasOpKind::Print && op.text == "  再") {
      EXPECT_EQ(op.x1, 0);
      again.push_back(Line(op));
    }
  EXPECT_EQ(again, (std::vector<int>{5, 9}));
  EXPECT_EQ(Rig::BoxLine(r.Box(2)), 5);
  EXPECT_EQ(Rig::BoxLine(r.Box(3)), 9);
  EXPECT_EQ(r.Frame(1).Left, r.End("根"));
  EXPECT_EQ(r.Frame(3).Left, r.Right(3) + r.canvas.TextWidth(" 根"));
  // 22..25: " 日内" after box 5, the shape two lines lower at the left edge;
  // 22 and 23 stay on that line, 24 and 25 end it.
  for (auto [type, shape, ends] : {std::tuple{22, " 出现长上影", false}, std::tuple{23, " 出现长下影", false},
                                   std::tuple{24, " 出现阳线阴量化", true}, std::tuple{25, " 出现阴线阳量化", true}}) {
    SCOPED_TRACE(type);
    r.Click(type);
    EXPECT_EQ(r.Printed(" 日内").x1, r.Right(5));
    EXPECT_EQ(r.Printed(shape).x1, 0);
    EXPECT_EQ(Line(r.Printed(shape)), 4);
    EXPECT_EQ(r.canvas.CurrentY(), ends ? 5 * 240 : 4 * 240);
    EXPECT_EQ(r.canvas.CurrentX(), ends ? 0 : r.canvas.TextWidth(shape));
  }
  // 26..29: box 6 at the left edge two lines below the sentence, "日" after
  // it, the note five lines below box 6.
  for (auto [type, note] : {std::pair{26, "若选用阳线占0天,表示阳多阴少"}, std::pair{27, "若选用阴线占0天,表示阴多阳少"},
                            std::pair{28, "若选用上涨占0天,表示涨多跌少"}, std::pair{29, "若选用下跌占0天,表示跌多涨少"}}) {
    SCOPED_TRACE(type);
    r.Click(type);
    EXPECT_EQ(r.Box(6).Left, 0);
    EXPECT_EQ(Rig::BoxLine(r.Box(6)), Rig::BoxLine(r.Box(5)) + 2);
    EXPECT_EQ(r.Printed("日").x1, r.Right(6));
    EXPECT_EQ(Line(r.Printed(note)), Rig::BoxLine(r.Box(6)) + 5);
  }
  // 30 starts on the second line, 31 on the third; the last word one empty
  // line lower at the left edge.
  for (auto [type, word, line] : {std::tuple{30, " 的新高", 1}, std::tuple{31, " 的新低", 2}}) {
    r.Click(type);
    EXPECT_EQ(Line(r.Printed(" 在")), line) << type;
    EXPECT_EQ(r.Printed(word).x1, 0) << type;
    EXPECT_EQ(Line(r.Printed(word)), line + 2) << type;
  }
  // 32..34: " 数值:" exactly at frame 1's right edge, box 6 right after it.
  for (auto [type, what] : {std::pair{32, " 换手率"}, std::pair{33, " 涨幅"}, std::pair{34, " 跌幅"}}) {
    r.Click(type);
    EXPECT_EQ(Line(r.Printed(what)), 4) << type;
    EXPECT_EQ(r.Frame(1).Left, r.End(what)) << type;
    EXPECT_EQ(r.Printed(" 数值:").x1, r.FrameRight(1)) << type;
    EXPECT_EQ(r.Box(6).Left, r.End(" 数值:")) << type;
  }
  // 35: frame 1 at the sentence's end, the value line three lines below.
  r.Click(35);
  EXPECT_EQ(r.Frame(1).Left, r.End(" 日内平均市盈率"));
  EXPECT_EQ(r.Printed(" 数值:").x1, 0);
  EXPECT_EQ(Line(r.Printed(" 数值:")), Line(r.Printed(" 日内平均市盈率")) + 3);
  EXPECT_EQ(r.Box(6).Left, r.End(" 数值:"));
  // 36, 37, 44, 48: the box at frame 1's right edge whatever the leading
  // text, the unit after it; no " 数值:" under the frame.
  for (auto [type, lead, box, unit] :
       {std::tuple{36, " 每股盈利", 5, "/100(元)"}, std::tuple{37, " 流通股", 4, " X 10万股"},
        std::tuple{44, " 最新股价", 5, "/100(元)"}, std::tuple{48, " 流通市值", 4, " 亿元"}}) {
    SCOPED_TRACE(type);
    r.Click(type);
    EXPECT_EQ(r.Frame(1).Left, r.End(lead));
    EXPECT_EQ(r.Box(box).Left, r.FrameRight(1));
    for (const CanvasOp& op : r.canvas.ops()) EXPECT_NE(op.text, " 数值:");
    EXPECT_EQ(r.Printed(unit).x1, r.Right(box));
    EXPECT_EQ(Line(r.Printed(unit)), 3);
  }
  // 38, 39: the sentence on the fourth line, the strength text on the sixth.
  for (auto [type, strength] : {std::pair{38, " 多方强度前"}, std::pair{39, " 空方强度前"}}) {
    r.Click(type);
    EXPECT_EQ(Rig::BoxLine(r.Box(1)), 3) << type;
    EXPECT_EQ(Line(r.Printed(strength)), 5) << type;
    EXPECT_EQ(r.Printed(strength).x1, 0) << type;
    EXPECT_EQ(r.Box(3).Left, r.End(strength)) << type;
  }
  // 40: boxes at the pen, no gap.
  r.Click(40);
  EXPECT_EQ(r.Box(5).Left, r.End(" 在"));
  EXPECT_EQ(r.Box(6).Left, r.End(" 日内有"));
  // 46: box 5 flush left on the sixth line.
  r.Click(46);
  EXPECT_EQ(r.Box(5).Left, 0);
  EXPECT_EQ(Rig::BoxLine(r.Box(5)), 5);
  // 49, 50: one empty line and the sentence, which does not end the line.
  for (auto [type, text] : {std::pair{49, " 宝塔线三平底绿翻红"}, std::pair{50, " 宝塔线二平底绿翻红"}}) {
    r.Click(type);
    EXPECT_EQ(Line(r.Printed(text)), 1) << type;
    EXPECT_EQ(r.canvas.CurrentY(), 240) << type;
    EXPECT_EQ(r.canvas.CurrentX(), r.canvas.TextWidth(text)) << type;
  }
  // 51, 52: box 1 flush left on the third line; box 5 and frame 1 one "A"
  // right of the pen; box 6 (51) one "A" after " 数值:", box 2 (52) flush
  // left, both on the fifth line.
  for (int type : {51, 52}) {
    SCOPED_TRACE(type);
    r.Click(type);
    EXPECT_EQ(r.Box(1).Left, 0);
    EXPECT_EQ(Rig::BoxLine(r.Box(1)), 2);
    EXPECT_EQ(r.Box(5).Left, r.End("日NPR在") + 105);
    EXPECT_EQ(r.Frame(1).Left, r.End("日内") + 105);
  }
  r.Click(51);
  EXPECT_EQ(r.Box(6).Left, r.End(" 数值:") + 105);
  EXPECT_EQ(Rig::BoxLine(r.Box(6)), 4);
  r.Click(52);
  EXPECT_EQ(r.Box(2).Left, 0);
  EXPECT_EQ(Rig::BoxLine(r.Box(2)), 4);
}

TEST(Panels17To52, BarFiveGoesBelowZeroOnlyInTypes17And18) {
  Rig r;
  r.Click(17);
  EXPECT_EQ(r.Box(5).Text, "-8");
  EXPECT_EQ(r.Box(5).Value, -8);
  r.panel.Controls.SetValue(5, -100);  // the upper arrow, down to the end
  EXPECT_EQ(r.Item(17).P[3], -100);
  EXPECT_FALSE(r.panel.Controls.SetValue(5, -101));
  // The next panel brings the bar up to 0 without writing the item, and
  // shows its own P4.
  r.Click(19);
  EXPECT_EQ(r.Box(5).Min, 0);
  EXPECT_EQ(r.Item(17).P[3], -100);
  EXPECT_EQ(r.Box(5).Text, std::to_string(r.Item(19).P[3]));
  r.Click(18);
  r.panel.Controls.SetValue(5, -200);
  EXPECT_EQ(r.Item(18).P[3], -200);
  r.Click(49);  // shows no box 5
  EXPECT_EQ(r.Box(5).Min, 0);
  EXPECT_EQ(r.Box(5).Value, 0);
  EXPECT_EQ(r.Item(18).P[3], -200);
  r.Click(18);
  EXPECT_EQ(r.Box(5).Text, "-200");
  EXPECT_EQ(r.Box(5).Value, -200);
}

TEST(Panels17To52, ANegativeEarningsFigureIsKeptAndTheArrowStartsFromZero) {
  Rig r;
  r.Click(36);
  r.panel.Controls.SetText(5, "-25");
  EXPECT_EQ(r.Item(36).P[3], -25);
  EXPECT_EQ(r.Box(5).Value, 0);
  // Drawn again: the figure shown, the bar at its end, nothing written.
  r.Click(36);
  EXPECT_EQ(r.Box(5).Text, "-25");
  EXPECT_EQ(r.Item(36).P[3], -25);
  EXPECT_FALSE(r.panel.Controls.SetValue(5, -1));  // the upper arrow stops at 0
  EXPECT_EQ(r.Item(36).P[3], -25);
}

TEST(Panels17To52, TowerLinePanelsGiveNoBoxAValue) {
  Rig r;
  r.Click(52);
  const std::string text1 = r.Box(1).Text;
  for (int type : {49, 50}) {
    r.Click(type);
    EXPECT_EQ(r.Box(1).Text, text1);
    const std::vector<CanvasOp>& ops = r.canvas.ops();
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.kind == CanvasOpKind::Print; }),
              1);
  }
}

}  // namespace
}  // namespace panels_17_52_test
}  // namespace velmo::selection
