/*
 * Turns a security's code and market code into the path of its bar or panel file, and lists the
 * securities of the quote snapshot. The path functions first refuse codes that do not fit six
 * digits, then reduce the market code to one of three folder classes and leave the spelling to the
 * store's helpers.
 */
#include "datatool/security_files.h"

#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "store/pak_rec.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"

namespace velmo::datatool {

namespace {

// A class of the workstation that stands for each folder of the tool's rule,
// so the path itself is spelled by the store's one path helper.
std::uint8_t FolderClass(std::uint8_t marketCode) {
  // Index is tested first; after it 32 and above is Shenzhen, and the rest, such as 5 or 25, falls
  // to Shanghai. No value is refused here.
  if (marketCode == store::MarketCode::kIndex) return store::MarketCode::kIndex;
  if (marketCode >= 32) return store::MarketCode::kSzA;
  return store::MarketCode::kShA;
}

bool HasFileName(std::int32_t code) { return code >= 0 && code <= kMaxSecurityCode; }

}  // namespace

std::string_view ToolBarFolder(std::uint8_t marketCode) { return store::BarFolder(FolderClass(marketCode)); }

std::optional<std::string> ToolBarFilePath(store::BarFileKind kind, std::uint8_t marketCode, std::int32_t code) {
  if (!HasFileName(code)) return std::nullopt;
  return store::BarFilePath(kind, FolderClass(marketCode), store::CodeText(code));
}

std::optional<std::string> ToolPakFilePath(std::int32_t code) {
  if (!HasFileName(code)) return std::nullopt;
  return store::PakFilePath(store::CodeText(code));
}

// Narrower than FolderClass: 32 has a folder but is not known.
bool IsKnownMarketCode(std::uint8_t m) { return m == 16 || (m >= 17 && m <= 20) || (m >= 33 && m <= 37); }

Result<std::vector<SnapshotSecurity>> ReadSnapshotSecurities(const DataRoot& root) {
  const fs::path path = root.Resolve(store::kSnapshotPath);
  if (!FileExists(path)) return Result<std::vector<SnapshotSecurity>>::Error("missing snapshot");
  auto bytes = ReadWholeFile(path, caps::kSnapshot);
  if (!bytes) return bytes.status();
  const std::vector<std::byte>& b = bytes.value();
  std::vector<SnapshotSecurity> out;
  out.reserve(b.size() / store::kQuoteRecSize);
  // The bound admits whole records, so a file of two and a half records yields two.
  for (std::size_t at = 0; at + store::kQuoteRecSize <= b.size(); at += store::kQuoteRecSize) {
    const store::QuoteRec q =
        store::decodeQuoteRec(std::span<const std::byte, store::kQuoteRecSize>(b.data() + at, store::kQuoteRecSize));
    out.push_back({q.Code, q.MarketCode, static_cast<std::int64_t>(at / store::kQuoteRecSize) + 1});
  }
  return out;
}

}  // namespace velmo::datatool
