#pragma once
// \cfg\winwt.txt: the remote-order program's command line, the file's first
// line taken whole up to the line end (GBK).  The system never writes it.
#include <string_view>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/status.h"
#include "store/settings_rec.h"

namespace velmo::store {

inline constexpr std::string_view kWinWtPath = "\\cfg\\winwt.txt";

// Sets OrderCommand to line 1 (empty for an empty file).  A missing file
// leaves OrderCommand as it was (empty at start-up).
// Bytes past the cap of a settings text are not read (`met` tells).
Status LoadOrderCommand(Settings& s, const DataRoot& root, CapRead* met = nullptr);

}  // namespace velmo::store
