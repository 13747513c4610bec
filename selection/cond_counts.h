#pragma once
// The parameters of a condition that count something, and the least value
// each may hold: the days of a window ("在3日内", "连续5日", "30日以来"), the
// length of an average or an indicator ("10日均线", "9日KD"), the periods of
// MACD, SAR and BOLL, and a count of days, trades or places within the
// window.  Below its least value the condition's test can pass no security
// (a trend over no bars passes every one), so "条件加入" refuses such a
// condition with a message, as it refuses an 81st, and nothing is added.
//
// The least value is 1, except where the test gives 0 a meaning of its own
// (type 2 judges only the last bar, type 128 counts since the listing, types
// 124 to 126 judge one bar) and where it needs two bars to compare (a new high
// or low among 1 bar, types 30, 31, 55, 56).  Offsets ("在2日前"), levels,
// prices, money, float shares, the candle runs of type 21, the hexagram
// number and the option bytes are no counts.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/cond_catalog.h"

namespace velmo::selection {

struct CondCount {
  std::int16_t Type = 0;
  std::uint8_t Param = 0;  // 0..4: P1..P5
  std::int16_t Least = 1;
  std::string_view What;   // the count as the refusal names it
};

// Every count, by type.
std::span<const CondCount> CondCounts();

// The first count of `c` below its least value; nullptr when none is.
const CondCount* CountBelowLeast(const store::CondRec& c);

// The refusal's message: "天数必须大于0", "天数不能为负数".
std::string CountRefusalText(const CondCount& k);

}  // namespace velmo::selection
