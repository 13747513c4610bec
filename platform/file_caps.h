#pragma once
// Every reader of outside bytes and how much of its file it takes: one table.
//
// Each cap is the largest file of its kind the system itself writes (or, for
// a file another program writes, the largest its layout can hold for the
// tables it fills), so a longer file is damaged or not the system's.  Beyond
// the cap a reader either refuses the file (Refuse: the read fails as an
// unreadable file does, "file too large") or reads the cap's bytes and tells
// what it left (Truncate); a save that keeps an old file's tail keeps none of
// it past the cap.  The owners of the record layouts check the numbers below
// against their own limits (static_assert beside each codec), so a layout
// that grows fails to build instead of being read short.
//
// Time and memory: a reader given a file at its cap stays within the bound its
// fuzz target states (tools/fuzz/fuzz_targets.h); the replay test lays each
// file at its cap to check it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace velmo::caps {

inline constexpr std::size_t KiB = 1024;
inline constexpr std::size_t MiB = 1024 * KiB;

// Rows a quote table, and so any per-row file, can have (16-bit row numbers).
inline constexpr std::size_t kMaxRows = 32767;
// Codes a finance table, the initials table and the stock-code list can hold.
inline constexpr std::size_t kMaxCodes = 65535;

constexpr FileCap Truncate(std::size_t bytes) { return {bytes, BeyondCap::Truncate}; }
constexpr FileCap Refuse(std::size_t bytes) { return {bytes, BeyondCap::Refuse}; }

// --- Read at the start -----------------------------------------------------
// \cfg\winpara.cfg: the state block, 66 bytes.
inline constexpr FileCap kStateFile = Truncate(66);
// \Velmo.dat: the settings image, 3,699 bytes.
inline constexpr FileCap kSettingsFile = Truncate(3699);
// \cfg\winfont.cfg (four short lines) and \cfg\winwt.txt (one command line,
// which the system never writes): a settings text of a few lines.
inline constexpr FileCap kSettingsText = Truncate(4 * KiB);
// \nhq\hqsnap.bin: at most 32,639 records of 164 bytes.
inline constexpr FileCap kSnapshot = Truncate((kMaxRows - 89 - 39) * 164);
// \nhq\twcj.idx: an entry of 10 bytes per row.
inline constexpr FileCap kTradeIndex = Truncate(kMaxRows * 10);
// \nhq\twcj.128: today's trades, 95 bytes each.  The writer numbers no trade
// past kMaxTradeRecords (2^25, 3.2 GB of file), so the cap is the largest file
// it writes: a heavy day (5,000 securities trading every 3 s, 24 million
// trades) with room to spare, and a file a start still reads whole in a few
// seconds.
inline constexpr std::size_t kMaxTradeRecords = std::size_t{1} << 25;
inline constexpr FileCap kTradeFile = Truncate(kMaxTradeRecords * 95);
// \vizuzu.158 (34-byte code records) and \vizuzu.ntr (17-byte finance records).
inline constexpr FileCap kStockCodes = Truncate(kMaxCodes * 34);
inline constexpr FileCap kFinanceCache = Truncate(kMaxCodes * 17);
// \cfg\XHQFMT.DAT: the head and four formats of 39 slots, 4 bytes each.
inline constexpr FileCap kColumnFormats = Truncate(8 + 4 * 39 * 4);
// \nhq\twnhq.158: 245 minutes of 14 bytes per row; \nhq\twposi.158 a flag byte each.
inline constexpr FileCap kMinuteStore = Truncate(kMaxRows * 245 * 14);
inline constexpr FileCap kMinuteFlags = Truncate(kMaxRows * 245);
// \KeyIdx.158: a 26-byte record per row of the quote table.
inline constexpr FileCap kKeyIndex = Truncate(kMaxRows * 26);
// \NPY.TBL: a 3-byte record per GBK code.
inline constexpr FileCap kPinyinTable = Truncate(65536 * 3);
// \Velmo.PRA (237-byte entries), \Velmo.IND (68) and \Velmo.SEL (78): a table
// grows to as many entries as a 16-bit last index names (32,758).
inline constexpr std::size_t kMaxDefinitionEntries = 32758;
inline constexpr FileCap kIndicatorTable = Truncate(kMaxDefinitionEntries * 237);
inline constexpr FileCap kIndRuleTable = Truncate(kMaxDefinitionEntries * 68);
inline constexpr FileCap kCondCatalog = Truncate(kMaxDefinitionEntries * 78);

