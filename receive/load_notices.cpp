#include "receive/load_notices.h"

#include <algorithm>

#include "platform/file_caps.h"
#include "platform/file_error_text.h"
#include "platform/record_file.h"
#include "store/big_trade_file.h"
#include "store/block_file.h"
#include "store/pinyin_table.h"
#include "receive/day_state.h"
#include "receive/folder_refusal.h"
#include "store/cond_catalog.h"
#include "store/finance_table.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"
#include "store/winfont_file.h"
#include "store/winwt_file.h"
#include "receive/key_index.h"

namespace velmo::receive {

namespace {

constexpr int kYellow = 14;

std::string n(long long v) { return std::to_string(v); }

// A list with `sep` between its items; past the first `shown`, "等".
std::string joined(const std::vector<std::string>& items, std::string_view sep, std::size_t shown = SIZE_MAX) {
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < shown; ++i) out += (i ? std::string(sep) : "") + items[i];
  if (items.size() > shown) out += " 等";
  return out;
}

// Bytes past the largest file of its kind the system writes: not its own.
std::string beyondCap(std::string_view file, long long bytes, bool saveDrops) {
  return caps::BeyondCapNotice(file, static_cast<std::size_t>(bytes), saveDrops);
}

void definitionNotice(std::vector<std::string>& out, std::string_view file, const store::DefinitionLoadReport& r,
                      const DataRoot& root) {
  const std::string f(file);
  if (!r.status.ok()) {
    out.push_back(f + " 无法读取，沿用内置定义：" + UserFileErrorText(r.status.message(), root.root()));
    return;
  }
  if (r.RecordsZeroed > 0) out.push_back(f + " 中 " + n(r.RecordsZeroed) + " 条记录全为零字节（已损坏），沿用原有定义");
  const bool cut = r.RecordsBeyondEnd > 0 && r.LastCutFrom == -2 && FileExists(root.Resolve(file));
  if (cut) out.push_back(f + " 不完整，缺 " + n(r.RecordsBeyondEnd) + " 条记录，沿用原有定义");
  // Blank records the table refused are entries the file leaves empty (the
  // definitions in memory stand), not damage; values out of range are.
  const auto bad = static_cast<long long>(r.Rejected.size());
  if (bad > 0) out.push_back(f + " 中 " + n(bad) + " 处取值有误，已略去，沿用原有定义");
  if (r.PasswordsDamaged > 0) {
    std::string line = f + " 中 " + n(r.PasswordsDamaged) + " 条记录的密码已损坏";
    if (r.PasswordRecordsRefused > 0) line += "，其中 " + n(r.PasswordRecordsRefused) + " 个受密码保护的公式未予载入";
    out.push_back(line);
  }
  if (r.LastCutFrom != -2) out.push_back(f + " 的条目数 " + n(r.LastCutFrom) + " 超出实有条目，已截去");
  if (r.BytesBeyondCap > 0) out.push_back(beyondCap(f, r.BytesBeyondCap, true));
  if (r.PartRecordBytes > 0 && !cut) out.push_back(f + " 末尾 " + n(r.PartRecordBytes) + " 字节不成记录，已略去，保存时不再写入");
}

// What the check of the trade chains cut or emptied, one part each.
std::vector<std::string> chainDamage(const store::TradeChainCheck& t) {
  std::vector<std::string> out;
  // Of the trades the state file counts and the check did not take, those in
  // the file past its cap are told with the cap below.
  const std::int64_t countedPastCap =
      t.RecordsBeyondCap > 0 ? std::max<std::int64_t>(std::min<std::int64_t>(t.StateCount, t.RecordsInFile) - t.RecordLimit, 0) : 0;
  if (const std::int64_t lacking = std::int64_t{t.StateCount} - t.Count - countedPastCap; lacking > 0 && t.StateBelieved)
    out.push_back("状态文件所计 " + n(lacking) + " 笔不在成交文件中");
  if (t.ChainsCut > 0) out.push_back(n(t.ChainsCut) + " 只证券的成交链截回上次保存处（去掉 " + n(t.TradesCut) + " 笔）");
  if (t.ChainsEmptied > 0)
    out.push_back(n(t.ChainsEmptied) + " 只证券的成交链无法接续，已清空（原计 " + n(t.TradesEmptied) + " 笔）");
  if (t.EntriesDamaged > 0)
    out.push_back(std::string(store::kTradeIndexFilePath) + " 中 " + n(t.EntriesDamaged) + " 项已损坏，已清空");
  if (t.ChainsFound > 0) out.push_back(n(t.ChainsFound) + " 只证券的成交链按成交价找回");
  if (t.TradesUnowned > 0) out.push_back(n(t.TradesUnowned) + " 笔成交在成交索引中找不到所属证券");
  if (t.RecordsUncounted > 0 || t.PartRecordBytes > 0) {
    std::string tail = std::string(store::kTradeFilePath) + " 中第 " + n(t.Count) + " 笔之后";
    if (t.RecordsUncounted > 0) tail += "的 " + n(t.RecordsUncounted) + " 条记录";
    if (t.PartRecordBytes > 0) tail += std::string(t.RecordsUncounted > 0 ? "及" : "") + "末尾 " + n(t.PartRecordBytes) + " 字节";
    tail += "不在成交计数之内";
    out.push_back(tail + "，已略去，保存时不再写入");
  }
  // Past the most records the system writes: none of its own, not read.
  if (t.RecordsBeyondCap > 0)
    out.push_back(std::string(store::kTradeFilePath) + " 超出本系统所写文件的最大长度（" + n(t.RecordLimit) + " 笔），其后 " +
                  n(t.RecordsBeyondCap) + " 条记录未读入，保存时不再写入");
  return out;
}

// A head set aside is told, except the missing one of a folder that holds
// no day yet (nothing was lost, nothing is taken instead).
bool dayStateTold(const store::JudgedDayState& d) {
  using F = store::DayHeadFault;
  return d.Fault != F::None && !(d.Fault == F::Missing && d.From == store::JudgedDayState::DateFrom::None);
}

// What is wrong with the settings head.
std::string dayHeadFault(const store::JudgedDayState& d) {
  using F = store::DayHeadFault;
  const store::DayHead& h = d.Head;
  switch (d.Fault) {
    case F::None: break;
    case F::Missing: return "不存在";
    case F::Short:
      return "只有 " + n(h.FileSize) + " 字节，缺" + (h.DateInFile() ? "" : "数据日期和") + "开盘、收盘标志";
    case F::BadDate: return "数据日期 " + n(h.DataDate) + " 不是有效日期";
    case F::OpenedFlag: return "开盘标志为 " + n(h.DayOpened) + "，不是 0 或 1";
    case F::ClosedFlag: return "收盘标志为 " + n(h.DayClosed) + "，不是 0 或 1";
    case F::BothFlags: return "开盘、收盘标志同为 1";
    case F::OtherDateThanRows:
      return "数据日期 " + n(h.DataDate) + " 与 " + std::string(store::kSnapshotPath) + " 中行情的日期 " +
             n(d.SnapshotDate) + " 不符";
    case F::NoTradingDay:
      return "数据日期 " + n(h.DataDate) + " 是" + (WeekdayOf(h.DataDate) == 1 ? "周日" : "周六") + "，不是交易日";
    case F::ClosedBarsMissing: return "标为已收盘，但该日日K线没有写全";
    case F::NeitherWithTrading: return "开盘、收盘标志同为 0，但行情表中已有该日的成交";
  }
  return {};
}

// The day state taken from the folder's files instead.
std::string dayStateTaken(const store::JudgedDayState& d, const std::string& snap) {
  using From = store::JudgedDayState::DateFrom;
  std::string out = "日状态按数据文件取：";
  if (d.From == From::None) return out + "没有可用的数据日期，由首个指数行情定日期";
  out += "数据日期 " + n(d.DataDate) + "（按 " + (d.From == From::Snapshot ? snap : std::string(store::kSettingsFilePath)) + "），";
  if (d.DayOpened == 1)
    return out + "已开盘未收盘（" +
           (d.TradedRows > 0 ? n(d.RowsWithoutBar) + " 只证券缺该日日K线" : std::string("尚无该日成交")) + "）";
  return out + "已收盘（" + (d.TradedRows > 0 ? std::string("该日日K线已写") : std::string("该日无成交")) + "）";
}

}  // namespace

