#pragma once
// The panel day records of one security in memory (PakTable), read from its
// \pak\<code>.pak, with today's live record added while the day is open; the
// strength rank of a quote row within its market; the grade of a rank.
//
// A table belongs to one security, named by its MarketCode and code
// together: a Shanghai index and a Shenzhen share of the same code never
// share a table.  An index has no panel file: its table holds at most the
// live record.
//
// Everything here works on the buffers the caller passes: LoadPak and
// RefreshTodayPak touch only the table given and read only the file and the
// quote row given, so worker threads may each fill a table of their own.
// The chart's current security and its cached ranks: ticks/pak_current.h.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "store/quote_rec.h"
#include "store/pak_rec.h"

namespace velmo::ticks {

struct PakTable {
  // Entries 0..PakCount + 1: 1..PakCount in use, oldest first; entry 0 stays
  // zero, so the "last entry" of an empty table has date 0.
  std::vector<store::PakRec> Table = std::vector<store::PakRec>(2);
  int PakCount = 0;
  // The security the table holds; none (empty code) before the first load.
  std::uint8_t PakMarket = 0;
  std::string PakCode;
  // The file's bytes and path of the last load, kept so a reload allocates
  // nothing.
  FileBytes Bytes;
  std::string FilePath;

  bool Holds(std::uint8_t market, std::string_view code) const {
    return !PakCode.empty() && PakMarket == market && PakCode == code;
  }
  // Entry n, or the zero record for any n outside 1..PakCount.
  const store::PakRec& Entry(int n) const;
};

// What the live record of a security is made of.
struct PakLiveDay {
  std::int32_t DataDate = 0;
  bool DayClosed = false;
  // The security's quote row; none: no live record.
  const store::QuoteRec* Quote = nullptr;
  // Its strength rank, asked only when the live record is made.
  std::function<std::int16_t()> Rank = [] { return std::int16_t{0}; };
};

// The live record: the day figures of the quote row, AmountPerTrade 0.
store::PakRec LivePakRec(const store::QuoteRec& q, std::int32_t dataDate, std::int16_t rank);

// Fills `out` for the security (market, code6): the records of its panel
// file (none for an index, a missing file reads as empty), their count the
// file length / 40 rounded half to even, the missing bytes of a part record
// at the end read as zero; then today's live record, unless the day is closed,
// the last record is dated DataDate or later, or the security has not traded
// (last price below 1).
void LoadPak(const DataRoot& root, std::uint8_t market, std::string_view code6, const PakLiveDay& live,
             PakTable& out);

// Rewrites the last entry from the live record when it is dated DataDate,
// the day is open and the table holds the quote's security.
void RefreshTodayPak(PakTable& t, const PakLiveDay& live);

// The strength ranks of rows[1..] (rows[0] unused), one run of the shared
// sort: a row with Strength >= 0 is placed 1 + the rows of its MarketCode
// with Strength >= 0 sorted before it, one with Strength < 0 1 + those of its
// MarketCode with Strength < 0 sorted after it; ties keep the sort's order.
// Index rows are sorted with the rest and placed among the indices.
// place[i] is row i's rank (place[0] 0).  Rows beyond 32767 are not ranked.
void StrengthRanks(std::span<const store::QuoteRec> rows, std::vector<std::int32_t>& place);

// The grade of a rank: 0 特强/特空 (16 or below), 1 较 (17..32), 2 略 (33..96),
// 3 一般 (97 and above).
int StrengthGrade(int rank);

}  // namespace velmo::ticks
