#include "selection/chosen_list.h"

#include <algorithm>

namespace velmo::selection {

int ChosenSlotOfLine(const ChosenList& c, int line) {
  const int count = std::clamp(c.ChosenCount, 0, kChosenMax);
  return line >= 0 && line < count ? line : -1;
}

}  // namespace velmo::selection
