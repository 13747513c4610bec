/*
 * Checks byte order, sign handling and float round trips of the field accessors, at odd offsets
 * too.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace velmo {
namespace bytes_test {

TEST(Bytes, FieldsAreLittleEndianAtTheirOffsets) {
  std::array<std::byte, 16> b{};
  storeI16(b, 1, -2);
  storeI32(b, 3, 0x12345678);
  storeF32(b, 7, 1.5f);
  storeU8(b, 11, 0xFE);
  // Byte 0 stays untouched; -2 gives FE FF, and 1.5f, which is 0x3FC00000, gives 00 00 C0 3F.
  const std::array<unsigned, 12> want = {0, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0xC0, 0x3F, 0xFE};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::to_integer<unsigned>(b[i]), want[i]) << i;
  EXPECT_EQ(loadI16(b, 1), -2);
  EXPECT_EQ(loadI32(b, 3), 0x12345678);
  EXPECT_EQ(loadF32(b, 7), 1.5f);
  EXPECT_EQ(loadI8(b, 11), -2);
  storeF32(b, 0, std::nanf(""));
  // NaN compares unequal even to itself, so equality can't test this round trip.
  EXPECT_TRUE(std::isnan(loadF32(b, 0)));
}

}  // namespace bytes_test
}  // namespace velmo
