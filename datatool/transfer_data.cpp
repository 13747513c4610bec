/*
 * Cuts a date range of day bars or panel records out of the per-security files into one transfer
 * file, and merges such a transfer file back into those files. DayKind and PakKind supply the
 * record types, paths and codecs, so the cut, the append and their button handlers are each
 * written once as templates. A click settles the range in env.tool with the user; Cut and Append
 * then read it from there, not from arguments. Append collects runs of records per file, queues
 * the rewritten images in a batch and settles its counts when the batch commits. A panel append
 * can also carry changed snapshot records, which are written back after the files.
 */
#include "datatool/transfer_data.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "datatool/import6.h"
#include "datatool/security_files.h"
#include "datatool/tool_prompts.h"
#include "datatool/transfer_file.h"
#include "platform/file_caps.h"
#include "platform/file_error_text.h"
#include "platform/events.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"
#include "store/day_file.h"
#include "store/pak_rec.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"

namespace velmo::datatool {

namespace {

// A target file as read: its whole records, and whether a part record follows.
template <typename Rec>
struct TargetFile {
  std::vector<Rec> Records;
  bool PartRecord = false;
};

// Both ends belong to the range. When first is later than last no date passes, so a reversed range
// selects nothing.
bool InRange(std::int32_t date, std::int32_t first, std::int32_t last) { return first <= date && date <= last; }

// The day-bar side of the templates. Cut, Append and the click handlers reach the record format,
// the paths and the transfer file through these static members, so DayKind and PakKind must keep
// offering the same names.
struct DayKind {
  using AddRec = DayAddRec;
  using Rec = store::BarRec;
  static constexpr bool kPak = false;
  static constexpr bool kCutsIndexRows = true;

  static Rec RecOf(const AddRec& a) { return a.Bar; }
  static AddRec AddOf(const Rec& r, std::int32_t code, std::uint8_t market) { return {r, code, market}; }
  static bool Accepts(std::uint8_t m) { return IsKnownMarketCode(m); }
  // No path means the security has no place in the data folder: Cut passes over it and Append
  // counts its record as refused.
  static std::optional<std::string> Path(std::int32_t code, std::uint8_t market) {
    return ToolBarFilePath(store::BarFileKind::Day, market, code);
  }
  static Result<TargetFile<Rec>> Read(const fs::path& path) {
    auto d = store::ReadBarFile(path);
    if (!d) return d.status();
    // The skipped bytes are reduced to a flag here. They are not kept, so a file rewritten from
    // Records loses them.
    return TargetFile<Rec>{std::move(d->Records), d->Scan.SkippedBytes > 0};
  }
  static std::vector<std::byte> FileImage(const std::vector<Rec>& recs) {
    return EncodeRecordImage<Rec, store::kBarRecSize>(recs, store::encodeBarRec);
  }
  static constexpr std::size_t kRecSize = store::kBarRecSize;
  // The caller must know that kRecSize bytes can be read at `at`; Cut ensures it by decoding at
  // indexes below its count of whole records.
  static Rec Decode(const std::byte* at) { return store::decodeBarRec(std::span<const std::byte, kRecSize>(at, kRecSize)); }
  static Result<TransferFileData<AddRec>> ReadTransfer(const DataRoot& root) { return ReadDayTransferFile(root); }
  static std::optional<TransferHeader> ReadHeader(const DataRoot& root) { return ReadDayTransferHeader(root); }
  static std::vector<std::byte> Image(const TransferHeader& h, std::span<const AddRec> recs) {
    return DayTransferImage(h, recs);
  }
  static constexpr std::string_view kTransferPath = kDayTransferPath;
};

// The panel side of the templates, with the same member names as DayKind. Index rows are left out
// of both the cut and the append.
struct PakKind {
  using AddRec = PakAddRec;
  using Rec = store::PakRec;
  static constexpr bool kPak = true;
  static constexpr bool kCutsIndexRows = false;

