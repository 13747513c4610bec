/*
 * Prints each scale onto a recording canvas of known metrics and compares the recorded texts with
 * positions, wording and colours worked out by hand. Labels turns the recorded ops into Label
 * values, and Style builds the pane's settings for a given window count. The cases cover the end
 * labels, which some scales omit with more than two windows, the sign shown by colour or by a
 * minus, and values that are not finite.
 */
#include "indicators/scale_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/recording_canvas.h"

namespace velmo::indicators {
namespace scale_labels_test {

namespace {

constexpr VbColor kUp = RGB(255, 0, 255);
constexpr VbColor kDown = RGB(0, 255, 0);

struct Label {
  double x, y;
  std::string text;
  VbColor color;
  bool operator==(const Label&) const = default;
};

// GoogleTest finds this by its name and Label's namespace, and uses it to print a mismatch
// readably.
void PrintTo(const Label& l, std::ostream* os) { *os << "(" << l.x << "," << l.y << " " << l.text << " " << l.color << ")"; }

std::vector<Label> Labels(const RecordingCanvas& c) {
  std::vector<Label> out;
  for (const CanvasOp& op : c.ops()) {
    if (op.kind == CanvasOpKind::Print) out.push_back({op.x1, op.y1, op.text, op.color});
  }
  return out;
}

// A pane 300 x 160 with the fixed metrics: "A" 7 wide, text 16 high.  So the
// labels stand at x = 300 - 45.5 -> 254 (halves to even), top = 19.2 -> 19,
// U = 160 - 21 = 139; a label is centred on 19 + f x 139.
constexpr double kX = 254;
// A title height of 21 differs from the 19 the font gives for top, so mixing up the two would move
// the labels.
ScaleLabelStyle Style(int windows) { return {21.0f, windows, kUp, kDown}; }

}  // namespace

TEST(ScaleLabels, FixedScalesPrintTheirTextsAtRoundedCentres) {
  struct Case {
    const char* name;
    bool reversed;
    int windows;
    std::vector<Label> expected;
  };
  // Centres 19 + 27.8, 19 + 69.5, 19 + 111.2 -> 47, 88 (88.5 to even), 130; minus 8.
  const std::vector<Case> cases = {
      {"no window", false, -1,
       {{kX, 39, "80", kUp}, {kX, 80, "50", kUp}, {kX, 122, "20", kUp}, {kX, 19, "100", kUp}, {kX, 144, "0", kUp}}},
      {"two windows", false, 1,
       {{kX, 39, "80", kUp}, {kX, 80, "50", kUp}, {kX, 122, "20", kUp}, {kX, 19, "100", kUp}, {kX, 144, "0", kUp}}},
      {"three windows", false, 2, {{kX, 39, "80", kUp}, {kX, 80, "50", kUp}, {kX, 122, "20", kUp}}},
      {"reversed", true, 0,
       {{kX, 39, "20", kUp}, {kX, 80, "50", kUp}, {kX, 122, "80", kUp}, {kX, 19, "0", kUp}, {kX, 144, "100", kUp}}},
      {"reversed, four windows", true, 3, {{kX, 39, "20", kUp}, {kX, 80, "50", kUp}, {kX, 122, "80", kUp}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCanvas pane(300, 160);
    if (c.reversed) DrawScale100Rev(pane, Style(c.windows));
    else DrawScale100(pane, Style(c.windows));
    // Compares in print order, middle labels first and then the ends, and with exact coordinates,
    // which are whole numbers here.
    EXPECT_EQ(Labels(pane), c.expected);
  }
}

TEST(ScaleLabels, MinMaxShowsTheSignByColourAtUnroundedCentres) {
  RecordingCanvas pane(300, 160);
  DrawScaleMinMax(5, -5, pane, Style(1));
  const std::vector<Label> expected = {
      {kX, 19 + 27.8 - 8, "3.00", kUp},   {kX, 19 + 69.5 - 8, "0.00", kUp}, {kX, 19 + 111.2 - 8, "3.00", kDown},
      {kX, 19, "5.00", kUp},              {kX, 144, "5.00", kDown},
  };
  const std::vector<Label> got = Labels(pane);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    // The y is a sum with fractions, such as 19 + 27.8 - 8 = 38.8, so it is compared within a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(got[i].y, expected[i].y);
    EXPECT_EQ(got[i].x, expected[i].x);
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_EQ(got[i].color, expected[i].color);
  }
  EXPECT_EQ(pane.ForeColor(), kDown);  // left at the last colour used

  RecordingCanvas three(300, 160);
  DrawScaleMinMax(5, -5, three, Style(2));
  EXPECT_EQ(Labels(three).size(), 3u);
}

TEST(ScaleLabels, ATinyNegativeValueIsDownColourZero) {
  RecordingCanvas pane(300, 160);
  // Equal ends make the range 0, so all five labels stand for -0.001.
  DrawScaleMinMax(-0.001f, -0.001f, pane, Style(0));
  for (const Label& l : Labels(pane)) {
    EXPECT_EQ(l.text, "0.00");
    EXPECT_EQ(l.color, kDown);
  }
}

TEST(ScaleLabels, FifthsKeepTheSignAndAlwaysPrintTheEnds) {
  struct Case {
    float max, min;
    std::vector<std::string> texts;  // 1/5 .. 4/5, then top, bottom
  };
  // In the first row -5 + 0.8 x 10 = 3, and each fifth further down takes off 2; equal ends give
  // the same text six times.
  const Case cases[] = {
      {5, -5, {"3.00", "1.00", "-1.00", "-3.00", "5.00", "-5.00"}},
      {100, 0, {"80.00", "60.00", "40.00", "20.00", "100.00", "0.00"}},
      {1234.567f, 1234.567f, {"1234.57", "1234.57", "1234.57", "1234.57", "1234.57", "1234.57"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    RecordingCanvas pane(300, 160);
    // Four windows, where DrawScaleMinMax would leave the ends out; the six texts show that they
    // are printed here.
    DrawScaleFifths(c.max, c.min, pane, Style(3));
    const std::vector<Label> got = Labels(pane);
    ASSERT_EQ(got.size(), c.texts.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.texts[i]);
      EXPECT_EQ(got[i].color, kUp);
    }
    EXPECT_DOUBLE_EQ(got[1].y, 19 + 0.4 * 139 - 8);
  }
}

TEST(ScaleLabels, ANonFiniteValueLeavesItsLabelOut) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RecordingCanvas pane(300, 160);
  // With min 0, the three fractions and the top are infinite, and only min itself is left to
  // print.
  DrawScaleMinMax(inf, 0, pane, Style(0));
  EXPECT_EQ(Labels(pane), (std::vector<Label>{{kX, 144, "0.00", kUp}}));
  RecordingCanvas fifths(300, 160);
  DrawScaleFifths(nan, nan, fifths, Style(0));
  EXPECT_TRUE(Labels(fifths).empty());
}

}  // namespace scale_labels_test
}  // namespace velmo::indicators
