#pragma once
// Shared sorts of quote-table rows by a Single key, and text to GBK bytes.
//
// Both sorts are one Shell sort with repeated exchange passes: gaps are the
// largest power of two not above n, then each half down to 1; at each gap,
// passes over j = 1..n-gap exchange a pair standing in the wrong order (keys
// and indices together) until a pass exchanges nothing.  Equal keys are never
// exchanged, and callers rely on the exact order of ties these passes give, so
// no other sort may stand in for them.  Positions 1..n are sorted; position 0
// is never touched.  n is cut to what both lists hold; nothing is allocated.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velmo::store {

// Reorders positions 1..count of both lists so that keys run from the largest
// to the smallest (every caller ranks securities by strength, strongest first).
void SortByValue(std::span<std::int16_t> indices, std::span<float> keys, int count);

// Sorts the quote table's shown list by its row keys, positions 1..shownCount:
// direction 0 ascending, -1 descending, any other value leaves both lists.
void SortByKey(std::span<std::int16_t> shownList, std::span<float> rowKeys, int shownCount,
               int direction);

// `bytes` becomes the GBK bytes of `text` (UTF-8), one byte a position from 0;
// an empty text gives an empty list.  Characters GBK cannot hold become '?'.
void StrToBytes(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace velmo::store
