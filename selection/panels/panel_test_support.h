#pragma once
// For the panel tests: the catalogue position of the first item of a type.
#include "store/cond_catalog.h"

namespace velmo::selection::testing_support {

inline int IndexOfType(const store::CondCatalog& c, int type) {
  for (int i = 0; i <= c.CondCatalogLast && static_cast<std::size_t>(i) < c.Entries.size(); ++i)
    if (c.Entries[static_cast<std::size_t>(i)].Type == type) return i;
  return -1;
}

}  // namespace velmo::selection::testing_support
