#include "datatool/export6.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "datatool/big_trade_text.h"
#include "datatool/import6.h"
#include "datatool/market_code.h"
#include "platform/file_caps.h"
#include "platform/file_error_text.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/settings_rec.h"

namespace velmo::datatool {

namespace {

std::string Date8(std::int32_t date) { return FormatPicture(date, "00000000"); }

// A price in the file's units, or the field as it was when it does not fit.
void SetPrice(std::int16_t& field, std::int32_t thousandths, std::int32_t scale) {
  const double v = RoundHalfEvenDouble(static_cast<double>(thousandths) / scale);
  if (v >= -32768.0 && v <= 32767.0) field = static_cast<std::int16_t>(v);
}

// Updates the records of one quote file in place: the file's image is patched
// in memory and its whole records written back in one write (a part record
// at the end stays as it was).
Status ExportQuoteFile(const DataRoot& root, const char* file, bool shanghai, const ConvRun& run,
                       const ToolLabels& labels, int& records, int& updated, int& partial) {
  const fs::path path = root.Resolve(file);
  if (!FileExists(path)) return Status::Error("missing: " + path.string());
  auto image = ReadWholeFile(path, caps::kImportQuotes);
  if (!image) return image.status();
  auto out = RecordFile::Open(path, kExt6QuoteRecSize, OpenMode::ReadWrite);
  if (!out) return out.status();
  std::vector<std::byte>& bytes = *image;
  const std::int64_t counted = RecordCountFromLength(static_cast<std::int64_t>(bytes.size()), kExt6QuoteRecSize);
  const std::size_t whole = bytes.size() / kExt6QuoteRecSize;
  records = static_cast<int>(whole);
  partial += static_cast<std::int64_t>(whole) < counted ? 1 : 0;

  // The first exportable row of every code.
  std::unordered_map<std::int32_t, const store::QuoteRec*> rowOf;
  for (const store::QuoteRec& row : run.Rows())
    if (ExportableRow(row, shanghai)) rowOf.try_emplace(row.Code, &row);

  EventPace pace;
  int changed = 0;
  for (std::size_t n = 0; n < whole; ++n) {
    const std::span<std::byte, kExt6QuoteRecSize> at(bytes.data() + n * kExt6QuoteRecSize, kExt6QuoteRecSize);
    Ext6QuoteRec rec = decodeExt6QuoteRec(at);
    auto it = rowOf.find(rec.code);
    if (it == rowOf.end()) continue;
    const store::QuoteRec& row = *it->second;
    UpdateExt6FromRow(rec, row, shanghai ? Ext6PriceScale(row.MarketCode) : 10);
    encodeExt6QuoteRec(rec, at);
    ++changed;
    if (pace.Due()) {
      labels.SetLabel2(store::CodeText(rec.code));
      DoEvents();
    }
  }
  if (changed > 0) {
    if (Status s = out->WriteAt(1, std::span(bytes).first(whole * kExt6QuoteRecSize)); !s) return s;
  }
  updated += changed;
  return out->Flush();
}

}  // namespace

void UpdateExt6FromRow(Ext6QuoteRec& rec, const store::QuoteRec& row, std::int32_t scale) {
  SetPrice(rec.prevClose, row.PrevClose, scale);
  SetPrice(rec.open, row.Open, scale);
  SetPrice(rec.high, row.High, scale);
  SetPrice(rec.low, row.Low, scale);
  SetPrice(rec.last, row.Last, scale);
  rec.volume = row.Volume;
  rec.innerVol = row.InnerVol;
  rec.outerVol = row.OuterVol;
  rec.strength = row.Strength;
  if (row.CurVol < 32000 && row.CurVol >= -32768) rec.curVol = static_cast<std::int16_t>(row.CurVol);
  rec.tickCount = row.TickCount;
}

bool ExportableRow(const store::QuoteRec& row, bool shanghai) {
  const bool inClass = shanghai ? row.MarketCode >= 17 && row.MarketCode <= 31
                                : row.MarketCode >= 33 && row.MarketCode <= 37;
  return inClass && row.Last > 0;
}

Ext6IndexEntry IndexEntryFromRow(const store::QuoteRec& row) {
  return {row.Code, row.PrevClose, row.Open, row.High, row.Low, row.Last, row.Volume,
          RoundHalfEven(row.Amount / 100.0f)};
}

Status ExportExt6Head(const DataRoot& root, const ConvRun& run, std::int32_t date) {
  std::array<Ext6IndexEntry, kExt6IndexEntries> entries{};
  const std::span<const store::QuoteRec> rows = run.Rows();
  for (int i = 0; i < kExt6IndexEntries; ++i) {
    const std::int32_t code = store::BuiltinIndexes[static_cast<std::size_t>(i)].Code;
    for (const store::QuoteRec& r : rows)
      if (r.MarketCode == store::MarketCode::kIndex && r.Code == code) {
        entries[static_cast<std::size_t>(i)] = IndexEntryFromRow(r);
        break;
      }
  }
  auto path = root.ResolveForWrite(kExt6HeadFile);
  if (!path) return path.status();
  return WriteExt6HeadFile(path.value(), {date, kExt6HeadSecondValue}, entries);
}

Result<ExportReport> ExportExt6Quotes(const DataRoot& root, ConvRun& run, std::int32_t date,
                                      const ToolLabels& labels) {
  auto snapshot = ReadSnapshotRecords(root);
  if (!snapshot) return Status::Error("无法读取《澄川》系统的行情数据文件 \\nhq\\hqsnap.bin");
  run.ConvCount = static_cast<int>(snapshot->size());
  run.ConvTable.assign(snapshot->size() + 2, store::QuoteRec{});
  std::copy(snapshot->begin(), snapshot->end(), run.ConvTable.begin() + 1);

  ExportReport rep;
  if (Status s = ExportQuoteFile(root, kExt6ShanghaiFile, true, run, labels, rep.shanghaiRecords,
                                 rep.shanghaiUpdated, rep.partialRecordsSkipped);
      !s)
    return Status::Error(std::string("更新《汇川财讯》的行情数据文件 ") + kExt6ShanghaiFile + " 失败");
  if (Status s = ExportQuoteFile(root, kExt6ShenzhenFile, false, run, labels, rep.shenzhenRecords,
                                 rep.shenzhenUpdated, rep.partialRecordsSkipped);
      !s)
    return Status::Error(std::string("更新《汇川财讯》的行情数据文件 ") + kExt6ShenzhenFile + " 失败");
  if (Status s = ExportExt6Head(root, run, date); !s)
    return Status::Error(std::string("写入《汇川财讯》的日期文件 ") + kExt6HeadFile + " 失败");
  labels.SetLabel1("正在处理大手笔......");
  Status text = BigTradesToText(root, date, run.Rows(), labels);
  labels.SetLabel1("");
  labels.SetLabel2("");
  if (!text) return Status::Error("写入大手笔数据文件 " + BigTradeTextPath(date) + " 失败");
  return rep;
}

std::string Export6PromptText(std::int32_t date) {
  return "请用《澄川》Ver 1.20版深圳6位系统的盘口数据\r\n"
         "并将转至深圳6位系统之《汇川财讯》Ver 6.19版\r\n"
         "\r\n"
         "\r\n"
         "盘口数据转换前,应先将《汇川财讯》基本行情数据收齐\r\n"
         "\r\n"
         "当前《澄川》盘口数据的日期:" +
         Date8(date) +
         "\r\n"
         "\r\n"
         "请检查日期是否正确，以及是否为深圳6位系统之新版软件\r\n"
         "\r\n"
         "  确认要进行转换?";
}

namespace {

// Why the export may not start, as the user reads it; empty when it may.
std::string CheckExportInputs(const DataRoot& root, std::int32_t& date) {
  auto d = ReadSettingsDataDate(root);
  if (!d) return "无法读取《澄川》系统的设置文件 \\Velmo.dat 中的数据日期，数据转换未进行";
  date = d.value();
  if (!IsValidDate(date)) return "《澄川》盘口数据的日期 " + Date8(date) + " 不是有效日期，数据转换未进行";
  std::vector<std::string> missing;
  if (!FileExists(root.Resolve(store::kSnapshotPath))) missing.emplace_back(store::kSnapshotPath);
  for (const char* p : {kExt6ShanghaiFile, kExt6ShenzhenFile})
    if (!FileExists(root.Resolve(p))) missing.emplace_back(p);
  if (missing.empty()) return {};
  std::string text = "找不到以下数据文件，数据转换未进行：";
  for (const std::string& m : missing) text += "\r\n    " + m;
  return text;
}

}  // namespace

ExportOutcome Vm2Hcx_Click(ToolEnv& env) {
  std::int32_t d = 0;
  if (std::string why = CheckExportInputs(env.root, d); !why.empty()) {
    env.dialogs.MsgBox(why, MsgBoxButtons::OK, kExportDoneTitle);
    return ExportOutcome::Refused;
  }
  if (env.dialogs.MsgBox(Export6PromptText(d), MsgBoxButtons::OKCancel, kExport6PromptTitle) != MsgBoxAnswer::OK)
    return ExportOutcome::Cancelled;
  env.labels.SetLabel1("正在处理数据......");
  auto rep = ExportExt6Quotes(env.root, env.tool.Conv, d, env.labels);
  env.labels.SetLabel1("");
  env.labels.SetLabel2("");
  if (!rep) {
    env.dialogs.MsgBox("数据转换未完成：" + UserFileErrorText(rep.status().message(), env.root.root()), MsgBoxButtons::OK, kExportDoneTitle);
    return ExportOutcome::Failed;
  }
  env.dialogs.MsgBox(kExportDoneText, MsgBoxButtons::OK, kExportDoneTitle);
  return ExportOutcome::Done;
}

}  // namespace velmo::datatool
