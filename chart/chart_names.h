#pragma once
// One table of the chart window's state names: each variable under the name
// the chart gives it, where it lives in this program, and the names other
// subsystems' descriptions use for the same variable.  An alias is never a
// second variable: code that meets one of these names reads and writes the
// home named here.  The chart's switch table is checked against it.
#include <span>
#include <string_view>

namespace velmo::chart {

struct ChartName {
  std::string_view Name;     // the chart's name: "MainLifeLineOn"
  std::string_view Home;     // the member that holds it
  std::string_view Aliases;  // other names for it, blank separated
};

std::span<const ChartName> ChartNameTable();

// The entry whose Name is `name`, or nullptr.
const ChartName* FindChartName(std::string_view name);
// The entry that lists `alias` among its aliases, or nullptr.
const ChartName* FindChartAlias(std::string_view alias);

}  // namespace velmo::chart
