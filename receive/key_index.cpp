/*
 * Builds the keyboard wizard's list: what a user may type, and the command, security or indicator
 * each entry leads to. One half turns the sorted quote rows into fixed-size records of name
 * initials and writes them to a file. The other half reads that file back and merges it with the
 * fixed commands, the quote rows and the indicators into one list counted from 1. Rows move when
 * the table is sorted, so a record's row is looked up again on every load. The re-sort job at the
 * end runs both halves in that order, between saving and redrawing the view.
 */
#include "receive/key_index.h"

#include <algorithm>
#include <cctype>

#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "store/indicator_table.h"
#include "store/open_day_reset.h"
#include "store/quote_code_index.h"

namespace velmo::receive {

// The read cap must equal a full table of records; with a smaller one, LoadKeyList would lose the
// tail of a file that BuildKeyIdx may rightly write.
static_assert(caps::kKeyIndex.Bytes == caps::kMaxRows * kKeyIdxRecSize);

namespace {

struct FixedEntry {
  const char* Code;
  std::int16_t Kind;
  const char* Caption;
  std::int32_t TargetCode;  // kRowOne: row 1 itself; kNoTarget: 0; else the row of this code
};
// Both marks are negative, so a TargetCode of 0 or above can be taken as a security code.
constexpr std::int32_t kRowOne = -1;
constexpr std::int32_t kNoTarget = -2;

// The wizard's fixed command entries 1..72, in their order.
constexpr std::array<FixedEntry, kFixedKeyEntries> kFixedEntries = {{
    {"01", 201, "上证指数走势", kRowOne},
    {"21", 202, "上证指数K线分析", kRowOne},
    {"02", 201, "深圳成指走势", 399001},
    {"22", 202, "深圳成指K线分析", 399001},
    {"23", 202, "沪１８０K线分析", 10},
    {"03", 201, "沪１８０K走势", 10},
    {"04", 201, "深圳综指走势", 399106},
    {"24", 202, "深圳综指K线分析", 399106},
    {"25", 202, "上证B指K线走势", 3},
    {"26", 202, "深成B指K线走势", 399003},
    {"27", 202, "深圳B指K线走势", 399108},
    {"28", 202, "深圳100指数K线走势", 399004},
    {"06", 208, "自选股板块", kNoTarget},
    {"32", 208, "自选股板块", kNoTarget},
    {"321", 208, "自选股板块㈠", kNoTarget},
    {"322", 208, "自选股板块㈡", kNoTarget},
    {"323", 208, "自选股板块㈢", kNoTarget},
    {"324", 208, "自选股板块㈣", kNoTarget},
    {"325", 208, "自选股板块㈤", kNoTarget},
    {"20", 208, "上证A股行情", kNoTarget},
    {"19", 208, "深圳A股行情", kNoTarget},
    {"05", 205, "K线与走势切换", kNoTarget},
    {"36", 203, "沪综合盘口报道", kNoTarget},
    {"37", 203, "深综合盘口报道", kNoTarget},
    {"38", 203, "沪综合涨跌报道", kNoTarget},
    {"39", 203, "深综合涨跌报道", kNoTarget},
    {"51", 203, "沪3分钟放量报道", kNoTarget},
    {"52", 203, "深3分钟放量报道", kNoTarget},
    {"53", 203, "沪5分钟放量报道", kNoTarget},
    {"54", 203, "深5分钟放量报道", kNoTarget},
    {"55", 203, "沪15分钟放量报道", kNoTarget},
    {"56", 203, "深15分钟放量报道", kNoTarget},
    {"57", 203, "沪30分钟放量报道", kNoTarget},
    {"58", 203, "深30分钟放量报道", kNoTarget},
    {"59", 203, "沪60分钟放量报道", kNoTarget},
    {"60", 203, "深60分钟放量报道", kNoTarget},
    {"61", 203, "沪A基金涨跌报道", kNoTarget},
    {"161", 203, "沪A基金跌涨报道", kNoTarget},
    {"62", 203, "沪B涨跌报道", kNoTarget},
    {"162", 203, "沪B跌涨报道", kNoTarget},
    {"63", 203, "深A基金涨跌报道", kNoTarget},
    {"163", 203, "深A基金跌涨报道", kNoTarget},
    {"64", 203, "深B涨跌报道", kNoTarget},
    {"164", 203, "深B跌涨报道", kNoTarget},
    {"81", 203, "沪5分钟涨跌报道", kNoTarget},
    {"82", 203, "深5分钟涨跌报道", kNoTarget},
    {"83", 203, "沪15分钟涨跌", kNoTarget},
    {"84", 203, "深15分钟涨跌", kNoTarget},
    {"85", 203, "沪30分钟涨跌", kNoTarget},
    {"86", 203, "深30分钟涨跌", kNoTarget},
    {"87", 203, "沪60分钟涨跌", kNoTarget},
    {"88", 203, "深60分钟涨跌", kNoTarget},
    {"71", 203, "沪强度多空报道", kNoTarget},
    {"72", 203, "深强度多空报道", kNoTarget},
    {"73", 203, "沪B强度多空报道", kNoTarget},
    {"74", 203, "深B强度多空报道", kNoTarget},
    {"75", 203, "沪多量空量报道", kNoTarget},
    {"76", 203, "沪B多量空量报道", kNoTarget},
    {"77", 203, "深多量空量报道", kNoTarget},
    {"78", 203, "深B多量空量报道", kNoTarget},
    {"91", 203, "沪主力动向报道", kNoTarget},
    {"92", 203, "深主力动向报道", kNoTarget},
    {"93", 203, "沪交易热度报道", kNoTarget},
    {"94", 203, "深交易热度报道", kNoTarget},
    {"95", 203, "沪热门追踪报道", kNoTarget},
    {"96", 203, "深热门追踪报道", kNoTarget},
    {"101", 203, "沪综合盘口报道", kNoTarget},
    {"102", 203, "深综合盘口报道", kNoTarget},
    {"99", 209, "综合财经浏览", kNoTarget},
    {"98", 209, "上证公告浏览", kNoTarget},
    {"97", 209, "深证公告浏览", kNoTarget},
    {"09", 210, "个股F10资料浏览", kNoTarget},
}};

std::string nameText(const std::array<char, store::kQuoteNameSize>& gbk) {
  return GbkToUtf8Lossy(std::string_view(gbk.data(), gbk.size()));
}

// The 16-character name field: the 8 name bytes as text, then 8 blanks.
std::string nameField(const std::array<char, store::kQuoteNameSize>& gbk) {
  return FixedChars(nameText(gbk) + std::string(8, ' '), kKeyCaptionWidth);
}

}  // namespace

std::string KeyCaptionOf(const store::QuoteRec& q) { return FixedChars(nameText(q.Name), kKeyCaptionWidth); }

namespace {

// Initials beyond the field's size are cut. A code outside 0..999999 becomes -1, which makes
// resolveRow go by name instead, and the row is clamped to what 16 bits hold.
KeyIdxRec recordOf(const store::QuoteRec& q, int row, const store::PinyinTable& table) {
  KeyIdxRec r;
  const std::string ini = NameInitials(q.Name, table);
  for (std::size_t k = 0; k < r.Initials.size() && k < ini.size(); ++k) r.Initials[k] = ini[k];
  r.MarketCode = q.MarketCode;
  r.Name = q.Name;
  r.Code = q.Code >= 0 && q.Code <= 999999 ? q.Code : -1;
  r.Row = static_cast<std::int16_t>(std::clamp(row, 0, 32767));
  return r;
}

// The row a record stands for now, 0 when its security is gone.
int resolveRow(const store::Market& m, const KeyIdxRec& r) {
  const auto mc = static_cast<std::uint8_t>(r.MarketCode);
  // A record with a code is settled by code and market alone; it does not fall back to the name,
  // so a renamed security is still found.
  if (r.Code >= 0) return store::QuoteRowOf(m, r.Code, mc);
  auto same = [&](int row) {
    const store::QuoteRec& q = m.QuoteTable[row];
    return q.MarketCode == mc && q.Name == r.Name;
  };
  const int top = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  // Without a code, market and name must both match. The stored row is only a hint: it is
  // range-checked, since the table may have shrunk since the file was written, and tried before
  // the full scan.
  if (r.Row >= 1 && r.Row <= top && same(r.Row)) return r.Row;
  for (int row = 1; row <= top; ++row)
    if (same(row)) return row;
  return 0;
}

}  // namespace

// Layout by offset: initials at 0, market at 6, name at 8, six code characters at 16, two blanks
// at 22, row at 24. decodeKeyIdxRec reads the same offsets, so the two must change together.
void encodeKeyIdxRec(const KeyIdxRec& r, std::span<std::byte, kKeyIdxRecSize> out) {
  for (std::size_t k = 0; k < r.Initials.size(); ++k) storeU8(out, k, static_cast<std::uint8_t>(r.Initials[k]));
  storeI16(out, 6, r.MarketCode);
  for (std::size_t k = 0; k < r.Name.size(); ++k) storeU8(out, 8 + k, static_cast<std::uint8_t>(r.Name[k]));
  // A code that six digits cannot show is written as six blanks, which decodeKeyIdxRec turns back
  // into -1.
  const std::string code = r.Code >= 0 && r.Code <= 999999 ? store::CodeText(r.Code) : std::string(6, ' ');
  for (std::size_t k = 0; k < 6; ++k) storeU8(out, 16 + k, static_cast<std::uint8_t>(code[k]));
  storeU8(out, 22, ' ');
  storeU8(out, 23, ' ');
  storeI16(out, 24, r.Row);
}

KeyIdxRec decodeKeyIdxRec(std::span<const std::byte, kKeyIdxRecSize> in) {
  KeyIdxRec r;
  for (std::size_t k = 0; k < r.Initials.size(); ++k) r.Initials[k] = static_cast<char>(loadU8(in, k));
  r.MarketCode = loadI16(in, 6);
  for (std::size_t k = 0; k < r.Name.size(); ++k) r.Name[k] = static_cast<char>(loadU8(in, 8 + k));
  std::int32_t code = 0;
  for (std::size_t k = 0; k < 6 && code >= 0; ++k) {
    const std::uint8_t c = loadU8(in, 16 + k);
    // The first character that is not a digit makes the code -1 and ends the loop: "000012" gives
    // 12, "00 012" gives -1. Six digits cannot overflow 32 bits.
    code = c >= '0' && c <= '9' ? code * 10 + (c - '0') : -1;
  }
  r.Code = code;
  r.Row = loadI16(in, 24);
  return r;
}

// Walks the GBK bytes, taking a lead byte with its trail byte as one character and looking up its
// letter. Characters without a letter add nothing, so the result may be shorter than the name, or
// empty. Single bytes count only from '0' to 'z': "*ST" gives "ST", and blanks fall out.
std::string NameInitials(std::span<const char> gbkName, const store::PinyinTable& table) {
  std::string out;
  for (std::size_t k = 0; k < gbkName.size(); ++k) {
    const auto b = static_cast<std::uint8_t>(gbkName[k]);
    if (b >= 0x81 && b <= 0xFE && k + 1 < gbkName.size()) {
      const auto trail = static_cast<std::uint8_t>(gbkName[k + 1]);
      // The trail byte is skipped even when no letter is found; it can lie in the ASCII range and
      // would otherwise be taken for a character of its own.
      ++k;
      if (const char letter = table.Find(store::PinyinCode(b, trail)); letter != 0)
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    } else if (b >= 48 && b <= 122) {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

std::string FixedChars(std::string_view utf8, int width) {
  std::string out(Utf8Prefix(utf8, width));
  // The width counts characters, not bytes, so Chinese captions line up with plain ones: "01" at
  // width 6 gets four blanks. The min keeps the unsigned subtraction from wrapping below zero.
  out.append(static_cast<std::size_t>(width) - std::min(Utf8CharCount(out), static_cast<std::size_t>(width)), ' ');
  return out;
}

// Encodes all records in memory first and only then resolves the path and rewrites the file, so a
// path that cannot be resolved leaves the disk untouched. A target other than 1 or 2, or a null
// progress, shows nothing.
Status BuildKeyIdx(const store::Market& m, const DataRoot& root, DayJobProgress* progress, int target) {
  const store::PinyinTable table = store::LoadPinyinTable(root);
  // Only the sorted part of the table is written; rows appended after the last sort wait for the
  // next one.
  const int rows = std::clamp(m.SortedCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  const MsgLabel label = target == 1 ? MsgLabel::oLabCode : MsgLabel::aLabCode;
  const bool show = progress && (target == 1 || target == 2);

  std::vector<std::byte> image(static_cast<std::size_t>(rows) * kKeyIdxRecSize);
  EventPace pace;
  for (int i = 1; i <= rows; ++i) {
    const store::QuoteRec& q = m.QuoteTable[i];
    const KeyIdxRec r = recordOf(q, i, table);
    if (show && pace.Due()) {
      progress->SetText(label, FixedChars(nameField(q.Name), 6) + std::string(r.Initials.data(), r.Initials.size()));
      DayPump();
    }
    // Rows count from 1 and records from 0: row 3 starts at twice the record size.
    encodeKeyIdxRec(r, std::span(image).subspan(static_cast<std::size_t>(i - 1) * kKeyIdxRecSize).first<kKeyIdxRecSize>());
  }
  auto path = root.ResolveForWrite(kKeyIdxPath);
  if (!path) return path.status();
  return RewriteFile(*path, image);
}

// A file that cannot be read is no failure here: FileRead stays as it was set up, and the list is
// built from the other sources.
KeyListReport LoadKeyList(const store::Market& m, const store::IndicatorTable& indicators, KeyboardList& list,
                          const DataRoot& root) {
  KeyListReport rep;
  std::vector<KeyIdxRec> recs;
  CapRead met;
  if (auto bytes = ReadWholeFile(root.Resolve(kKeyIdxPath), caps::kKeyIndex, &met)) {
    rep.FileRead = true;
    rep.BytesBeyondCap = static_cast<std::int64_t>(met.Beyond);
    const std::span<const std::byte> b(*bytes);
    // Only whole records are decoded; an incomplete tail is counted in SkippedBytes.
    const std::size_t whole = b.size() / kKeyIdxRecSize;
    recs.reserve(whole);
    for (std::size_t k = 0; k < whole; ++k)
      recs.push_back(decodeKeyIdxRec(b.subspan(k * kKeyIdxRecSize).first<kKeyIdxRecSize>()));
    rep.FileRecords = static_cast<std::int64_t>(whole);
    rep.SkippedBytes = static_cast<std::int64_t>(b.size() - whole * kKeyIdxRecSize);
  }

  const int quoteRows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  // IndicatorLast is the index of the last entry, not a count, hence the inclusive loop below.
  // With no entries this is -1 and the loop does not run.
  const int lastIndicator =
      std::min(indicators.IndicatorLast, static_cast<int>(indicators.Entries.size()) - 1);
  // The final 1 is for slot 0, which stays unused. The 218 covers the 72 fixed entries and the
  // indicator at index 0.
  const std::size_t room = recs.size() + static_cast<std::size_t>(quoteRows) +
                           static_cast<std::size_t>(std::max(lastIndicator, 0)) + 218 + 1;
  std::vector<KeyEntry> entries(room);
  std::size_t i = 1;
  auto put = [&](KeyEntry e) {
    if (i < entries.size()) entries[i++] = std::move(e);
  };

  for (const FixedEntry& f : kFixedEntries) {
    // Target 0 stands for a command tied to no row.
    std::int16_t t = 0;
    if (f.TargetCode == kRowOne) t = 1;
    else if (f.TargetCode >= 0) t = static_cast<std::int16_t>(store::FirstRowWithCode(m, f.TargetCode));
    put({FixedChars(f.Code, kKeyCodeWidth), f.Kind, FixedChars(f.Caption, kKeyCaptionWidth), t});
  }
  auto security = [&](int row) {
    const store::QuoteRec& q = m.QuoteTable[row];
    put({FixedChars(store::CodeText(q.Code), kKeyCodeWidth), q.MarketCode, KeyCaptionOf(q),
         static_cast<std::int16_t>(row)});
  };
  // Two passes over the same rows list other securities before the indices, each group in table
  // order.
  for (int row = 1; row <= quoteRows; ++row)
    if (m.QuoteTable[row].MarketCode != store::MarketCode::kIndex) security(row);
  for (int row = 1; row <= quoteRows; ++row)
    if (m.QuoteTable[row].MarketCode == store::MarketCode::kIndex) security(row);
  for (int k = 0; k <= lastIndicator; ++k) {
    const store::IndicatorDef& d = indicators.Entries[static_cast<std::size_t>(k)];
    // The inner call cuts the description to 10 characters, the outer one pads it to the caption
    // width.
    put({FixedChars(d.Code, kKeyCodeWidth), KeyKind::kIndicator,
         FixedChars(FixedChars(d.Description, 10), kKeyCaptionWidth), d.Id});
  }
  for (const KeyIdxRec& r : recs) {
    // The row comes from the table as it is now, not from the file. A record whose security is
    // gone is counted and left out, so no entry points at a stranger's row.
    const int row = resolveRow(m, r);
    if (row < 1) {
      ++rep.Unresolved;
      continue;
    }
    put({FixedChars(std::string_view(r.Initials.data(), r.Initials.size()), kKeyCodeWidth), r.MarketCode,
         nameField(r.Name), static_cast<std::int16_t>(row)});
  }

  list.KeyIndex = std::move(entries);
  // Valid entries are 1..KeyCount; the vector is usually longer, so its size must not be used as
  // the count.
  list.KeyCount = static_cast<int>(i) - 1;
  return rep;
}

// Returns false without touching anything while another job runs.
bool CodeTableAdd(DayEnv& env) {
  if (JobRunning::Active()) return false;
  store::Market& m = env.market;
  DayJobScope job(env, MsgTab::CodeAdd, /*stopTimer=*/true);
  // Taken before the sort, because the sort changes row numbers and the current security could not
  // be found again by its old one.
  const CurrentRowKey current = TakeCurrentRowKey(m);
  store::SortQuoteTable(m);
  store::RebuildCodeIndex(m);
  RestoreCurrentRow(m, current);
  // The file must be rebuilt from the sorted table before LoadKeyList reads it back.
  BuildKeyIdx(m, env.root, &env.progress, 2);
  LoadKeyList(m, env.indicators, env.keys, env.root);
  // The job is finished before the hooks run; either hook may be unset.
  job.Finish();
  if (env.hooks.hqdisp) env.hooks.hqdisp();
  if (env.hooks.ResetNewCodeCounter) env.hooks.ResetNewCodeCounter();
  return true;
}

}  // namespace velmo::receive
