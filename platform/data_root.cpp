#include "platform/data_root.h"

#include <sys/stat.h>
#include <time.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace velmo {

// Per folder: its names by their lower-case spelling, and the folder's
// identity and modification time when they were read.  A folder changed
// within the clock's coarse step before the scan may have changed again
// unseen under the same time; such an index is read again at its next miss.
struct DataRoot::NameIndex {
  struct Folder {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    bool racy = true;
    std::unordered_map<std::string, std::string> names;  // lower case -> as on disk
  };
  std::mutex lock;
  std::unordered_map<std::string, Folder> folders;
};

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

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool existsAsGiven(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// The coarse clock's step, with room: a folder changed this recently before a
// scan may change again without a new modification time.
constexpr std::int64_t kRacyNanos = 50'000'000;

std::int64_t nanos(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

DataRoot::DataRoot(fs::path root) : root_(std::move(root)), names_(std::make_shared<NameIndex>()) {}

std::string DataRoot::MatchEntry(const fs::path& dir, std::string_view name) const {
  return matchEntry(dir, name, false);
}

std::string DataRoot::matchEntry(const fs::path& dir, std::string_view name, bool missingAsGiven) const {
  if (!missingAsGiven && existsAsGiven(dir / std::string(name))) return std::string(name);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string(name);
  const std::string key = lowerAscii(name);
  std::lock_guard<std::mutex> hold(names_->lock);
  NameIndex::Folder& f = names_->folders[dir.string()];
  const bool same = !f.racy && f.dev == st.st_dev && f.ino == st.st_ino && nanos(f.mtime) == nanos(st.st_mtim);
  if (same) {
    auto it = f.names.find(key);
    return it != f.names.end() ? it->second : std::string(name);
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.mtime = st.st_mtim;
  f.racy = nanos(now) - nanos(st.st_mtim) < kRacyNanos;
  f.names.clear();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    f.names.try_emplace(lowerAscii(entry), std::move(entry));
  }
  auto it = f.names.find(key);
  return it != f.names.end() ? it->second : std::string(name);
}

fs::path DataRoot::Resolve(std::string_view systemPath) const {
  const auto parts = components(systemPath);
  fs::path p = root_;
  for (const auto& c : parts) p /= c;
  if (parts.empty() || existsAsGiven(p)) return p;  // spelt as on disk: one stat
  p = root_;
  // While every folder so far is spelt as on disk, the last name is known to
  // be missing as spelt (the stat above), so it is not looked at again.
  bool asGiven = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string name = matchEntry(p, parts[i], asGiven && i + 1 == parts.size());
    asGiven = asGiven && name == parts[i];
    p /= name;
  }
  return p;
}

Result<fs::path> DataRoot::ResolveForWrite(std::string_view systemPath) const {
  auto parts = components(systemPath);
  if (parts.empty()) return Result<fs::path>::Error("empty path");
  fs::path p = root_;
  for (const auto& c : parts) p /= c;
  if (existsAsGiven(p)) return p;
  p = root_;
  std::error_code ec;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    p /= MatchEntry(p, parts[i]);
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
    p /= MatchEntry(p, c);
    if (!fs::is_directory(p, ec)) {
      fs::create_directories(p, ec);
      if (!fs::is_directory(p, ec)) return Result<fs::path>::Error("cannot create folder " + p.string());
    }
  }
  return p;
}

}  // namespace velmo
