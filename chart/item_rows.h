#pragma once
// A menu item's name with the command it runs over its file's environment.
// The chart's command files list their items this way, one row per item, and
// the window's connect step makes each a row of its CommandTable, so no
// handler compares item names.
#include <functional>
#include <string_view>
#include <vector>

namespace velmo::chart {

template <class Env>
struct ItemRow {
  std::string_view Item;
  std::function<void(Env&)> Run;
};

// Runs the row of `item` over `env`; false when no row has it.
template <class Rows, class Env>
bool RunItemRow(const Rows& rows, Env& env, std::string_view item) {
  for (const auto& r : rows) {
    if (r.Item != item) continue;
    r.Run(env);
    return true;
  }
  return false;
}

// The rows' items in order.
template <class Rows>
std::vector<std::string_view> ItemNames(const Rows& rows) {
  std::vector<std::string_view> items;
  for (const auto& r : rows) items.push_back(r.Item);
  return items;
}

}  // namespace velmo::chart