  static Rec RecOf(const AddRec& a) { return a.Pak; }
  static AddRec AddOf(const Rec& r, std::int32_t code, std::uint8_t market) { return {r, code, market}; }
  static bool Accepts(std::uint8_t m) { return IsKnownMarketCode(m) && m != store::MarketCode::kIndex; }
  // The market plays no part in the path, so index 1 and the class 33 security 1 would share one
  // panel file. Refusing index rows in Accepts and passing over them in Cut keeps their records
  // from mixing.
  static std::optional<std::string> Path(std::int32_t code, std::uint8_t) { return ToolPakFilePath(code); }
  static Result<TargetFile<Rec>> Read(const fs::path& path) {
    auto d = store::ReadPakFile(path);
    if (!d) return d.status();
    return TargetFile<Rec>{std::move(d->Records), d->SkippedBytes > 0};
  }
  static std::vector<std::byte> FileImage(const std::vector<Rec>& recs) {
    return EncodeRecordImage<Rec, store::kPakRecSize>(recs, store::encodePakRec);
  }
  static constexpr std::size_t kRecSize = store::kPakRecSize;
  static Rec Decode(const std::byte* at) { return store::decodePakRec(std::span<const std::byte, kRecSize>(at, kRecSize)); }
  static Result<TransferFileData<AddRec>> ReadTransfer(const DataRoot& root) { return ReadPakTransferFile(root); }
  static std::optional<TransferHeader> ReadHeader(const DataRoot& root) { return ReadPakTransferHeader(root); }
  static std::vector<std::byte> Image(const TransferHeader& h, std::span<const AddRec> recs) {
    return PakTransferImage(h, recs);
  }
  static constexpr std::string_view kTransferPath = kPakTransferPath;
};

// Date-ordered insert or replace, searching back from the newest record for
// the first one not dated after the new record.
template <typename Rec>
void MergeByDate(std::vector<Rec>& recs, const Rec& r) {
  // Relies on `recs` being in ascending date order. Testing i-- > 0 ends the loop after index 0
  // without the unsigned index wrapping. Inserting the 5th into the 2nd and 6th: the 6th is later,
  // the 2nd at i = 0 is earlier, so the record goes in at index 1.
  for (std::size_t i = recs.size(); i-- > 0;) {
    if (recs[i].Date == r.Date) {
      recs[i] = r;
      return;
    }
    if (recs[i].Date < r.Date) {
      recs.insert(recs.begin() + static_cast<std::ptrdiff_t>(i) + 1, r);
      return;
    }
  }
  // Reached when each stored record is later than the new one, or when there are none.
  recs.insert(recs.begin(), r);
}

// Gathers the records of all securities in memory and writes the transfer file once, at the end. A
// security file that cannot be read is counted and passed over; an unreadable snapshot or a failed
// write turns the whole result into an error.
template <typename K>
Result<CutReport> Cut(ToolEnv& env) {
  // Copied once, so that the filter, the early stop and the header written at the end agree even
  // if env.tool changes while DoEvents runs.
  const std::int32_t first = env.tool.TransferStart, last = env.tool.TransferEnd;
  auto securities = ReadSnapshotSecurities(env.root);
  if (!securities) return Status::Error("无法读取行情快照文件 " + std::string(store::kSnapshotPath));
  CutReport rep;
  std::vector<typename K::AddRec> out;
  std::unordered_set<std::int64_t> seen;
  FileBytes bytes;
  EventPace pace;
  for (const SnapshotSecurity& s : securities.value()) {
    // Comes before the count below, so index rows left out of a panel cut do not show in
    // Securities.
    if (!K::kCutsIndexRows && s.Market == store::MarketCode::kIndex) continue;
    if (!seen.insert(SecurityKey(s.Code, s.Market)).second) continue;  // listed twice: cut once
    const std::optional<std::string> sys = K::Path(s.Code, s.Market);
    if (!sys) continue;
    ++rep.Securities;
    const fs::path path = env.root.Resolve(*sys);
    if (pace.Due()) {
      env.labels.SetLabel2(path.string());
      if (!K::kPak) DoEvents();
    }
    if (!FileExists(path)) {
      ++rep.FilesMissing;
      continue;
    }
    // The file's bytes into the buffer kept from file to file; only the
    // records from the range's start on are decoded.
    if (!ReadWholeFileInto(path, bytes, caps::kBarFile)) {
      ++rep.FilesFailed;
      continue;
    }
    const std::size_t whole = bytes.size() / K::kRecSize;  // a part record at the end is no record
    // Valid for i below `whole`. It reads the shared buffer, so its records must be taken before
    // the next file is loaded.
    const auto recordAt = [&](std::size_t i) { return K::Decode(bytes.data() + i * K::kRecSize); };
    // Where the range begins: back from the newest record to the first one
    // dated before it.
    bool present = false;
    // Stays 0 when no record is dated before the range, and copying then begins with the file's
    // first record.
    std::size_t from = 0;
    // Long histories are not decoded, because the scan stops at the first record before the range.
    // For a range of 20260105 to 20260106 over the dates 20251231, 20260105, 20260106, 20260107,
    // the last one is passed, the two in the middle set `present`, and 20251231 at i = 0 gives
    // from = 1.
    for (std::size_t i = whole; i-- > 0;) {
      const std::int32_t date = recordAt(i).Date;
      if (InRange(date, first, last)) present = true;
      if (date < first) {
        from = i + 1;
        break;
      }
    }
    if (!present) continue;
    // Goes forward so that the records come out in file order. In the example above it copies
    // indexes 1 and 2; index 3 fails the range test and then ends the loop.
    for (std::size_t i = from; i < whole; ++i) {
      const typename K::Rec r = recordAt(i);
      if (InRange(r.Date, first, last)) {
        out.push_back(K::AddOf(r, s.Code, s.Market));
        ++rep.Records;
      }
      if (r.Date > last) break;
    }
  }
  // The header carries the range that was asked for, not the dates found, and is written even when
  // no record matched.
  if (!WriteTransferFile(env.root, K::kTransferPath, K::Image({first, last}, out)))
    return Status::Error("无法写入截取数据文件 " + std::string(K::kTransferPath));
  return rep;
}

// The panel figures of one snapshot record from a panel record of its data date.
void RefreshQuoteFromPak(store::QuoteRec& q, const store::PakRec& p) {
  q.Strength = p.Strength;
  q.BigTradeCount = p.BigTradeCount;
  q.BigTradeVol = p.BigTradeVol;
  // The snapshot field has 16 bits. A tick count of 40000 exceeds 32767, so the old count stays.
  if (p.TickCount >= std::numeric_limits<std::int16_t>::min() && p.TickCount <= std::numeric_limits<std::int16_t>::max())
    q.TickCount = static_cast<std::int16_t>(p.TickCount);
  // The volume is outer plus inner, so adding outer minus inner gives twice the outer volume. The
  // sum is made in double, clear of integer overflow. With a volume of 1001 and a difference of 0
  // the half is 500.5, which rounds to the even 500.
  const double outer = RoundHalfEvenDouble((static_cast<double>(q.Volume) + p.OuterMinusInner) / 2.0);
  if (outer >= std::numeric_limits<std::int32_t>::min() && outer <= std::numeric_limits<std::int32_t>::max())
    q.OuterVol = static_cast<std::int32_t>(outer);
  // Taken from the rounded outer volume, not from the day volume, so that the difference between
  // the two fields matches the panel record. In the example both become 500, although the volume
  // is 1001.
  const std::int64_t inner = static_cast<std::int64_t>(q.OuterVol) - p.OuterMinusInner;
  if (inner >= std::numeric_limits<std::int32_t>::min() && inner <= std::numeric_limits<std::int32_t>::max())
    q.InnerVol = static_cast<std::int32_t>(inner);
}

// The snapshot records in memory for the refresh, with those changed.
struct SnapshotRefresh {
  bool on = false;
  std::int32_t dataDate = 0;
  std::vector<store::QuoteRec> records;
  std::unordered_map<std::int64_t, std::size_t> firstOf;  // security -> its first record
  // Runs parallel to `records`: the flag at an index belongs to the record at that index.
  std::vector<bool> changed;
};

// Loads the transfer file and the snapshot before touching any security file, and returns with an
// error status if either fails. Consecutive accepted records of one security form a run: its file
// is loaded, merged in memory and queued by flush, and commit replaces the queued files. `refresh`
// is null for day data; when given, it receives the snapshot records even if its `on` is false.
template <typename K>
AppendReport Append(ToolEnv& env, SnapshotRefresh* refresh) {
  const std::int32_t first = env.tool.TransferStart, last = env.tool.TransferEnd;
  AppendReport rep;
  auto transfer = K::ReadTransfer(env.root);
  if (!transfer) {
    rep.status = Status::Error("无法读取追加数据文件 " + std::string(K::kTransferPath));
    return rep;
  }
  auto snapshot = ReadSnapshotRecords(env.root);
  if (!snapshot) {
    rep.status = Status::Error("无法读取行情快照文件 " + std::string(store::kSnapshotPath));
    return rep;
  }
  std::unordered_set<std::int64_t> known;
  for (std::size_t i = 0; i < snapshot->size(); ++i) {
    const store::QuoteRec& q = (*snapshot)[i];
    known.insert(SecurityKey(q.Code, q.MarketCode));
    // try_emplace leaves an existing entry alone, so a security listed twice keeps the index of
    // its first record.
    if (refresh) refresh->firstOf.try_emplace(SecurityKey(q.Code, q.MarketCode), i);
  }
  if (refresh) {
    // The records are moved out only after the loop above has read them; nothing below may use
    // `snapshot` again.
    refresh->records = std::move(snapshot.value());
    refresh->changed.assign(refresh->records.size(), false);
  }
  rep.Records = static_cast<std::int64_t>(transfer->Records.size());
  rep.TransferSkippedBytes = transfer->SkippedBytes;

  // The run in work: one security's file, merged in memory.
  bool open = false;
  std::int32_t curCode = -1;
  std::uint8_t curMarket = 0;
  std::string curSys;
  fs::path curPath;
  // False when the run's file exists but could not be read. The run still collects its records, so
  // that flush can count them as not merged.
  bool curReadable = false;
  bool curPart = false;
  std::vector<typename K::Rec> curRecs;
  std::vector<typename K::Rec> curMerged;  // this run's records, in order, for the refresh
  EventPace pace;
  // The runs' files replaced in groups that share their syncs, and what each
  // of the group in work brings; counted once its file is replaced.
  RewriteBatch batch;
  // What one queued file adds to the report. Entries are matched to the statuses of Commit by
  // index, so `pending` must grow in step with the batch.
  struct Written {
    std::int64_t merged;
    bool partRecord;
    std::int32_t code;
    std::uint8_t market;
    std::vector<typename K::Rec> records;  // for the refresh
  };
  std::vector<Written> pending;
  std::unordered_set<std::string> pendingFiles;  // system paths
  // Replaces the queued files and settles the counts file by file, so one failure does not hide
  // the success of the others.
  const auto commit = [&] {
    const std::vector<Status> done = batch.Commit();
    for (std::size_t i = 0; i < done.size(); ++i) {
      const Written& w = pending[i];
      if (!done[i]) {
        ++rep.FilesFailed;
        rep.NotMerged += w.merged;
        continue;
      }
      ++rep.FilesWritten;
      rep.Merged += w.merged;
      if (w.partRecord) ++rep.PartRecordsDropped;
      // Needs if constexpr: for day bars the loop over PakRec would not compile.
      if constexpr (K::kPak) {
        // Done only for a file that was replaced, so the snapshot does not take figures from a
        // record that failed to reach its panel file.
        if (refresh && refresh->on) {
          for (const store::PakRec& p : w.records) {
            if (p.Date != refresh->dataDate) continue;
            auto it = refresh->firstOf.find(SecurityKey(w.code, w.market));
            if (it == refresh->firstOf.end()) continue;
            RefreshQuoteFromPak(refresh->records[it->second], p);
            refresh->changed[it->second] = true;
          }
        }
      }
    }
    pending.clear();
    pendingFiles.clear();
  };
  // Closes the run in work by queuing its new file image or by counting its records as not merged.
  // `open` is cleared first, so a further call without a new run does nothing.
  const auto flush = [&] {
    if (!open) return;
    open = false;
    const auto n = static_cast<std::int64_t>(curMerged.size());
    // The failed file was counted when it was read, so only its records are added here. Returning
    // now also keeps the unreadable file from being overwritten with the new records alone.
    if (!curReadable) {
      rep.NotMerged += n;
      return;
    }
    auto target = env.root.ResolveForWrite(curSys);
    Status st = target ? batch.Add(target.value(), K::FileImage(curRecs)) : target.status();
    if (!st) {
      ++rep.FilesFailed;
      rep.NotMerged += n;
      return;
    }
    // The run's records are copied only when a snapshot refresh will need them; otherwise the
    // count is enough.
    const bool keepForRefresh = K::kPak && refresh && refresh->on;
    // Pushed only after Add succeeded, which keeps the indexes of `pending` in line with the
    // batch.
    pending.push_back({n, curPart, curCode, curMarket, keepForRefresh ? curMerged : std::vector<typename K::Rec>{}});
    pendingFiles.insert(curSys);
    if (batch.size() >= kRewriteBatchFiles) commit();
  };

  // A record that is left out adds to one counter and goes no further. It does not close the run,
  // so two records of one security with a refused one between them still share a single rewrite.
  for (const typename K::AddRec& a : transfer->Records) {
    const typename K::Rec r = K::RecOf(a);
    if (!InRange(r.Date, first, last)) {
      ++rep.OutOfRange;
      continue;
    }
    // The class is judged first and Path is asked only for accepted ones; a missing path then
    // refuses the code.
    const std::optional<std::string> sys = K::Accepts(a.Market) ? K::Path(a.Code, a.Market) : std::nullopt;
    if (!sys) {
      ++rep.Refused;
      continue;
    }
    if (!known.contains(SecurityKey(a.Code, a.Market))) {
      ++rep.NotInSnapshot;
      continue;
    }
    if (!open || a.Code != curCode || a.Market != curMarket) {
      // Must come before the cur variables are overwritten, since flush still works on the
      // previous run.
      flush();
      open = true;
      curCode = a.Code;
      curMarket = a.Market;
      curSys = *sys;
      // A file still waiting in the group is replaced before it is read again.
      if (pendingFiles.contains(curSys)) commit();
      curPath = env.root.Resolve(curSys);
      curMerged.clear();
      curRecs.clear();
      curPart = false;
      // A missing file counts as readable and empty, so the merge starts from nothing and the
      // rewrite creates the file.
      curReadable = true;
      if (FileExists(curPath)) {
        auto file = K::Read(curPath);
        if (file) {
          curRecs = std::move(file->Records);
          curPart = file->PartRecord;
        } else {
          curReadable = false;
          ++rep.FilesFailed;
        }
      }
    }
    // The file and the record in work, and the event loop, on the pace.
    if (pace.Due()) {
      env.labels.SetLabel2(curPath.string());
      env.labels.SetLabel3(Date8(r.Date));
      DoEvents();
    }
    // The two lists can differ in growth: a date that comes twice is merged twice and counted
    // twice, yet the file gains one record.
    MergeByDate(curRecs, r);
    curMerged.push_back(r);
  }
  // No later record closes the last run, so it is flushed here; the commit after it replaces the
  // files of a group that never filled up.
  flush();
  commit();
  return rep;
}

// Writes the changed records back in place. `written` starts at 0 and is set once the write has
// succeeded, so a failure before that reports no record; a failed flush returns an error with the
// count already set.
Status WriteRefreshedSnapshot(const DataRoot& root, const SnapshotRefresh& refresh, int& written) {
  written = 0;
  if (std::find(refresh.changed.begin(), refresh.changed.end(), true) == refresh.changed.end()) return Status::Ok();
  const fs::path path = root.Resolve(store::kSnapshotPath);
  auto file = RecordFile::Open(path, store::kQuoteRecSize, OpenMode::ReadWrite);
  if (!file) return file.status();
  // The changed records patched into the file's image, and the stretch from
  // the first changed to the last written in one write, in place.
  auto image = ReadWholeFile(path, caps::kSnapshot);
  if (!image) return image.status();
  std::vector<std::byte>& b = *image;
  // The file is read afresh and may hold fewer records than were loaded earlier. The smaller count
  // keeps the encoding inside the image.
  const std::size_t whole = std::min(refresh.records.size(), b.size() / store::kQuoteRecSize);
  // Starting values for the search: `first` can only fall and `last` only rise. They describe a
  // stretch only once something has been patched, hence the return at zero below.
  std::size_t first = whole, last = 0;
  int patched = 0;
  for (std::size_t i = 0; i < whole; ++i) {
    if (!refresh.changed[i]) continue;
    store::encodeQuoteRec(refresh.records[i], std::span<std::byte, store::kQuoteRecSize>(
                                                  b.data() + i * store::kQuoteRecSize, store::kQuoteRecSize));
    first = std::min(first, i);
    last = i;
    ++patched;
  }
  if (patched == 0) return Status::Ok();
  // With records 3 and 7 changed, five records are written from index 3 on. Those between go back
  // with the bytes just read from the file.
  const std::span<const std::byte> stretch =
      std::span<const std::byte>(b).subspan(first * store::kQuoteRecSize, (last - first + 1) * store::kQuoteRecSize);
  // Positions count from 1 here, so record 0 begins at position 1.
  if (Status s = file->WriteAt(static_cast<std::int64_t>(first * store::kQuoteRecSize) + 1, stretch); !s) return s;
  written = patched;
  return file->Flush();
}

}  // namespace

Result<CutReport> CutPakData(ToolEnv& env) { return Cut<PakKind>(env); }
Result<CutReport> CutDayData(ToolEnv& env) { return Cut<DayKind>(env); }

// The snapshot is written after all panel files are done. If that fails, the merged panel records
// stand and the failure is told in snapshotWrite, apart from `status`.
AppendReport AppendPakData(ToolEnv& env, bool refreshSnapshot, std::int32_t dataDate) {
  SnapshotRefresh refresh;
  refresh.on = refreshSnapshot;
  refresh.dataDate = dataDate;
  AppendReport rep = Append<PakKind>(env, &refresh);
  if (rep.status.ok() && refresh.on)
    rep.snapshotWrite = WriteRefreshedSnapshot(env.root, refresh, rep.SnapshotRecordsRefreshed);
  return rep;
}

AppendReport AppendDayData(ToolEnv& env) { return Append<DayKind>(env, nullptr); }

// ---- the four buttons ----

namespace {

// The constants below fill these fields by position, so their strings must keep this order.
struct CommandTexts {
  const char* title;         // every message box of the command
  const char* firstPrompt;
  const char* firstTitle;
  const char* lastPrompt;
  const char* lastTitle;
  const char* running;
  const char* done;
};

constexpr CommandTexts kPakCut = {"《澄川》盘口数据截取", "请输入截取数据的开始日期",
                                  "《澄川》盘口数据截取  开始日期设定", "请输入截取数据的结束日期",
                                  "《澄川》盘口数据截取  结束日期设定", "正在进行盘口数据截取,请稍候......",
                                  "数据截取结束"};
constexpr CommandTexts kPakAppend = {"《澄川》盘口数据追加", "请输入追加数据的开始日期",
                                     "《澄川》盘口数据追加  开始日期设定", "请输入追加数据的结束日期",
                                     "《澄川》盘口数据追加  结束日期设定", "正在进行盘口数据追加,请稍候......",
                                     "数据追加结束"};
constexpr CommandTexts kDayCut = {"《澄川》日线数据截取", "请输入截取日线数据的开始日期",
                                  "《澄川》日线数据截取  开始日期设定", "请输入截取日线数据的结束日期",
                                  "《澄川》日线数据截取  结束日期设定", "正在进行日线数据截取,请稍候......",
                                  "日线数据截取结束"};
constexpr CommandTexts kDayAppend = {"《澄川》日线数据追加", "请输入追加数据的开始日期",
                                     "《澄川》日线数据追加  开始日期设定", "请输入追加数据的结束日期",
                                     "《澄川》日线数据追加  结束日期设定", "正在进行日线数据追加,请稍候......",
                                     "日线数据追加结束"};

// Ends without punctuation because each question goes on with its own clause.
std::string HeaderLine(bool pak, std::int32_t first, std::int32_t last, std::string_view folder) {
  return std::string("当前 ") + std::string(folder) + " 下的" + (pak ? "盘口" : "日线") + "数据开始日期:" +
         Date8(first) + "\r\n\r\n结束日期:" + Date8(last);
}

void ClearLabels(ToolEnv& env) {
  env.labels.SetLabel2("");
  env.labels.SetLabel3("");
  env.labels.SetLabel1("");
}

// The && leaves out the second prompt when the first is cancelled. The shared fields supply the
// date each prompt offers and take its answer, which carries dates from one command to the next.
bool AskRange(ToolEnv& env, const CommandTexts& t) {
  return AskTransferDate(env.dialogs, t.firstPrompt, t.firstTitle, env.tool.TransferStart) &&
         AskTransferDate(env.dialogs, t.lastPrompt, t.lastTitle, env.tool.TransferEnd);
}

// A count of zero gives an empty string, so callers can add each line without testing first.
std::string Line(std::int64_t n, const char* what) {
  return n > 0 ? "\r\n\r\n有 " + std::to_string(n) + what : std::string();
}

template <typename K>
TransferOutcome CutClick(ToolEnv& env, const CommandTexts& t) {
  ClearLabels(env);
  // The header's dates become the ones the prompts offer. Without a transfer file there is no
  // question, and the range left by an earlier command is offered instead.
  if (const std::optional<TransferHeader> h = K::ReadHeader(env.root)) {
    env.tool.TransferStart = h->First;
    env.tool.TransferEnd = h->Last;
    // The old file stays until the new cut is complete.
    if (env.dialogs.MsgBox(CutQuestionText(K::kPak, h->First, h->Last, TransferFolderText(env.root)), MsgBoxButtons::OKCancel, t.title) !=
        MsgBoxAnswer::OK)
      return TransferOutcome::Cancelled;
  }
  if (!AskRange(env, t)) return TransferOutcome::Cancelled;
  // A range that ends before it begins holds no day: cut, it would replace
  // the earlier cut by an empty transfer file.
  if (env.tool.TransferStart > env.tool.TransferEnd) {
    env.dialogs.MsgBox(ReversedRangeText(K::kPak, env.tool.TransferStart, env.tool.TransferEnd), MsgBoxButtons::OK,
                       t.title);
    return TransferOutcome::Refused;
  }
  env.labels.SetLabel2("");
  env.labels.SetLabel3("");
  env.labels.SetLabel1(t.running);
  const Result<CutReport> rep = Cut<K>(env);
  ClearLabels(env);
  if (!rep) {
    env.dialogs.MsgBox("数据截取未完成，原有的截取数据文件保持不变：" + UserFileErrorText(rep.status().message(), env.root.root()),
                       MsgBoxButtons::OK, t.title);
    return TransferOutcome::Failed;
  }
  env.dialogs.MsgBox(t.done + Line(rep->FilesFailed, " 个文件无法读出，其数据未截取"), MsgBoxButtons::OK, t.title);
  // A security file that could not be read makes the outcome Failed, although the new transfer
  // file has been written without it.
  return rep->FilesFailed == 0 ? TransferOutcome::Done : TransferOutcome::Failed;
}

template <typename K>
TransferOutcome AppendClick(ToolEnv& env, const CommandTexts& t) {
  ClearLabels(env);
  // Zero stands for no data date, as when the settings give none, and turns the refresh off below.
  const std::int32_t dataDate = K::kPak ? ReadSettingsDataDate(env.root).value_or(0) : 0;
  const std::optional<TransferHeader> h = K::ReadHeader(env.root);
  if (!h) {
    env.dialogs.MsgBox(MissingTransferText(K::kPak, TransferFolderText(env.root)), MsgBoxButtons::OK, t.title);
    return TransferOutcome::Refused;
  }
  env.tool.TransferStart = h->First;
  env.tool.TransferEnd = h->Last;
  if (env.dialogs.MsgBox(AppendQuestionText(K::kPak, h->First, h->Last, TransferFolderText(env.root)), MsgBoxButtons::OKCancel, t.title) !=
      MsgBoxAnswer::OK)
    return TransferOutcome::Cancelled;
  if (!AskRange(env, t)) return TransferOutcome::Cancelled;
  // The snapshot is refreshed only by a range that ends on its data date: with a data date of
  // 20260105 an end of 20260105 refreshes, while an end of 20260106 does not.
  const bool refreshSnapshot = K::kPak && dataDate != 0 && env.tool.TransferEnd == dataDate;
  env.labels.SetLabel2("");
  env.labels.SetLabel3("");
  env.labels.SetLabel1(t.running);
  AppendReport rep;
  if constexpr (K::kPak)
    rep = AppendPakData(env, refreshSnapshot, dataDate);
  else
    rep = AppendDayData(env);
  ClearLabels(env);
  if (!rep.status.ok()) {
    env.dialogs.MsgBox("数据追加未进行：" + UserFileErrorText(rep.status.message(), env.root.root()), MsgBoxButtons::OK, t.title);
    return TransferOutcome::Failed;
  }
  std::string text = t.done;
  text += Line(rep.Refused, " 条记录的代码或市场类别无效，未追加");
  text += Line(rep.NotInSnapshot, " 条记录的证券不在本系统的行情快照中，未追加");
  text += Line(rep.FilesFailed, " 个文件无法读出或写入，保持原样");
  // A transfer file cut short (a download broken off) ends in part of a
  // record, which cannot be appended: the user is told to check the file.
  if (rep.TransferSkippedBytes > 0)
    text += "\r\n\r\n" + std::string(K::kPak ? "PAK21.ADD" : "DAY21.ADD") + " 文件末尾有 " +
            std::to_string(rep.TransferSkippedBytes) + " 字节不足一条记录，未追加，请检查该文件是否完整";
  if (!rep.snapshotWrite.ok()) text += "\r\n\r\n行情快照的盘口数据未能全部更新";
  env.dialogs.MsgBox(text, MsgBoxButtons::OK, t.title);
  // Refused or unknown records and a broken-off transfer file are told to the user but still count
  // as Done. A file failure or an incomplete snapshot write gives Failed.
  return rep.FilesFailed == 0 && rep.snapshotWrite.ok() ? TransferOutcome::Done : TransferOutcome::Failed;
}

}  // namespace

std::string TransferFolderText(const DataRoot& root) { return root.Resolve(kTransferFolderPath).string(); }

std::string CutQuestionText(bool pak, std::int32_t first, std::int32_t last, std::string_view folder) {
  return HeaderLine(pak, first, last, folder) + ", 重新截取将删除该数据\r\n\r\n继续进行" + (pak ? "盘口" : "日线") +
         "数据截取吗？";
}

std::string ReversedRangeText(bool pak, std::int32_t first, std::int32_t last) {
  return "截取的开始日期 " + Date8(first) + " 晚于结束日期 " + Date8(last) + "，其间没有一天的数据：" +
         (pak ? "盘口" : "日线") + "数据截取未进行，原有的截取数据文件保持不变";
}

std::string AppendQuestionText(bool pak, std::int32_t first, std::int32_t last, std::string_view folder) {
  return HeaderLine(pak, first, last, folder) + ", 确认为正确吗?";
}

std::string MissingTransferText(bool pak, std::string_view folder) {
  return std::string("没有当前要追加的") + (pak ? "盘口数据（PAK21.ADD）" : "日线数据（DAY21.ADD）") +
         "文件\r\n\r\n请检查该文件或先将该文件下载至 " + std::string(folder) + " 目录下";
}

TransferOutcome VmAdd_Click(ToolEnv& env) { return AppendClick<PakKind>(env, kPakAppend); }
TransferOutcome VmCat_Click(ToolEnv& env) { return CutClick<PakKind>(env, kPakCut); }
TransferOutcome Command8_Click(ToolEnv& env) { return AppendClick<DayKind>(env, kDayAppend); }
TransferOutcome Command5_Click(ToolEnv& env) { return CutClick<DayKind>(env, kDayCut); }

}  // namespace velmo::datatool
