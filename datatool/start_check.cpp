#include "datatool/start_check.h"

#include <algorithm>
#include <array>

#include "platform/bytes.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/record_file.h"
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
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(head.size())));
  if (n > 0 && !file->ReadAt(1, std::span<std::byte>(head.data(), n))) return SnapshotCheck::Unreadable;
  const bool first = loadI32(head, store::kSnapshotMarker1Position - 1) == store::kSnapshotMarker1;
  const bool second = loadI32(head, store::kSnapshotMarker2Position - 1) == store::kSnapshotMarker2;
  return first || second ? SnapshotCheck::FiveLevel : SnapshotCheck::NotFiveLevel;
}

bool TakeDataRootLock(const DataRoot& root, SingleInstanceLock& lock) {
  if (!root.Ensure()) return false;
  return lock.Acquire(WorkstationLockPath(root));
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
