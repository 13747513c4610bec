#include "datatool/import6.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "datatool/ext6_files.h"
#include "datatool/market_code.h"
#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"
#include "store/big_trade_file.h"
#include "store/day_head.h"
#include "store/import_set.h"
#include "store/market.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/settings_rec.h"

namespace velmo::datatool {

namespace {

std::int32_t SaturateI32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Key of a security: code and class together.
std::int64_t SecurityKey(std::int32_t code, std::uint8_t market) {
  return (static_cast<std::int64_t>(code) << 8) | market;
}

std::string Date8(std::int32_t date) { return FormatPicture(date, "00000000"); }

// 1-based position of a settings field from the settings file's own table.
int SettingsPosition(std::string_view name) {
  for (const store::SettingsFieldSpan& f : store::SettingsFileLayout()) {
    const std::string_view n = f.Name;
    if (f.Size == 4 && n.size() >= name.size() && n.substr(n.size() - name.size()) == name &&
        (n.size() == name.size() || n[n.size() - name.size() - 1] == ':' || n[n.size() - name.size() - 1] == '.'))
      return f.Position;
  }
  return 0;
}

}  // namespace

store::QuoteRec ConvRowFromExt6(const Ext6QuoteRec& rec, bool shanghai, int row) {
  store::QuoteRec q;
  q.Code = rec.code;
  std::copy_n(rec.nameGbk.begin(), std::min<std::size_t>(rec.nameGbk.size(), store::kQuoteNameSize), q.Name.begin());
  q.MarketCode = shanghai ? ShanghaiMarketCode(rec.code) : ShenzhenMarketCode(rec.code);
  const std::int32_t s = Ext6PriceScale(q.MarketCode);
  q.PrevClose = rec.prevClose * s;
  q.Open = rec.open * s;
  q.High = rec.high * s;
  q.Low = rec.low * s;
  q.Last = rec.last * s;
  for (int l = 0; l < 3; ++l) {
    q.BidPrice[l] = rec.bidPrice[l] * s;
    q.AskPrice[l] = rec.askPrice[l] * s;
    q.BidVol[l] = SaturateI32(static_cast<std::int64_t>(rec.bidVol[l]) * 100);
    q.AskVol[l] = SaturateI32(static_cast<std::int64_t>(rec.askVol[l]) * 100);
  }
  SetDayTotals(q, rec);
  q.Slot = ClampToI16(row);
  return q;
}

void InitIndexTable(ConvRun& run) {
  for (int row = 1; row <= store::kBuiltinIndexCount; ++row) {
    if (static_cast<std::size_t>(row) >= run.ConvTable.size()) break;
    store::QuoteRec& q = run.ConvTable[static_cast<std::size_t>(row)];
    const store::BuiltinIndex& b = store::BuiltinIndexes[static_cast<std::size_t>(row - 1)];
    q.MarketCode = store::MarketCode::kIndex;
    q.Slot = static_cast<std::int16_t>(row);
    q.Code = b.Code;
    // The tool's own index table names code 10 as the other system does.
    store::SetQuoteName(q, b.Code == 10 ? std::string_view("上证30") : b.Name);
  }
}

void RebuildConvTable(ConvRun& run, int records) {
  run.ConvCount = records + store::kBuiltinIndexCount;
  run.ConvTable.assign(static_cast<std::size_t>(run.ConvCount) + 2, store::QuoteRec{});
  InitIndexTable(run);
}

Ext6QuotesReport ReadExt6Quotes(const DataRoot& root, ConvRun& run) {
  return FillConvTable(run, ReadExt6QuoteFile(root.Resolve(kExt6ShanghaiFile)),
                       ReadExt6QuoteFile(root.Resolve(kExt6ShenzhenFile)), ConvRowFromExt6);
}

Status ReadExt6Head(const DataRoot& root, ConvRun& run) {
  auto head = ReadExt6HeadFile(root.Resolve(kExt6HeadFile));
  if (!head) return head.status();
  run.ExtDataDate = head->dataDate;
  return Status::Ok();
}

Result<BigTradeTextRead> ReadBigTradeTextBy(const DataRoot& root, ConvRun& run,
                                            std::uint8_t (*marketCodeOf)(std::int32_t code,
                                                                         std::span<const store::QuoteRec> rows)) {
  const std::span<const store::QuoteRec> rows = run.Rows();
  auto read = ReadBigTradeText(root, run.ExtDataDate,
                               [rows, marketCodeOf](std::int32_t code, float) { return marketCodeOf(code, rows); });
  if (!read) return read;
  run.ParsedBigTrades = read->parsed.trades;
  return read;
}

Result<BigTradeTextRead> ReadBigTradeText(const DataRoot& root, ConvRun& run) {
  return ReadBigTradeTextBy(root, run, BigTradeMarketCode6);
}

Result<std::vector<std::byte>> BigTradeFileImage(const ConvRun& run, std::span<const store::QuoteRec> snapshot) {
  if (snapshot.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    return Result<std::vector<std::byte>>::Error("too many securities for the big-trade index");
  const auto m = static_cast<std::int32_t>(snapshot.size());
  std::vector<store::BigTradeIdxRec> entries(static_cast<std::size_t>(m) + 1);
  std::unordered_multimap<std::int64_t, std::int32_t> entryOf;
  for (std::int32_t i = 1; i <= m; ++i) {
    const store::QuoteRec& q = snapshot[static_cast<std::size_t>(i - 1)];
    entries[static_cast<std::size_t>(i)] = store::BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
    entryOf.emplace(SecurityKey(q.Code, q.MarketCode), i);
  }
  std::vector<store::BigTradeRec> records;
  for (const ParsedBigTrade& t : run.ParsedBigTrades) {
    if (t.marketCode == 0) continue;
    // Entries of one key in ascending order, as a walk over the index would meet them.
    std::vector<std::int32_t> hits;
    auto [lo, hi] = entryOf.equal_range(SecurityKey(t.code, t.marketCode));
    for (auto it = lo; it != hi; ++it) hits.push_back(it->second);
    std::sort(hits.begin(), hits.end());
    for (std::int32_t i : hits) {
      store::BigTradeIdxRec& e = entries[static_cast<std::size_t>(i)];
      const auto k = static_cast<std::int32_t>(records.size());
      records.push_back({e.Last, t.time, RoundHalfEven(t.price * 1000.0f), t.mark, t.volume});
      e.Count += 1;
      e.Last = k;
    }
  }
  return store::BigTradeFileImage(entries, records);
}

Status WriteBigTradeFile(const DataRoot& root, const ConvRun& run, std::span<const store::QuoteRec> snapshot) {
  auto image = BigTradeFileImage(run, snapshot);
  if (!image) return image.status();
  return RewriteSystemFile(root, store::BigTradeFilePath(run.ExtDataDate), *image);
}

Result<std::vector<store::QuoteRec>> ReadSnapshotRecords(const DataRoot& root) {
  const fs::path path = root.Resolve(store::kSnapshotPath);
  if (!FileExists(path)) return Result<std::vector<store::QuoteRec>>::Error("missing snapshot");
  auto bytes = ReadWholeFile(path, caps::kSnapshot);
  if (!bytes) return bytes.status();
  const std::vector<std::byte>& b = bytes.value();
  std::vector<store::QuoteRec> out;
  out.reserve(b.size() / store::kQuoteRecSize);
  for (std::size_t at = 0; at + store::kQuoteRecSize <= b.size(); at += store::kQuoteRecSize)
    out.push_back(store::decodeQuoteRec(std::span<const std::byte, store::kQuoteRecSize>(b.data() + at, store::kQuoteRecSize)));
  return out;
}

Result<std::vector<std::byte>> MergedSnapshotImage(const DataRoot& root, const ConvRun& run, MergeReport& rep) {
  rep = MergeReport{};
  const fs::path path = root.Resolve(store::kSnapshotPath);
  if (!FileExists(path)) return Result<std::vector<std::byte>>::Error("missing snapshot");
  auto bytes = ReadWholeFile(path, caps::kSnapshot);
  if (!bytes) return bytes.status();
  std::vector<std::byte>& b = bytes.value();

  // The first row of every code and class; rows without a class match nothing.
  std::unordered_map<std::int64_t, const store::QuoteRec*> firstRow;
  for (const store::QuoteRec& row : run.Rows())
    if (row.MarketCode != kNoMarketCode) firstRow.try_emplace(SecurityKey(row.Code, row.MarketCode), &row);

  const std::int64_t count = RecordCountFromLength(static_cast<std::int64_t>(b.size()), store::kQuoteRecSize);
  for (std::int64_t r = 1; r <= count; ++r) {
    const std::size_t at = static_cast<std::size_t>(r - 1) * store::kQuoteRecSize;
    if (at + store::kQuoteRecSize > b.size()) {
      rep.partialTail = true;
      break;
    }
    ++rep.records;
    store::QuoteRec q =
        store::decodeQuoteRec(std::span<const std::byte, store::kQuoteRecSize>(b.data() + at, store::kQuoteRecSize));
    if (q.MarketCode == store::MarketCode::kIndex) continue;
    auto it = firstRow.find(SecurityKey(q.Code, q.MarketCode));
    if (it == firstRow.end()) continue;
    const store::QuoteRec& row = *it->second;
    q.Volume = row.Volume;
    q.OuterVol = row.OuterVol;
    q.InnerVol = row.InnerVol;
    q.TickCount = row.TickCount;
    q.Strength = row.Strength;
    q.Amount = row.Amount;
    q.CurVol = row.CurVol;
    q.LastDir = row.LastDir;
    store::encodeQuoteRec(q, std::span<std::byte, store::kQuoteRecSize>(b.data() + at, store::kQuoteRecSize));
    ++rep.merged;
  }
  return bytes;
}

Result<MergeReport> MergeDayTotals(const DataRoot& root, const ConvRun& run) {
  MergeReport rep;
  auto image = MergedSnapshotImage(root, run, rep);
  if (!image) return image.status();
  auto file = RecordFile::Open(root.Resolve(store::kSnapshotPath), store::kQuoteRecSize, OpenMode::ReadWrite);
  if (!file) return file.status();
  // The merged image goes back in one write; the records stay in place.
  if (rep.merged > 0) {
    const auto whole = static_cast<std::size_t>(rep.records) * store::kQuoteRecSize;
    if (Status s = file->WriteAt(1, std::span(*image).first(whole)); !s) return s;
  }
  if (Status s = file->Flush(); !s) return s;
  return rep;
}

Result<std::vector<std::byte>> ImportSettingsImage(const DataRoot& root, std::int32_t date) {
  using Image = Result<std::vector<std::byte>>;
  const fs::path path = root.Resolve(store::kSettingsFilePath);
  if (!FileExists(path)) return Image::Error("missing settings file");
  const int lastMinutePos = SettingsPosition("LastMinuteTime");
  const int dataDatePos = SettingsPosition("DataDate");
  if (lastMinutePos <= 0 || dataDatePos <= 0) return Image::Error("settings positions unknown");
  // Bytes past the largest settings file the workstation writes are not its
  // own: the new image holds none of them.
  auto bytes = ReadWholeFile(path, caps::kSettingsFile);
  if (!bytes) return bytes.status();
  std::vector<std::byte>& b = bytes.value();
  // As writes in place would: a short file grows to hold both values.
  b.resize(std::max<std::size_t>(b.size(), static_cast<std::size_t>(std::max(lastMinutePos, dataDatePos) + 3)));
  storeI32(b, static_cast<std::size_t>(lastMinutePos - 1), kImportLastMinuteTime);
  storeI32(b, static_cast<std::size_t>(dataDatePos - 1), date);
  return bytes;
}

Status WriteImportSettings(const DataRoot& root, std::int32_t date) {
  const fs::path path = root.Resolve(store::kSettingsFilePath);
  if (!FileExists(path)) return Status::Error("missing settings file");
  const int lastMinutePos = SettingsPosition("LastMinuteTime");
  const int dataDatePos = SettingsPosition("DataDate");
  if (lastMinutePos <= 0 || dataDatePos <= 0) return Status::Error("settings positions unknown");
  auto file = RecordFile::Open(path, 1, OpenMode::ReadWrite);
  if (!file) return file.status();
  std::array<std::byte, 4> v{};
  storeI32(v, 0, kImportLastMinuteTime);
  if (Status s = file->WriteAt(lastMinutePos, v); !s) return s;
  storeI32(v, 0, date);
  if (Status s = file->WriteAt(dataDatePos, v); !s) return s;
  return file->Flush();
}

Result<std::int32_t> ReadSettingsDataDate(const DataRoot& root) {
  const int pos = SettingsPosition("DataDate");
  if (pos <= 0) return Result<std::int32_t>::Error("settings positions unknown");
  auto file = RecordFile::Open(root.Resolve(store::kSettingsFilePath), 1, OpenMode::ReadOnly);
  if (!file) return Result<std::int32_t>::Error("missing settings file");
  std::array<std::byte, 4> v{};
  if (Status s = file->ReadAt(pos, v); !s) return Result<std::int32_t>::Error("settings file too short");
  return loadI32(v, 0);
}

std::string QuoteFileCutText(std::string_view path, std::int64_t length, std::size_t recordSize) {
  if (length <= 0 || recordSize == 0 || length % static_cast<std::int64_t>(recordSize) == 0) return {};
  const std::int64_t whole = length / static_cast<std::int64_t>(recordSize);
  return "《汇川财讯》行情数据文件 " + std::string(path) + " 的长度 " + std::to_string(length) + " 字节不是整数条记录（每条 " +
         std::to_string(recordSize) + " 字节）：第 " + std::to_string(whole + 1) + " 条记录只有 " +
         std::to_string(length - whole * static_cast<std::int64_t>(recordSize)) + " 字节，该文件不完整或已损坏";
}

std::string Import6PromptText(std::int32_t date, std::int32_t folderDate) {
  return ImportPromptText("请用《汇川财讯》Ver 6.19版深圳6位系统的盘口数据\r\n"
                          "并将转至深圳6位系统之《澄川》Ver 1.20版",
                          date, folderDate);
}

std::string ImportPromptText(std::string_view firstLines, std::int32_t date, std::int32_t folderDate) {
  std::string text = std::string(firstLines) +
                     "\r\n"
                     "\r\n"
                     "\r\n"
                     "盘口数据转换前,应先将《澄川》基本行情数据收齐\r\n"
                     "\r\n"
                     "当前《汇川财讯》盘口数据的日期:" +
                     Date8(date) + "\r\n" + kImportFolderDateLine + Date8(folderDate) +
                     "\r\n"
                     "\r\n"
                     "请检查日期是否正确，以及是否为深圳6位系统之新版软件\r\n"
                     "\r\n";
  // The import takes its date over as the workstation's: a day earlier than
  // the folder's sets the folder back, which the user must see asked.
  if (IsValidDate(folderDate) && date < folderDate)
    text += std::string(kImportEarlierLine) + Date8(folderDate) + "退回到" + Date8(date) + "\r\n" +
            kImportEarlierQuestion;
  else
    text += "  确认要进行转换?";
  return text;
}

namespace {

// Why a run may not start, as the user reads it; empty when it may.
std::string CheckImportInputs(const DataRoot& root, const ImportKind& kind, bool withSettings, std::int32_t& date) {
  auto head = ReadExt6HeadFile(root.Resolve(kind.headFile));
  if (!head) return std::string("无法读取《汇川财讯》盘口数据的日期文件 ") + kind.headFile + "，数据转换未进行";
  date = head->dataDate;
  if (!IsValidDate(date))
    return "《汇川财讯》盘口数据的日期 " + Date8(date) + " 不是有效日期，数据转换未进行";
  std::vector<std::string> missing;
  for (const char* p : {kind.shanghaiFile, kind.shenzhenFile})
    if (!FileExists(root.Resolve(p))) missing.emplace_back(p);
  if (!FileExists(root.Resolve(store::kSnapshotPath))) missing.emplace_back(store::kSnapshotPath);
  if (withSettings && !FileExists(root.Resolve(store::kSettingsFilePath)))
    missing.emplace_back(store::kSettingsFilePath);
  if (!missing.empty()) {
    std::string text = "找不到以下数据文件，数据转换未进行：";
    for (const std::string& m : missing) text += "\r\n    " + m;
    return text;
  }
  // A quote file cut off inside a record (a copy or download broken off) is
  // damaged: converted, the securities past the cut would keep this folder's
  // own totals under the other system's date.
  for (const char* p : {kind.shanghaiFile, kind.shenzhenFile})
    if (std::string cut = QuoteFileCutText(p, FileLength(root.Resolve(p)), kind.recordSize); !cut.empty())
      return cut + "，数据转换未进行";
  return {};
}

// The rows of a day the folder has opened and not yet closed are that day's
// alone: another day's totals merged into them would be closed as one day's
// bars under a single date, and the open day's own figures would never get
// theirs.  Such an import waits for the close; the folder's day is judged as
// the workstation's start judges it.  The refusal's text, empty when the run
// may go on.
std::string OpenDayRefusal(const DataRoot& root, std::int32_t date) {
  store::Market m;
  const store::JudgedDayState day = store::LoadFolderDayState(m, root, SystemClock().Today());
  if (day.DayOpened != 1 || day.DayClosed != 0 || !IsValidDate(day.DataDate) || day.DataDate == date) return {};
  return std::string(kImportOpenDayLine) + Date8(day.DataDate) + kImportOpenDayAfter + Date8(date) +
         kImportOpenDayAdvice;
}

// The conversion itself once the files are there: quotes and their date, the
// big trades read, the new big-trade file and the snapshot with the merged
// day totals made into `set` (written by the caller as one save set, nothing
// before).  The reason of the first failure, empty on success; `notes` gets
// what was left out of a file that is short or partly damaged, one line each.
std::string RunImportSteps(ToolEnv& env, const ImportKind& kind, std::string& notes,
                           std::vector<store::ImportSetFile>& set) {
  ConvRun& run = env.tool.Conv;
  env.labels.SetLabel1("正在读入数据......");
  const Ext6QuotesReport quotes = kind.ReadQuotes(env.root, run);
  // Checked before the question; a file cut meanwhile is refused the same.
  for (const auto& [path, length] : {std::pair{kind.shanghaiFile, quotes.shanghaiBytes},
                                     std::pair{kind.shenzhenFile, quotes.shenzhenBytes}})
    if (std::string cut = QuoteFileCutText(path, length, kind.recordSize); !cut.empty()) return cut;
  if (quotes.shanghaiMissing || quotes.shenzhenMissing) return "无法读取《汇川财讯》的行情数据文件";
  auto head = ReadExt6HeadFile(env.root.Resolve(kind.headFile));
  if (!head) return std::string("无法读取《汇川财讯》盘口数据的日期文件 ") + kind.headFile;
  run.ExtDataDate = head->dataDate;
  if (!IsValidDate(run.ExtDataDate)) return "《汇川财讯》盘口数据的日期 " + Date8(run.ExtDataDate) + " 不是有效日期";

  env.labels.SetLabel1("正在读入大手笔......");
  const Result<BigTradeTextRead> text = kind.ReadBigTrades(env.root, run);
  if (!text) return "无法读取大手笔数据文件 " + BigTradeTextPath(run.ExtDataDate);
  // A text with lines of which not one can be read is a damaged file, not a
  // day without big trades: the day's big-trade file is not rebuilt from it.
  const ParsedBigTradeText& parsed = text->parsed;
  if (parsed.trades.empty() && (parsed.droppedLines > 0 || parsed.unterminatedTail))
    return "大手笔数据文件 " + BigTradeTextPath(run.ExtDataDate) + " 中没有一行可以识别，该文件可能已损坏";
  if (parsed.droppedLines > 0)
    notes += "\r\n\r\n大手笔数据文件 " + BigTradeTextPath(run.ExtDataDate) + " 中有 " +
             std::to_string(parsed.droppedLines) + " 行无法识别，未转入";

  env.labels.SetLabel1("正在处理大手笔......");
  auto snapshot = ReadSnapshotRecords(env.root);
  if (!snapshot) return "无法读取《澄川》系统的行情数据文件 \\nhq\\hqsnap.bin";
  auto bigTrades = kind.BigTradeImage(run, snapshot.value());
  if (!bigTrades) return "无法写入大手笔数据文件 " + store::BigTradeFilePath(run.ExtDataDate);
  set.push_back({store::BigTradeFilePath(run.ExtDataDate), std::move(bigTrades.value())});

  env.labels.SetLabel1("正在写入数据......");
  MergeReport merged;
  auto totals = MergedSnapshotImage(env.root, run, merged);
  if (!totals) return "写入《澄川》系统的行情数据文件 \\nhq\\hqsnap.bin 失败";
  set.push_back({std::string(store::kSnapshotPath), std::move(totals.value())});
  return {};
}

// Writes the set.  Why it could not be, as the user reads it; empty when it
// was.  Not committed, nothing of the folder has changed and the staging
// folder is cleared; committed, the set stands and a rename left undone is
// done by the next start.
std::string CommitImport(ToolEnv& env, const std::vector<store::ImportSetFile>& set) {
  const store::ImportSetCommit c = store::CommitImportSet(env.root, set);
  if (!c.committed) {
    store::AbandonImportSet(env.root);
    return "写入数据失败（" + c.status.message() + "），各数据文件与数据日期均未改动";
  }
  if (!c.status.ok())
    return "数据已经转入，但有文件未能就位（" + c.status.message() +
           "）；下次启动《澄川》或本程序时将补完，数据日期与行情数据一并改好";
  return {};
}

}  // namespace

const ImportKind kImport6{
    kExt6HeadFile,
    kExt6ShanghaiFile,
    kExt6ShenzhenFile,
    kExt6QuoteRecSize,
    Import6PromptText,
    kImport6PromptTitle,
    [](const DataRoot& root, ConvRun& run) { return ReadExt6Quotes(root, run); },
    [](const DataRoot& root, ConvRun& run) { return ReadBigTradeText(root, run); },
    [](ConvRun& run, std::span<const store::QuoteRec> snapshot) { return BigTradeFileImage(run, snapshot); },
};

ImportOutcome RunImportClick(ToolEnv& env, const ImportKind& kind) {
  std::int32_t d = 0;
  std::string why = CheckImportInputs(env.root, kind, true, d);
  if (why.empty()) why = OpenDayRefusal(env.root, d);
  if (!why.empty()) {
    env.dialogs.MsgBox(why, MsgBoxButtons::OK, kImportDoneTitle);
    return ImportOutcome::Refused;
  }
  // The folder's own date beside the import's: the run sets it to the import's.
  std::int32_t folderDate = ReadSettingsDataDate(env.root).value_or(0);
  if (!IsValidDate(folderDate)) folderDate = 0;  // shown as 00000000, compared with nothing
  if (env.dialogs.MsgBox(kind.PromptText(d, folderDate), MsgBoxButtons::OKCancel, kind.promptTitle) !=
      MsgBoxAnswer::OK)
    return ImportOutcome::Cancelled;
  (void)store::BeginImportSet(env.root);
  std::string notes;
  std::vector<store::ImportSetFile> set;
  why = RunImportSteps(env, kind, notes, set);
  // The day's data, the workstation's clock and its date are written
  // together: the date never moves without the rows, nor the rows without
  // the date.
  auto settings = why.empty() ? ImportSettingsImage(env.root, d) : Result<std::vector<std::byte>>::Error("");
  if (why.empty() && !settings) why = kImportSettingsFailedText;
  if (!why.empty()) {
    store::AbandonImportSet(env.root);
    env.labels.SetLabel1("");
    env.dialogs.MsgBox("数据转换未完成：" + why, MsgBoxButtons::OK, kImportDoneTitle);
    return ImportOutcome::Failed;
  }
  // The snapshot carries the date of its rows too: where the settings head
  // is lost, the start takes the day from it, and it must name the day the
  // import made the rows, not the one they held before.
  for (store::ImportSetFile& f : set)
    if (f.systemPath == store::kSnapshotPath) store::StoreSnapshotDataDate(f.bytes, d);
  set.push_back({std::string(store::kSettingsFilePath), std::move(settings.value())});
  why = CommitImport(env, set);
  if (!why.empty()) {
    env.labels.SetLabel1("");
    env.dialogs.MsgBox(why, MsgBoxButtons::OK, kImportDoneTitle);
    return ImportOutcome::Failed;
  }
  // The notice that the day's data are converted once they are, whatever
  // ends the program while it stands.
  env.dialogs.MsgBox(kImportDoneText + notes, MsgBoxButtons::OK, kImportDoneTitle);
  env.labels.SetLabel1("");
  return ImportOutcome::Done;
}

ImportOutcome RunImportQuiet(ToolEnv& env, const ImportKind& kind) {
  std::int32_t d = 0;
  std::string why = CheckImportInputs(env.root, kind, false, d);
  if (why.empty()) why = OpenDayRefusal(env.root, d);
  if (!why.empty()) {
    env.labels.SetLabel1(why);
    return ImportOutcome::Refused;
  }
  (void)store::BeginImportSet(env.root);
  std::string notes;
  std::vector<store::ImportSetFile> set;
  why = RunImportSteps(env, kind, notes, set);
  if (!why.empty()) store::AbandonImportSet(env.root);
  else why = CommitImport(env, set);
  if (!why.empty()) {
    env.labels.SetLabel1("数据处理未完成：" + why);
    return ImportOutcome::Failed;
  }
  env.labels.SetLabel1(kQuietDoneText);
  return ImportOutcome::Done;
}

ImportOutcome Hcx2Vm_Click(ToolEnv& env) { return RunImportClick(env, kImport6); }

ImportOutcome ImportDayQuiet(ToolEnv& env) { return RunImportQuiet(env, kImport6); }

}  // namespace velmo::datatool
