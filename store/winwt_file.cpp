/*
 * Reads at most one line into the order command and assigns it only after a successful read, so a
 * failure leaves the earlier command in place.
 */
#include "store/winwt_file.h"

#include "platform/file_caps.h"
#include "platform/record_file.h"

namespace velmo::store {

Status LoadOrderCommand(Settings& s, const DataRoot& root, CapRead* met) {
  const fs::path file = root.Resolve(kWinWtPath);
  if (!FileExists(file)) return Status::Error(std::string("no ").append(file.string()));
  auto lines = ReadTextLines(file, caps::kSettingsText, 1, met);
  if (!lines) return lines.status();
  s.OrderCommand = lines->empty() ? std::string() : (*lines)[0];
  return Status::Ok();
}

}  // namespace velmo::store
