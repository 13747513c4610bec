#pragma once
// Colours as the windows store them: a 32-bit value with red in the low byte,
// green in the next and blue in the third (RGB(r, g, b) = r | g << 8 | b << 16).
// Values with the top bit set are system colours (0x80000000 | index), which
// settings may hold; ResolveVbColor turns them into the classic Windows scheme.
#include <cstdint>

namespace velmo {

using VbColor = std::int32_t;

// Each component is clamped to 0..255, as VB's RGB treats values above 255.
constexpr VbColor RGB(int r, int g, int b) {
  auto c = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  return c(r) | (c(g) << 8) | (c(b) << 16);
}
constexpr int RedOf(VbColor c) { return c & 0xFF; }
constexpr int GreenOf(VbColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(VbColor c) { return (c >> 16) & 0xFF; }

// Colour n (0..15) of the standard 16-colour palette: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue,
// 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 yellow,
// 15 white.  Any other n gives black.
VbColor QBColor(int n);

// The displayable 24-bit colour of a stored value: a system colour becomes its
// colour in the classic "Windows Standard" scheme (an unknown index is black);
// any other value keeps its low 24 bits.
VbColor ResolveVbColor(VbColor c);

inline constexpr VbColor vbBlack = 0x000000;
inline constexpr VbColor vbRed = 0x0000FF;
inline constexpr VbColor vbGreen = 0x00FF00;
inline constexpr VbColor vbYellow = 0x00FFFF;
inline constexpr VbColor vbBlue = 0xFF0000;
inline constexpr VbColor vbMagenta = 0xFF00FF;
inline constexpr VbColor vbCyan = 0xFFFF00;
inline constexpr VbColor vbWhite = 0xFFFFFF;

// System colours the surfaces start from.
inline constexpr VbColor vbButtonFace = static_cast<VbColor>(0x8000000F);
inline constexpr VbColor vbButtonText = static_cast<VbColor>(0x80000012);
inline constexpr VbColor vbWindowText = static_cast<VbColor>(0x80000008);

}  // namespace velmo
