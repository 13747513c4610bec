#pragma once
// Test helpers for the market tables (header only, used by the *_test.cpp
// files): a fresh data folder per test, file bytes in and out, and small
// markets built in code.
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "store/market.h"
#include "store/quote_rec.h"

namespace velmo::store::testing_support {

namespace fs = std::filesystem;

// A fresh, empty data folder, removed again at the end of the test.
class TempRoot {
 public:
  TempRoot() : dir_(makeDir()), root_(dir_) {}
  ~TempRoot() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const DataRoot& root() const { return root_; }
  fs::path path(std::string_view systemPath) const { return root_.Resolve(systemPath); }

  void write(std::string_view systemPath, const std::vector<std::byte>& data) const {
    auto p = root_.ResolveForWrite(systemPath);
    if (!p || !RewriteFile(*p, data).ok()) throw std::runtime_error("cannot write test file");
  }
  // Plain write without the atomic rename, for sweeps over many file images.
  void writeFast(std::string_view systemPath, std::span<const std::byte> data) const {
    auto p = root_.ResolveForWrite(systemPath);
    if (!p) throw std::runtime_error("cannot resolve test file");
    std::ofstream out(*p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write test file");
  }
  std::vector<std::byte> read(std::string_view systemPath) const {
    auto d = ReadWholeFile(path(systemPath));
    return d ? *d : std::vector<std::byte>{};
  }
  bool exists(std::string_view systemPath) const { return FileExists(path(systemPath)); }

 private:
  static fs::path makeDir() {
    static std::atomic<int> seq{0};
    // In memory where the system has such a folder: every whole-file write
    // syncs the file and its folder, which on a disk costs milliseconds a
    // file, and the tests check contents and order, not the disk.
    std::error_code ec;
    const fs::path tmp = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = tmp / ("velmo_store_" + std::to_string(::getpid()) + "_" + std::to_string(seq++));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
  fs::path dir_;
  DataRoot root_;
};

// Bytes this process has read from files so far (the kernel's count of every
// read and pread), or -1 where /proc does not tell: what a reader took.
inline long long BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

inline std::vector<std::byte> FromHex(std::string_view hex) {
  std::vector<std::byte> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::byte>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// A quoted security: prices around `last` (thousandths), a small book.
inline QuoteRec MakeQuote(std::int32_t code, std::uint8_t market, std::string_view name,
                          std::int32_t last = 10000, std::int16_t slot = 0) {
  QuoteRec r;
  r.Code = code;
  r.MarketCode = market;
  r.PrevClose = last - 100;
  r.Open = last - 50;
  r.High = last + 200;
  r.Low = last - 300;
  r.Last = last;
  for (int i = 0; i < kBookLevels; ++i) {
    r.BidPrice[static_cast<std::size_t>(i)] = last - 10 * (i + 1);
    r.AskPrice[static_cast<std::size_t>(i)] = last + 10 * (i + 1);
    r.BidVol[static_cast<std::size_t>(i)] = 100 + i;
    r.AskVol[static_cast<std::size_t>(i)] = 200 + i;
  }
  r.Volume = 1000000;
  r.Amount = 1.0e7f;
  r.Slot = slot;
  SetQuoteName(r, name);
  return r;
}

inline std::vector<std::byte> EncodeQuotes(const std::vector<QuoteRec>& recs) {
  return EncodeRecordImage(recs, encodeQuoteRec);
}

// Rows of a full snapshot: `indexRows` index rows, then securities of classes
// 17 and 33 in turn, `total` rows in all; Slot = row.
inline std::vector<QuoteRec> SnapshotRows(int total, int indexRows = 39) {
  std::vector<QuoteRec> rows;
  for (int i = 1; i <= total; ++i) {
    const auto slot = static_cast<std::int16_t>(i);
    if (i <= indexRows)
      rows.push_back(MakeQuote(i <= 8 ? i : 399000 + i, MarketCode::kIndex, "指数", 1500000, slot));
    else if (i % 2 == 0)
      rows.push_back(MakeQuote(600000 + i, MarketCode::kShA, "沪股", 10000 + i, slot));
    else
      rows.push_back(MakeQuote(i, MarketCode::kSzA, "深股", 8000 + i, slot));
  }
  return rows;
}

// A five-level snapshot file image of `rows` with the header in record 1.
inline std::vector<std::byte> FiveLevelFile(const std::vector<QuoteRec>& rows, std::int32_t dataDate = 20260105,
                                            std::int16_t dayOpened = 1) {
  std::vector<std::byte> f = EncodeQuotes(rows);
  if (f.size() < 61) f.resize(61);
  const Bytes b(f);
  storeI32(b, 32, dataDate);
  storeI16(b, 36, dayOpened);
  storeI32(b, 47, 20031128);
  storeI32(b, 57, 800212);
  return f;
}

// A three-security market (an index and two shares) in a table of `highest`
// rows, with counts set as after a load.
inline Market ThreeSecurityMarket(int highest = 20) {
  Market m;
  m.QuoteTable.Create(highest);
  m.QuoteTable[1] = MakeQuote(1, MarketCode::kIndex, "上证指数", 1500000, 1);
  m.QuoteTable[2] = MakeQuote(600000, MarketCode::kShA, "浦发银行", 10000, 2);
  m.QuoteTable[3] = MakeQuote(1, MarketCode::kSzA, "平安银行", 12000, 3);
  m.QuoteCount = m.SortedCount = 3;
  m.IndexCount = 1;
  m.QuoteSpare = highest - 4;
  return m;
}

}  // namespace velmo::store::testing_support
