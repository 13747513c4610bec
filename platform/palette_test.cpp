/*
 * Checks colour packing, the 16-colour palette and the system colour lookup against literal values
 * in one table, so a swapped byte order or a moved palette entry shows up as a named failing row.
 */
#include "platform/palette.h"

#include <gtest/gtest.h>

namespace velmo {
namespace palette_test {
namespace {

// Colours are stored in settings files, so the byte order is a file contract.
TEST(Palette, ColoursKeepRedInTheLowByte) {
  struct Case {
    const char* name;
    VbColor got;
    VbColor expected;
  };
  // RGB(0x12, 0x34, 0x56) packs to 0x12 | 0x3400 | 0x560000 = 0x563412. Index 0xFF lies past the
  // 25 system colours, hence 0.
  const Case cases[] = {
      {"RGB", RGB(0x12, 0x34, 0x56), 0x563412},
      {"RGB clamps each component", RGB(300, -5, 255), 0xFF00FF},
      {"palette 6 brown", QBColor(6), 0x008080},
      {"palette 12 light red", QBColor(12), 0x0000FF},
      {"palette 9 light blue", QBColor(9), 0xFF0000},
      {"palette outside 0..15", QBColor(16), 0},
      {"system button face", ResolveVbColor(vbButtonFace), RGB(192, 192, 192)},
      {"system window background", ResolveVbColor(static_cast<VbColor>(0x80000005)), vbWhite},
      {"unknown system colour", ResolveVbColor(static_cast<VbColor>(0x800000FF)), 0},
      {"stray high byte dropped", ResolveVbColor(0x01ABCDEF), 0xABCDEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

}  // namespace
}  // namespace palette_test
}  // namespace velmo
