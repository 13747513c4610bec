/*
 * Turns one security's kept drawings into the bytes of its file and back. Saving and loading both
 * start by asking for the path; a security without one ends there, with Ok or an empty table.
 * Encoder and decoder use the same record offsets, so a field moved in one must move in the other.
 * The writer filters by date only, while the reader judges whether each record is plausible.
 */
#include "chart/line_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/record_file.h"

namespace velmo::chart {

void encodeKeptLineRec(const KeptLineRec& r, std::span<std::byte, kKeptLineRecSize> out) {
  storeI16(out, 0, r.Tool);
  storeI16(out, 2, r.Period);
  storeI32(out, 4, r.X1);
  storeF32(out, 8, r.Y1);
  storeI32(out, 12, r.X2);
  storeF32(out, 16, r.Y2);
}

KeptLineRec decodeKeptLineRec(std::span<const std::byte, kKeptLineRecSize> in) {
  KeptLineRec r;
  r.Tool = loadI16(in, 0);
  r.Period = loadI16(in, 2);
  r.X1 = loadI32(in, 4);
  r.Y1 = loadF32(in, 8);
  r.X2 = loadI32(in, 12);
  r.Y2 = loadF32(in, 16);
  return r;
}

std::optional<std::string> LineFileSystemPath(std::uint8_t marketCode, std::int32_t code) {
  if (code < 0 || code > 999999) return std::nullopt;
  const char* prefix = nullptr;
  if (marketCode >= 17 && marketCode <= 20) prefix = "\\sav\\s";
  else if (marketCode >= 33 && marketCode <= 37) prefix = "\\sav\\z";
  else if (marketCode == 16) prefix = "\\sav\\i";
  if (prefix == nullptr) return std::nullopt;
  // The range check leaves at most six digits, so the text and its terminator fit: code 1 becomes
  // 000001.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(code));
  return std::string(prefix) + digits + ".lne";
}

std::vector<std::byte> EncodeLineFile(const UserLines& lines, std::int32_t dataDate) {
  // Count is held to 0..120 before it sizes the buffer and bounds the loop over the table.
  const int count = std::clamp<int>(lines.Count, 0, kMaxKeptLines);
  std::vector<std::byte> out(2 + static_cast<std::size_t>(count) * kKeptLineRecSize);
  int written = 0;
  for (int n = 1; n <= count; ++n) {
    const KeptLineRec& r = lines.Lines[static_cast<std::size_t>(n)];
    // K-line drawings hold a bar's date in X2, so only minute drawings are compared with dataDate.
    if (r.Period == kMinuteLineMark && r.X2 != dataDate) continue;
    encodeKeptLineRec(r, std::span<std::byte, kKeptLineRecSize>(out.data() + 2 + written * kKeptLineRecSize,
                                                                kKeptLineRecSize));
    ++written;
  }
  // Trims the room of the records left out: with one of three dropped, 62 bytes become 42 and the
  // count is 2.
  out.resize(2 + static_cast<std::size_t>(written) * kKeptLineRecSize);
  storeI16(out, 0, static_cast<std::int16_t>(written));
  return out;
}

namespace {
bool Plausible(const KeptLineRec& r) {
  if (r.Tool < 1 || r.Tool > 8) return false;
  if (!(r.Period == kMinuteLineMark || (r.Period >= 0 && r.Period <= 12))) return false;
  // The reader refuses infinities and NaN here, so loaded prices are finite.
  return std::isfinite(r.Y1) && std::isfinite(r.Y2);
}
}  // namespace

LineFileRead DecodeLineFile(std::span<const std::byte> bytes) {
  LineFileRead out;
  if (bytes.size() < 2) return out;
  const int counted = loadI16(bytes, 0);
  const int wanted = std::clamp(counted, 0, kMaxKeptLines);
  // The division drops a partial last record: 61 bytes give 59 / 20 = 2.
  const int whole = static_cast<int>((bytes.size() - 2) / kKeptLineRecSize);
  const int n = std::min(wanted, whole);
  // Measured from the clamped count: 10 counted over 4 whole records skips 6, but 500 over 130
  // skips none.
  out.Skipped = wanted - n;
  for (int k = 0; k < n; ++k) {
    const KeptLineRec r = decodeKeptLineRec(
        std::span<const std::byte, kKeptLineRecSize>(bytes.data() + 2 + k * kKeptLineRecSize, kKeptLineRecSize));
    if (!Plausible(r)) {
      ++out.Skipped;
      continue;
    }
    // Count moves only for accepted records, so they close up from entry 1 without gaps.
    out.Lines.Lines[static_cast<std::size_t>(++out.Lines.Count)] = r;
  }
  return out;
}

Status SaveLineFile(const DataRoot& root, std::uint8_t marketCode, std::int32_t code, const UserLines& lines,
                    std::int32_t dataDate) {
  const std::optional<std::string> path = LineFileSystemPath(marketCode, code);
  if (!path) return Status::Ok();
  const std::vector<std::byte> bytes = EncodeLineFile(lines, dataDate);
  return RewriteFileKeepingTail(root.Resolve(*path), bytes, caps::kKeptLines);
}

UserLines LoadLineFile(const DataRoot& root, std::uint8_t marketCode, std::int32_t code, std::size_t* beyondCap) {
  if (beyondCap) *beyondCap = 0;
  const std::optional<std::string> path = LineFileSystemPath(marketCode, code);
  if (!path) return {};
  CapRead met;
  Result<std::vector<std::byte>> bytes = ReadWholeFile(root.Resolve(*path), caps::kKeptLines, &met);
  if (beyondCap) *beyondCap = met.Beyond;
  if (!bytes) return {};
  return DecodeLineFile(*bytes).Lines;
}

std::vector<std::pair<std::string, std::size_t>> LineFilesPastCap(const DataRoot& root) {
  std::vector<std::pair<std::string, std::size_t>> out;
  std::error_code ec;
  fs::directory_iterator it(root.Resolve("\\sav"), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An error on one entry skips just that entry, because increment sets ec afresh before the
    // loop tests it.
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".lne") != 0 || !it->is_regular_file(ec)) continue;
    const std::uintmax_t length = it->file_size(ec);
    if (!ec && length > caps::kKeptLines.Bytes) out.emplace_back("\\sav\\" + name, length - caps::kKeptLines.Bytes);
  }
  // Directory order is unspecified; sorting makes the list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmo::chart
