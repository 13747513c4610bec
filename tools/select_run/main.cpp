// velmo-select: see select_tool.h for its arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/select_run/select_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return velmo::selection::RunSelectTool(args, stdout, stderr);
}
