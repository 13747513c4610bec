#include "store/import_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace import_set_test {
namespace {

using testing_support::TempRoot;
using Kind = ImportSetRecovery::Kind;
using Folder = std::map<std::string, std::vector<std::byte>>;

std::vector<std::byte> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::byte*>(s.data()), reinterpret_cast<const std::byte*>(s.data()) + s.size()};
}

constexpr std::string_view kBigTrades = "\\pak\\20261216.dsb";

// The three files of an import's set, with new contents of different lengths.
std::vector<ImportSetFile> NewSet() {
  return {{std::string(kBigTrades), Bytes("new big trades of the day")},
          {"\\nhq\\hqsnap.bin", Bytes("new rows")},
          {"\\Velmo.dat", Bytes("new date and clock")}};
}

// Every file and folder under the root, by its path from the root.
Folder Contents(const TempRoot& t) {
  Folder out;
  for (const auto& e : fs::recursive_directory_iterator(t.root().root())) {
    const std::string rel = fs::relative(e.path(), t.root().root()).string();
    out[rel] = e.is_regular_file() ? ReadWholeFile(e.path()).value() : Bytes("<folder>");
  }
  return out;
}

// The folder's own files as they were before the import.
void WriteOldFiles(const TempRoot& t) {
  t.writeFast(kBigTrades, Bytes("old big trades"));
  t.writeFast("\\nhq\\hqsnap.bin", Bytes("old rows"));
  t.writeFast("\\Velmo.dat", Bytes("old date"));
}

// The three files as the whole import makes them (true) or as they were (false).
bool AllNew(const TempRoot& t) {
  for (const ImportSetFile& f : NewSet())
    if (t.read(f.systemPath) != f.bytes) return false;
  return true;
}

// The folder after the import's commit point: each new file staged, the
// intent down, and the first `renamed` staged files already moved into place.
void LayCommitted(const TempRoot& t, int renamed) {
  WriteOldFiles(t);
  const std::vector<ImportSetFile> set = NewSet();
  t.writeFast(kImportRunPath, {});
  for (std::size_t i = 0; i < set.size(); ++i) {
    const std::string staged = "\\imp\\stage" + std::to_string(i + 1) + ".bin";
    if (static_cast<int>(i) < renamed) t.writeFast(set[i].systemPath, set[i].bytes);
    else t.writeFast(staged, set[i].bytes);
  }
  t.writeFast(kImportIntentPath, ImportIntentBytes(set));
}

// What a start finds of an import cut short, whatever point it stopped at or
// whatever the staging folder holds: a whole intent whose files check is
// carried out (files already moved are not looked for again); staged files
// without an intent are removed and the folder's own files stay.
TEST(ImportSet, AStartCompletesAWholeIntentAndRemovesAStageWithoutOne) {
  struct Case {
    const char* what;
    int staged;  // -1: nothing staged; else the intent down, this many files renamed...
    bool intent;
    Kind kind;
    bool allNew;
  };
  const Case cases[] = {
      {"nothing staged", -1, false, Kind::None, false},
      {"staged, no intent", 0, false, Kind::Undone, false},
      {"a whole intent", 0, true, Kind::Completed, true},
      {"a whole intent, one file moved before the cut", 1, true, Kind::Completed, true},
      {"a whole intent, two files moved", 2, true, Kind::Completed, true},
      {"a whole intent, every file moved", 3, true, Kind::Completed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot t;
    WriteOldFiles(t);
    if (c.staged >= 0) LayCommitted(t, c.staged);
    if (!c.intent) fs::remove(t.path(kImportIntentPath));
    const Folder before = Contents(t);
    EXPECT_EQ(InspectImportSet(t.root()).kind, c.kind);
    EXPECT_EQ(Contents(t), before) << "the inspection changes nothing";
    const ImportSetRecovery r = FinishImportSet(t.root());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_TRUE(r.result.ok()) << r.result.message();
    EXPECT_EQ(AllNew(t), c.allNew);
    if (!c.allNew) {
      EXPECT_EQ(t.read("\\nhq\\hqsnap.bin"), Bytes("old rows"));
    }
    EXPECT_EQ(ImportRecoveryText(r).empty(), c.kind == Kind::None);
    EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::None);
  }
}

