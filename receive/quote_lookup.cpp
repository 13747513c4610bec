/*
 * Finds the in-use row for a code and class by a linear scan, with an open-addressed hash in front
 * that remembers rows found earlier. Find probes the hash, checks the remembered row against the
 * table and falls back to the scan when it no longer fits.
 */
#include "receive/quote_lookup.h"

#include <algorithm>

namespace velmo::receive {

int ScanQuoteRow(const store::Market& m, std::int32_t code, std::uint8_t classByte) {
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (r.Code == code && r.MarketCode == classByte) return row;
  }
  return 0;
}

void QuoteRowCache::reset(int highestRow) {
  // Twice the rows, row 0 counted: a highest row of 300 needs 602, so 64 doubles up to 1024.
  std::size_t size = 64;
  while (size < 2 * static_cast<std::size_t>(std::max(highestRow, 0) + 1)) size *= 2;
  entries_.assign(size, Entry{});
  used_ = 0;
  highestRow_ = highestRow;
}

int QuoteRowCache::Find(const store::Market& m, std::int32_t code, std::uint8_t classByte) {
  const int highest = m.QuoteTable.HighestRow();
  // Free entries must remain, or the probe below would not end for an unknown key.
  if (highest != highestRow_ || used_ * 2 >= entries_.size()) reset(highest);

  // Code above, class in the low 8 bits; the uint32 step keeps the key from ever being -1, the
  // empty mark.
  const std::int64_t key = (static_cast<std::int64_t>(static_cast<std::uint32_t>(code)) << 8) | classByte;
  const std::size_t mask = entries_.size() - 1;
  std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (entries_[i].key != -1 && entries_[i].key != key) i = (i + 1) & mask;
  Entry& e = entries_[i];

  if (e.key == key) {
    const int last = std::min(m.QuoteCount, highest);
    if (e.row >= 1 && e.row <= last) {
      const store::QuoteRec& r = m.QuoteTable[e.row];
      if (r.Code == code && r.MarketCode == classByte) return e.row;
    }
    e.row = ScanQuoteRow(m, code, classByte);  // moved or gone: look again
    return e.row;
  }
  const int row = ScanQuoteRow(m, code, classByte);
  if (row > 0) {  // codes never found are not kept: they would fill the hash
    e.key = key;
    e.row = row;
    ++used_;
  }
  return row;
}

}  // namespace velmo::receive
