/*
 * Runs a table of messages through UserFileErrorText twice each: once from the helper's wording,
 * and once from the expected result, which must come back unchanged. The conversion works on text
 * alone, so none of the paths named here has to exist.
 */
#include "platform/file_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace velmo {
namespace file_error_text_test {
namespace {

TEST(UserFileErrorText, CommonReasonsInChineseAndPathsFromTheDataFolder) {
  const fs::path root = "/home/u/Tarn";
  // The reasons are built with strerror, as the function looks them up, so the cases hold whatever
  // wording the C library uses.
  const struct {
    const char* name;
    std::string message, shown;
  } cases[] = {
      {"disk full", std::string("cannot write /home/u/Tarn/nhq/twcj.128: ") + std::strerror(ENOSPC),
       "无法写入 \\nhq\\twcj.128：磁盘空间已满"},
      {"no permission", std::string("cannot open /home/u/Tarn/cfg/winpara.cfg: ") + std::strerror(EACCES),
       "无法打开 \\cfg\\winpara.cfg：没有权限"},
      {"read-only", std::string("cannot create /home/u/Tarn/Velmo.dat.tmp: ") + std::strerror(EROFS),
       "无法创建 \\Velmo.dat.tmp：文件系统只读"},
      {"a directory", std::string("cannot read /home/u/Tarn/cfg/winpara.cfg: ") + std::strerror(EISDIR),
       "无法读取 \\cfg\\winpara.cfg：是一个文件夹"},
      {"i/o error", std::string("cannot flush /home/u/Tarn/nhq/hqsnap.bin: ") + std::strerror(EIO),
       "无法存盘 \\nhq\\hqsnap.bin：读写设备出错"},
      {"another reason keeps the system's text",
       std::string("cannot open folder /home/u/Tarn/nhq: ") + std::strerror(ENAMETOOLONG),
       std::string("无法打开文件夹 \\nhq：") + std::strerror(ENAMETOOLONG)},
      {"a folder that cannot be made", "cannot create folder /home/u/Tarn/BLK", "无法创建文件夹 \\BLK"},
      {"a file past the whole-file cap", "file too large: /home/u/Tarn/nhq/twcj.128", "文件过大：\\nhq\\twcj.128"},
      {"a path outside the folder stays whole", std::string("cannot open /tmp/x: ") + std::strerror(EACCES),
       "无法打开 /tmp/x：没有权限"},
      {"a folder of a longer name is another folder", "cannot open /home/u/Tarn2/a", "无法打开 /home/u/Tarn2/a"},
  };
  for (const auto& c : cases) {
    // All cases share the two checks below, so a failure needs the case's name to be found.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UserFileErrorText(c.message, root), c.shown);
    // Nothing is left to match on a second pass: the root, the English verbs and the ": " are
    // already gone from the text.
    EXPECT_EQ(UserFileErrorText(c.shown, root), c.shown) << "a text shown so comes back the same";
  }
}

}  // namespace
}  // namespace file_error_text_test
}  // namespace velmo
