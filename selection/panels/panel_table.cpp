#include "selection/panels/panel_script.h"

namespace velmo::selection {
namespace {

// The range tables; a new range adds its function here.
constexpr std::span<const PanelScript> (*kRanges[])() = {
    PanelScripts0To16,
    PanelScripts17To52,
    PanelScripts53To143,
};

}  // namespace

const PanelScript* FindPanelScript(int type) {
  for (auto range : kRanges)
    for (const PanelScript& s : range())
      if (s.Type == type) return &s;
  return nullptr;
}

}  // namespace velmo::selection
