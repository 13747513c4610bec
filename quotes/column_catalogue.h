#pragma once
// The 44 column kinds of the quote table: for each field code its title and
// the number picture its cell is printed with.  What each code shows, its
// colour and when it stays empty: cell_renderer.h.
//
// Units of the values shown: prices in yuan (stored as thousandths), day,
// inner and outer volume in lots (stored as shares), current and book volumes
// in lots, float and total shares in units of 10,000 shares.
#include <array>
#include <string_view>

#include "quotes/view_state.h"

namespace velmo::quotes {

namespace Field {
inline constexpr int kName = 0;           // 证券名称
inline constexpr int kPrevClose = 1;      // 昨收盘
inline constexpr int kOpen = 2;           // 今开盘
inline constexpr int kLast = 3;           // 最新价, with the direction arrow
inline constexpr int kChangePct = 4;      // 涨 跌%
inline constexpr int kCurVol = 5;         // 新交手
inline constexpr int kHigh = 6;           // 最高价
inline constexpr int kLow = 7;            // 最低价
inline constexpr int kBid1 = 8;           // 买价一
inline constexpr int kBidVol1 = 9;        // 买手一
inline constexpr int kAsk1 = 10;          // 卖价一
inline constexpr int kAskVol1 = 11;       // 卖手一
inline constexpr int kVolume = 12;        // 总交手
inline constexpr int kAmount = 13;        // 成交额
inline constexpr int kBid2 = 14;          // 买价二
inline constexpr int kBidVol2 = 15;       // 买手二
inline constexpr int kAsk2 = 16;          // 卖价二
inline constexpr int kAskVol2 = 17;       // 卖手二
inline constexpr int kBid3 = 18;          // 买价三
inline constexpr int kBidVol3 = 19;       // 买手三
inline constexpr int kAsk3 = 20;          // 卖价三
inline constexpr int kAskVol3 = 21;       // 卖手三
inline constexpr int kInnerVol = 22;      // 内盘
inline constexpr int kOuterVol = 23;      // 外盘
inline constexpr int kCode = 24;          // 证券代码
inline constexpr int kChange = 25;        // 幅 度
inline constexpr int kTurnover = 26;      // 换手率
inline constexpr int kYestVolRatio = 27;  // 昨量比
inline constexpr int kVolRatio5 = 28;     // ５量比
inline constexpr int kPeRatio = 29;       // 市盈率
inline constexpr int kStrength = 30;      // 强度多空
inline constexpr int kOuterMinusInner = 31;  // 多量空量
inline constexpr int kAmountPerTick = 32;    // 主力动向
inline constexpr int kTickHeat = 33;      // 交易热度
inline constexpr int kHotTrack = 34;      // 热门追踪
inline constexpr int kPosition = 35;      // 序号
inline constexpr int kRangePct = 36;      // 震 幅%
inline constexpr int kMinuteKey = 37;     // 分钟涨跌: the row's RowKeys entry
inline constexpr int kFloatShares = 38;   // 流通股
inline constexpr int kFloatValue = 39;    // 流通市值
inline constexpr int kEps = 40;           // 股利
inline constexpr int kNav = 41;           // 每股净值
inline constexpr int kPriceToBook = 42;   // 股净率
inline constexpr int kTotalShares = 43;   // 总股本
}  // namespace Field

struct FieldInfo {
  std::string_view Title;    // UTF-8; blanks inside as the header shows them
  std::string_view Picture;  // number picture; empty for the name
};

// Entry c describes field code c.
extern const std::array<FieldInfo, kFieldCodeCount> kFieldCatalogue;

constexpr bool IsFieldCode(int code) { return code >= 0 && code < kFieldCodeCount; }

}  // namespace velmo::quotes
