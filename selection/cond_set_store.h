#pragma once
// The condition-set store: the index, the password checks beside it and
// the set files (cond_set_file.h), read and changed as one set.
//
// A change (a save, a deletion, a password set or removed, an import) names
// the whole new index with its checks and the set files it writes whole.
// It is carried out in three steps:
//   1. the journal \BLK\SELIDX.jnl, holding the new content of every file
//      of the change, is written beside them and renamed into place (synced
//      with its folder): from here on the change has happened;
//   2. each file is rewritten whole from it, atomically;
//   3. the journal is deleted.
// Opening the store first carries out a journal it finds (a kill between
// steps 1 and 3), so a kill at any instant leaves the old store or the new
// one, never a mix.  A journal that cannot be carried out is read in place
// of the files it names until it can.
//
// Passwords: the index's field holds 0 or 1 and the check (the platform's
// Argon2id string of the password's decimal digits) lies in SELIDX.pwd.  A
// protected record holding anything but the marker 1 and no check holds the
// plain password of an older store, when the record is sound
// (CondSetRecordsSound); the opening of a store found whole (no damaged
// record, no partial one, a password file intact with a check for every
// marker) makes the checks of at most kCondSetMigrateMax such sets and
// writes the store anew, the rest at the next openings.  What it finds
// damaged it tells and writes nothing over:
// * a record holding the marker whose check is missing or damaged cannot be
//   verified: it fails closed (no password opens it) and the opening says the
//   password file is damaged;
// * a damaged record's password field is damage, not a password: it fails
//   closed likewise, and the opening says how many records are damaged;
// * with any damage found, the older store's passwords stay as they are
//   (still checked by their plain number) and the opening says so;
// * a damaged password file is never written over: the next change keeps its
//   bytes as \BLK\SELIDX.pwd.bad (or .bad2, .bad3 ... when taken) in the same
//   journal as its new content, and says so in Problems.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/password_hash.h"
#include "platform/record_file.h"
#include "platform/status.h"
#include "selection/cond_set_file.h"

namespace velmo::selection {

struct CondSetEntry {
  CondSetIdxRec Rec;
  std::string Check;  // the password's check; empty: not protected
  // Protected, but its check is missing or damaged, or its record is: no
  // password opens it.
  bool CheckLost = false;
  bool RecordDamaged = false;  // CheckLost for its damaged index record
  bool Protected() const { return Rec.Password != 0; }
};

struct CondSetFileWrite {
  int Number = 0;
  std::vector<store::CondRec> Conds;
};

// What the opening and a refused protected set say of a missing or damaged
// password file.
inline constexpr std::string_view kCondSetCheckLost =
    "密码文件\\BLK\\SELIDX.pwd已损坏或丢失，加密条件的密码无法验证";

// What the opening says of a damaged password file that still held a check
// for every protected set.
inline constexpr std::string_view kCondSetCheckDamaged = "密码文件\\BLK\\SELIDX.pwd已损坏";
// What a refused set with a damaged index record says.
inline constexpr std::string_view kCondSetRecordDamaged =
    "条件索引\\BLK\\SELIDX.158中该条件的记录已损坏，加密条件的密码无法验证";
// Why a set that no password opens is refused.
inline std::string_view CondSetLostText(const CondSetEntry& e) {
  return e.RecordDamaged ? kCondSetRecordDamaged : kCondSetCheckLost;
}

// The most older-store passwords one opening makes checks of: each is a full
// Argon2id run on the window's thread.
inline constexpr std::size_t kCondSetMigrateMax = 16;

// The bytes a password is checked as: its decimal digits ("-12", "345").
std::string CondSetPasswordText(std::int32_t password);

class CondSetStore {
 public:
  explicit CondSetStore(const DataRoot& root, PasswordHashCost cost = kPasswordHashCost);

  // Carries out an interrupted change, then reads the index and the checks.
  // What could not be read whole is told in Problems.
  void Open();

  const std::vector<CondSetEntry>& Sets() const { return sets_; }
  std::vector<std::string> Lines() const;
  // The first position at or after `from` whose set has `number`; -1 none.
  int Find(int number, int from = 0) const;

  // The set file's whole records (a missing file: none); `partial` tells a
  // partial record left out at its end.
  std::vector<store::CondRec> ReadSet(int number, bool* partial = nullptr) const;

  // One change as above.  On failure nothing has changed, on disk or here.
  // What it tells (a damaged password file set aside) is added to Problems.
  Status Commit(std::vector<CondSetEntry> sets, const std::vector<CondSetFileWrite>& files = {});

  // A check of `password`; empty when hashing failed.
  std::string MakeCheck(std::int32_t password) const;
  bool Checks(const CondSetEntry& e, std::int32_t password) const;

  std::vector<std::string> Problems;

 private:
  // `met` tells what lay past the file's cap (not read).
  Result<std::vector<std::byte>> readFile(std::string_view systemPath, CapRead* met = nullptr) const;

  const DataRoot& root_;
  PasswordHashCost cost_;
  std::vector<CondSetEntry> sets_;
  // The password file's bytes when the opening found it damaged.
  std::optional<std::vector<std::byte>> damagedChecks_;
  // The files of a journal not yet carried out, by system path.
  std::vector<std::pair<std::string, std::vector<std::byte>>> pending_;
};

}  // namespace velmo::selection
