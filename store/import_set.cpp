#include "store/import_set.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <system_error>

#include "platform/checksum.h"
#include "platform/clock.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "store/big_trade_file.h"
#include "store/quote_snapshot.h"
#include "store/settings_rec.h"

namespace velmo::store {

namespace {

constexpr std::string_view kIntentHead = "velmo import 2";
constexpr std::string_view kIntentEnd = "end";
// An import's set is at most its three files.
constexpr std::size_t kMostSetFiles = 3;

std::string StagedName(std::size_t i) { return "stage" + std::to_string(i + 1) + ".bin"; }

struct IntentLine {
  std::string staged, systemPath;
  std::uint64_t length = 0;
  std::uint64_t sum = 0;
};

std::string Hex16(std::uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

std::string IntentText(const std::vector<IntentLine>& lines) {
  std::string text = std::string(kIntentHead) + "\n";
  for (const IntentLine& l : lines)
    text += l.staged + "\t" + l.systemPath + "\t" + std::to_string(l.length) + "\t" + Hex16(l.sum) + "\n";
  const std::uint64_t self = Checksum64(std::as_bytes(std::span(text.data(), text.size())));
  return text + std::string(kIntentEnd) + "\t" + Hex16(self) + "\n";
}

// The largest new content an import writes for `systemPath`, or nothing when
// the path is not one of its set's.
std::optional<std::size_t> MostBytesOf(std::string_view systemPath) {
  if (systemPath == kSnapshotPath) return caps::kSnapshot.Bytes;
  if (systemPath == kSettingsFilePath) return caps::kSettingsFile.Bytes;
  constexpr std::string_view pak = "\\pak\\", dsb = ".dsb";
  if (systemPath.size() != pak.size() + 8 + dsb.size() || !systemPath.starts_with(pak) || !systemPath.ends_with(dsb))
    return std::nullopt;
  std::int32_t date = 0;
  const char* first = systemPath.data() + pak.size();
  const auto [end, ec] = std::from_chars(first, first + 8, date);
  if (ec != std::errc() || end != first + 8 || !IsValidDate(date) || BigTradeFilePath(date) != systemPath)
    return std::nullopt;
  return caps::kBigTradeFile.Bytes;
}

bool IsBigTradePath(std::string_view p) { return p.starts_with("\\pak\\"); }

// Splits `s` at tabs.
std::vector<std::string_view> Fields(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  for (std::size_t tab; (tab = s.find('\t', at)) != std::string_view::npos; at = tab + 1) out.push_back(s.substr(at, tab - at));
  out.push_back(s.substr(at));
  return out;
}

template <class T>
bool ParseNumber(std::string_view s, T& v, int base = 10) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return ec == std::errc() && end == s.data() + s.size();
}

// The intent's lines, or why it is not one the tool wrote (as the user reads
// it).  What is taken is exactly the text IntentText makes of it again, so
// no variant spelling of a number or a name passes.
std::optional<std::vector<IntentLine>> ParseIntent(std::string_view text, std::string& why) {
  why = "内容不完整或已损坏";
  std::vector<IntentLine> lines;
  std::size_t at = 0;
  bool head = true, ended = false;
  while (at < text.size() && !ended) {
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(at, nl - at);
    at = nl + 1;
    if (head) {
      if (line != kIntentHead) return std::nullopt;
      head = false;
      continue;
    }
    const std::vector<std::string_view> f = Fields(line);
    if (f.size() == 2 && f[0] == kIntentEnd) {
      ended = true;
      continue;
    }
    if (f.size() != 4 || lines.size() == kMostSetFiles) return std::nullopt;
    IntentLine l;
    l.staged = std::string(f[0]);
    l.systemPath = std::string(f[1]);
    if (!ParseNumber(f[2], l.length) || f[3].size() != 16 || !ParseNumber(f[3], l.sum, 16)) return std::nullopt;
    lines.push_back(std::move(l));
  }
  if (!ended || at != text.size() || lines.empty()) return std::nullopt;
  if (IntentText(lines) != text) {
    why = "校验不符，内容已损坏";
    return std::nullopt;
  }
  // Whole and its own: now what it names.
  std::set<std::string> seen;
  bool bigTrades = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const IntentLine& l = lines[i];
    const std::optional<std::size_t> most = MostBytesOf(l.systemPath);
    if (l.staged != StagedName(i) || !most || !seen.insert(l.systemPath).second ||
        (IsBigTradePath(l.systemPath) && std::exchange(bigTrades, true))) {
      why = "其中的 " + l.systemPath + " 不是盘口数据转换所写的文件";
      return std::nullopt;
    }
    if (l.length > *most) {
      why = "其中 " + l.systemPath + " 的长度 " + std::to_string(l.length) + " 字节超过本系统所写的文件";
      return std::nullopt;
    }
  }
  return lines;
}

// Whether the file at `p` holds exactly the content the line names.
bool Holds(const fs::path& p, const IntentLine& l) {
  if (FileLength(p) != static_cast<std::int64_t>(l.length)) return false;
  auto bytes = ReadWholeFile(p, FileCap{static_cast<std::size_t>(l.length), BeyondCap::Refuse});
  return bytes && bytes->size() == l.length && Checksum64(*bytes) == l.sum;
}

// A file's name in the staging folder from its system path.
std::string NameInStage(std::string_view systemPath) {
  return std::string(systemPath.substr(systemPath.rfind('\\') + 1));
}

// The staged files removed, then the run's mark (unless `keepMark`) and the
// intent last (unless `keepIntent`): a removal cut short is found again at
// the next start.
Status ClearStage(const fs::path& stage, bool keepMark = false, bool keepIntent = false) {
  std::error_code ec;
  if (!fs::is_directory(stage, ec)) return Status::Ok();
  const std::string mark = NameInStage(kImportRunPath), intent = NameInStage(kImportIntentPath);
  Status result = Status::Ok();
  auto remove = [&](const fs::path& p) {
    if (Status s = DeleteFile(p); !s && result.ok()) result = s;
  };
  for (auto it = fs::directory_iterator(stage, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != mark && name != intent) remove(it->path());
  }
  if (ec && result.ok()) result = Status::Error("cannot read " + stage.string() + ": " + ec.message());
  if (!keepMark && FileExists(stage / mark)) remove(stage / mark);
  if (!keepIntent && FileExists(stage / intent)) remove(stage / intent);
  if (Status s = SyncFolder(stage); !s && result.ok()) result = s;
  return result;
}

// Step 3: each staged file still there renamed over its file, the folders
// synced, then the intent removed.
Status ApplyIntent(const DataRoot& root, const fs::path& stage, const std::vector<IntentLine>& lines) {
  std::set<fs::path> folders;
  for (const IntentLine& l : lines) {
    const fs::path staged = stage / l.staged;
    if (!FileExists(staged)) continue;  // renamed before the cut
    auto target = root.ResolveForWrite(l.systemPath);
    if (!target) return target.status();
    if (Status s = RenameFile(staged, *target); !s) return s;
    folders.insert(target->parent_path());
  }
  for (const fs::path& f : folders)
    if (Status s = SyncFolder(f); !s) return s;
  return ClearStage(stage);
}

// What a start finds in the staging folder.
struct Found {
  enum class Kind { Nothing, Committed, Uncommitted, Damaged };
  Kind kind = Kind::Nothing;
  std::vector<IntentLine> lines;  // Committed: the intent's, every file checked
  std::string why;                // Damaged
};

Found Look(const DataRoot& root) {
  Found f;
  const fs::path stage = root.Resolve(kImportStageFolder);
  std::error_code ec;
  if (!fs::is_directory(stage, ec)) return f;
  if (fs::is_empty(stage, ec) && !ec) return f;
  const fs::path intent = root.Resolve(kImportIntentPath);
  if (!fs::exists(fs::symlink_status(intent, ec))) {
    f.kind = Found::Kind::Uncommitted;
    return f;
  }
  f.kind = Found::Kind::Damaged;
  // Read only within what the tool writes: a few lines.
  const std::int64_t length = FileLength(intent);
  if (length > static_cast<std::int64_t>(caps::kImportIntent.Bytes)) {
    f.why = "长度 " + std::to_string(length) + " 字节，超过本系统所写的提交记录";
    return f;
  }
  auto bytes = ReadWholeFile(intent, caps::kImportIntent);
  if (!bytes) {
    f.why = "无法读取";
    return f;
  }
  auto lines = ParseIntent(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), f.why);
  if (!lines) return f;
  // Each file either still staged or already renamed into place, as named.
  for (const IntentLine& l : *lines) {
    const fs::path staged = stage / l.staged;
    if (FileExists(staged) ? !Holds(staged, l) : !Holds(root.Resolve(l.systemPath), l)) {
      f.why = "其中的 " + l.systemPath + " 与记录不符";
      return f;
    }
  }
  f.kind = Found::Kind::Committed;
  f.lines = std::move(*lines);
  return f;
}

