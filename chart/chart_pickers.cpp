/*
 * Hands the live quote table to an outside program through two files and then launches it.
 * PickerCommand finds the item among the rows of PickerRows, whose start commands lead to
 * StartPicker and whose result commands only pass a number to the window seam. StartPicker writes
 * the files first, so the program finds them when it starts. What differs between the two pickers
 * comes from the constants behind FilesOf.
 */
#include "chart/chart_pickers.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"
#include "store/trade_flush.h"

namespace velmo::chart {

namespace {

constexpr PickerFiles kChuanyun{"kMenu_cy3000", "\\cy3000.exe", "\\vmcy3000.ini", true};
constexpr PickerFiles kLanyue{"kMenu_ly3000", "\\ly3000.exe", "\\vmly3000.ini", false};

constexpr PickResultItem kResultItems[] = {
    {"kMenu_cy1", 1}, {"kMenu_cy2", 2}, {"kMenu_cy3", 3}, {"kMenu_cy4", 4}, {"Kmenu_ly1", 7}, {"Kmenu_ly2", 8},
};

// 0-based offsets of the picker's own header values inside record 1.
constexpr std::size_t kOffToday = 20, kOffMarker1 = 24, kOffMarker2 = 28;
// WritePickerIni opens the file with record length 1, so this position counts bytes.
constexpr std::int64_t kIniValuePosition = 3;  // 1-based

}  // namespace

const PickerFiles& FilesOf(Picker p) { return p == Picker::Chuanyun ? kChuanyun : kLanyue; }

std::span<const PickResultItem> PickResultItems() { return kResultItems; }

std::vector<std::byte> PickerSnapshotImage(const store::Market& m, Picker p, std::int32_t today) {
  std::vector<std::byte> image;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  std::int32_t lastCode = -1;
  int lastMarket = 1;
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    // Compares with the last record written, so a run of equal rows of any length shrinks to one
    // record, while the same row after a different one is written again.
    if (r.MarketCode == lastMarket && r.Code == lastCode) continue;
    image.resize(image.size() + store::kQuoteRecSize);
    // The resize has just added one record at the end, and last picks exactly that part.
    store::encodeQuoteRec(r, std::span<std::byte>(image).last<store::kQuoteRecSize>());
    lastCode = r.Code;
    lastMarket = r.MarketCode;
  }
  // The header is written into record 1, so an image without records has to leave before it.
  if (image.empty()) return image;
  // One record is longer than the header values, which all lie inside it.
  store::StoreSnapshotHeader(image, m);
  if (FilesOf(p).HeaderValues) {
    storeI32(image, kOffToday, today);
    storeI32(image, kOffMarker1, kHandOverMarker1);
    storeI32(image, kOffMarker2, kHandOverMarker2);
  }
  return image;
}

Status ExportPickerSnapshot(const store::Market& m, const DataRoot& root, Picker p, std::int32_t today) {
  const std::vector<std::byte> image = PickerSnapshotImage(m, p, today);
  // Leaves before the path is resolved or the trade writer waited for, so nothing on disk is
  // touched.
  if (image.empty()) return Status::Error("no quote row to hand over");
  auto path = root.ResolveForWrite(store::kSnapshotPath);
  if (!path) return path.status();
  store::WaitTradeWriter(m);  // the trade writer rewrites the snapshot too
  return RewriteFile(*path, image);
}

Status WritePickerIni(const DataRoot& root, Picker p) {
  auto path = root.ResolveForWrite(FilesOf(p).Ini);
  if (!path) return path.status();
  auto f = RecordFile::Open(*path, 1, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  std::array<std::byte, 2> value{};
  storeI16(value, 0, kPickerIniValue);
  // Flush is reached only after a good write, so the caller gets the first failure.
  if (Status s = f->WriteAt(kIniValuePosition, value); !s) return s;
  return f->Flush();
}

Status CheckPickerProgram(const std::string& program) {
  // stat follows a symbolic link, so type and mode are those of the link's target.
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0) return Status::Error("not found");
  if (!S_ISREG(st.st_mode)) return Status::Error("not a regular file");
  // One execute bit of the three is enough, whoever it belongs to.
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return Status::Error("not executable");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Status::Error("writable by group or others");
  return Status::Ok();
}

Status StartPicker(PickerEnv& env, Picker p) {
  const PickerFiles& f = FilesOf(p);
  (void)ExportPickerSnapshot(env.e.m, env.root, p, env.Today());
  (void)WritePickerIni(env.root, p);
  // The same string is checked, started and logged, so the log names exactly the file that was
  // judged.
  const std::string path = env.root.Resolve(f.Program).string();
  if (Status ok = CheckPickerProgram(path); !ok) {
    env.Log("picker not started: " + path + ": " + ok.message());
    return ok;
  }
  Status started = env.launcher.Start(path, {});
  // The refusal above logs and returns, so each call leaves one line in the log, whatever the
  // outcome.
  env.Log((started ? "picker started: " : "picker could not start: ") + path);
  return started;
}

std::vector<ItemRow<PickerEnv>> PickerRows() {
  std::vector<ItemRow<PickerEnv>> rows{
      {kChuanyun.Item, [](PickerEnv& env) { (void)StartPicker(env, Picker::Chuanyun); }},
      {kLanyue.Item, [](PickerEnv& env) { (void)StartPicker(env, Picker::Lanyue); }},
  };
  for (const PickResultItem& r : kResultItems)
    rows.push_back({r.Item, [kind = r.Kind](PickerEnv& env) { env.e.seams.Windows.ShowPickResult(kind); }});
  return rows;
}

std::vector<std::string_view> PickerItems() { return ItemNames(PickerRows()); }

bool PickerCommand(PickerEnv& env, std::string_view item) { return RunItemRow(PickerRows(), env, item); }

}  // namespace velmo::chart
