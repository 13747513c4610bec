#pragma once
// A failed file operation's message as the user reads it.  The file helpers
// word their messages for the log ("cannot write /home/u/Tarn/nhq/twcj.128:
// No space left on device"); a window or the status strip shows the same in
// Chinese, the reason of the common causes in Chinese and every path inside
// the data folder as the data folder's own ("\nhq\twcj.128").
#include <string>
#include <string_view>

#include "platform/data_root.h"

namespace velmo {

// `message` with the helpers' verbs and the system's texts for no space left,
// quota exceeded, permission denied, read-only file system, is a directory,
// not a directory, no such file, file too large and input/output error in
// Chinese (any other system text stays as it is), and each path under
// `dataRoot` written from the data folder, "\" between its parts.  Every
// failed file operation the user is told of goes through it, whoever made the
// message; a text already shown this way comes back the same.
std::string UserFileErrorText(std::string_view message, const fs::path& dataRoot);

}  // namespace velmo
