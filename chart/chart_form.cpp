/*
 * Turns a Control into its name or its box in the layout, and an index into an indicator window,
 * by lookups that keep no state.
 */
#include "chart/chart_form.h"

namespace velmo::chart {

std::string_view ControlName(Control c) {
  // Entries must stand in the order of the Control enum, whose value indexes them.
  static constexpr std::string_view kNames[kControlCount] = {
      "Toolb", "picK",  "picN",  "picA(0)", "picA(1)", "picA(2)", "picA(3)", "Picscale",
      "labtm", "picD",  "picJ",  "selPic",  "selVSc",  "DynaP",   "DynaN",   "DynaA",
      "gPic",  "F10Txt", "PicOX", "FrmeRoll", "FrmeChg", "PakPic"};
  const auto i = static_cast<std::size_t>(c);
  return i < std::size(kNames) ? kNames[i] : std::string_view{};
}

// Relies on picA0 to picA3 being consecutive; -1 is clamped to picA0 and 9 to picA3.
Control IndicatorWindow(int i) {
  return static_cast<Control>(static_cast<int>(Control::picA0) + (i < 0 ? 0 : (i > 3 ? 3 : i)));
}

PaneBox* BoxOf(ChartGeometry& g, Control c) {
  switch (c) {
    case Control::picK: return &g.picK;
    case Control::picN: return &g.picN;
    case Control::picA0: return &g.picA[0];
    case Control::picA1: return &g.picA[1];
    case Control::picA2: return &g.picA[2];
    case Control::picA3: return &g.picA[3];
    case Control::Picscale: return &g.Picscale;
    case Control::labtm: return &g.labtm;
    case Control::picD: return &g.picD;
    case Control::picJ: return &g.picJ;
    case Control::selPic: return &g.selPic;
    case Control::selVSc: return &g.selVSc;
    case Control::DynaP: return &g.DynaP;
    case Control::DynaN: return &g.DynaN;
    case Control::DynaA: return &g.DynaA;
    // Toolb, gPic and others without a box end here, so callers must test for null.
    default: return nullptr;
  }
}

}  // namespace velmo::chart
