// Every fuzz target's seeds and every input kept in regress/<target>/ (the
// inputs that once crashed, hung or ran out of memory) go through the same
// entry points as the fuzzers', so the ordinary test run checks them: each is
// now told, skipped or read.  And a reader given a file at its own cap, or
// far more bytes than a sane file holds (1 GB of zeros, sparse on disk),
// stays within its target's stated bounds of memory and time.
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

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Each file of the target laid in turn as 1 GB of zeros (sparse on disk),
// which the whole-file cap refuses at once; at its reader's own cap, as far
// as the bytes go the worst a reader meets: up to 64 MiB of line breaks (a
// line per byte for the text readers, no record a binary reader takes whole),
// a larger cap of zeros; and one byte past its cap, of zeros, which the
// reader refuses or reads only to its cap (what it takes of it met the worst
// bytes already).  The readers take each within the target's stated bounds
// of memory and time.  A target without files gets an input of 1 MB.
TEST_P(FuzzReplay, AFileAtItsCapOrFarPastItStaysWithinTheBound) {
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
  ASSERT_EQ(t->Caps.size(), t->Files.size());
  const DataRoot& root = DemoRoot();
  constexpr std::size_t kFilledUpTo = std::size_t{64} << 20;
  constexpr std::size_t kGigabyte = std::size_t{1} << 30;
  for (std::size_t i = 0; i < t->Files.size(); ++i) {
    const std::size_t cap = t->Caps[i].Bytes;
    // The gigabyte first: the peak it leaves is the smallest.
    for (const std::size_t length : {kGigabyte, cap, cap + 1}) {
      SCOPED_TRACE(t->Files[i] + " of " + std::to_string(length) + " bytes");
      // The file as the run lays it (no content), then laid at its length.
      RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
      const auto path = root.ResolveForWrite(t->Files[i]);
      ASSERT_TRUE(path.ok());
      if (length == cap && length <= kFilledUpTo) {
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

// Bytes this process has read from files so far (the kernel's count of every
// read and pread), or -1 where /proc does not tell.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// The cap as the reader keeps it, not as the table states it: each file laid
// at its cap and then one record past it (256 bytes, more than a record of
// any kind the system writes), of zeros both times, through the target's own
// run of the program's readers.  A reader that takes its file only to its cap,
// or refuses it past the cap, reads less than that record more the second
// time; one that takes the whole file reads all of it.
TEST_P(FuzzReplay, AFileOneRecordPastItsCapIsNotReadPastIt) {
  const Target* t = FindTarget(GetParam());
  ASSERT_NE(t, nullptr);
  if (t->Files.empty()) GTEST_SKIP() << "no file";
  if (BytesRead() < 0) GTEST_SKIP() << "no /proc/self/io";
  constexpr std::size_t kOneRecord = 256;
  const DataRoot& root = DemoRoot();
  for (std::size_t i = 0; i < t->Files.size(); ++i) {
    SCOPED_TRACE(t->Files[i]);
    const std::size_t cap = t->Caps[i].Bytes;
    long long took[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
      RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
      const auto path = root.ResolveForWrite(t->Files[i]);
      ASSERT_TRUE(path.ok());
      { std::ofstream(*path, std::ios::binary | std::ios::trunc); }
      ASSERT_EQ(::truncate(path->c_str(), static_cast<off_t>(cap + (pass ? kOneRecord : 0))), 0);
      const long long before = BytesRead();
      t->Run(root, static_cast<std::uint8_t>(i));
      took[pass] = BytesRead() - before;
    }
    EXPECT_LT(took[1], took[0] + static_cast<long long>(kOneRecord))
        << "at its cap of " << cap << " bytes the run read " << took[0] << ", one record past it " << took[1];
    RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});  // puts the demo's file back
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace fuzz_replay_test
}  // namespace velmo::fuzz
