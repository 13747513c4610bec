#include "platform/data_root.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace velmo {

fs::path DataRoot::FromEnvironment() {
  if (const char* r = std::getenv("VELMO_ROOT"); r && *r) return fs::path(r);
  // Without HOME the user's home comes from the password database, never a
  // folder relative to wherever the program happened to be started.
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / "Tarn";
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir) / "Tarn";
  return fs::temp_directory_path() / "Tarn";
}

Status DataRoot::Ensure() const {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (!fs::is_directory(root_, ec)) return Status::Error("cannot create data folder " + root_.string());
  return Status::Ok();
}

namespace {

bool equalsCaseless(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::vector<std::string> components(std::string_view p) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : p) {
    if (c == '\\' || c == '/') {
      if (!cur.empty() && cur != "." && cur != "..") out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty() && cur != "." && cur != "..") out.push_back(cur);
  return out;
}

}  // namespace

std::string MatchEntryCaseless(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  if (fs::exists(dir / std::string(name), ec)) return std::string(name);
  fs::directory_iterator it(dir, ec), end;
  if (ec) return std::string(name);
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (equalsCaseless(entry, name)) return entry;
  }
  return std::string(name);
}

fs::path DataRoot::Resolve(std::string_view systemPath) const {
  fs::path p = root_;
  for (const auto& c : components(systemPath)) p /= MatchEntryCaseless(p, c);
  return p;
}

Result<fs::path> DataRoot::ResolveForWrite(std::string_view systemPath) const {
  auto parts = components(systemPath);
  if (parts.empty()) return Result<fs::path>::Error("empty path");
  fs::path p = root_;
  std::error_code ec;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    p /= MatchEntryCaseless(p, parts[i]);
    if (i + 1 < parts.size() && !fs::is_directory(p, ec)) {
      fs::create_directories(p, ec);
      if (!fs::is_directory(p, ec)) return Result<fs::path>::Error("cannot create folder " + p.string());
    }
  }
  return p;
}

Result<fs::path> DataRoot::ResolveFolder(std::string_view systemPath) const {
  fs::path p = root_;
  std::error_code ec;
  for (const auto& c : components(systemPath)) {
    p /= MatchEntryCaseless(p, c);
    if (!fs::is_directory(p, ec)) {
      fs::create_directories(p, ec);
      if (!fs::is_directory(p, ec)) return Result<fs::path>::Error("cannot create folder " + p.string());
    }
  }
  return p;
}

}  // namespace velmo
