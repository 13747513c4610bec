/*
 * Rewrites one string in four passes: paths under the data folder, system reasons, the helpers'
 * verbs, then the remaining colons. The order matters: a path is taken to end at an ASCII colon,
 * and some verb phrases contain ": " themselves, so the colons are changed last.
 */
#include "platform/file_error_text.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace velmo {

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position, so the loop would never end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement is never itself replaced.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Paths under the data folder from the folder's own root, "\" between parts.
void relativePaths(std::string& s, const fs::path& dataRoot) {
  std::string root = dataRoot.lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // With "/" as the root every absolute path would match, so the message is left as it is.
  if (root.empty() || root == "/") return;
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = s.find(root); at != std::string::npos; at = s.find(root, at + 1)) {
    const std::size_t after = at + root.size();
    // With root "/home/u/Tarn", "/home/u/Tarn2/a" goes on with "2": another folder, left whole.
    if (after < s.size() && s[after] != '/' && s[after] != ':' && s[after] != ' ') continue;
    std::size_t end = after;
    while (end < s.size() && s[end] != ':' && s[end] != ' ' && s[end] != ',' && s[end] != ';') ++end;
    out.append(s, copied, at - copied);
    // The root named by itself has no rest to copy and is shown as a lone backslash.
    if (end == after) out += '\\';
    for (std::size_t i = after; i < end; ++i) out += s[i] == '/' ? '\\' : s[i];
    copied = end;
    // The loop's at + 1 then resumes exactly at end.
    at = end - 1;
  }
  if (copied == 0) return;
  out.append(s, copied, std::string::npos);
  s = std::move(out);
}

}  // namespace

std::string UserFileErrorText(std::string_view message, const fs::path& dataRoot) {
  std::string s(message);
  relativePaths(s, dataRoot);
  static const std::pair<int, const char*> kReasons[] = {
      {ENOSPC, "磁盘空间已满"}, {EACCES, "没有权限"},     {EPERM, "没有权限"},
      {EROFS, "文件系统只读"},  {EISDIR, "是一个文件夹"}, {EIO, "读写设备出错"},
      {EDQUOT, "磁盘配额已满"}, {EFBIG, "文件过大"},     {ENOTDIR, "路径中有一项不是文件夹"},
      {ENOENT, "没有该文件或文件夹"},
  };
  // Asking strerror for the text matches the C library's own wording, which the messages carry.
  for (const auto& [code, text] : kReasons) replaceAll(s, std::strerror(code), text);
  // Longer verbs first, so "cannot open folder" is not taken as "cannot open".
  static const std::pair<const char*, const char*> kVerbs[] = {
      {"cannot set the permissions of ", "无法设置权限："},
      {"cannot create data folder ", "无法创建数据文件夹 "},
      {"cannot create folder ", "无法创建文件夹 "},
      {"cannot open folder ", "无法打开文件夹 "},
      {"cannot sync folder ", "无法存盘文件夹 "},
      {"cannot create ", "无法创建 "},
      {"cannot delete ", "无法删除 "},
      {"cannot flush ", "无法存盘 "},
      {"cannot move ", "无法移动 "},
      {"cannot open ", "无法打开 "},
      {"cannot read ", "无法读取 "},
      {"cannot replace ", "无法替换 "},
      {"cannot write ", "无法写入 "},
      {"not a regular file: ", "不是普通文件："},
      {"file too large: ", "文件过大："},
      {"read past the end of ", "读取超出文件末尾："},
  };
  for (const auto& [from, to] : kVerbs) replaceAll(s, from, to);
  replaceAll(s, ": ", "：");
  return s;
}

}  // namespace velmo
