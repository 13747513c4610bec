/*
 * Turns the result of trying to lock the data folder into the message the user reads, filling the
 * folder and the system's reason into fixed texts.
 */
#include "receive/folder_refusal.h"

#include "platform/instance_lock.h"
#include "receive/startup.h"

namespace velmo::receive {

std::string FillIn(std::string_view text, std::string_view a, std::string_view b) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Any other % is copied as it stands. Inserted text is not scanned again, so a folder named
    // "a%2" keeps its name.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out.append(text[i + 1] == '1' ? a : b);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string FolderRefusalText(const LockTake& take, const std::filesystem::path& folder) {
  switch (take.outcome) {
    case LockTake::Outcome::Taken:
      return {};
    case LockTake::Outcome::CannotWrite:
      return FillIn(kFolderUnwritableText, folder.string(), take.reason);
    case LockTake::Outcome::Held:
      break;
  }
  if (take.holder == kDataToolHolder) return FillIn(kDataToolBusyText, folder.string());
  return std::string(kSecondCopyText);
}

}  // namespace velmo::receive