std::string BigTradeRepairNotice(const store::BigTradeLoadReport& b, const DataRoot& root) {
  if (!b.fromFile || !b.repaired()) return {};
  std::vector<std::string> parts;
  if (b.chainsCut > 0) parts.push_back(n(b.chainsCut) + " 只证券的大手笔链截至完好处（去掉 " + n(b.tradesCut) + " 笔）");
  if (b.chainsEmptied > 0) parts.push_back(n(b.chainsEmptied) + " 只证券的大手笔链无法接续，已清空");
  if (b.chainsMet > 0) parts.push_back("其中 " + n(b.chainsMet) + " 条与别的证券的链相交");
  if (b.countsMended > 0) parts.push_back(n(b.countsMended) + " 只证券的大手笔笔数已校正");
  if (b.headerCountMended) parts.push_back("文件头所计 " + n(b.headerCount) + " 笔改为 " + n(b.count) + " 笔");
  if (b.recordsDamaged > 0) parts.push_back(n(b.recordsDamaged) + " 条记录全为零字节（已损坏）");
  std::string line = store::BigTradeFilePath(b.date) + " 前后不一致，已按完整部分修复：" + joined(parts, "；");
  if (!b.repairWrite.ok()) line += "；未能写回：" + UserFileErrorText(b.repairWrite.message(), root.root());
  return line;
}

