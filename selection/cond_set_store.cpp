#include "selection/cond_set_store.h"

#include <algorithm>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/file_error_text.h"
#include "platform/record_file.h"

namespace velmo::selection {

namespace {

// The journal: "VCSJ", uint32 count, then per file a uint16 path length, the
// system path, a uint32 content length and the content.  Nothing after.
constexpr std::string_view kJournalMagic = "VCSJ";
constexpr std::string_view kJournalDamaged = "条件修改记录已损坏，已略去";
constexpr std::string_view kIndexPartial = "条件索引末尾有不完整的记录，已略去";
// Bytes past a file's cap, after the file and the count.
constexpr const char* kBeyondCapText = "字节超出本系统所写文件的最大长度，已略去";
// Set-aside names of damaged password files tried before a change gives up.
constexpr int kSetAsideMax = 99;
constexpr std::string_view kPlainKept = "条件索引中的旧密码未改存，以免改写损坏的文件";

using PendingFiles = std::vector<std::pair<std::string, std::vector<std::byte>>>;

std::vector<std::byte> encodeJournal(const PendingFiles& files) {
  std::size_t size = 8;
  for (const auto& [path, bytes] : files) size += 6 + path.size() + bytes.size();
  std::vector<std::byte> out(size);
  const auto text = [&out](std::size_t at, std::string_view s) {
    std::transform(s.begin(), s.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char c) { return static_cast<std::byte>(c); });
  };
  text(0, kJournalMagic);
  storeU32(out, 4, static_cast<std::uint32_t>(files.size()));
  std::size_t at = 8;
  for (const auto& [path, bytes] : files) {
    storeU16(out, at, static_cast<std::uint16_t>(path.size()));
    text(at + 2, path);
    at += 2 + path.size();
    storeU32(out, at, static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 4));
    at += 4 + bytes.size();
  }
  return out;
}

// A journal names only files of the store's folder.
bool storePath(std::string_view p) { return p.size() > 5 && p.substr(0, 5) == "\\BLK\\" && p.find('/') == p.npos; }

std::optional<PendingFiles> decodeJournal(std::span<const std::byte> b) {
  if (b.size() < 8 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != kJournalMagic)
    return std::nullopt;
  const std::uint32_t n = loadU32(b, 4);
  PendingFiles out;
  std::size_t at = 8;
  for (std::uint32_t k = 0; k < n; ++k) {
    if (at + 2 > b.size()) return std::nullopt;
    const std::size_t plen = loadU16(b, at);
    at += 2;
    if (at + plen + 4 > b.size()) return std::nullopt;
    std::string path(reinterpret_cast<const char*>(b.data() + at), plen);
    at += plen;
    const std::size_t len = loadU32(b, at);
    at += 4;
    if (!storePath(path) || len > b.size() - at) return std::nullopt;
    out.emplace_back(std::move(path), std::vector<std::byte>(b.begin() + static_cast<std::ptrdiff_t>(at),
                                                             b.begin() + static_cast<std::ptrdiff_t>(at + len)));
    at += len;
  }
  if (at != b.size()) return std::nullopt;
  return out;
}

}  // namespace

std::string CondSetPasswordText(std::int32_t password) { return std::to_string(password); }

CondSetStore::CondSetStore(const DataRoot& root, PasswordHashCost cost) : root_(root), cost_(cost) {}

Result<std::vector<std::byte>> CondSetStore::readFile(std::string_view systemPath, CapRead* met) const {
  for (const auto& [path, bytes] : pending_)
    if (path == systemPath) return bytes;
  const FileCap cap = systemPath == kCondSetIndexPath   ? caps::kCondSetIndex
                      : systemPath == kCondSetCheckPath ? caps::kCondSetChecks
                                                        : caps::kCondSetFile;
  return ReadWholeFile(root_.Resolve(systemPath), cap, met);
}

