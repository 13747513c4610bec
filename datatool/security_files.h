#pragma once
// Which file of a security the append, cut and maintenance commands touch,
// and the list of securities they walk: the records of the quote snapshot
// \nhq\hqsnap.bin, in file order.
//
// Bar files by the tool's folder rule on MarketCode: 16 \day\index\ (or
// \mnt\index\), 32 and above \day\sz\, every other value \day\sh\; for the
// classes the workstation knows (16, 17..20, 33..37) this is the
// workstation's own rule.  Panel files are \pak\<code>.pak, one folder.  The
// code is written as six digits, so only codes 0..999999 have a file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/day_file.h"

namespace velmo::datatool {

inline constexpr std::int32_t kMaxSecurityCode = 999999;

// The folder of a security's bar files: "index", "sz" or "sh".
std::string_view ToolBarFolder(std::uint8_t marketCode);

// "\day\sz\000001.day", "\mnt\index\000001.MNT"; nothing for a code outside
// 0..999999.
std::optional<std::string> ToolBarFilePath(store::BarFileKind kind, std::uint8_t marketCode, std::int32_t code);

// "\pak\600601.pak"; nothing for a code outside 0..999999.
std::optional<std::string> ToolPakFilePath(std::int32_t code);

// The classes whose records a transfer file may bring in: those the
// workstation keeps (16 index, 17..20 Shanghai, 33..37 Shenzhen).
bool IsKnownMarketCode(std::uint8_t marketCode);

struct SnapshotSecurity {
  std::int32_t Code = 0;
  std::uint8_t Market = 0;  // MarketCode
  std::int64_t Record = 0;  // 1-based record number in the snapshot
  bool operator==(const SnapshotSecurity&) const = default;
};

// Code and MarketCode of every whole snapshot record, in file order.  Fails
// when the snapshot is missing or cannot be read.
Result<std::vector<SnapshotSecurity>> ReadSnapshotSecurities(const DataRoot& root);

// Key of a security: code and MarketCode together.
constexpr std::int64_t SecurityKey(std::int32_t code, std::uint8_t market) {
  return static_cast<std::int64_t>(code) * 256 + market;
}

}  // namespace velmo::datatool
