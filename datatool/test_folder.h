#pragma once
// Test helpers of the data tool: a fresh data folder per test and small
// builders for the workstation's and the other system's files.  Header only,
// included by the tests alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "datatool/ext6_files.h"
#include "platform/bytes.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "store/quote_rec.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"

namespace velmo::datatool::testing {

namespace fs = std::filesystem;

// Bytes from hex digit pairs; blanks between pairs are skipped.
inline std::vector<std::byte> Hex(std::string_view hex) {
  std::vector<std::byte> out;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<std::byte>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

class TestFolder {
 public:
  // `suffix` tells apart several folders of one test.
  // The process id keeps suites run side by side (several checkouts on one
  // machine) out of each other's folders.
  explicit TestFolder(std::string_view suffix = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("velmodata_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name() +
            std::string(suffix));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~TestFolder() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }
  DataRoot root() const { return DataRoot(dir_); }

  fs::path Write(std::string_view systemPath, const std::vector<std::byte>& bytes) const {
    auto p = root().ResolveForWrite(systemPath);
    EXPECT_TRUE(p.ok());
    std::ofstream f(p.value(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.value();
  }
  void WriteText(std::string_view systemPath, const std::string& text) const {
    Write(systemPath, std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                                             reinterpret_cast<const std::byte*>(text.data()) + text.size()));
  }
  std::vector<std::byte> Read(std::string_view systemPath) const {
    auto b = ReadWholeFile(root().Resolve(systemPath));
    return b.ok() ? b.value() : std::vector<std::byte>{};
  }
  bool Exists(std::string_view systemPath) const { return FileExists(root().Resolve(systemPath)); }

  // Every file under the folder with its bytes.
  std::map<std::string, std::vector<std::byte>> Contents() const {
    std::map<std::string, std::vector<std::byte>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) out[fs::relative(e.path(), dir_).string()] = ReadWholeFile(e.path()).value();
    return out;
  }

  // Every file but `changed` (paths relative to the folder) holds what it
  // held in `before`, and no file came or went apart from them.
  void ExpectOnlyChanged(std::map<std::string, std::vector<std::byte>> before,
                         std::initializer_list<const char*> changed) const {
    auto after = Contents();
    for (const char* path : changed) {
      before.erase(path);
      after.erase(path);
    }
    EXPECT_EQ(after, before);
  }

 private:
  fs::path dir_;
};

inline store::QuoteRec Security(std::int32_t code, std::uint8_t market, std::string_view name, int seed) {
  store::QuoteRec q;
  q.Code = code;
  q.MarketCode = market;
  store::SetQuoteName(q, name);
  q.PrevClose = 10000 + seed;
  q.Open = 10100 + seed;
  q.High = 10500 + seed;
  q.Low = 9900 + seed;
  q.Last = 10200 + seed;
  for (int l = 0; l < store::kBookLevels; ++l) {
    q.BidPrice[l] = 10190 - 10 * l;
    q.AskPrice[l] = 10200 + 10 * l;
    q.BidVol[l] = 11 + l;
    q.AskVol[l] = 21 + l;
  }
  q.Volume = 123400 + seed;
  q.Amount = 1.25e6f + static_cast<float>(seed);
  q.InnerVol = 50000;
  q.OuterVol = 73400;
  q.Strength = 777;
  q.CurVol = 9;
  q.TickCount = 99;
  q.LastDir = 1;
  q.Slot = static_cast<std::int16_t>(seed);
  q.BigTradeCount = 3;
  q.BigTradeVol = 60000;
  q.FloatShares = 12345;
  q.Eps = 456;
  q.YestVolume = 222222;
  q.AvgVolume5 = 333333;
  return q;
}

// The 39 built-in index rows as the workstation writes them, then `securities`.
inline std::vector<store::QuoteRec> Market(const std::vector<store::QuoteRec>& securities) {
  std::vector<store::QuoteRec> m;
  for (int i = 0; i < store::kBuiltinIndexCount; ++i) {
    store::QuoteRec q;
    q.MarketCode = store::MarketCode::kIndex;
    q.Code = store::BuiltinIndexes[static_cast<std::size_t>(i)].Code;
    store::SetQuoteName(q, store::BuiltinIndexes[static_cast<std::size_t>(i)].Name);
    q.Slot = static_cast<std::int16_t>(i + 1);
    q.PrevClose = 1500000 + i;
    q.Last = 1510000 + i;
    q.Volume = 900000 + i;
    q.Amount = 5.0e7f;
    m.push_back(q);
  }
  m.insert(m.end(), securities.begin(), securities.end());
  return m;
}

// The snapshot's bytes: the records, and both markers and the data date in record 1.
inline std::vector<std::byte> SnapshotBytes(const std::vector<store::QuoteRec>& recs, std::int32_t dataDate = 20260102) {
  std::vector<std::byte> b = store::testing_support::EncodeQuotes(recs);
  if (b.size() >= 61) {
    storeI32(b, 32, dataDate);
    storeI32(b, store::kSnapshotMarker1Position - 1, store::kSnapshotMarker1);
    storeI32(b, store::kSnapshotMarker2Position - 1, store::kSnapshotMarker2);
  }
  return b;
}

inline std::vector<std::byte> Ext6Bytes(const std::vector<Ext6QuoteRec>& recs) {
  return EncodeRecordImage(recs, encodeExt6QuoteRec);
}

inline Ext6QuoteRec Ext6(std::int32_t code, int seed, std::uint8_t direction) {
  Ext6QuoteRec r;
  r.code = code;
  r.prevClose = static_cast<std::int16_t>(1000 + seed);
  r.last = static_cast<std::int16_t>(1010 + seed);
  r.direction = direction;
  r.volume = 5000000 + seed;
  r.amount = 6.5e7f + static_cast<float>(seed);
  r.innerVol = 2000000 + seed;
  r.outerVol = 3000000 + seed;
  r.strength = -4000 - seed;
  r.curVol = static_cast<std::int16_t>(-1 - seed);
  r.tickCount = static_cast<std::int16_t>(1200 + seed);
  r.bidVol = {1, 2, 3};
  return r;
}

inline std::vector<std::byte> Ext6HeadBytes(std::int32_t date) {
  std::vector<std::byte> b(static_cast<std::size_t>(kExt6HeadFileLength));
  storeI32(b, 0, date);
  storeI32(b, 4, 150818);
  return b;
}

// A full-length settings file with a recognisable byte at every position.
inline std::vector<std::byte> SettingsBytes() {
  std::vector<std::byte> b(store::kSettingsFileSize);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::byte>((i * 7 + 3) & 0xFF);
  return b;
}

}  // namespace velmo::datatool::testing
