// velmo-hook-list: the hook census's member lists, made at build time from
// the seam headers, so a hook added to a seam struct is in the census without
// another edit.
//
//   velmo-hook-list OUT.inc HEADER...
//
// For every struct of the headers that has function members it writes
//
//   #define VELMO_TYPE_<Struct> velmo::<ns>::<Struct>
//   #define VELMO_HOOKS_<Struct>(X) X(<member>) X(<member>) ...
//
// the members in their order of declaration.  A function member is a
// declaration at the struct's top level that starts with "std::function<";
// its name is the word after the template's closing ">".  A header that
// cannot be read, a struct name met twice, or a "std::function<" at a
// struct's top level that names no member fails the run (exit 1), so a hook
// is never left out in silence.  The output is rewritten only when it
// changes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/hook_list/seam_structs.h"

using velmo::hook_list::SeamStruct;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velmo-hook-list OUT.inc HEADER...\n");
    return 2;
  }
  std::map<std::string, SeamStruct> all;
  std::vector<std::string> order;
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a]);
    if (!in) {
      std::fprintf(stderr, "velmo-hook-list: cannot read %s\n", argv[a]);
      return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (SeamStruct& s : velmo::hook_list::SeamStructs(text)) {
      const std::string name = s.Name;
      if (s.Unnamed > 0) {
        std::fprintf(stderr, "velmo-hook-list: %s: a function member of %s has no name I can read\n", argv[a],
                     name.c_str());
        return 1;
      }
      if (all.count(name)) {
        std::fprintf(stderr, "velmo-hook-list: %s: struct %s is defined twice\n", argv[a], name.c_str());
        return 1;
      }
      order.push_back(name);
      all[name] = std::move(s);
    }
  }
  std::ostringstream out;
  out << "// Made by velmo-hook-list from the seam headers; do not edit.\n";
  for (const std::string& name : order) {
    const SeamStruct& s = all[name];
    out << "#define VELMO_TYPE_" << name << " ::" << s.Qualified << '\n';
    out << "#define VELMO_HOOKS_" << name << "(X)";
    for (const std::string& m : s.Members) out << " X(" << m << ')';
    out << '\n';
  }
  const std::string text = out.str();
  {
    std::ifstream old(argv[1]);
    const std::string was((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (was == text) return 0;
  }
  std::ofstream file(argv[1], std::ios::trunc);
  file << text;
  return file ? 0 : 1;
}
