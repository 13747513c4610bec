/*
 * Tests the colour and font dialog's handlers without a window: each test loads an edit copy from
 * a Settings, drives clicks on it, and reads back the copy, the settings and the view state.
 * ScriptedDialogs supplies the answers a user would give to the colour and font dialogs and
 * records what was asked. Edits stay in FrmColorState until the confirm handler moves them into
 * the settings, while the K-line background type goes straight into ViewState. The first three
 * tests check the palette and the two rounding helpers on their own.
 */
#include "quotes/color_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velmo::quotes {
namespace color_dialog_test {
namespace {

TEST(ColorSettings, PaletteHasSixteenNamedColours) {
  struct Case {
    int n;
    const char* name;
    int r, g, b;
  };
  const Case cases[] = {{0, "黑色", 0, 0, 0},         {1, "蓝色", 0, 0, 128},      {6, "淡黄色", 128, 128, 0},
                        {7, "灰色", 192, 192, 192},   {9, "天蓝色", 0, 0, 255},    {12, "亮红色", 255, 0, 0},
                        {14, "黄色", 255, 255, 0},    {15, "白色", 255, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(kPaletteNames[static_cast<std::size_t>(c.n)], c.name);
    EXPECT_EQ(PaletteColor(c.n), RGB(c.r, c.g, c.b));
  }
}

// 1e9 does not fit an int16_t, so the size has to be held to 72 before it is narrowed. NaN
// compares false with both limits, so a plain clamp would let it through; it has to come out as
// the lower limit 6.
TEST(ColorSettings, FontPointSizeRoundsHalfToEven) {
  struct Case {
    double points;
    int want;
  };
  // Held to the sizes the settings keep (6..72), which the next start accepts.
  const Case cases[] = {{10.5, 10}, {11.5, 12}, {9, 9},     {9.4, 9},    {0.2, 6},
                        {-3, 6},    {6.4, 6},   {72.4, 72}, {72.6, 72}, {1e9, 72},
                        {std::numeric_limits<double>::quiet_NaN(), 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(FontPointSize(c.points), c.want);
  }
}

TEST(ColorSettings, VisibleRowsFromTheTableMeasures) {
  EXPECT_EQ(RecomputeVisibleRows({400, 20, 16, 12}), 23);  // 360 / 12 / 1.3 = 23.08
  EXPECT_EQ(RecomputeVisibleRows({400, 20, 16, 24}), 11);  // 356 / 24 / 1.3 = 11.4
  // 30 - 20 - 16 - 4 = -10, which is -0.64 rows and is raised to 0.
  EXPECT_EQ(RecomputeVisibleRows({30, 20, 16, 12}), 0);
  // A zero text height must be caught before the division.
  EXPECT_EQ(RecomputeVisibleRows({400, 20, 16, 0}), std::nullopt);
}

TEST(FrmColor, LoadCopiesTheSettingsAndTheListsPickColours) {
  store::Settings s;
  s.ColorTable.YinColor = RGB(1, 2, 3);
  s.TableFontName = "宋体";
  FrmColorState d;
  FrmColor_Load(d, s);
  EXPECT_EQ(d.Colors[0], s.ColorTable.UpColor);
  // Index 6 is the YinColor line of List2; the field order is spelled out in the last test's
  // stored array.
  EXPECT_EQ(d.Colors[6], RGB(1, 2, 3));
  EXPECT_EQ(d.Colors[kQuoteBackItem], s.ColorTable.QuoteBackColor);
  EXPECT_EQ(d.FontName, "宋体");
  EXPECT_EQ(d.SelectedItem, -1);

  const FrmColorState before = d;
  // SelectedItem is -1 here, so the handler must return before using it as an index.
  FrmColor_List1_Click(d, 12);  // no item chosen
  EXPECT_EQ(d.Colors, before.Colors);
  ScriptedDialogs dialogs;
  dialogs.AnswerChooseColor(RGB(9, 9, 9));
  EXPECT_FALSE(FrmColor_CmdCorSet_Click(d, dialogs));
  // No prompt at all: the dialog is refused before it opens, not opened and its answer thrown
  // away.
  EXPECT_TRUE(dialogs.prompts().empty());

  FrmColor_List2_Click(d, 3);  // 成交量颜色
  EXPECT_EQ(d.Pic1, s.ColorTable.VolumeColor);
  FrmColor_List1_Click(d, 14);
  EXPECT_EQ(d.Colors[3], PaletteColor(14));
  EXPECT_EQ(d.Pic1, PaletteColor(14));
  EXPECT_EQ(d.ColorTxtFore, PaletteColor(14));
  EXPECT_EQ(d.ColorTxtBack, d.Colors[kQuoteBackItem]);
  EXPECT_EQ(s.ColorTable.VolumeColor, store::kPaletteBrown) << "the settings wait for 确认";
}

TEST(FrmColor, ColourDialogStartsOnTheItemsColourAndCancelChangesNothing) {
  store::Settings s;
  ViewState v;
  FrmColorState d;
  FrmColor_Load(d, s);
  ScriptedDialogs dialogs;
  FrmColor_List2_Click(d, 0);
  // Kept now because the next dialog overwrites Colors[0], and the starting colour is compared at
  // the end.
  const VbColor up = d.Colors[0];
  dialogs.AnswerChooseColor(RGB(10, 20, 30));
  EXPECT_TRUE(FrmColor_CmdCorSet_Click(d, dialogs));
  EXPECT_EQ(d.Colors[0], RGB(10, 20, 30));
  EXPECT_EQ(d.DialogColor, RGB(10, 20, 30));
  FrmColor_List2_Click(d, 1);
  dialogs.AnswerChooseColor(std::nullopt);
  EXPECT_FALSE(FrmColor_CmdCorSet_Click(d, dialogs));
  EXPECT_EQ(d.Colors[0], RGB(10, 20, 30));
  // The cancelled dialog counts as a start too. Its item kept its colour, so Colors[1] can still
  // be read here.
  EXPECT_EQ(dialogs.colorStarts(), (std::vector<VbColor>{up, d.Colors[1]}));

  // 自定义型 cancelled at first use: the background stays as it was.
  s.ColorTable.KBackColor = RGB(5, 6, 7);
  FrmColor_Load(d, s);
  // No new answer is scripted, and the test counts on that acting as a cancel. The earlier RGB(10,
  // 20, 30) must not end up as the background.
  FrmColor_Option_Click(d, v, kKBackCustom, dialogs);
  EXPECT_EQ(v.KBackType, kKBackCustom);
  FrmColor_OkCmd_Click(d, v, s, QuoteViewHooks{}, ColorDialogHooks{});
  EXPECT_EQ(s.ColorTable.KBackColor, RGB(5, 6, 7));
}

TEST(FrmColor, ConfirmTurnsTheTypeIntoTheKLineBackground) {
  struct Case {
    const char* name;
    int type;
    std::optional<VbColor> dialogAnswer;
    VbColor want;
  };
  // Differs from black and from the standard grey, so the cancelled case can pass only if the
  // loaded background survived.
  const VbColor opened = RGB(50, 60, 70);
  const Case cases[] = {{"通俗型", 0, std::nullopt, vbBlack},
                        {"标准型", 1, std::nullopt, RGB(224, 224, 224)},
                        {"自定义型 with a colour", 2, RGB(1, 200, 3), RGB(1, 200, 3)},
                        {"自定义型 cancelled", 2, std::nullopt, opened}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::Settings s;
    s.ColorTable.KBackColor = opened;
    ViewState v;
    ScriptedDialogs dialogs;
    dialogs.AnswerChooseColor(c.dialogAnswer);
    FrmColorState d;
    FrmColor_Load(d, s);
    FrmColor_Option_Click(d, v, c.type, dialogs);
    // The default MeasureTable returns nullopt, so this confirm leaves VisibleRows alone.
    FrmColor_OkCmd_Click(d, v, s, QuoteViewHooks{}, ColorDialogHooks{});
    EXPECT_EQ(s.ColorTable.KBackColor, c.want);
    EXPECT_EQ(v.KBackType, c.type);
  }
}

TEST(FrmColor, CancelDropsTheEditButKeepsTheType) {
  store::Settings s;
  const store::Settings before = s;
  ViewState v;
  ScriptedDialogs dialogs;
  FrmColorState d;
  FrmColor_Load(d, s);
  FrmColor_Option_Click(d, v, kKBackStandard, dialogs);
  FrmColor_List2_Click(d, 9);
  FrmColor_List1_Click(d, 15);
  FrmColor_EscCmd_Click(d);
  EXPECT_FALSE(d.Open);
  EXPECT_EQ(s, before);
  // The type lives in ViewState and was set by the click itself, so dropping the edit copy does
  // not undo it.
  EXPECT_EQ(v.KBackType, kKBackStandard);
}

TEST(FrmColor, ConfirmStoresEveryItemTheFontAndRecomputesTheRows) {
  store::Settings s;
  ViewState v;
  v.VisibleRows = 30;
  ScriptedDialogs dialogs;
  FrmColorState d;
  FrmColor_Load(d, s);
  for (int i = 0; i < kColorItemCount; ++i) {
    FrmColor_List2_Click(d, i);
    // Item i takes palette line i + 1, a different line for each item, so two fields swapped on
    // the way into the settings would show.
    FrmColor_List1_Click(d, i + 1);
  }
  FontChoice f;
  f.name = "黑体";
  f.size = 10.5;
  dialogs.AnswerChooseFont(f);
  FrmColor_SizeCmd_Click(d, dialogs);
  dialogs.AnswerChooseFont(std::nullopt);
  FrmColor_SizeCmd_Click(d, dialogs);  // cancelled: name and size stay

  // The hooks log their names because their order matters: measuring before iteminit would give
  // the old font's heights, and the rows would be computed from them.
  std::vector<std::string> log;
  QuoteViewHooks view;
  view.iteminit = [&] { log.push_back("iteminit"); };
  view.hqdisp = [&] { log.push_back("hqdisp"); };
  ColorDialogHooks hooks;
  hooks.colorset = [&] { log.push_back("colorset"); };
  hooks.MeasureTable = [&] {
    log.push_back("measure");
    return std::optional<TableMetrics>(TableMetrics{400, 20, 16, 24});
  };
  FrmColor_OkCmd_Click(d, v, s, view, hooks);

  const store::ColorTable& c = s.ColorTable;
  // Listed in List2 order, so stored[i] is the field that item i must reach.
  const std::int32_t stored[] = {c.UpColor,   c.DownColor, c.FlatColor,  c.VolumeColor, c.TitleColor,
                                 c.YangColor, c.YinColor,  c.ScaleColor, c.MarkColor,   c.QuoteBackColor};
  for (int i = 0; i < kColorItemCount; ++i) {
    SCOPED_TRACE(kColorItemNames[static_cast<std::size_t>(i)]);
    EXPECT_EQ(stored[i], PaletteColor(i + 1));
  }
  // No type button was clicked, so confirming writes the plain type's black.
  EXPECT_EQ(c.KBackColor, vbBlack);  // type 0 at every start
  EXPECT_EQ(s.TableFontName, "黑体");
  EXPECT_EQ(s.TableFontSize, 10);
  // From the measures above: (400 - 20 - 16 - 8) / 24 / 1.3 = 11.4, so 11 replaces the 30 set at
  // the start.
  EXPECT_EQ(v.VisibleRows, 11);
  EXPECT_EQ(log, (std::vector<std::string>{"iteminit", "measure", "colorset", "hqdisp"}));
  EXPECT_FALSE(d.Open);
}

}  // namespace
}  // namespace color_dialog_test
}  // namespace velmo::quotes
