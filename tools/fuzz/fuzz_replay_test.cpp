// Every fuzz target's seeds and every input kept in regress/<target>/ (the
// inputs that once crashed, hung or ran out of memory) go through the same
// entry points as the fuzzers', so the ordinary test run checks them: each is
// now told, skipped or read.  And a reader given far more bytes than a sane
// file holds (1 GB of zeros, sparse on disk) stays within its target's
// stated memory bound.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/fuzz/fuzz_targets.h"

namespace velmo::fuzz {
namespace fuzz_replay_test {
namespace {

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const Target& t : Targets()) names.push_back(t.Name);
  return names;
}

std::vector<std::uint8_t> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SeedsAndKeptInputsAreReadOrTold) {
  const Target* t = FindTarget(GetParam());
  ASSERT_NE(t, nullptr);
  const std::vector<Seed> seeds = Seeds(*t);
  EXPECT_FALSE(seeds.empty());
  for (const Seed& s : seeds) {
    SCOPED_TRACE("seed " + s.Name);
    RunInput(*t, s.Bytes);
  }
  const fs::path kept = fs::path(VELMO_FUZZ_REGRESS_DIR) / t->Name;
  std::vector<fs::path> files;
  if (fs::is_directory(kept))
    for (const auto& e : fs::directory_iterator(kept))
      if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    SCOPED_TRACE("kept " + f.filename().string());
    RunInput(*t, FileBytes(f));
  }
}

// Each file of the target made 1 GB of zeros in turn: the readers refuse it
// or read what they need of it, within the target's memory bound.  A target
// without files gets an input of 1 MB.
TEST_P(FuzzReplay, AGigabyteOfZerosStaysWithinTheBound) {
  const Target* t = FindTarget(GetParam());
  ASSERT_NE(t, nullptr);
  if (t->Files.empty()) {
    // No file: its input itself made long, 1 MB of its seeds over and over.
    std::vector<std::uint8_t> longInput;
    const std::vector<Seed> seeds = Seeds(*t);
    while (longInput.size() < (std::size_t{1} << 20))
      for (const Seed& s : seeds) longInput.insert(longInput.end(), s.Bytes.begin(), s.Bytes.end());
    const long before = PeakRssKb();
    RunInput(*t, longInput);
    EXPECT_LT((PeakRssKb() - before) / 1024, t->RssLimitMb);
    return;
  }
  const DataRoot& root = DemoRoot();
  for (std::size_t i = 0; i < t->Files.size(); ++i) {
    SCOPED_TRACE(t->Files[i]);
    // The file as the run lays it (one byte of content), then grown sparse.
    RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
    const long before = PeakRssKb();
    const auto path = root.ResolveForWrite(t->Files[i]);
    ASSERT_TRUE(path.ok());
    {
      std::ofstream(*path, std::ios::binary | std::ios::trunc);
    }
    ASSERT_EQ(::truncate(path->c_str(), 1LL << 30), 0);
    t->Run(root, static_cast<std::uint8_t>(i));
    const long grownMb = (PeakRssKb() - before) / 1024;
    EXPECT_LT(grownMb, t->RssLimitMb);
    RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});  // puts the demo's file back
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace fuzz_replay_test
}  // namespace velmo::fuzz
