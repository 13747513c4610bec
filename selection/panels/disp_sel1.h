#pragma once
// DispSel1: the second half of the parameter panel, for the types DispSel
// hands on (53 and up): the 64 hexagram items (types 60..123) share the
// hexagram item panel; types 53..59 and 124..143 run their scripts
// (panels_53_143.cpp).
//
// Unsound behaviour of the original mended here:
//   - a hexagram number (P4) outside 1..64, as a damaged or imported set may
//     hold, reads no table entry: the panel shows an empty name and text and
//     six broken lines;
//   - a type outside 53..143 clears the surface rather than leave the
//     previous panel's text on show.
#include <functional>
#include <string_view>

#include "selection/cond_catalogue.h"
#include "selection/panels/sel_panel.h"

namespace velmo::selection {

// The three fields the hexagram panel shows of one table entry; empty views
// for an entry the table never filled.
struct HexagramShown {
  std::string_view Pattern;  // character k: line k from the bottom, "1" solid
  std::string_view Name;
  std::string_view Text;
};

// Entry h (1..64) of the hexagram table; only called with such an h.
using HexagramLookup = std::function<HexagramShown(int h)>;

// The hexagram panel's drawing constants, in twips.
inline constexpr double kHexagramLineLength = 800;
inline constexpr double kHexagramBarEnd = 350;     // the left bar of a broken line
inline constexpr double kHexagramBarStart = 450;   // the right bar of a broken line
inline constexpr double kHexagramBarHeight = 20;
inline constexpr double kHexagramLinePitch = 100;
inline constexpr int kHexagramColour = 14;         // of the 16-colour palette

void DispSel1(PanelRun& run, const HexagramLookup& hexagram);

// The hexagram item panel of the run's item (DispSel1 for types 60..123).
void HexagramPanel(PanelRun& run, const HexagramLookup& hexagram);

}  // namespace velmo::selection