std::vector<std::string> LoadNotices(const QuoteWindowDataReport& loaded, bool folderIsNew, const DataRoot& root) {
  std::vector<std::string> out;
  if (folderIsNew) {
    out.push_back(FillIn(kNewFolderNotice, root.root().string()));
    return out;  // nothing in it to be damaged
  }
  // First: while it stands the feed is not taken in at all.
  if (const store::JudgedDayState& d = loaded.DayState; ClockBehindDataDate(d.DataDate, d.Today))
    out.push_back(ClockBehindNotice(d.DataDate, d.Today));
  const std::string state(store::kStateFilePath);
  if (loaded.StateFileBeyond > 0) out.push_back(beyondCap(state, loaded.StateFileBeyond, true));
  const std::size_t tradesFirst = out.size();
  const bool stateThere = FileExists(root.Resolve(store::kStateFilePath));
  const store::TradeChainCheck& t = loaded.Trades;
  if (!t.StateBelieved && (stateThere || t.RecordsInFile > 0)) {
    std::string line = state + (stateThere ? " 已损坏" : " 不存在");
    if (stateThere && !loaded.StateFile.ok()) line += "（" + UserFileErrorText(loaded.StateFile.message(), root.root()) + "）";
    line += "，分笔成交按成交文件重建：恢复 " + n(t.TradesKept) + " 笔（" + n(t.ChainsKept) + " 只证券）";
    for (const std::string& p : chainDamage(t)) line += "；" + p;
    out.push_back(line);
  } else if (t.StateBelieved && t.repaired()) {
    out.push_back("分笔成交按成交文件校正：" + joined(chainDamage(t), "；"));
  }

  const store::SnapshotLoadReport& s = loaded.Snapshot;
  const std::string snap(store::kSnapshotPath);
  // A table built from the indices alone is why it shows no security, and
  // why the trades of the lost rows have no owner: told before the trades.
  const auto first = out.begin() + static_cast<std::ptrdiff_t>(tradesFirst);
  if (s.builtFromIndexes && (s.recordsInFile > 0 || s.shortTailBytes > 0))
    out.insert(first, snap + " 已损坏（只有 " + n(s.recordsInFile) + " 条完整记录），行情表按内置指数重建");
  else if (s.builtFromIndexes && FileExists(root.Resolve(store::kSnapshotPath)))
    out.insert(first, snap + " 为空，行情表按内置指数重建");
  if (loaded.SnapshotRecordsSaved > 0) {
    // The state file is whole and counts more records than the snapshot holds.
    std::string line = snap + " 不完整（状态文件记 " + n(loaded.SnapshotRecordsSaved) + " 条记录，只有 " +
                       n(s.recordsInFile) + " 条完整";
    if (s.shortTailBytes > 0) line += "，末尾 " + n(s.shortTailBytes) + " 字节不成记录";
    // First: the trades of the rows it lost are what the trade lines tell.
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(tradesFirst), line + "），已按完整记录读入");
  } else if (!s.builtFromIndexes && s.shortTailBytes > 0) {
    out.push_back(snap + " 末尾 " + n(s.shortTailBytes) + " 字节不成记录，已略去");
  }
  // Behind a cut snapshot the index keeps the entries of the rows it lost:
  // told with the snapshot.
  const std::int64_t rowsLost = loaded.SnapshotRecordsSaved > 0 ? loaded.SnapshotRecordsSaved - s.recordsInFile : 0;
  if (s.tradeIndexEntriesBeyond > rowsLost)
    out.push_back(std::string(store::kTradeIndexFilePath) + " 中超出行情表的 " + n(s.tradeIndexEntriesBeyond) +
                  " 项无所属证券，已略去，保存时不再写入");
  if (s.slotsRepaired > 0) out.push_back(snap + " 中 " + n(s.slotsRepaired) + " 条记录的序号有误，已修复");
  if (s.recordsBeyondLimit > 0) out.push_back(snap + " 中超出上限的 " + n(s.recordsBeyondLimit) + " 条记录未读入");

  // The stock code table and the finance cache behind it.  Only the cache is
  // ever written (whole, from the table): a save drops what it left.
  const store::FinanceLoadReport& fin = s.finance;
  const std::string codes(store::kStockCodeFilePath), cache(store::kFinanceCachePath);
  if (fin.stockCodeBytesBeyondCap > 0) out.push_back(beyondCap(codes, fin.stockCodeBytesBeyondCap, false));
  if (fin.cacheBytesBeyondCap > 0) out.push_back(beyondCap(cache, fin.cacheBytesBeyondCap, true));
  if (fin.stockCodeTailBytes > 0 && fin.stockCodeBytesBeyondCap == 0)
    out.push_back(codes + " 末尾 " + n(fin.stockCodeTailBytes) + " 字节不成记录，已略去");
  if (const int cacheTail = fin.shortTailBytes - fin.stockCodeTailBytes; cacheTail > 0 && fin.cacheBytesBeyondCap == 0)
    out.push_back(cache + " 末尾 " + n(cacheTail) + " 字节不成记录，已略去，保存时不再写入");
  if (fin.beyondRoom > 0) out.push_back(codes + " 与 " + cache + " 中超出上限的 " + n(fin.beyondRoom) + " 条记录未读入");

  if (std::string line = BigTradeRepairNotice(loaded.BigTrades, root); !line.empty()) out.push_back(line);

  const store::SettingsLoadReport& st = loaded.Settings;
  const std::string settings(store::kSettingsFilePath);
  const std::size_t settingsFirst = out.size();
  if (!st.status.ok()) {
    out.push_back(settings + " 无法读取，设置用默认值：" + UserFileErrorText(st.status.message(), root.root()));
  } else if (FileExists(root.Resolve(store::kSettingsFilePath))) {
    if (st.FieldsRead == 0) out.push_back(settings + " 为空或已损坏，设置用默认值");
    else if (st.FieldsNotInFile > 0) out.push_back(settings + " 不完整，" + n(st.FieldsNotInFile) + " 项设置用默认值");
    if (!st.Rejected.empty()) out.push_back(settings + " 中 " + n(static_cast<long long>(st.Rejected.size())) +
                                            " 项设置超出范围，已恢复默认值：" + joined(st.Rejected, "、", 4));
    if (st.BytesBeyondCap > 0) out.push_back(beyondCap(settings, st.BytesBeyondCap, true));
  }
  if (const store::JudgedDayState& d = loaded.DayState; dayStateTold(d)) {
    // Told with the file's other damage where the file has some (a file that
    // cannot be read at all says so there).
    const std::string taken = dayStateTaken(d, snap);
    const bool missing = d.Fault == store::DayHeadFault::Missing;
    if (out.size() > settingsFirst) out.back() += "；" + (missing ? taken : dayHeadFault(d) + "，" + taken);
    else out.push_back(settings + (missing ? " " : " 中") + dayHeadFault(d) + "，" + taken);
  }
  if (loaded.WinFontBeyond > 0) out.push_back(beyondCap(store::kWinFontPath, loaded.WinFontBeyond, false));
  if (loaded.WinWtBeyond > 0) out.push_back(beyondCap(store::kWinWtPath, loaded.WinWtBeyond, false));

  definitionNotice(out, store::kIndicatorFilePath, loaded.Indicators, root);
  definitionNotice(out, store::kIndRuleFilePath, loaded.Rules, root);
  definitionNotice(out, store::kCondCatalogFilePath, loaded.Conditions, root);
  if (!loaded.Settings.HqFmtNotice.empty()) out.push_back(loaded.Settings.HqFmtNotice);

  const store::MinuteLoadReport& mn = loaded.Minutes;
  const std::string minutes(store::kMinuteFilePath);
  if (mn.bytesWithoutRecord > 0)
    out.push_back(minutes + " 只有 " + n(mn.bytesWithoutRecord) + " 字节，不足一条记录（已损坏），今日分时按无数据处理");
  if (mn.partialTail) out.push_back(minutes + " 末尾不成记录，已略去");
  if (mn.cutToMaximum) out.push_back(minutes + " 超出上限的部分未读入");
  if (mn.recordsBeyondTable > 0)
    out.push_back(minutes + " 中超出行情表的 " + n(mn.recordsBeyondTable) + " 条分时记录无所属证券，已略去，保存时不再写入");
  if (mn.flagBytesBeyond > 0)
    out.push_back(std::string(store::kMinuteFlagFilePath) + " 末尾 " + n(mn.flagBytesBeyond) +
                  " 字节超出分时记录，已略去，保存时不再写入");
  if (mn.fromFile && mn.flagBytesMissing > 0)
    out.push_back(std::string(store::kMinuteFlagFilePath) + " 缺 " + n(mn.flagBytesMissing) + " 个标记，这些分时按无数据处理");
  if (mn.zeroRecordsUnflagged > 0)
    out.push_back(minutes + " 中 " + n(mn.zeroRecordsUnflagged) + " 条分时记录全为零（已损坏），按无数据处理");
  if (mn.recordsMisplaced > 0)
    out.push_back(minutes + " 中 " + n(mn.recordsMisplaced) + " 条分时记录的分钟序号与所在位置不符（已损坏），按无数据处理");
  if (loaded.KeyIndexBeyond > 0) out.push_back(beyondCap(kKeyIdxPath, loaded.KeyIndexBeyond, false));
  // Read later, by steps with no place of their own to tell it: the initials
  // table by the keyboard index's build at the open of day, the block files
  // by the lists the quote window shows.
  if (const std::size_t b = caps::BytesPastCap(root.Resolve(store::kPinyinTablePath), caps::kPinyinTable); b > 0)
    out.push_back(beyondCap(store::kPinyinTablePath, static_cast<long long>(b), false));
  for (const auto& [path, b] : store::BlockFilesPastCap(root)) out.push_back(beyondCap(path, static_cast<long long>(b), false));
  return out;
}

void PrintLoadNotices(StatusStripView& strip, std::string_view driverStatus, const std::vector<std::string>& notices) {
  std::string text(driverStatus), lines(driverStatus);
  for (const std::string& line : notices) {
    if (!text.empty()) {
      text += "  ";
      lines += "\n";
    }
    text += line;
    lines += line;
  }
  if (text.empty()) return;
  const StatusSegment seg{kYellow, text};
  PrintStatusSegments(strip.Pic(StatusPane::kEvents), {&seg, 1});
  strip.KeepNotices(lines);
}

}  // namespace velmo::receive
