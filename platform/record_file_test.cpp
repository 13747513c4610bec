/*
 * Runs the record-file and whole-file helpers against real files in a folder of the test's own,
 * checking both the returned statuses and what is left on disk. The fixture makes that folder
 * afresh before a test, and afterwards turns the fault seams off and removes it. Tests of failures
 * and of step order install logStep with a SeamLog, which records the steps the helpers announce
 * and can fail one by its index. Leftover temporaries show up when the folder is listed, since
 * they are made beside the file they replace.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <map>

namespace velmo {
namespace record_file_test {

namespace {
// Takes the length from the view, so the result carries no terminating zero. A literal passed here
// ends at its first zero byte, so content with embedded zeros needs an explicit string_view.
std::vector<std::byte> bytes(std::string_view s) {
  auto b = std::as_bytes(std::span(s.data(), s.size()));
  return {b.begin(), b.end()};
}

}  // namespace

// The seams are set through free functions and outlive a test, so the fixture must clear them.
// gtest runs TearDown even after a failed ASSERT has left the test body early, which is why the
// clearing lives there and not only in the tests.
class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name does
    // the same for tests within one process.
    dir = fs::temp_directory_path() / ("velmo_rf_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a folder under the same name. Its files would upset the tests
    // that count entries or compare the whole folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    SetRewriteFailAfterForTest(-1);
    // The hook's context points at a SeamLog on the finished test's stack, so it must be dropped
    // before another test calls a helper.
    SetFileFaultHookForTest(nullptr);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(RecordFileTest, RecordsAreOneBasedAndWrittenInPlace) {
  auto f = RecordFile::Open(dir / "r.bin", 4);
  ASSERT_TRUE(f.ok());
  // With 4-byte records, record 2 starts at byte (2 - 1) * 4 + 1 = 5, so this write alone makes
  // the file 8 bytes long.
  ASSERT_TRUE(f->WriteRecord(2, bytes("BBBB")).ok());  // record 1 left as a hole
  ASSERT_TRUE(f->WriteRecord(1, bytes("AAAA")).ok());
  // The append goes by length: 8 bytes are two whole records, so this becomes record 3, at bytes 9
  // to 12.
  ASSERT_TRUE(f->Append(bytes("CCCC")).ok());
  EXPECT_EQ(f->RecordCount(), 3);
  std::array<std::byte, 4> rec{};
  ASSERT_TRUE(f->ReadRecord(2, rec).ok());
  EXPECT_EQ(std::vector<std::byte>(rec.begin(), rec.end()), bytes("BBBB"));
  // Byte access ignores record bounds: two bytes from position 4 are the last A of record 1 and
  // the first B of record 2.
  std::array<std::byte, 2> mid{};
  ASSERT_TRUE(f->ReadAt(4, mid).ok());  // byte 4 is the last of record 1
  EXPECT_EQ(std::vector<std::byte>(mid.begin(), mid.end()), bytes("AB"));
  // Rewriting record 1 does not shorten the file.
  ASSERT_TRUE(f->WriteRecord(1, bytes("aaaa")).ok());
  // Three records of 4 bytes; writing in place over the first one changes no length.
  EXPECT_EQ(f->Length(), 12);
}

TEST_F(RecordFileTest, ShortOrMissingRecordsFailAndLeaveTheBufferAlone) {
  std::ofstream(dir / "short.bin") << "ABCDEF";  // one and a half records of 4
  auto f = RecordFile::Open(dir / "short.bin", 4, OpenMode::ReadOnly);
  ASSERT_TRUE(f.ok());
  // RecordCount can therefore count a record that ReadRecord refuses: record 2 would need bytes 5
  // to 8 and the file ends at 6. A loop up to RecordCount must still check each read.
  EXPECT_EQ(f->RecordCount(), 2);  // 1.5 rounds to 2, but record 2 is not whole
  std::array<std::byte, 4> rec;
  // A known pattern shows whether a failed read wrote anything, even the two bytes of record 2
  // that do exist.
  rec.fill(std::byte{0x55});
  EXPECT_FALSE(f->ReadRecord(2, rec).ok());
  // Numbers start at 1, so zero and negative ones must be refused and not turned into a position
  // before the file's start.
  EXPECT_FALSE(f->ReadRecord(0, rec).ok());
  EXPECT_FALSE(f->ReadRecord(-3, rec).ok());
  for (auto b : rec) EXPECT_EQ(b, std::byte{0x55});
  std::array<std::byte, 600> large;  // past the stack scratch's size
  large.fill(std::byte{0x66});
  EXPECT_FALSE(f->ReadAt(1, large).ok());
  for (auto b : large) EXPECT_EQ(b, std::byte{0x66});
  EXPECT_FALSE(f->WriteRecord(1, bytes("WXYZ")).ok());  // opened read-only
  // Only ReadWriteCreate makes a missing file; the default mode would have succeeded here.
  EXPECT_FALSE(RecordFile::Open(dir / "missing.bin", 4, OpenMode::ReadWrite).ok());
  EXPECT_FALSE(RecordFile::Open(dir, 4, OpenMode::ReadOnly).ok());  // a folder
}

TEST_F(RecordFileTest, AWholeFileReadReusesTheCallersBuffer) {
  std::ofstream(dir / "long.bin") << std::string(1000, 'L');
  std::ofstream(dir / "short.bin") << "ABC";
  std::ofstream(dir / "empty.bin");
  FileBytes buf;
  // The long file comes first so that the buffer's capacity already covers the later ones. In the
  // opposite order the buffer would have to grow and the pointer check below could fail.
  ASSERT_TRUE(ReadWholeFileInto(dir / "long.bin", buf).ok());
  EXPECT_EQ(buf.size(), 1000u);
  const std::byte* kept = buf.data();
  ASSERT_TRUE(ReadWholeFileInto(dir / "short.bin", buf).ok());
  EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), bytes("ABC"));
  EXPECT_EQ(buf.data(), kept);  // the capacity stays: no allocation
  ASSERT_TRUE(ReadWholeFileInto(dir / "empty.bin", buf).ok());
  EXPECT_TRUE(buf.empty());
  // The read of the empty file left the buffer empty, so it is filled again; otherwise the check
  // after the failed read would pass without the read having emptied anything.
  buf.assign(5, std::byte{1});
  EXPECT_FALSE(ReadWholeFileInto(dir / "missing.bin", buf).ok());
  EXPECT_TRUE(buf.empty());
  EXPECT_FALSE(ReadWholeFileInto(dir, buf).ok());  // a folder
  EXPECT_EQ(ReadWholeFile(dir / "short.bin").value(), bytes("ABC"));
  EXPECT_FALSE(ReadWholeFile(dir / "missing.bin").ok());
}

TEST_F(RecordFileTest, AFailedRewriteLeavesTheOldFileWhole) {
  const fs::path p = dir / "settings.dat";
  ASSERT_TRUE(RewriteFile(p, bytes("old content")).ok());
  // The failure comes after 3 bytes of the temporary, so a partly written file exists at that
  // moment and must not reach the real name.
  SetRewriteFailAfterForTest(3);
  EXPECT_FALSE(RewriteFile(p, bytes("new and longer content")).ok());
  SetRewriteFailAfterForTest(-1);
  EXPECT_EQ(ReadWholeFile(p).value(), bytes("old content"));
  // No temporary file is left beside it.
  int entries = 0;
  // The temporary is made in this same folder, so one left behind would raise the count to 2.
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1);
  // The new content is shorter than the old (3 bytes against 11). Reading back just "new" shows
  // that a rewrite replaces the file whole, unlike an in-place write, which would keep the old
  // tail.
  ASSERT_TRUE(RewriteFile(p, bytes("new")).ok());
  EXPECT_EQ(ReadWholeFile(p).value(), bytes("new"));
}

// A file made anew in folders that are missing makes them; only an open that
// would not create the file, or a file where a folder should be, fails.
TEST_F(RecordFileTest, AFileMadeInMissingFoldersMakesThem) {
  ASSERT_TRUE(RewriteFile(dir / "sav" / "s600000.lne", bytes("x")).ok());
  EXPECT_EQ(ReadWholeFile(dir / "sav" / "s600000.lne").value(), bytes("x"));
  ASSERT_TRUE(WriteTextLines(dir / "cfg" / "Para" / "a.txt", {"a"}).ok());
  EXPECT_EQ(ReadTextLines(dir / "cfg" / "Para" / "a.txt").value(), std::vector<std::string>{"a"});
  // Open in its default mode creates the file, and so makes the two missing folder levels as well.
  // The append then shows that the handle is usable.
  auto created = RecordFile::Open(dir / "day" / "sh" / "600000.day", 4);
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(created->Append(bytes("DDDD")).ok());
  RewriteBatch batch;
  ASSERT_TRUE(batch.Add(dir / "nhq" / "x.bin", bytes("b")).ok());
  EXPECT_TRUE(batch.Commit().at(0).ok());
  EXPECT_EQ(ReadWholeFile(dir / "nhq" / "x.bin").value(), bytes("b"));

  EXPECT_FALSE(RecordFile::Open(dir / "none" / "r.bin", 4, OpenMode::ReadWrite).ok());
  EXPECT_FALSE(RecordFile::Open(dir / "none" / "r.bin", 4, OpenMode::ReadOnly).ok());
  // The failed opens must not leave the folder behind either.
  EXPECT_FALSE(fs::exists(dir / "none"));
  // A regular file now holds the name that the next paths need as a folder, so the folders cannot
  // be made. The last check makes sure that file was not replaced to make room.
  std::ofstream(dir / "blk") << "a file, not a folder";
  const Status blocked = RewriteFile(dir / "blk" / "x.bin", bytes("x"));
  EXPECT_FALSE(blocked.ok());
  EXPECT_NE(blocked.message().find("x.bin"), std::string::npos) << blocked.message();
  EXPECT_FALSE(RecordFile::Open(dir / "blk" / "in" / "r.bin", 4).ok());
  EXPECT_TRUE(fs::is_regular_file(dir / "blk"));
}

TEST_F(RecordFileTest, TextLinesAreGbkWithAnyLineEnding) {
  const fs::path p = dir / "winwt.txt";
  ASSERT_TRUE(WriteTextLines(p, {"行情", "", "c:\\order.exe"}).ok());
  // Counts GBK bytes, not UTF-8 ones: two Chinese characters take 4 bytes, the empty line none and
  // the path 12, each followed by 2 for CR LF, 22 in all.
  EXPECT_EQ(FileLength(p), 4 + 2 + 2 + 12 + 2);
  EXPECT_EQ(ReadTextLines(p).value(), (std::vector<std::string>{"行情", "", "c:\\order.exe"}));
  // LF, CR LF and a lone CR each end one line, and the last line counts without an ending. Taking
  // CR LF as two endings would give an extra empty line after b.
  std::ofstream(dir / "mixed.txt") << "a\nb\r\nc\rd";
  EXPECT_EQ(ReadTextLines(dir / "mixed.txt").value(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(ReadTextLines(dir / "none.txt").ok());
  EXPECT_TRUE(DeleteFile(dir / "none.txt").ok());
}

// What the fault seam saw, and which step (0-based) it fails with `error`.
struct SeamLog {
  std::vector<std::pair<FilePoint, std::string>> steps;
  // Counted over steps of every kind together, from when the log was installed; -1 matches no
  // step.
  int failAt = -1;
  int error = 0;
};
// The step is logged before it is judged, so its index is the new size less one. Exactly one step
// can fail, and those after it, such as removing the temporary, go on. The 2 matters to writes
// only: a failed write still puts two bytes in the file, so the tests meet a torn write and not
// just a refused one.
FileFault logStep(FilePoint point, const fs::path& path, void* context) {
  auto* log = static_cast<SeamLog*>(context);
  log->steps.emplace_back(point, path.filename().string());
  return static_cast<int>(log->steps.size()) - 1 == log->failAt ? FileFault{log->error, 2} : FileFault{};
}

TEST_F(RecordFileTest, ARewriteSyncsTheFileAndThenItsFolderAfterTheRename) {
  const fs::path p = dir / "hqsnap.bin";
  SeamLog log;
  SetFileFaultHookForTest(logStep, &log);
  // The order matters for a power cut: the content is synced before the rename, so the name never
  // points to unwritten data, and the folder after it, so the new name itself lasts. The write is
  // announced with the temporary's name, the rename with the final one.
  ASSERT_TRUE(RewriteFile(p, bytes("content")).ok());
  ASSERT_EQ(log.steps.size(), 4u);
  EXPECT_EQ(log.steps[0].first, FilePoint::Write);
  EXPECT_TRUE(IsRewriteTemporaryName(log.steps[0].second)) << log.steps[0].second;
  EXPECT_EQ(log.steps[1].first, FilePoint::Sync);
  EXPECT_EQ(log.steps[2], std::make_pair(FilePoint::Rename, std::string("hqsnap.bin")));
  EXPECT_EQ(log.steps[3].first, FilePoint::SyncFolder);
}

TEST_F(RecordFileTest, AFailedStepOfARewriteSaysWhyAndLeavesNoTemporary) {
  struct Case {
    const char* name;
    int step;  // 0 write, 1 sync, 2 rename
    int error;
    const char* reason;
  };
  // The reasons are the system's own texts for these errno values, as Linux words them in the C
  // locale.
  const Case cases[] = {
      {"disk full at the write", 0, ENOSPC, "No space left on device"},
      {"i/o error at the sync", 1, EIO, "Input/output error"},
      {"no permission at the rename", 2, EACCES, "Permission denied"},
  };
  const fs::path p = dir / "twcj.idx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFileFaultHookForTest(nullptr);
    // Puts the old content back with the hook off, so that this set-up neither fails nor adds
    // steps. The new log below then counts from 0 for the rewrite under test.
    ASSERT_TRUE(RewriteFile(p, bytes("old")).ok());
    SeamLog log;
    log.failAt = c.step;
    log.error = c.error;
    SetFileFaultHookForTest(logStep, &log);
    const Status s = RewriteFile(p, bytes("new content"));
    // Turned off before the first ASSERT, which may return and so end the life of the log the hook
    // points to.
    SetFileFaultHookForTest(nullptr);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find("twcj.idx"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message();
    EXPECT_EQ(ReadWholeFile(p).value(), bytes("old"));
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
  }
}

TEST_F(RecordFileTest, ARewriteKeepsTheOldFilesPermissions) {
  const fs::path p = dir / "Velmo.dat";
  ASSERT_TRUE(RewriteFile(p, bytes("a")).ok());
  // These are 0640. Under the common umask 022 a new file would get 0644, so a rewrite that did
  // not carry the old bits over would show.
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(RewriteFile(p, bytes("b")).ok());
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(RecordFileTest, LeftoverTemporariesAreRemovedAndNothingElse) {
  fs::create_directories(dir / "nhq");
  // Only the first two names fit: a leading dot, then ".tmp" and digits up to the end. The others
  // each miss something, such as the digits, a digit-only ending or the leading dot. One match
  // lies in a subfolder, which shows that the search goes down the tree.
  for (const char* name : {"nhq/.hqsnap.bin.tmp123456", ".Velmo.dat.tmp7", "nhq/hqsnap.bin", ".hidden",
                           "nhq/.x.tmp", "nhq/.x.tmp12a", "a.tmp12"})
    std::ofstream(dir / name) << "x";
  EXPECT_EQ(RemoveLeftoverTemporaries(dir), 2);
  EXPECT_FALSE(fs::exists(dir / "nhq/.hqsnap.bin.tmp123456"));
  EXPECT_FALSE(fs::exists(dir / ".Velmo.dat.tmp7"));
  for (const char* kept : {"nhq/hqsnap.bin", ".hidden", "nhq/.x.tmp", "nhq/.x.tmp12a", "a.tmp12"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
}

TEST_F(RecordFileTest, AFailedInPlaceWriteSaysWhy) {
  // Opened before the hook is installed, so the write is step 0.
  auto f = RecordFile::Open(dir / "twcj.128", 4);
  ASSERT_TRUE(f.ok());
  SeamLog log;
  log.failAt = 0;
  log.error = ENOSPC;
  SetFileFaultHookForTest(logStep, &log);
  const Status s = f->WriteAt(1, bytes("ABCDEFGH"));
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("No space left on device"), std::string::npos) << s.message();
  // An in-place write has no temporary to throw away: 2 of the 8 bytes stay in the file although
  // the call failed. A caller that needs all or nothing must use a rewrite.
  EXPECT_EQ(f->Length(), 2);  // the torn part the seam let through
}

// The files of a folder (temporaries included), each with its content.
std::map<std::string, std::vector<std::byte>> FolderContents(const fs::path& dir) {
  // Keys are paths relative to the folder, so files in subfolders stay distinct. Folders
  // themselves are not listed, so an empty one goes unseen.
  std::map<std::string, std::vector<std::byte>> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadWholeFile(e.path()).value();
  return out;
}

TEST_F(RecordFileTest, ABatchReplacesItsFilesAtCommitSyncingAllBeforeTheRenamesAndEachFolderOnce) {
  fs::create_directories(dir / "sh");
  ASSERT_TRUE(RewriteFile(dir / "sh" / "600601.day", bytes("old 600601")).ok());
  ASSERT_TRUE(RewriteFile(dir / "000001.day", bytes("old 000001")).ok());
  // Set to 0600 so that the check after the commit can tell whether the batch carries permissions
  // over as a single rewrite does.
  fs::permissions(dir / "000001.day", fs::perms::owner_read | fs::perms::owner_write);
  const auto before = FolderContents(dir);
  SeamLog log;
  SetFileFaultHookForTest(logStep, &log);
  {
    RewriteBatch batch;
    ASSERT_TRUE(batch.Add(dir / "sh" / "600601.day", bytes("new 600601, longer")).ok());
    ASSERT_TRUE(batch.Add(dir / "000001.day", bytes("new")).ok());
    ASSERT_TRUE(batch.Add(dir / "sh" / "600602.day", bytes("a new file")).ok());
    EXPECT_TRUE(batch.Holds(dir / "000001.day"));
    EXPECT_FALSE(batch.Holds(dir / "000002.day"));
    // All three new contents are already written to temporaries here, yet reading by the real
    // names must still give the old ones. Reads are no seam step, so they do not disturb the log.
    for (const auto& [name, content] : before) EXPECT_EQ(ReadWholeFile(dir / name).value(), content) << name;
    const std::vector<Status> done = batch.Commit();
    ASSERT_EQ(done.size(), 3u);
    for (const Status& s : done) EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(batch.size(), 0u);
  }
  const std::map<std::string, std::vector<std::byte>> want = {
      {"sh/600601.day", bytes("new 600601, longer")}, {"000001.day", bytes("new")}, {"sh/600602.day", bytes("a new file")}};
  // The maps must match exactly, so a leftover temporary would show as an extra key.
  EXPECT_EQ(FolderContents(dir), want);
  EXPECT_EQ(fs::status(dir / "000001.day").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  std::vector<FilePoint> points;
  for (const auto& step : log.steps) points.push_back(step.first);
  using P = FilePoint;
  // Three files but two folder syncs, because two of the files share the folder sh. A sync after a
  // rename, or one folder sync per file, would break this sequence.
  EXPECT_EQ(points, (std::vector<P>{P::Write, P::Write, P::Write, P::Sync, P::Sync, P::Sync, P::Rename, P::Rename,
                                    P::Rename, P::SyncFolder, P::SyncFolder}));
}

TEST_F(RecordFileTest, AFailedStepOfABatchKeepsThatFileAndLeavesNoTemporary) {
  struct Case {
    const char* name;
    int step;  // of the seam's steps: 0..1 the writes, 2..3 the syncs, 4..5 the renames
    bool atAdd;
    const char* failed;  // the file kept as it was
  };
  // With two files the steps run write a, write b, sync a, sync b, rename a, rename b, so step 2
  // is the sync of a.bin and step 5 the rename of b.bin. The first case fails inside Add, the
  // other two inside Commit.
  const Case cases[] = {
      {"disk full writing the second", 1, true, "b.bin"},
      {"i/o error syncing the first", 2, false, "a.bin"},
      {"no permission renaming the second", 5, false, "b.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFileFaultHookForTest(nullptr);
    // Both files are reset each round, since the round before replaced one of them.
    ASSERT_TRUE(RewriteFile(dir / "a.bin", bytes("old a")).ok());
    ASSERT_TRUE(RewriteFile(dir / "b.bin", bytes("old b")).ok());
    SeamLog log;
    log.failAt = c.step;
    log.error = EIO;
    SetFileFaultHookForTest(logStep, &log);
    RewriteBatch batch;
    std::vector<Status> outcome;
    for (const char* name : {"a.bin", "b.bin"}) {
      Status s = batch.Add(dir / name, bytes("new"));
      if (!s) outcome.push_back(s);
    }
    const std::vector<Status> committed = batch.Commit();
    // Brings the outcomes into the order a.bin, b.bin. When the second Add fails, its status is
    // already in the list and Commit reports only a.bin, so that result goes in front. Otherwise
    // the list is empty and Commit gives both.
    outcome.insert(c.atAdd ? outcome.begin() : outcome.end(), committed.begin(), committed.end());
    SetFileFaultHookForTest(nullptr);
    ASSERT_EQ(outcome.size(), 2u);
    const std::size_t failed = std::string(c.failed) == "a.bin" ? 0 : 1;
    EXPECT_FALSE(outcome[failed].ok());
    EXPECT_NE(outcome[failed].message().find(c.failed), std::string::npos) << outcome[failed].message();
    // One file's failure must not hold back the other, which is still replaced.
    EXPECT_TRUE(outcome[1 - failed].ok());
    const std::string kept = failed == 0 ? "a.bin" : "b.bin", replaced = failed == 0 ? "b.bin" : "a.bin";
    EXPECT_EQ(FolderContents(dir), (std::map<std::string, std::vector<std::byte>>{
                                       {kept, bytes(failed == 0 ? "old a" : "old b")}, {replaced, bytes("new")}}));
  }
}

TEST_F(RecordFileTest, ABatchNotCommittedLeavesTheOldFilesAndNoTemporary) {
  ASSERT_TRUE(RewriteFile(dir / "a.bin", bytes("old a")).ok());
  {
    RewriteBatch batch;
    ASSERT_TRUE(batch.Add(dir / "a.bin", bytes("new a")).ok());
    ASSERT_TRUE(batch.Add(dir / "c.bin", bytes("new c")).ok());
  }
  // c.bin had no old version, so it must not appear at all.
  EXPECT_EQ(FolderContents(dir), (std::map<std::string, std::vector<std::byte>>{{"a.bin", bytes("old a")}}));
}

// A text of nothing but line breaks costs a line of the reader's own (it keeps
// only the lines it uses) and no more bytes than its cap, read or converted.
TEST_F(RecordFileTest, ATextOfLineBreaksIsTakenToItsCapAndTheLinesItUses) {
  const fs::path p = dir / "breaks.txt";
  // The quoted name is given as raw GBK bytes because RewriteFile converts nothing; the reader
  // turns it into UTF-8. These two lines take 8 + 3 = 11 bytes.
  std::string text = "\"\xCB\xCE\xCC\xE5\"\r\n1\r\n";
  text.append(std::size_t{1} << 20, '\n');
  ASSERT_TRUE(RewriteFile(p, std::as_bytes(std::span(text.data(), text.size()))).ok());
  CapRead met;
  // The two limits act apart: the cap takes the first 4096 bytes, which hold thousands of line
  // breaks, and of those lines only 4 are kept.
  auto lines = ReadTextLines(p, FileCap{4096, BeyondCap::Truncate}, 4, &met);
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(*lines, (std::vector<std::string>{"\"宋体\"", "1", "", ""}));
  EXPECT_EQ(met.Length, text.size());
  // The file has 11 + 1048576 = 1048587 bytes, so 1044491 lie beyond the cap. This counts bytes
  // past the cap only, not the lines dropped by the line limit.
  EXPECT_EQ(met.Beyond, text.size() - 4096);
  EXPECT_FALSE(ReadTextLines(p, FileCap{4096, BeyondCap::Refuse}).ok());
}

}  // namespace record_file_test
}  // namespace velmo
