/*
 * Holds the checks and texts for starting the data tool on a data folder: whether the snapshot
 * carries a five-level marker, whether the folder's lock can be taken, and what to tell the user
 * when it cannot. The lock's result, a LockTake, is what DataToolRefusalText turns into a message.
 * TakeOverDataFolder finishes writes that were cut short and reports a recovered import.
 */
#include "datatool/start_check.h"

#include <algorithm>
#include <array>

#include "platform/bytes.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/record_file.h"
#include "store/folder_takeover.h"
#include "store/quote_snapshot.h"

namespace velmo::datatool {

SnapshotCheck CheckSnapshotFormat(const DataRoot& root) {
  const fs::path path = root.Resolve(store::kSnapshotPath);
  if (!FileExists(path)) return SnapshotCheck::Missing;
  auto file = RecordFile::Open(path, 1, OpenMode::ReadOnly);
  if (!file) return SnapshotCheck::Unreadable;
  const std::int64_t length = file->Length();
  if (length < 0) return SnapshotCheck::Unreadable;
  // Bytes 1 .. 61 (through the second marker); what the file lacks stays zero.
  std::array<std::byte, store::kSnapshotMarker2Position + 3> head{};
  // A file shorter than the header is read as far as it goes, and an empty one skips the read;
  // neither counts as unreadable.
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(head.size())));
  if (n > 0 && !file->ReadAt(1, std::span<std::byte>(head.data(), n))) return SnapshotCheck::Unreadable;
  // Marker positions count from 1, as ReadAt does, while the array counts from 0, hence the - 1.
  // Either marker alone is enough.
  const bool first = loadI32(head, store::kSnapshotMarker1Position - 1) == store::kSnapshotMarker1;
  const bool second = loadI32(head, store::kSnapshotMarker2Position - 1) == store::kSnapshotMarker2;
  return first || second ? SnapshotCheck::FiveLevel : SnapshotCheck::NotFiveLevel;
}

bool TakeDataRootLock(const DataRoot& root, SingleInstanceLock& lock) {
  return TakeDataFolderLock(root, lock).taken();
}

LockTake TakeDataFolderLock(const DataRoot& root, SingleInstanceLock& lock) {
  (void)root.Ensure();  // a folder that cannot be made fails the lock's file, with the reason
  // The lock file is the workstation's own, so both programs compete for one lock. The holder name
  // stored here is what a second data tool later recognises in DataToolRefusalText.
  return lock.Take(WorkstationLockPath(root), kDataToolHolder);
}

void TakeOverDataFolder(const DataRoot& root, Dialogs& dialogs) {
  // Unfinished writes are completed in every case; the message appears only when an import was
  // among them.
  if (const store::ImportSetRecovery cut = store::FinishWritesCutShort(root).import;
      cut.kind != store::ImportSetRecovery::Kind::None)
    dialogs.MsgBox(store::ImportRecoveryText(cut), MsgBoxButtons::OK, kToolTitle);
}

std::string VersionNoticeText() {
  return "由于您的《澄川》系统仍为三档买卖盘的数据\r\n\r\n"
         "目前《VelmoData》系统已经升级为五档买\r\n\r\n"
         "卖盘的数据，请您升级你的《澄川》系统或者\r\n\r\n"
         "恢复老版本的《VelmoData》系统\r\n";
}

std::string SnapshotMissingText() {
  return "找不到《澄川》系统的行情数据文件 \\nhq\\hqsnap.bin\r\n\r\n"
         "请先运行《澄川》系统，收齐行情数据后再进行数据处理";
}

std::string SnapshotUnreadableText() {
  return "无法读取《澄川》系统的行情数据文件 \\nhq\\hqsnap.bin\r\n\r\n"
         "请检查该文件是否可以读写";
}

std::string WorkstationRunningText() {
  return "《澄川》系统正在运行（或另一个《VelmoData》正在运行）\r\n\r\n"
         "数据处理会改写《澄川》系统的数据文件，请先退出《澄川》系统后再运行本程序";
}

}  // namespace velmo::datatool

namespace velmo::datatool {

// Empty text means the lock was taken. Only Held goes on to the holder's name, and a holder that
// is neither of the two known names gets the general text, which mentions both programs.
std::string DataToolRefusalText(const LockTake& take, const fs::path& folder) {
  switch (take.outcome) {
    case LockTake::Outcome::Taken:
      return {};
    case LockTake::Outcome::CannotWrite:
      return "数据文件夹 " + folder.string() + " 不能写入：" + take.reason +
             "\r\n\r\n数据处理要改写该文件夹中的数据文件，请检查文件夹的权限和磁盘后再运行本程序";
    case LockTake::Outcome::Held:
      break;
  }
  if (take.holder == kWorkstationHolder)
    return "《澄川》系统正在运行，使用数据文件夹 " + folder.string() +
           "\r\n\r\n数据处理会改写《澄川》系统的数据文件，请先退出《澄川》系统后再运行本程序";
  if (take.holder == kDataToolHolder)
    return "另一个《VelmoData》正在处理数据文件夹 " + folder.string() + "\r\n\r\n请等它结束后再运行本程序";
  return WorkstationRunningText();
}

}  // namespace velmo::datatool