ImportSetRecovery::Kind KindOf(const Found& f) {
  switch (f.kind) {
    case Found::Kind::Committed: return ImportSetRecovery::Kind::Completed;
    case Found::Kind::Uncommitted: return ImportSetRecovery::Kind::Undone;
    case Found::Kind::Damaged: return ImportSetRecovery::Kind::Damaged;
    case Found::Kind::Nothing: break;
  }
  return ImportSetRecovery::Kind::None;
}

}  // namespace

bool IsImportSetPath(std::string_view systemPath) { return MostBytesOf(systemPath).has_value(); }

std::vector<std::byte> ImportIntentBytes(std::span<const ImportSetFile> files) {
  std::vector<IntentLine> lines;
  for (std::size_t i = 0; i < files.size(); ++i)
    lines.push_back({StagedName(i), files[i].systemPath, files[i].bytes.size(), Checksum64(files[i].bytes)});
  const std::string text = IntentText(lines);
  const auto b = std::as_bytes(std::span(text.data(), text.size()));
  return {b.begin(), b.end()};
}

Status BeginImportSet(const DataRoot& root) {
  auto path = root.ResolveForWrite(kImportRunPath);
  if (!path) return path.status();
  return RewriteFile(*path, {});
}

// An intent that cannot be trusted stays until a set is committed over it:
// a run that stops before that leaves the folder as it found it, so the
// next start still tells it.
void AbandonImportSet(const DataRoot& root) {
  (void)ClearStage(root.Resolve(kImportStageFolder), false, Look(root).kind == Found::Kind::Damaged);
}

