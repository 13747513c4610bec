#pragma once
// The demo-data builder: a realistic market (the 39 built-in indices and
// about 1,500 A shares, B shares, funds, bonds and growth-board securities)
// made from a seed, written into a fresh data folder with the store's own
// writers, so the workstation, the feed simulator and the data tool have
// something to show without a receiver card.
//
// This first part writes the stock code table \vizuzu.158, the quote snapshot
// \nhq\hqsnap.bin and the state file \cfg\winpara.cfg (its section bounds).
// Later parts add day files, minute data and the rest to WriteDemoFolder.
//
// Everything is deterministic for a seed: the same options give the same
// bytes on every machine (the generator does not use the standard library's
// distributions, whose results differ between implementations).
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"

namespace velmo::demo {

// A snapshot of 100 records or fewer is ignored at load, so the market holds
// at least this many securities besides the 39 indices.
inline constexpr int kDemoMinSecurities = 101 - 39;
// Rows are 16-bit: the most the snapshot load reads.
inline constexpr int kDemoMaxSecurities = store::kSnapshotMaxRecords - 39;

struct DemoOptions {
  int Securities = 1500;           // besides the 39 indices
  std::uint64_t Seed = 20031128;
  std::int32_t DataDate = 20260102;  // the trading day the figures are of, yyyymmdd
};

// One security of the demo market: its quote as the snapshot holds it and the
// figures of its stock code record.
struct DemoSecurity {
  store::QuoteRec Quote;
  std::int16_t Exchange = 0;       // 1 Shanghai, 2 Shenzhen, 3 index
  float EarningsPerShare = 0.0f;   // yuan
  float NetAssetsPerShare = 0.0f;  // yuan
};

// The kinds of security the market is made of, with their class, code range
// and share of the market.
struct DemoKind {
  std::string_view Name;  // for the summary
  std::uint8_t MarketCode;
  std::int16_t Exchange;
  std::int32_t FirstCode, LastCode;  // codes are drawn from this range, densely from its start
  double Share;                      // of the securities (the Shanghai A shares take the rest)
};
extern const std::vector<DemoKind> kDemoKinds;

struct DemoMarket {
  std::int32_t DataDate = 0;
  // The 39 built-in indices in their order, then the securities ordered by
  // MarketCode and code (the order of the open-of-day sort).
  std::vector<DemoSecurity> Securities;
  std::vector<int> KindCounts;  // securities of each kDemoKinds entry
};

// Builds the market; Securities is clamped to kDemoMinSecurities ..
// kDemoMaxSecurities.
DemoMarket MakeDemoMarket(const DemoOptions& options);

// Ok when `folder` is missing or an empty folder; otherwise the reason it is
// refused (a non-empty folder or not a folder).
Status CheckDemoFolder(const std::filesystem::path& folder);

// Creates `folder` when missing and writes the market's files into it through
// the store's writers.  Refuses (writing nothing) a folder CheckDemoFolder
// refuses.
Status WriteDemoFolder(const std::filesystem::path& folder, const DemoMarket& market);

}  // namespace velmo::demo
