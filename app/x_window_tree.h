#pragma once
// Test helper (header only): the X server's own view of the windows, read
// with xwininfo (the window tree, the frames a window manager put windows
// in), not from anything the program says about itself.
#include <QRect>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace velmo::testing_support {

// What a command prints.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The window ids of the lines of xwininfo's window list, in its order.
inline std::vector<unsigned long> ListedIds(const std::string& text, const std::string& after) {
  std::vector<unsigned long> ids;
  std::size_t at = text.find(after);
  if (at == std::string::npos) return ids;
  at = text.find('\n', at);
  while (at != std::string::npos) {
    const std::size_t line = at + 1;
    at = text.find('\n', line);
    const std::string l = text.substr(line, at == std::string::npos ? std::string::npos : at - line);
    const std::size_t x = l.find("0x");
    if (x == std::string::npos || l.find_first_not_of(' ') != x) continue;
    ids.push_back(std::stoul(l.substr(x), nullptr, 16));
  }
  return ids;
}

// The root's child that holds window `id` (the frame the window manager put
// it in, or the window itself); 0 when it is not found.
inline unsigned long TopOf(unsigned long id) {
  for (int depth = 0; depth < 16; ++depth) {
    const std::string info = CommandOutput("xwininfo -children -id " + std::to_string(id) + " 2>/dev/null");
    const std::size_t r = info.find("Root window id: ");
    const std::size_t p = info.find("Parent window id: ");
    if (r == std::string::npos || p == std::string::npos) return 0;
    const unsigned long root = std::stoul(info.substr(r + 16), nullptr, 16);
    const unsigned long parent = std::stoul(info.substr(p + 18), nullptr, 16);
    if (parent == root) return id;
    id = parent;
  }
  return 0;
}

// The screen rectangle of the root's child that holds window `id`: its
// frame as the X server holds it.
inline std::optional<QRect> XFrameOf(unsigned long id) {
  const unsigned long top = TopOf(id);
  if (top == 0) return std::nullopt;
  const std::string info = CommandOutput("xwininfo -id " + std::to_string(top) + " 2>/dev/null");
  const auto field = [&info](const std::string& name) -> std::optional<int> {
    const std::size_t at = info.find(name);
    if (at == std::string::npos) return std::nullopt;
    return std::stoi(info.substr(at + name.size()));
  };
  const auto x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
  const auto w = field("Width:"), h = field("Height:");
  if (!x || !y || !w || !h) return std::nullopt;
  return QRect(*x, *y, *w, *h);
}

}  // namespace velmo::testing_support
