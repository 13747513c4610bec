// Every fuzz target's seeds and every input kept in regress/<target>/ (the
// inputs that once crashed, hung or ran out of memory) go through the same
// entry points as the fuzzers', so the ordinary test run checks them: each is
// now told, skipped or read.  And a reader given far more bytes than a sane
// file holds (1 GB of zeros, sparse on disk) stays within its target's
// stated memory bound, and so does one given a file at the reader's own cap,
// within the stated time too.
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

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Each file of the target laid at its reader's cap in turn, as far as the
// bytes go the worst a reader meets within the whole-file cap: a cap of up to
// 64 MiB filled with line breaks (a line per byte for the text readers, no
// record a binary reader takes whole), a larger one with zeros (sparse on
// disk), and one byte past the cap too.  The readers take it within the
// target's stated bounds of memory and time.
TEST_P(FuzzReplay, AFileAtItsCapStaysWithinTheBound) {
  const Target* t = FindTarget(GetParam());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->Caps.size(), t->Files.size());
  const DataRoot& root = DemoRoot();
  constexpr std::size_t kFilledUpTo = std::size_t{64} << 20;
  for (std::size_t i = 0; i < t->Files.size(); ++i) {
    const std::size_t cap = t->Caps[i].Bytes;
    for (const std::size_t length : {cap, cap + 1}) {
      SCOPED_TRACE(t->Files[i] + " of " + std::to_string(length) + " bytes");
      RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
      const auto path = root.ResolveForWrite(t->Files[i]);
      ASSERT_TRUE(path.ok());
      if (length <= kFilledUpTo) {
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        const std::string breaks(std::size_t{1} << 20, '\n');
        for (std::size_t done = 0; done < length; done += breaks.size())
          out.write(breaks.data(), static_cast<std::streamsize>(std::min(breaks.size(), length - done)));
      } else {
        { std::ofstream(*path, std::ios::binary | std::ios::trunc); }
        ASSERT_EQ(::truncate(path->c_str(), static_cast<off_t>(length)), 0);
      }
      const long before = PeakRssKb();
      const double started = CpuSeconds();
      t->Run(root, static_cast<std::uint8_t>(i));
      EXPECT_LT(CpuSeconds() - started, t->TimeoutSeconds);
      EXPECT_LT((PeakRssKb() - before) / 1024, t->RssLimitMb);
    }
    RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});  // puts the demo's file back
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace fuzz_replay_test
}  // namespace velmo::fuzz
