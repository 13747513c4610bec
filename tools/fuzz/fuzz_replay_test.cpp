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
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "analysis/classic/hexagram_table.h"
#include "chart/line_file.h"
#include "platform/file_caps.h"
#include "reports/range_stat_file.h"
#include "store/block_file.h"
#include "store/pinyin_table.h"
#include "store/quote_rec.h"
#include "store/quote_test_fixture.h"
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

using store::testing_support::BytesReadSoFar;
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
  if (BytesReadSoFar() < 0) GTEST_SKIP() << "no /proc/self/io";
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
      const long long before = BytesReadSoFar();
      t->Run(root, static_cast<std::uint8_t>(i));
      took[pass] = BytesReadSoFar() - before;
    }
    EXPECT_LT(took[1], took[0] + static_cast<long long>(kOneRecord))
        << "at its cap of " << cap << " bytes the run read " << took[0] << ", one record past it " << took[1];
    RunInput(*t, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});  // puts the demo's file back
  }
}

// The readers that cut a file at its cap, each called with a file one record
// past it: what the reader took (its records, as many as the cap holds) and
// what it says it left (that record), from the reader itself, so a cap the
// reader does not keep, or keeps without a word, fails here whatever the
// table states.
struct CutCase {
  const char* name;
  std::string file;      // system path
  FileCap cap;
  std::size_t record;    // bytes of one record
  std::string head;      // the file's start, then
  std::string unit;      // this over and over to its length
  std::size_t expectTaken;
  // Runs the reader: records taken and bytes it says it left.
  std::function<std::pair<std::size_t, std::size_t>(const DataRoot&)> read;
};

TEST(FuzzReplayCut, AFileOneRecordPastItsCapIsReadToTheCapAndTheRestTold) {
  const fs::path dir = fs::temp_directory_path() / ("velmo-cut-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const DataRoot root(dir);
  const std::vector<CutCase> cases = {
      {"initials table", std::string(store::kPinyinTablePath), caps::kPinyinTable, store::kPinyinRecSize,
       "", std::string(1, '\0'), caps::kPinyinTable.Bytes / store::kPinyinRecSize,
       [](const DataRoot& r) {
         store::PinyinLoadReport rep;
         (void)store::LoadPinyinTable(r, &rep);
         return std::pair{static_cast<std::size_t>(rep.Records), static_cast<std::size_t>(rep.BytesBeyondCap)};
       }},
      {"block member file", store::BlockMemberPath(7), caps::kBlockFile, store::kBlockEntrySize, "", std::string(1, '\0'),
       caps::kBlockFile.Bytes / store::kBlockEntrySize,
       [](const DataRoot& r) {
         std::size_t beyond = 0;
         const auto entries = store::ReadBlockEntries(r, store::BlockMemberPath(7), &beyond);
         return std::pair{entries.size(), beyond};
       }},
      {"block index", std::string(store::kBlockIndexPath), caps::kBlockFile, store::kBlockIdxRecSize, "", std::string(1, '\0'),
       caps::kBlockFile.Bytes / store::kBlockIdxRecSize,
       [](const DataRoot& r) {
         std::size_t beyond = 0;
         const auto recs = store::ReadBlockIndex(r, &beyond);
         return std::pair{recs.size(), beyond};
       }},
      // A count of 120 and records of tool 1 on period 0 at 0.0, each one a
      // plausible line.
      {"kept lines", *chart::LineFileSystemPath(store::MarketCode::kShA, 600001), caps::kKeptLines,
       chart::kKeptLineRecSize, std::string("\x78\x00", 2), std::string("\x01", 1) + std::string(19, '\0'), static_cast<std::size_t>(chart::kMaxKeptLines),
       [](const DataRoot& r) {
         std::size_t beyond = 0;
         const chart::UserLines lines = chart::LoadLineFile(r, store::MarketCode::kShA, 600001, &beyond);
         return std::pair{static_cast<std::size_t>(lines.Count), beyond};
       }},
      {"hexagram table", std::string(analysis::kHexagramFilePath), caps::kHexagramTable, analysis::kHexagramRecSize,
       "", "1", static_cast<std::size_t>(analysis::kHexagramEntries),
       [](const DataRoot& r) {
         analysis::HexagramTable t;
         std::size_t beyond = 0;
         const int n = analysis::LoadHexagramTable(r, t, &beyond);
         return std::pair{static_cast<std::size_t>(n), beyond};
       }},
      // A head counting 32,767 records, as many as the cap holds.
      {"range table", reports::kRangeStatFile, caps::kRangeStats, reports::kRangeStatRecSize,
       std::string("\xFF\x7F", 2) + std::string(8, '\0'), std::string(1, '\0'),
       (caps::kRangeStats.Bytes - reports::kRangeStatHeadSize) / reports::kRangeStatRecSize,
       [](const DataRoot& r) {
         auto d = reports::ReadRangeStatFile(r);
         return d ? std::pair{d->Records.size(), d->BytesBeyondCap} : std::pair<std::size_t, std::size_t>{0, 0};
       }},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = root.ResolveForWrite(c.file);
    ASSERT_TRUE(path.ok());
    {
      std::ofstream out(*path, std::ios::binary | std::ios::trunc);
      std::string bytes = c.head;
      while (bytes.size() < c.cap.Bytes + c.record) bytes += c.unit;
      bytes.resize(c.cap.Bytes + c.record);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const auto [taken, told] = c.read(root);
    EXPECT_EQ(taken, c.expectTaken);
    EXPECT_EQ(told, c.record);
    EXPECT_EQ(caps::BytesPastCap(*path, c.cap), c.record);  // what the start-up tells
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace fuzz_replay_test
}  // namespace velmo::fuzz