// Every bit of an intent after the commit point flipped, and the intent cut
// at every length, with none, one, two or all three files moved before the
// cut: no such intent is taken for complete (or undone).  Each is told as
// damaged, naming it, and the start changes nothing at all.
TEST(ImportSet, AnIntentWithAFlippedBitOrCutShortIsToldAndChangesNothing) {
  const std::vector<std::byte> intent = ImportIntentBytes(NewSet());
  ASSERT_LT(intent.size(), 300u);
  int damagedSeen = 0;
  for (int renamed = 0; renamed <= 3; ++renamed) {
    SCOPED_TRACE(std::to_string(renamed) + " files moved before the cut");
    TempRoot t;
    LayCommitted(t, renamed);
    const Folder laid = Contents(t);
    auto judge = [&](const std::vector<std::byte>& spoilt, const std::string& what) {
      t.writeFast(kImportIntentPath, spoilt);
      const Folder before = Contents(t);
      const ImportSetRecovery r = FinishImportSet(t.root());
      if (r.kind == Kind::Completed) {
        EXPECT_TRUE(AllNew(t)) << what << ": told complete over a mixed set";
      }
      EXPECT_EQ(r.kind, Kind::Damaged) << what;
      EXPECT_EQ(Contents(t), before) << what << ": the start changed the folder";
      if (r.kind != Kind::Damaged) {  // set the folder up again for the next case
        fs::remove_all(t.root().root() / "imp");
        LayCommitted(t, renamed);
      } else {
        ++damagedSeen;
        EXPECT_NE(ImportRecoveryText(r).find("\\imp\\import.pnd"), std::string::npos) << what;
      }
    };
    for (std::size_t byte = 0; byte < intent.size(); ++byte)
      for (int bit = 0; bit < 8; ++bit) {
        std::vector<std::byte> spoilt = intent;
        spoilt[byte] ^= static_cast<std::byte>(1 << bit);
        judge(spoilt, "bit " + std::to_string(bit) + " of byte " + std::to_string(byte) + " flipped");
      }
    for (std::size_t length = 0; length < intent.size(); ++length)
      judge(std::vector<std::byte>(intent.begin(), intent.begin() + static_cast<long>(length)),
            "cut to " + std::to_string(length) + " bytes");
    // The whole intent is carried out.
    t.writeFast(kImportIntentPath, intent);
    EXPECT_EQ(Contents(t), laid);
    EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::Completed);
    EXPECT_TRUE(AllNew(t));
  }
  EXPECT_EQ(damagedSeen, 4 * static_cast<int>(intent.size() * 9));
}

