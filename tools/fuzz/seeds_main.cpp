// velmo-fuzz-seeds: the fuzz targets' seed corpora and dictionaries.
//   velmo-fuzz-seeds --list            name, RSS bound (MB), timeout (s), longest input, per line
//   velmo-fuzz-seeds OUT [target...]   OUT/<target>/ the seeds, OUT/<target>.dict the dictionary
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/fuzz/fuzz_targets.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace velmo::fuzz;
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmo-fuzz-seeds --list | OUT [target...]\n");
    return 2;
  }
  if (std::string_view(argv[1]) == "--list") {
    for (const Target& t : Targets())
      std::printf("%s %d %d %d %s\n", t.Name.c_str(), t.RssLimitMb, t.TimeoutSeconds, t.MaxLen, t.Reads.c_str());
    return 0;
  }
  const fs::path out = argv[1];
  for (const Target& t : Targets()) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || t.Name == argv[i];
    if (!wanted) continue;
    const fs::path dir = out / t.Name;
    fs::create_directories(dir);
    for (const Seed& s : Seeds(t)) {
      std::ofstream f(dir / s.Name, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(s.Bytes.data()), static_cast<std::streamsize>(s.Bytes.size()));
    }
    const std::string dict = DictionaryText(t);
    if (!dict.empty()) std::ofstream(out / (t.Name + ".dict"), std::ios::trunc) << dict;
  }
  return 0;
}