ImportSetCommit CommitImportSet(const DataRoot& root, std::span<const ImportSetFile> files) {
  ImportSetCommit out;
  {
    std::set<std::string_view> paths;
    std::size_t bigTrades = 0;
    for (const ImportSetFile& f : files) {
      const std::optional<std::size_t> most = MostBytesOf(f.systemPath);
      if (!most || f.bytes.size() > *most || !paths.insert(f.systemPath).second) {
        out.status = Status::Error("not a file of a day import: " + f.systemPath);
        return out;
      }
      bigTrades += IsBigTradePath(f.systemPath) ? 1 : 0;
    }
    if (files.empty() || bigTrades > 1) {
      out.status = Status::Error("not a day import's set of files");
      return out;
    }
  }
  auto stageDir = root.ResolveForWrite(std::string(kImportStageFolder) + "\\x");
  if (!stageDir) {
    out.status = stageDir.status();
    return out;
  }
  const fs::path stage = stageDir->parent_path();
  // Whatever an earlier cut run left goes first (the run's mark stays): a set
  // is staged whole.  An intent that cannot be trusted stays until the new
  // one replaces it, as it checks the files it names.
  const bool untrusted = Look(root).kind == Found::Kind::Damaged;
  if (Status s = ClearStage(stage, true, untrusted); !s) {
    out.status = s;
    return out;
  }
  std::vector<IntentLine> lines;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (Status s = RewriteFile(stage / StagedName(i), files[i].bytes); !s) {
      (void)ClearStage(stage, false, untrusted);
      out.status = s;
      return out;
    }
    lines.push_back({StagedName(i), files[i].systemPath, files[i].bytes.size(), Checksum64(files[i].bytes)});
  }
  const std::string intent = IntentText(lines);
  if (Status s = RewriteFile(root.Resolve(kImportIntentPath), std::as_bytes(std::span(intent.data(), intent.size())));
      !s) {
    // A rewrite whose folder sync failed has put the intent down all the
    // same: the set then stands.
    auto now = ReadWholeFile(root.Resolve(kImportIntentPath), caps::kImportIntent);
    if (!now || std::string_view(reinterpret_cast<const char*>(now->data()), now->size()) != intent) {
      (void)ClearStage(stage, false, untrusted);
      out.status = s;
      return out;
    }
  }
  out.committed = true;
  out.status = ApplyIntent(root, stage, lines);
  return out;
}

ImportSetRecovery FinishImportSet(const DataRoot& root) {
  ImportSetRecovery r;
  Found f = Look(root);
  r.kind = KindOf(f);
  switch (f.kind) {
    case Found::Kind::Committed:
      r.result = ApplyIntent(root, root.Resolve(kImportStageFolder), f.lines);
      break;
    case Found::Kind::Uncommitted:
      r.result = ClearStage(root.Resolve(kImportStageFolder));
      break;
    case Found::Kind::Damaged:
      r.result = Status::Error(f.why);
      break;
    case Found::Kind::Nothing:
      break;
  }
  return r;
}

ImportSetRecovery InspectImportSet(const DataRoot& root) {
  ImportSetRecovery r;
  const Found f = Look(root);
  r.kind = KindOf(f);
  if (f.kind == Found::Kind::Damaged) r.result = Status::Error(f.why);
  return r;
}

std::string ImportRecoveryText(const ImportSetRecovery& r) {
  switch (r.kind) {
    case ImportSetRecovery::Kind::Completed:
      return r.result.ok() ? "上次的盘口数据转换在结束前被中断，已按转换结果补完（数据日期与行情数据一并改好）"
                           : "上次的盘口数据转换在结束前被中断，补完时出错：" + r.result.message();
    case ImportSetRecovery::Kind::Undone:
      return r.result.ok() ? "上次的盘口数据转换在结束前被中断，数据未转入，数据日期与行情数据保持转换前的样子"
                           : "上次的盘口数据转换在结束前被中断，清理时出错：" + r.result.message();
    case ImportSetRecovery::Kind::Damaged:
      return "上次的盘口数据转换在结束前被中断，其提交记录 " + std::string(kImportIntentPath) + " 不可信（" +
             r.result.message() +
             "）：未按它补完，也未撤销，各数据文件保持现状，其中一部分可能已是转换后的数据。"
             "请重新进行盘口数据转换，使数据日期与行情数据一致";
    case ImportSetRecovery::Kind::None:
      break;
  }
  return {};
}

}  // namespace velmo::store
