#pragma once
// Why the workstation will not start on its data folder, as the user reads
// it: another copy runs, the data tool works on the folder, or the folder
// cannot be written (named, with the system's reason).
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace velmo::receive {

inline constexpr std::string_view kDataToolBusyText =
    "《VelmoData》数据处理系统正在处理数据文件夹 %1\r\n\r\n"
    "请等数据处理结束并退出《VelmoData》后再运行本系统";
inline constexpr std::string_view kFolderUnwritableText =
    "数据文件夹 %1 不能写入：%2\r\n\r\n"
    "本系统在该文件夹中保存行情数据，请检查文件夹的权限和磁盘后再运行";

// The refusal's text (the second-copy text when a copy of the workstation, or
// a holder that did not say who it is, holds the lock); empty when taken.
std::string FolderRefusalText(const LockTake& take, const std::filesystem::path& folder);

// `text` with %1 and %2 replaced by `a` and `b`.
std::string FillIn(std::string_view text, std::string_view a, std::string_view b = {});

}  // namespace velmo::receive