// A whole intent whose files do not hold what it names (a staged file
// damaged, or gone with its file not in place) is not carried out either.
TEST(ImportSet, AnIntentWhoseFilesDoNotMatchItIsToldAndChangesNothing) {
  const struct Case {
    const char* what;
    int renamed;
    const char* file;      // the file spoilt
    const char* content;   // its content then; nullptr: removed
    const char* named;     // the file the text names
  } cases[] = {
      {"a staged file with one byte changed", 0, "\\imp\\stage2.bin", "new rowt", "\\nhq\\hqsnap.bin"},
      {"a staged file cut short", 1, "\\imp\\stage3.bin", "new date", "\\Velmo.dat"},
      {"a staged file gone, its file still the old one", 0, "\\imp\\stage1.bin", nullptr, "\\pak\\20261216.dsb"},
      {"a file moved into place and changed since", 2, "\\nhq\\hqsnap.bin", "new rows!", "\\nhq\\hqsnap.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot t;
    LayCommitted(t, c.renamed);
    if (c.content) t.writeFast(c.file, Bytes(c.content));
    else fs::remove(t.path(c.file));
    const Folder before = Contents(t);
    const ImportSetRecovery r = FinishImportSet(t.root());
    EXPECT_EQ(r.kind, Kind::Damaged);
    EXPECT_NE(r.result.message().find(c.named), std::string::npos) << r.result.message();
    EXPECT_EQ(Contents(t), before);
  }
}

// An intent names only its set's own files; one that names anything else,
// even with a sound checksum, is not carried out and creates nothing.
TEST(ImportSet, AnIntentNamingFilesNotOfTheSetIsToldAndCreatesNothing) {
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "\\a";
  const struct Case {
    const char* what;
    std::vector<std::string> paths;
  } cases[] = {
      {"a folder", {"\\nhq"}},
      {"the root", {"\\"}},
      {"a path 3,000 folders deep", {deep + "\\x.dsb"}},
      {"a path out of the folder", {"\\..\\hqsnap.bin"}},
      {"another file of the workstation", {"\\cfg\\winpara.cfg"}},
      {"a big-trade file of no date", {"\\pak\\20261399.dsb"}},
      {"a big-trade file in another spelling", {"\\PAK\\20261216.dsb"}},
      {"one file twice", {"\\nhq\\hqsnap.bin", "\\nhq\\hqsnap.bin"}},
      {"two big-trade files", {"\\pak\\20261215.dsb", "\\pak\\20261216.dsb"}},
      {"four files", {"\\nhq\\hqsnap.bin", "\\Velmo.dat", "\\pak\\20261216.dsb", "\\pak\\20261215.dsb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot t;
    WriteOldFiles(t);
    std::vector<ImportSetFile> set;
    for (std::size_t i = 0; i < c.paths.size(); ++i) {
      set.push_back({c.paths[i], Bytes("staged")});
      t.writeFast("\\imp\\stage" + std::to_string(i + 1) + ".bin", Bytes("staged"));
    }
    t.writeFast(kImportIntentPath, ImportIntentBytes(set));
    const Folder before = Contents(t);
    EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::Damaged);
    EXPECT_EQ(Contents(t), before);
    EXPECT_FALSE(CommitImportSet(t.root(), set).committed) << "a set the import never writes is refused";
  }
  EXPECT_TRUE(IsImportSetPath("\\nhq\\hqsnap.bin"));
  EXPECT_TRUE(IsImportSetPath("\\Velmo.dat"));
  EXPECT_TRUE(IsImportSetPath("\\pak\\20261216.dsb"));
  EXPECT_FALSE(IsImportSetPath("\\pak\\2026121.dsb"));
}

// The intent is read only within what the tool writes (a few lines): a long
// one is told as damaged from its length alone, whatever it holds.
TEST(ImportSet, AnIntentLongerThanTheToolWritesIsNotRead) {
  for (const std::uint64_t length : {std::uint64_t{1025}, std::uint64_t{128} << 20, (std::uint64_t{512} << 20) - 1}) {
    SCOPED_TRACE(length);
    TempRoot t;
    LayCommitted(t, 1);
    fs::resize_file(t.path(kImportIntentPath), length);  // sparse: nothing to write
    const ImportSetRecovery r = FinishImportSet(t.root());
    EXPECT_EQ(r.kind, Kind::Damaged);
    EXPECT_NE(r.result.message().find(std::to_string(length)), std::string::npos) << r.result.message();
    EXPECT_EQ(fs::file_size(t.path(kImportIntentPath)), length);
    EXPECT_EQ(t.read("\\nhq\\hqsnap.bin"), Bytes("old rows"));
  }
}

// A commit writes the set whole; a second start finds nothing to do.
TEST(ImportSet, ACommitReplacesEveryFileAndLeavesNoStage) {
  TempRoot t;
  WriteOldFiles(t);
  const std::vector<ImportSetFile> set = NewSet();
  const ImportSetCommit c = CommitImportSet(t.root(), set);
  EXPECT_TRUE(c.committed);
  EXPECT_TRUE(c.status.ok()) << c.status.message();
  EXPECT_TRUE(AllNew(t));
  EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::None);
  EXPECT_FALSE(t.exists(kImportIntentPath));
}

// An intent that cannot be trusted is not cleared by a later run that stops
// before its own commit point (a failed step, a staged file that cannot be
// written): the next start tells it again.  A committed set replaces it.
TEST(ImportSet, AnUntrustedIntentStaysUntilASetIsCommittedOverIt) {
  TempRoot t;
  LayCommitted(t, 1);
  std::vector<std::byte> intent = t.read(kImportIntentPath);
  intent[intent.size() / 2] ^= std::byte{1};
  t.writeFast(kImportIntentPath, intent);
  ASSERT_EQ(FinishImportSet(t.root()).kind, Kind::Damaged);

  ASSERT_TRUE(BeginImportSet(t.root()).ok());
  AbandonImportSet(t.root());
  EXPECT_EQ(t.read(kImportIntentPath), intent);
  EXPECT_FALSE(t.exists(kImportRunPath));
  EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::Damaged);

  SetFileFaultHookForTest([](FilePoint point, const fs::path& path, void*) {
    const bool stage2 = path.filename().string().find("stage2") != std::string::npos;
    return point == FilePoint::Write && stage2 ? FileFault{ENOSPC} : FileFault{};
  });
  const ImportSetCommit failed = CommitImportSet(t.root(), NewSet());
  SetFileFaultHookForTest(nullptr);
  EXPECT_FALSE(failed.committed);
  EXPECT_EQ(t.read(kImportIntentPath), intent);
  EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::Damaged);

  const ImportSetCommit c = CommitImportSet(t.root(), NewSet());
  EXPECT_TRUE(c.committed && c.status.ok()) << c.status.message();
  EXPECT_TRUE(AllNew(t));
  EXPECT_EQ(FinishImportSet(t.root()).kind, Kind::None);
  EXPECT_FALSE(t.exists(kImportIntentPath));
}

}  // namespace
}  // namespace import_set_test
}  // namespace velmo::store
