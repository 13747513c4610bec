/*
 * Turns a numeric caption kind into the window's caption text. Two constant tables supply the
 * titles: CaptionText scans the picker table first, then binary-searches the fixed one, and a kind
 * found in neither gives nullopt. dispCaption writes the result into the ViewState, handling the
 * selection result before any lookup and replacing the plain title with an own-stock list's name
 * afterwards.
 */
#include "quotes/caption.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/picture.h"
#include "quotes/display_list.h"
#include "quotes/open_menu.h"

namespace velmo::quotes {

namespace {

// Title has no closing bracket because CaptionText appends it, whereas a PickerCaption's Tail
// brings its own.
struct FixedCaption {
  int Kind;
  std::string_view Title;
};

// Kind 0 and the market reports, in kind order.
constexpr FixedCaption kFixedCaptions[] = {
    {0, "即时行情显示"},
    {12, "昨日量比报道"},
    {15, "换手率报道"},
    {16, "市盈率报道"},
    {21, "５日量比报道"},
    {22, "流通股报道"},
    {23, "流通市值报道"},
    {51, "沪市分钟放量追踪"},
    {52, "深市分钟放量追踪"},
    {61, "沪市Ａ股涨跌报道"},
    {62, "沪市Ｂ股涨跌报道"},
    {63, "深市Ａ股涨跌报道"},
    {64, "深市Ｂ股涨跌报道"},
    {65, "沪市Ａ股震幅报道"},
    {66, "深市Ａ股震幅报道"},
    {67, "沪市Ａ股量排行榜"},
    {68, "深市Ａ股量排行榜"},
    {69, "沪市Ａ股资金流向"},
    {70, "深市Ａ股资金流向"},
    {71, "沪市Ａ强度排行榜"},
    {72, "深市Ａ强度排行榜"},
    {73, "沪市Ｂ强度排行榜"},
    {74, "深市Ｂ强度排行榜"},
    {75, "沪市Ａ增仓排行榜"},
    {76, "沪市Ｂ增仓排行榜"},
    {77, "深市Ａ增仓排行榜"},
    {78, "深市Ｂ增仓排行榜"},
    {79, "沪市Ａ外盘追踪"},
    {80, "沪市Ｂ外盘追踪"},
    {81, "沪市分钟涨跌追踪"},
    {82, "深市分钟涨跌追踪"},
    {91, "沪市Ａ主力动向报道"},
    {92, "深市Ａ主力动向报道"},
    {93, "沪市Ａ交易热度报道"},
    {94, "深市Ａ交易热度报道"},
    {95, "沪市Ａ热门股追踪"},
    {96, "深市Ａ热门股追踪"},
    {165, "沪市Ｂ股震幅报道"},
    {166, "深市Ｂ股震幅报道"},
    {167, "沪市Ｂ股量排行榜"},
    {168, "深市Ｂ股量排行榜"},
    {169, "沪市Ｂ股资金流向"},
    {170, "深市Ｂ股资金流向"},
    {175, "沪市Ａ减仓排行榜"},
    {176, "沪市Ｂ减仓排行榜"},
    {177, "深市Ａ减仓排行榜"},
    {178, "深市Ｂ减仓排行榜"},
    {179, "深市Ａ外盘追踪"},
    {180, "深市Ｂ外盘追踪"},
    {191, "沪市Ｂ主力动向报道"},
    {192, "深市Ｂ主力动向报道"},
    {193, "沪市Ｂ交易热度报道"},
    {194, "深市Ｂ交易热度报道"},
    {195, "沪市Ｂ热门股追踪"},
    {196, "深市Ｂ热门股追踪"},
    {279, "沪市Ａ内盘追踪"},
    {280, "沪市Ｂ内盘追踪"},
    {379, "深市Ａ内盘追踪"},
    {380, "深市Ｂ内盘追踪"},
};

struct PickerCaption {
  int Kind;
  std::string_view Tail;  // begins with a blank, ends with the bracket
};

// Searched before kFixedCaptions, so a kind entered in both tables would lose its fixed title.
constexpr PickerCaption kPickerCaptions[] = {
    {1, " 穿云3000选股甲榜]"}, {2, " 穿云3000选股乙榜]"}, {3, " 穿云3000选股丙榜]"},
    {4, " 穿云3000选股丁榜]"}, {7, " 澜岳智选攻势名单]"}, {8, " 澜岳智选潜势名单]"},
};

}  // namespace

std::optional<std::string> CaptionText(int kind, std::int32_t pickResultDate) {
  for (const PickerCaption& p : kPickerCaptions) {
    if (p.Kind != kind) continue;
    std::string s(kCaptionPrefix);
    s += ' ';
    s += FormatPicture(pickResultDate, "00000000");
    s += p.Tail;
    return s;
  }
  // The binary search needs kFixedCaptions in ascending Kind order; a row out of place could make
  // existing kinds unfindable.
  const auto it = std::lower_bound(std::begin(kFixedCaptions), std::end(kFixedCaptions), kind,
                                   [](const FixedCaption& c, int k) { return c.Kind < k; });
  // Kind 13 lands on the row for 15 and is refused by the comparison; kind 400 lands on the end,
  // which must not be dereferenced.
  if (it == std::end(kFixedCaptions) || it->Kind != kind) return std::nullopt;
  std::string s(kCaptionPrefix);
  s += it->Title;
  s += ']';
  return s;
}

std::string SelectionResultCaption(std::int32_t histDate) {
  std::string s(kCaptionPrefix);
  // Date 0 means no history selection. Other dates print without zero padding, unlike the picker
  // dates.
  if (histDate != 0) s += "历史选股 " + std::to_string(histDate) + " ";
  s += "智能选股结果]";
  return s;
}

bool dispCaption(ViewState& v) {
  if (v.CaptionKind == kSelectionResultCaption) {
    v.Caption = SelectionResultCaption(v.SelResultDate);
    return true;
  }
  auto text = CaptionText(v.CaptionKind, v.PickResultDate);
  if (!text) return false;
  // The plain display of an own-stock list names that list, so a change from
  // one list to another shows in the caption.
  if (v.CaptionKind == 0) {
    // Number is range-checked before it indexes kOwnListCaptions; a name search or a number
    // outside the range keeps the plain title.
    const ShownSource* src = CurrentShownSource(v);
    if (src && src->Kind == ShownSourceKind::OwnList && !src->NameSearch && src->Number >= 0 &&
        src->Number < kOwnListCount)
      text = std::string(kCaptionPrefix) + std::string(kOwnListCaptions[static_cast<std::size_t>(src->Number)]) + "]";
  }
  v.Caption = std::move(*text);
  return true;
}

// The unchecked dereference relies on kind 0 staying in kFixedCaptions.
std::string DefaultCaption() { return *CaptionText(0, 0); }

}  // namespace velmo::quotes