// --- Read on opening a view or a tool ---------------------------------------
// \cfg\Para\FN<code>.DAT: a formula's head and its text, as the manager's box
// holds it.
inline constexpr FileCap kFormulaFile = Refuse(64 * KiB);
// \day\..\<code>.day and the 5-minute files: 29-byte bars, a bar a day (48 for
// 5 minutes) for decades.
inline constexpr FileCap kBarFile = Refuse(16 * MiB);
// \pak\<yyyymmdd>.dsb: header, an 11-byte entry per row, 15-byte big trades.
inline constexpr FileCap kBigTradeFile = Refuse(64 * MiB);
// \pak\<code>.pak: a 40-byte panel record a trading day.
inline constexpr FileCap kPakFile = Refuse(2 * MiB);
// \sav\*.lne: at most 120 kept lines of 20 bytes behind a short head.
inline constexpr FileCap kKeptLines = Truncate(4 * KiB);
// Block index, blocks, own-stock lists, the last block and selection shown:
// 15-byte entries, a row each at most, behind a header entry.
inline constexpr FileCap kBlockFile = Truncate((kMaxRows + 1) * 15);
// Small files of one save's bookkeeping (a block delete's intent, the account
// book's commit record).
inline constexpr FileCap kIntentFile = Refuse(64 * KiB);
// \imp\import.pnd, a day import's intent: a head, a line per file of its set
// (three at most) and its checksum; a few hundred bytes.
inline constexpr FileCap kImportIntent = Refuse(1 * KiB);
// \vmyjfb.cfg: 64 hexagrams of 74 bytes.
inline constexpr FileCap kHexagramTable = Truncate(64 * 74);
// \day\kqytjfx.dat: a 10-byte head and a 33-byte record per row.
inline constexpr FileCap kRangeStats = Truncate(10 + kMaxRows * 33);
// Company and news texts (\news\...): a news text of a few MB.
inline constexpr FileCap kNewsText = Truncate(8 * MiB);
// The condition sets: \BLK\SELIDX.158 (29,999 sets of 26 bytes), their
// password checks (130 bytes each), a set's file (80 conditions of 78 bytes
// behind a short head), the journal (the store's changed files at once) and
// an exported set (head, conditions, check).
inline constexpr FileCap kCondSetIndex = Truncate(29999 * 26);
inline constexpr FileCap kCondSetChecks = Truncate(29999 * 130);
inline constexpr FileCap kCondSetFile = Truncate(64 * KiB);
inline constexpr FileCap kCondSetJournal = Refuse(16 * MiB);
inline constexpr FileCap kCondExport = Refuse(64 * KiB);
// The account book: its index (1,000 accounts of 18 bytes) and password
// checks, and per account its postings (41 bytes), holdings (28), realised
// profits (24) and their sums in fen; a posting a minute for decades.
inline constexpr FileCap kAccountIndex = Refuse(1000 * 256);
inline constexpr FileCap kAccountFile = Refuse(16 * MiB);

// --- Read by VelmoData -------------------------------------------------------
// The other systems' quote and head files (88- or 66-byte records, a code
// each) and big-trade texts (a day's big trades as lines).
inline constexpr FileCap kImportQuotes = Refuse(kMaxCodes * 88);
inline constexpr FileCap kImportText = Refuse(64 * MiB);
// The transfer files \add\day21.add and \add\pak21.add: days of bars or panel
// records of every security (34 and 45 bytes a record).
inline constexpr FileCap kTransferFile = Refuse(128 * MiB);

// What a reader left of a file past its cap, as the start-up's notices tell
// it: `file` is the system path, `saveDrops` whether the program ever writes
// the file (its save then writes none of those bytes back).
inline std::string BeyondCapNotice(std::string_view file, std::size_t bytes, bool saveDrops) {
  return std::string(file) + " 末尾 " + std::to_string(bytes) + " 字节超出本系统所写文件的最大长度，已略去" +
         (saveDrops ? "，保存时不再写入" : "");
}

// Bytes of the file at `path` past `cap` (0 when it fits or is missing): what
// its reader will leave.
inline std::size_t BytesPastCap(const fs::path& path, const FileCap& cap) {
  const std::int64_t length = FileLength(path);
  return length > static_cast<std::int64_t>(cap.Bytes) ? static_cast<std::size_t>(length) - cap.Bytes : 0;
}

}  // namespace velmo::caps
