/*
 * Turns a picker's binary list file into the quote table's current list. ShowPickResult looks up
 * the path, reads a bounded number of bytes and decodes them; a failure in any of these steps
 * returns false before the view state is touched. Then the order counts: the list is rebuilt, its
 * positions are filled with the rows FindPickEntry gives, the chart is closed, the scroll ranges
 * are set, and the table is drawn and raised. The encoder writes the layout the decoder reads.
 */
#include "reports/pick_result_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/bytes.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "quotes/display_list.h"

namespace velmo::reports {

namespace {

struct PickList {
  int List;
  std::string_view Path;
};
constexpr std::array<PickList, 6> kPickLists = {{{1, "\\cysltan1.158"},
                                                 {2, "\\cysltan2.158"},
                                                 {3, "\\cysltan3.158"},
                                                 {4, "\\cysltan4.158"},
                                                 {7, "\\lysltan1.158"},
                                                 {8, "\\lysltan2.158"}}};

bool OfExchange(std::uint8_t marketCode, std::int16_t flag) {
  if (flag == 0) return marketCode >= store::MarketCode::kShA && marketCode <= store::MarketCode::kShOther;
  if (flag == 1) return marketCode >= store::MarketCode::kSzA && marketCode <= store::MarketCode::kGrowth;
  return false;
}

// The file's bytes up to the most a 16-bit N can reach: a huge file is not
// read whole.
std::optional<std::vector<std::byte>> ReadPickBytes(const fs::path& path) {
  // Record size 1 makes positions plain byte positions, counted from 1.
  auto f = RecordFile::Open(path, 1, OpenMode::ReadOnly);
  if (!f) return std::nullopt;
  const std::int64_t length = f->Length();
  if (length < static_cast<std::int64_t>(kPickHeaderSize)) return std::nullopt;
  // 6 + 20 x 32767 = 655346 bytes; bytes beyond that belong to no entry N can count.
  constexpr std::int64_t kMost = static_cast<std::int64_t>(kPickHeaderSize + kPickEntrySize * INT16_MAX);
  std::vector<std::byte> bytes(static_cast<std::size_t>(std::min(length, kMost)));
  if (!f->ReadAt(1, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace

std::string_view PickResultPath(int list) {
  for (const PickList& p : kPickLists)
    if (p.List == list) return p.Path;
  return {};
}

std::vector<std::byte> EncodePickResultFile(std::int32_t date, std::span<const PickEntryText> entries) {
  // N is stored as a signed 16-bit number, so entries past 32767 are dropped and N still equals
  // the entries written.
  const std::size_t n = std::min<std::size_t>(entries.size(), INT16_MAX);
  std::vector<std::byte> b(kPickHeaderSize + kPickEntrySize * n, std::byte{' '});
  storeI32(b, 0, date);
  storeI16(b, 4, static_cast<std::int16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const Bytes e = std::span(b).subspan(kPickHeaderSize + i * kPickEntrySize, kPickEntrySize);
    const std::string_view code = entries[i].Code.substr(0, std::min(entries[i].Code.size(), kPickCodeSize));
    for (std::size_t k = 0; k < code.size(); ++k) e[k] = static_cast<std::byte>(code[k]);
    storeI16(e, 16, entries[i].Market);
    storeI16(e, 18, 0);
  }
  return b;
}

std::optional<PickResultFile> DecodePickResultFile(std::span<const std::byte> bytes) {
  if (bytes.size() < kPickHeaderSize) return std::nullopt;
  PickResultFile f;
  f.Date = loadI32(bytes, 0);
  f.Count = loadI16(bytes, 4);
  // The division drops a partial entry: 65 bytes give 59 / 20 = 2 entries, 66 give 3.
  const std::size_t present = (bytes.size() - kPickHeaderSize) / kPickEntrySize;
  // A negative N is raised to 0 before the conversion, since as an unsigned size it would be huge
  // and let every entry through.
  const std::size_t n = std::min<std::size_t>(present, static_cast<std::size_t>(std::max<int>(f.Count, 0)));
  f.Entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ConstBytes e = bytes.subspan(kPickHeaderSize + i * kPickEntrySize, kPickEntrySize);
    // "000002" becomes the number 2, the form in which FindPickEntry compares codes.
    const std::string code(reinterpret_cast<const char*>(e.data()), 6);
    f.Entries.push_back({ParseLeadingNumber(code), loadI16(e, 16)});
  }
  return f;
}

int FindPickEntry(const store::Market& m, const PickEntry& e) {
  if (e.Market != 0 && e.Market != 1) return 0;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (r.Code == e.Code && OfExchange(r.MarketCode, e.Market)) return row;
  }
  return 0;
}

bool ShowPickResult(PickEnv& env, int list) {
  const std::string_view path = PickResultPath(list);
  if (path.empty()) return false;
  const std::optional<std::vector<std::byte>> bytes = ReadPickBytes(env.root.Resolve(path));
  if (!bytes) return false;
  const std::optional<PickResultFile> f = DecodePickResultFile(*bytes);
  if (!f || f->Count <= 0) return false;
  quotes::ViewState& v = env.v;
  quotes::RecreateShownList(v, env.m.QuoteCount);
  // Position 0 is not used, so the room is one less than the size.
  const int room = static_cast<int>(v.ShownList.size()) - 1;
  const int n = std::min<int>(static_cast<int>(f->Entries.size()), room);
  for (int i = 1; i <= n; ++i)
    v.ShownList[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(FindPickEntry(env.m, f->Entries[static_cast<std::size_t>(i - 1)]));
  v.CaptionKind = list;
  v.ListKind = kPickListKindBase + list;
  env.CloseChart();
  // Set here as well as by the chart's unload, because CloseChart may be the default that does
  // nothing.
  env.windows.ActiveView = store::ActiveViewOf::kQuoteTable;
  v.ShownCount = n;
  // Needs ShownCount set first, as the range depends on how many positions are shown.
  quotes::SetListScrollRanges(v, env.m.Settings);
  v.VSc1.Value = 0;
  v.PickResultDate = f->Date;
  env.view.hqdisp();
  quotes::RaiseQuoteTable(env.windows, env.view);
  return true;
}

}  // namespace velmo::reports
