#include "store/import_set.h"

#include <set>
#include <string_view>
#include <system_error>

#include "platform/record_file.h"

namespace velmo::store {

namespace {

constexpr std::string_view kIntentEnd = "end";

std::string StagedName(std::size_t i) { return "stage" + std::to_string(i + 1) + ".bin"; }

std::string IntentText(std::span<const ImportSetFile> files) {
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i) text += StagedName(i) + "\t" + files[i].systemPath + "\n";
  text += std::string(kIntentEnd) + "\n";
  return text;
}

struct IntentLine {
  std::string staged, systemPath;
};

// The intent's lines; false when it is not one whole intent.
bool ParseIntent(std::string_view text, std::vector<IntentLine>& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) return false;
    const std::string_view line = text.substr(at, nl - at);
    at = nl + 1;
    if (line == kIntentEnd) return at == text.size();
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) return false;
    const std::string_view staged = line.substr(0, tab);
    if (staged.find('/') != std::string_view::npos || staged.find('\\') != std::string_view::npos) return false;
    out.push_back({std::string(staged), std::string(line.substr(tab + 1))});
  }
  return false;
}

// A file's name in the staging folder from its system path.
std::string NameInStage(std::string_view systemPath) {
  return std::string(systemPath.substr(systemPath.rfind('\\') + 1));
}

// The staged files removed, then the run's mark (unless `keepMark`) and the
// intent last: a removal cut short is found again at the next start.
Status ClearStage(const fs::path& stage, bool keepMark = false) {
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
  if (FileExists(stage / intent)) remove(stage / intent);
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

}  // namespace

Status BeginImportSet(const DataRoot& root) {
  auto path = root.ResolveForWrite(kImportRunPath);
  if (!path) return path.status();
  return RewriteFile(*path, {});
}

void AbandonImportSet(const DataRoot& root) { (void)ClearStage(root.Resolve(kImportStageFolder)); }

Status CommitImportSet(const DataRoot& root, std::span<const ImportSetFile> files) {
  auto stageDir = root.ResolveForWrite(std::string(kImportStageFolder) + "\\x");
  if (!stageDir) return stageDir.status();
  const fs::path stage = stageDir->parent_path();
  // Whatever an earlier cut run left goes first (the run's mark stays): a set
  // is staged whole.
  if (Status s = ClearStage(stage, true); !s) return s;
  std::vector<IntentLine> lines;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (Status s = RewriteFile(stage / StagedName(i), files[i].bytes); !s) {
      (void)ClearStage(stage);
      return s;
    }
    lines.push_back({StagedName(i), files[i].systemPath});
  }
  const std::string intent = IntentText(files);
  if (Status s = RewriteFile(root.Resolve(kImportIntentPath), std::as_bytes(std::span(intent.data(), intent.size())));
      !s) {
    (void)ClearStage(stage);
    return s;
  }
  return ApplyIntent(root, stage, lines);
}

ImportSetRecovery FinishImportSet(const DataRoot& root) {
  ImportSetRecovery r;
  const fs::path stage = root.Resolve(kImportStageFolder);
  std::error_code ec;
  if (!fs::is_directory(stage, ec)) return r;
  if (fs::is_empty(stage, ec) && !ec) return r;
  std::vector<IntentLine> lines;
  const fs::path intent = root.Resolve(kImportIntentPath);
  bool committed = false;
  if (FileExists(intent)) {
    auto bytes = ReadWholeFile(intent);
    committed = bytes && ParseIntent(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), lines);
  }
  if (committed) {
    r.kind = ImportSetRecovery::Kind::Completed;
    r.result = ApplyIntent(root, stage, lines);
  } else {
    r.kind = ImportSetRecovery::Kind::Undone;
    r.result = ClearStage(stage);
  }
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
    case ImportSetRecovery::Kind::None:
      break;
  }
  return {};
}

}  // namespace velmo::store
