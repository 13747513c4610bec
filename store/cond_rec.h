#pragma once
// CondRec: one selection condition; a 78-byte record of the condition
// catalogue \Velmo.SEL (record n + 1 holds catalogue entry n) and of the saved
// condition sets.
//
//   Offset Size Type    Field
//   0      2    int16   Type: condition type, 0 to 143
//   2      60   GBK     Text
//   62     10   int16   P[0..4]: parameters P1 to P5
//   72     2    int16   Period: the index of the selection dialog's period list,
//                       0 to 13 (0..11 the chart period codes, 12 quarter, 13 year)
//   74     3    uint8   Options[0..2]: three option bytes
//   77     1    uint8   Join: 1 AND, 2 OR with the next condition
//
// The text is GBK on file, blank-padded and cut at a whole character; in memory
// UTF-8 without the trailing blanks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmo::store {

inline constexpr std::size_t kCondRecSize = 78;
inline constexpr int kCondTypeCount = 144;   // types 0..143
inline constexpr int kCondPeriodCount = 14;  // the period list's entries 0..13

struct CondRec {
  std::int16_t Type = 0;
  std::string Text;
  std::array<std::int16_t, 5> P{};
  std::int16_t Period = 0;
  std::array<std::uint8_t, 3> Options{};
  std::uint8_t Join = 0;

  bool operator==(const CondRec&) const = default;
};

void encodeCondRec(const CondRec& c, std::span<std::byte, kCondRecSize> out);
CondRec decodeCondRec(std::span<const std::byte, kCondRecSize> in);

// The two fields that index tables elsewhere (the condition type table and the
// period tables) lie in range.
inline bool CondTypeValid(int type) { return type >= 0 && type < kCondTypeCount; }
inline bool CondPeriodValid(int period) { return period >= 0 && period < kCondPeriodCount; }

}  // namespace velmo::store
