#pragma once
// IndRule: one buy/sell indication rule of a tunable indicator (kind 3); one
// 68-byte record of \Velmo.IND (record n + 1 holds table entry n).
//
//   Offset Size Type    Field
//   0      2    int16   Id: id of the tunable indicator the rule belongs to
//   2      10   GBK     Code: the indicator's code
//   12     40   GBK     Description: the indicator's description
//   52     8    int16   Params[0..3]: parameters 1 to 4; when the rule list is
//                       built, period slot 0 of the indicator's rows 0 to 3
//   60     4    float   Param5: -1 when the rule list is built
//   64     4    float   Param6: -1 when the rule list is built
//
// Texts are GBK on file, blank-padded and cut at a whole character; in memory
// UTF-8 without the trailing blanks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmo::store {

inline constexpr std::size_t kIndRuleSize = 68;

// Buy and sell levels are kept below this (the rule dialog's scroll range).
inline constexpr float kIndLevelLimit = 1000.0f;

struct IndRule {
  std::int16_t Id = 0;
  std::string Code;
  std::string Description;
  std::array<std::int16_t, 4> Params{};
  float Param5 = 0.0f;
  float Param6 = 0.0f;

  bool operator==(const IndRule&) const = default;
};

void encodeIndRule(const IndRule& r, std::span<std::byte, kIndRuleSize> out);
IndRule decodeIndRule(std::span<const std::byte, kIndRuleSize> in);

}  // namespace velmo::store
