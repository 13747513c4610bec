#include "store/import_set.h"

#include <gtest/gtest.h>

#include <string>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace import_set_test {
namespace {

using testing_support::TempRoot;

std::vector<std::byte> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::byte*>(s.data()), reinterpret_cast<const std::byte*>(s.data()) + s.size()};
}

// What a start finds of an import cut short, whatever point it stopped at or
// whatever the staging folder holds: a whole intent is carried out (files
// already moved are not looked for again), anything less is removed and
// the folder's own files stay.
TEST(ImportSet, AStartCompletesAWholeIntentAndRemovesAnythingLess) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> stage;  // name in \imp, content
    ImportSetRecovery::Kind kind;
    std::string a, b;  // \a.bin and \nhq\b.bin afterwards
  };
  const std::string intent = "stage1.bin\t\\a.bin\nstage2.bin\t\\nhq\\b.bin\nend\n";
  const Case cases[] = {
      {"nothing staged", {}, ImportSetRecovery::Kind::None, "old a", "old b"},
      {"only the run's mark", {{"import.run", ""}}, ImportSetRecovery::Kind::Undone, "old a", "old b"},
      {"staged, no intent", {{"import.run", ""}, {"stage1.bin", "new a"}, {"stage2.bin", "new b"}},
       ImportSetRecovery::Kind::Undone, "old a", "old b"},
      {"an intent cut before its end", {{"stage1.bin", "new a"}, {"stage2.bin", "new b"},
                                        {"import.pnd", intent.substr(0, intent.size() - 4)}},
       ImportSetRecovery::Kind::Undone, "old a", "old b"},
      {"a whole intent", {{"stage1.bin", "new a"}, {"stage2.bin", "new b"}, {"import.pnd", intent}},
       ImportSetRecovery::Kind::Completed, "new a", "new b"},
      {"a whole intent, the first file moved before the cut", {{"stage2.bin", "new b"}, {"import.pnd", intent}},
       ImportSetRecovery::Kind::Completed, "old a", "new b"},
      {"an intent naming a path out of the stage", {{"import.pnd", "../a.bin\t\\a.bin\nend\n"}},
       ImportSetRecovery::Kind::Undone, "old a", "old b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot t;
    t.write("\\a.bin", Bytes("old a"));
    t.write("\\nhq\\b.bin", Bytes("old b"));
    for (const auto& [name, content] : c.stage) t.write("\\imp\\" + name, Bytes(content));
    const ImportSetRecovery r = FinishImportSet(t.root());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_TRUE(r.result.ok()) << r.result.message();
    EXPECT_EQ(t.read("\\a.bin"), Bytes(c.a));
    EXPECT_EQ(t.read("\\nhq\\b.bin"), Bytes(c.b));
    EXPECT_EQ(ImportRecoveryText(r).empty(), c.kind == ImportSetRecovery::Kind::None);
    EXPECT_EQ(FinishImportSet(t.root()).kind, ImportSetRecovery::Kind::None);
  }
}

}  // namespace
}  // namespace import_set_test
}  // namespace velmo::store