void CondSetStore::Open() {
  Problems.clear();
  pending_.clear();
  sets_.clear();
  damagedChecks_.reset();
  const fs::path journal = root_.Resolve(kCondSetJournalPath);
  if (FileExists(journal)) {
    auto bytes = ReadWholeFile(journal, caps::kCondSetJournal);
    std::optional<PendingFiles> files = bytes ? decodeJournal(*bytes) : std::nullopt;
    if (!files) {
      // Only a whole journal is ever renamed into place: this one is damaged
      // on the disk, and the files it would have written are as they were.
      Problems.emplace_back(kJournalDamaged);
      (void)DeleteFile(journal);
    } else {
      pending_ = std::move(*files);
      Status done = Status::Ok();
      for (const auto& [path, content] : pending_) {
        auto to = root_.ResolveForWrite(path);
        done = to ? RewriteFile(*to, content) : to.status();
        if (!done) break;
      }
      if (done) done = DeleteFile(journal);
      if (done) pending_.clear();
      else Problems.push_back("未完成的条件修改：" + UserFileErrorText(done.message(), root_.root()));
    }
  }
  bool partial = false;
  CapRead indexMet, checksMet;
  auto index = readFile(kCondSetIndexPath, &indexMet);
  if (!index) return;  // no index: a store without sets
  for (CondSetIdxRec& r : DecodeCondSetIndex(*index, &partial)) sets_.push_back({std::move(r), {}});
  // An index past its cap is damage before anything read of it is judged:
  // cut at the cap, what is left could look whole.
  if (indexMet.Beyond > 0) {
    partial = true;
    Problems.push_back("条件索引" + std::string(kCondSetIndexPath) + "末尾" + std::to_string(indexMet.Beyond) + kBeyondCapText);
  } else if (partial) {
    Problems.emplace_back(kIndexPartial);
  }
  std::vector<CondSetCheck> checks;
  if (auto c = readFile(kCondSetCheckPath, &checksMet)) {
    checks = DecodeCondSetChecks(*c);
    // Intact, the file is exactly what its entries encode to, and no longer
    // than the cap.
    if (checksMet.Beyond > 0 || EncodeCondSetChecks(checks) != *c) damagedChecks_ = std::move(*c);
    if (checksMet.Beyond > 0)
      Problems.push_back("密码文件" + std::string(kCondSetCheckPath) + "末尾" + std::to_string(checksMet.Beyond) + kBeyondCapText);
  }
  std::vector<CondSetIdxRec> recs;
  recs.reserve(sets_.size());
  for (const CondSetEntry& e : sets_) recs.push_back(e.Rec);
  const std::vector<bool> sound = CondSetRecordsSound(recs);
  const auto damagedRecords = std::count(sound.begin(), sound.end(), false);
  bool lost = false;
  std::vector<std::size_t> plain;  // sets still holding an older store's password
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    CondSetEntry& e = sets_[i];
    if (!e.Protected()) continue;
    const auto c = std::find_if(checks.begin(), checks.end(),
                                [&e](const CondSetCheck& k) { return k.Number == e.Rec.Number; });
    if (c != checks.end()) {
      e.Check = c->Check;
    } else if (e.Rec.Password == 1) {
      // The marker without its check: nothing tells what the password was.
      e.CheckLost = lost = true;
    } else if (!sound[i]) {
      // In a damaged record the field is damage too, no password anyone set.
      e.CheckLost = e.RecordDamaged = true;
    } else {
      plain.push_back(i);
    }
  }
  if (lost) Problems.emplace_back(kCondSetCheckLost);
  else if (damagedChecks_) Problems.emplace_back(kCondSetCheckDamaged);
  if (damagedRecords > 0)
    Problems.push_back("条件索引\\BLK\\SELIDX.158有" + std::to_string(damagedRecords) + "个记录已损坏");
  if (plain.empty()) return;
  // The older store's passwords are made checks only in a store found whole:
  // a damaged file stays as it is for whoever can mend it.  The sets keep
  // their plain numbers meanwhile, checked when they are given.
  if (partial || damagedRecords > 0 || lost || damagedChecks_) {
    Problems.emplace_back(kPlainKept);
    return;
  }
  // Each costs a full hash on the window's thread: a few per opening, the
  // rest at the next ones.
  if (plain.size() > kCondSetMigrateMax) plain.resize(kCondSetMigrateMax);
  std::vector<CondSetEntry> next = sets_;
  bool made = false;
  for (std::size_t i : plain) {
    next[i].Check = MakeCheck(next[i].Rec.Password);
    made = made || !next[i].Check.empty();
  }
  if (!made) return;
  if (Status st = Commit(std::move(next)); !st)
    Problems.push_back("旧密码未能改存：" + UserFileErrorText(st.message(), root_.root()));
}

std::vector<std::string> CondSetStore::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(sets_.size());
  for (const CondSetEntry& e : sets_) lines.push_back(CondSetLine(e.Rec));
  return lines;
}

