/*
 * Checks the caption table from outside, through dispCaption and CaptionText. The first test walks
 * the kinds that have a caption, collects them in a set, then uses that set to prove that the
 * remaining kinds in a range change nothing. The others pin the date format and the caption a new
 * ViewState starts with.
 */
#include "quotes/caption.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmo::quotes {
namespace caption_test {
namespace {

// Spelled out instead of taken from kCaptionPrefix, so that an altered prefix fails here.
const std::string kPrefix = "银帆《澄川》[精研版Ver 2.12]-[";

TEST(Caption, EveryKindWithACaption) {
  struct Case {
    int kind;
    const char* title;
  } fixed[] = {
      {0, "即时行情显示"},        {12, "昨日量比报道"},       {15, "换手率报道"},
      {16, "市盈率报道"},         {21, "５日量比报道"},       {22, "流通股报道"},
      {23, "流通市值报道"},       {51, "沪市分钟放量追踪"},   {52, "深市分钟放量追踪"},
      {61, "沪市Ａ股涨跌报道"},   {62, "沪市Ｂ股涨跌报道"},   {63, "深市Ａ股涨跌报道"},
      {64, "深市Ｂ股涨跌报道"},   {65, "沪市Ａ股震幅报道"},   {66, "深市Ａ股震幅报道"},
      {67, "沪市Ａ股量排行榜"},   {68, "深市Ａ股量排行榜"},   {69, "沪市Ａ股资金流向"},
      {70, "深市Ａ股资金流向"},   {71, "沪市Ａ强度排行榜"},   {72, "深市Ａ强度排行榜"},
      {73, "沪市Ｂ强度排行榜"},   {74, "深市Ｂ强度排行榜"},   {75, "沪市Ａ增仓排行榜"},
      {76, "沪市Ｂ增仓排行榜"},   {77, "深市Ａ增仓排行榜"},   {78, "深市Ｂ增仓排行榜"},
      {79, "沪市Ａ外盘追踪"},     {80, "沪市Ｂ外盘追踪"},     {81, "沪市分钟涨跌追踪"},
      {82, "深市分钟涨跌追踪"},   {91, "沪市Ａ主力动向报道"}, {92, "深市Ａ主力动向报道"},
      {93, "沪市Ａ交易热度报道"}, {94, "深市Ａ交易热度报道"}, {95, "沪市Ａ热门股追踪"},
      {96, "深市Ａ热门股追踪"},   {165, "沪市Ｂ股震幅报道"},  {166, "深市Ｂ股震幅报道"},
      {167, "沪市Ｂ股量排行榜"},  {168, "深市Ｂ股量排行榜"},  {169, "沪市Ｂ股资金流向"},
      {170, "深市Ｂ股资金流向"},  {175, "沪市Ａ减仓排行榜"},  {176, "沪市Ｂ减仓排行榜"},
      {177, "深市Ａ减仓排行榜"},  {178, "深市Ｂ减仓排行榜"},  {179, "深市Ａ外盘追踪"},
      {180, "深市Ｂ外盘追踪"},    {191, "沪市Ｂ主力动向报道"}, {192, "深市Ｂ主力动向报道"},
      {193, "沪市Ｂ交易热度报道"}, {194, "深市Ｂ交易热度报道"}, {195, "沪市Ｂ热门股追踪"},
      {196, "深市Ｂ热门股追踪"},  {279, "沪市Ａ内盘追踪"},    {280, "沪市Ｂ内盘追踪"},
      {379, "深市Ａ内盘追踪"},    {380, "深市Ｂ内盘追踪"},
  };
  // Filled by both loops below; a kind missing from it is expected to have no caption.
  std::set<int> withCaption;
  for (const auto& c : fixed) {
    SCOPED_TRACE(c.kind);
    // A fresh ViewState for each kind keeps captions from carrying over. Kind 0 gets its table
    // title only while no own-stock list is the shown source.
    ViewState v;
    v.Caption = "before";
    v.CaptionKind = c.kind;
    // Set for fixed kinds too, to show that the date does not leak into their captions.
    v.PickResultDate = 20031128;
    EXPECT_TRUE(dispCaption(v));
    EXPECT_EQ(v.Caption, kPrefix + c.title + "]");
    withCaption.insert(c.kind);
  }
  struct Picker {
    int kind;
    const char* tail;
  } pickers[] = {
      {1, " 穿云3000选股甲榜]"}, {2, " 穿云3000选股乙榜]"}, {3, " 穿云3000选股丙榜]"},
      {4, " 穿云3000选股丁榜]"}, {7, " 澜岳智选攻势名单]"}, {8, " 澜岳智选潜势名单]"},
  };
  for (const auto& p : pickers) {
    SCOPED_TRACE(p.kind);
    ViewState v;
    v.CaptionKind = p.kind;
    v.PickResultDate = 20031128;
    EXPECT_TRUE(dispCaption(v));
    EXPECT_EQ(v.Caption, kPrefix + " 20031128" + p.tail);
    withCaption.insert(p.kind);
  }
  // Every other kind leaves the caption of the list before.
  for (int kind = -2; kind <= 400; ++kind) {
    if (withCaption.count(kind)) continue;
    SCOPED_TRACE(kind);
    ViewState v;
    v.Caption = "the list before";
    v.CaptionKind = kind;
    EXPECT_FALSE(dispCaption(v));
    EXPECT_EQ(v.Caption, "the list before");
  }
  // Asks CaptionText directly, and adds the two 16-bit extremes that lie outside the loop's
  // -2..400.
  for (int kind : {5, 6, 161, 171, 32767, -32768}) EXPECT_FALSE(CaptionText(kind, 0).has_value()) << kind;
}

// A short date is padded on the left: 991231 becomes 00991231, and 0 becomes eight zeros.
TEST(Caption, PickerDatesAreEightDigitsWithoutSeparators) {
  EXPECT_EQ(*CaptionText(1, 0), kPrefix + " 00000000 穿云3000选股甲榜]");
  EXPECT_EQ(*CaptionText(8, 991231), kPrefix + " 00991231 澜岳智选潜势名单]");
  EXPECT_EQ(*CaptionText(1, 20031128), "银帆《澄川》[精研版Ver 2.12]-[ 20031128 穿云3000选股甲榜]");
}

// No dispCaption call here: the caption must already be in place on construction.
TEST(Caption, TheWindowStartsWithTheCaptionOfKindZero) {
  ViewState v;
  EXPECT_EQ(v.Caption, "银帆《澄川》[精研版Ver 2.12]-[即时行情显示]");
  EXPECT_EQ(v.CaptionKind, 0);
}

}  // namespace
}  // namespace caption_test
}  // namespace velmo::quotes