int CondSetStore::Find(int number, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(sets_.size()); ++i)
    if (sets_[static_cast<std::size_t>(i)].Rec.Number == number) return i;
  return -1;
}

std::vector<store::CondRec> CondSetStore::ReadSet(int number, bool* partial) const {
  if (partial) *partial = false;
  if (number < 0) return {};
  CapRead met;
  auto bytes = readFile(CondSetFilePath(number), &met);
  if (!bytes) return {};
  auto conds = DecodeCondSetFile(*bytes, partial);
  // Past the cap the file is cut as a part record is: told the same way.
  if (partial && met.Beyond > 0) *partial = true;
  return conds;
}

Status CondSetStore::Commit(std::vector<CondSetEntry> sets, const std::vector<CondSetFileWrite>& files) {
  std::vector<CondSetIdxRec> recs;
  std::vector<CondSetCheck> checks;
  for (CondSetEntry& e : sets) {
    if (!e.Protected()) e.Check.clear();
    // A protected set without a check (hashing failed) keeps the number it has.
    if (!e.Check.empty()) {
      e.Rec.Password = 1;
      checks.push_back({e.Rec.Number, e.Check});
    }
    recs.push_back(e.Rec);
  }
  // A journal not carried out yet stays part of the new one.
  PendingFiles next = pending_;
  const auto set = [&next](std::string path, std::vector<std::byte> bytes) {
    const auto at = std::find_if(next.begin(), next.end(), [&path](const auto& f) { return f.first == path; });
    if (at != next.end()) at->second = std::move(bytes);
    else next.emplace_back(std::move(path), std::move(bytes));
  };
  for (const CondSetFileWrite& f : files) set(CondSetFilePath(f.Number), EncodeCondSetFile(f.Conds));
  // A damaged password file is never written over: the same change keeps its
  // bytes under a name of their own, for whoever can mend them.
  std::string setAside;
  if (damagedChecks_) {
    for (int k = 1; k <= kSetAsideMax && setAside.empty(); ++k) {
      std::string name = std::string(kCondSetCheckPath) + ".bad" + (k == 1 ? "" : std::to_string(k));
      const bool taken = FileExists(root_.Resolve(name)) ||
                         std::any_of(next.begin(), next.end(), [&name](const auto& f) { return f.first == name; });
      if (!taken) setAside = std::move(name);
    }
    if (setAside.empty()) return Status::Error("密码文件\\BLK\\SELIDX.pwd已损坏，无处另存，未作改动");
    set(setAside, *damagedChecks_);
  }
  set(std::string(kCondSetCheckPath), EncodeCondSetChecks(checks));
  set(std::string(kCondSetIndexPath), EncodeCondSetIndex(recs));

  auto journal = root_.ResolveForWrite(kCondSetJournalPath);
  if (!journal) return journal.status();
  if (Status st = RewriteFile(*journal, encodeJournal(next)); !st) {
    // Only a failed folder sync leaves the whole journal behind a failure:
    // then the change stands.
    auto now = ReadWholeFile(*journal, caps::kCondSetJournal);
    const auto found = now ? decodeJournal(*now) : std::nullopt;
    if (!found || encodeJournal(*found) != encodeJournal(next)) return st;
  }
  sets_ = std::move(sets);
  pending_ = std::move(next);
  if (!setAside.empty()) {
    damagedChecks_.reset();
    Problems.push_back("密码文件\\BLK\\SELIDX.pwd已损坏，原文件已另存为" + setAside);
  }
  Status done = Status::Ok();
  for (const auto& [path, content] : pending_) {
    auto to = root_.ResolveForWrite(path);
    done = to ? RewriteFile(*to, content) : to.status();
    if (!done) break;
  }
  if (done) done = DeleteFile(*journal);
  if (done) pending_.clear();
  // Not carried out whole: the files are read from the journal until the
  // next opening or change carries it out.
  return Status::Ok();
}

std::string CondSetStore::MakeCheck(std::int32_t password) const {
  auto h = HashPasswordString(CondSetPasswordText(password), cost_);
  return h ? *h : std::string();
}

bool CondSetStore::Checks(const CondSetEntry& e, std::int32_t password) const {
  if (e.CheckLost) return false;
  const std::string check = e.Check.empty() ? MakeCheck(e.Rec.Password) : e.Check;
  return !check.empty() && CheckPasswordString(check, CondSetPasswordText(password));
}

}  // namespace velmo::selection
