#include "tools/fuzz/fuzz_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "accounts/account_book.h"
#include "analysis/classic/hexagram_table.h"
#include "chart/line_file.h"
#include "datatool/big_trade_text.h"
#include "datatool/import4.h"
#include "datatool/import6.h"
#include "datatool/transfer_file.h"
#include "formula/formula_file.h"
#include "indicators/catalogue.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "quotes/block_files.h"
#include "quotes/column_format_file.h"
#include "quotes/open_menu.h"
#include "quotes/view_state.h"
#include "receive/key_index.h"
#include "receive/quote_window_data.h"
#include "receive/rcv_dispatch.h"
#include "receive/front_views.h"
#include "receive/receive_hooks.h"
#include "receive/receive_state.h"
#include "platform/recv_driver.h"
#include "reports/news_files.h"
#include "reports/range_stat_file.h"
#include "reports/text_search.h"
#include "selection/cond_set_file.h"
#include "selection/cond_set_store.h"
#include "store/big_trade_file.h"
#include "store/block_file.h"
#include "store/cond_catalog.h"
#include "store/day_file.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/finance_table.h"
#include "store/index_bars.h"
#include "store/kline_loader.h"
#include "store/winfont_file.h"
#include "store/winwt_file.h"
#include "store/market.h"
#include "store/minute_line.h"
#include "store/minute_store.h"
#include "store/pinyin_table.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"
#include "store/trade_file.h"
#include "ticks/big_trades.h"
#include "ticks/pak_table.h"
#include "ticks/tick_analysis.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::fuzz {

void MakeMissingFiles(const DataRoot& root, const store::Market& m, std::int32_t date);

namespace {

namespace MC = store::MarketCode;

// The demo market's data date, and a share and an index it holds.
constexpr std::int32_t kDemoDate = 20261215;
constexpr std::int32_t kShare = 600001;
constexpr const char* kShare6 = "600001";

// MakeMissingFiles over the market the demo folder loads as.
void AddMissingFiles(const DataRoot& root);

// The folder of this process, made once.
struct DemoFolder {
  fs::path Path;
  DataRoot Root;
  // Each target file's bytes as the demo made it (absent: no file).
  std::map<std::string, std::optional<std::vector<std::byte>>> Made;

  DemoFolder() : Path(makePath()), Root(Path) {
    demo::DemoOptions options;
    options.Securities = demo::kDemoMinSecurities;
    options.DayYears = 1;
    options.FiveMinuteDays = 2;
    options.DataDate = kDemoDate;
    if (!demo::WriteDemoFolder(Path, demo::MakeDemoMarket(options)).ok())
      throw std::runtime_error("cannot write the demo folder");
    AddMissingFiles(Root);
  }
  ~DemoFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  static fs::path makePath() {
    const fs::path p = fs::temp_directory_path() / ("velmo-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p);
    return p;
  }
  const std::optional<std::vector<std::byte>>& made(const std::string& systemPath) {
    auto it = Made.find(systemPath);
    if (it == Made.end()) {
      auto bytes = ReadWholeFile(Root.Resolve(systemPath));
      it = Made.emplace(systemPath, bytes.ok() ? std::optional(bytes.value()) : std::nullopt).first;
    }
    return it->second;
  }
  void lay(const std::string& systemPath, std::span<const std::byte> bytes) {
    (void)made(systemPath);
    auto p = Root.ResolveForWrite(systemPath);
    if (!p) return;
    std::ofstream out(*p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void restore(const std::string& systemPath) {
    const auto& m = made(systemPath);
    const fs::path p = Root.Resolve(systemPath);
    std::error_code ec;
    if (!m) {
      fs::remove(p, ec);
      return;
    }
    lay(systemPath, *m);
  }
};

DemoFolder& Demo() {
  static DemoFolder folder;
  return folder;
}

// The start-up's loads, as the program runs them: the font file and the
// settings file, the quote window's data, with the indicator engine's fills
// and the column-format loader, and today's minute store.
struct Loaded {
  store::Market m;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  quotes::ViewState view;
  receive::QuoteWindowDataReport report;
};

std::unique_ptr<Loaded> LoadStart(const DataRoot& root) {
  auto l = std::make_unique<Loaded>();
  // As the program's start: the font and switches, then the settings file
  // with the start's field set (and the font name and order command again),
  // then the quote window's loads with the reload's.
  l->m.Settings.TableFontName = "System";
  (void)store::LoadWinFont(l->m.Settings, root);
  l->m.DataDate = 0;
  (void)store::LoadSettings(l->m, l->indicators, l->rules, root);
  store::SettingsHooks settings;
  quotes::ConnectHqFmtHooks(settings, l->view, root);
  l->report = receive::LoadQuoteWindowData(l->m, l->indicators, l->rules, l->conditions, root,
                                           indicators::EngineDefinitionHooks(), settings);
  l->report.Minutes = store::LoadTodayMinutes(l->m.Minutes, l->m.QuoteCount, root, store::MinuteSlotsInUse(l->m));
  return l;
}

// The same loads of the demo folder as made, done once: for the targets whose
// files the start-up does not read, a copy of them is where the program
// stands when it opens those files.
const Loaded& BaseStart() {
  static const std::unique_ptr<Loaded> base = LoadStart(Demo().Root);
  return *base;
}
std::unique_ptr<Loaded> CopyOfStart() { return std::make_unique<Loaded>(BaseStart()); }

void AddMissingFiles(const DataRoot& root) { MakeMissingFiles(root, LoadStart(root)->m, kDemoDate); }

// The row of a security, 0 when the table does not hold it.
int RowOf(const store::Market& m, std::int32_t code, std::uint8_t marketCode) {
  for (int r = 1; r <= m.QuoteCount; ++r)
    if (m.QuoteTable[r].Code == code && m.QuoteTable[r].MarketCode == marketCode) return r;
  return 0;
}

// The current security as the chart's opening sets it.
bool MakeCurrent(store::Market& m, int row) {
  if (row < 1 || row > m.QuoteCount) return false;
  const store::QuoteRec& q = m.QuoteTable[row];
  m.CurIdx = row;
  m.CurMarket = q.MarketCode;
  char code[16];
  std::snprintf(code, sizeof code, "%06d", static_cast<int>(q.Code));
  m.CurCode = code;
  m.CurSlot = q.Slot;
  return true;
}

std::string Line(const std::string& name, const std::string& value) {
  std::string out = name + "=\"";
  for (const unsigned char c : value) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out + "\"";
}

std::string LongText(std::int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// --- The targets ------------------------------------------------------------

// Each target's files' caps, in the order its Files lists them.
void SetCaps(std::vector<Target>& targets) {
  using namespace caps;
  const std::map<std::string, std::vector<FileCap>> byTarget = {
      {"startup",
       {kStateFile, kSnapshot, kStockCodes, kFinanceCache, kSettingsFile, kColumnFormats, kSettingsText, kSettingsText,
        kMinuteStore, kMinuteFlags, kKeyIndex, kPinyinTable}},
      {"trades", {kTradeFile, kTradeIndex}},
      {"definitions", {kIndicatorTable, kIndRuleTable, kCondCatalog, kFormulaFile}},
      {"bars", {kBarFile, kBarFile, kBarFile}},
      {"blocks", {kBlockFile, kBlockFile, kBlockFile, kBlockFile, kBlockFile}},
      {"kept_lines", {kKeptLines}},
      {"big_trades", {kBigTradeFile}},
      {"pak", {kPakFile}},
      {"tables", {kHexagramTable, kRangeStats}},
      {"texts", {kNewsText, kNewsText, kNewsText, kNewsText, kNewsText}},
      {"cond_sets", {kCondSetIndex, kCondSetChecks, kCondSetJournal, kCondSetFile, kCondExport}},
      {"accounts", {kAccountIndex, kAccountIndex, kAccountFile, kAccountFile, kAccountFile, kAccountFile}},
      {"import",
       {kImportQuotes, kImportQuotes, kImportQuotes, kImportQuotes, kImportQuotes, kImportQuotes, kImportText,
        kTransferFile, kTransferFile}},
  };
  for (Target& t : targets) {
    auto it = byTarget.find(t.Name);
    if (it != byTarget.end()) t.Caps = it->second;
    if (t.Caps.size() != t.Files.size()) throw std::logic_error("fuzz target " + t.Name + ": a file without its cap");
  }
}

std::vector<Target> MakeTargets() {
  std::vector<Target> t;

  // The start-up: the state file, the quote snapshot with the stock codes and
  // the finance cache, the settings file with the column formats, fonts and
  // order command, today's minute store, the keyboard index and the initials
  // table.
  t.push_back({"startup",
               "state file, quote snapshot, stock codes, finance cache, settings, column formats, fonts, minute "
               "store, keyboard index, initials table",
               {std::string(store::kStateFilePath), std::string(store::kSnapshotPath),
                std::string(store::kStockCodeFilePath), std::string(store::kFinanceCachePath),
                std::string(store::kSettingsFilePath), std::string(quotes::kColumnFormatFilePath),
                std::string(store::kWinFontPath), std::string(store::kWinWtPath), store::kMinuteFilePath,
                store::kMinuteFlagFilePath, std::string(receive::kKeyIdxPath), std::string(store::kPinyinTablePath)},
               1536, 10, 256 * 1024,
               {Line("snapshot_marker1", LongText(store::kSnapshotMarker1)),
                Line("snapshot_marker2", LongText(store::kSnapshotMarker2)), Line("date", LongText(kDemoDate)),
                Line("count_max", LongText(0x7FFFFFFF)), Line("short_max", "\xFF\x7F"),
                Line("short_min", std::string("\x00\x80", 2))},
               [](const DataRoot& root, std::uint8_t) {
                 auto l = LoadStart(root);
                 receive::KeyboardList keys;
                 (void)receive::LoadKeyList(l->m, l->indicators, keys, root);
                 (void)store::LoadPinyinTable(root);
               }, {}});

  // Today's trades: the trade file and its index, checked against the state
  // file's counters at start-up, then a security's trades read as its chart
  // opens.
  t.push_back({"trades",
               "trade file and index",
               {store::kTradeFilePath, store::kTradeIndexFilePath},
               1536, 10, 256 * 1024,
               {Line("count_max", LongText(0x7FFFFFFF)), Line("minus_one", LongText(-1))},
               [](const DataRoot& root, std::uint8_t pick) {
                 auto l = LoadStart(root);
                 for (int row = 1; row <= l->m.QuoteCount; row += 7) {
                   if (!MakeCurrent(l->m, row)) break;
                   store::LoadTradeDetail(l->m, pick & 3, root);
                 }
               }, {}});

  // The definition files: the indicator table, its rules, the condition
  // catalogue, and a formula's file as its code names it.
  {
    const auto formula = formula::FormulaFilePath(Demo().Root, "FZZ");
    std::string formulaPath = "\\cfg\\Para\\FZZ";
    if (formula) formulaPath = "\\" + fs::relative(*formula, Demo().Path).generic_string();
    std::replace(formulaPath.begin(), formulaPath.end(), '/', '\\');
    t.push_back({"definitions",
                 "Velmo.PRA, Velmo.IND, Velmo.SEL, formula files",
                 {std::string(store::kIndicatorFilePath), std::string(store::kIndRuleFilePath),
                  std::string(store::kCondCatalogFilePath), formulaPath},
                 // Time: the start that finds clear-text passwords in Velmo.PRA
                 // hashes each (Argon2id, 64 MiB), at most one per entry (81),
                 // once: the hashes are written back.  Under ASan on a busy
                 // machine that is up to some 10 s.
                 1024, 60, 64 * 1024,
                 {Line("minus_one_single", std::string("\x00\x00\x80\xBF", 4)), Line("short_max", "\xFF\x7F")},
                 [](const DataRoot& root, std::uint8_t) {
                   auto l = LoadStart(root);
                   (void)formula::ReadFormulaFile(root, "FZZ");
                 }, {}});
  }

  // A security's bar files: its day file and its 5-minute file, loaded for
  // every period the chart offers, and an index's day file under it.
  t.push_back({"bars",
               "day and 5-minute bar files",
               {*store::BarFilePath(store::BarFileKind::Day, MC::kShA, kShare6),
                *store::BarFilePath(store::BarFileKind::FiveMinute, MC::kShA, kShare6),
                *store::BarFilePath(store::BarFileKind::Day, MC::kIndex, "000001")},
               1536, 10, 256 * 1024,
               {Line("date", LongText(kDemoDate)), Line("count_max", LongText(0x7FFFFFFF))},
               [](const DataRoot& root, std::uint8_t pick) {
                 auto l = CopyOfStart();
                 const int row = RowOf(l->m, kShare, MC::kShA);
                 if (!MakeCurrent(l->m, row)) return;
                 static const std::int16_t periods[] = {
                     store::ChartPeriod::kDay,  store::ChartPeriod::kWeek, store::ChartPeriod::kMonth,
                     store::ChartPeriod::kMin5, store::ChartPeriod::kMin15, store::ChartPeriod::kMin60};
                 const std::int16_t first = periods[(pick >> 4) % std::size(periods)];
                 store::LoadKline(l->m, root, first);
                 for (const std::int16_t p : periods)
                   if (p != first) store::LoadKline(l->m, root, p);
                 store::LoadIndexKline(l->m, root, store::ChartPeriod::kDay);
               }, {}});

  // The block files: the index, the own-stock lists, a block, the last block
  // shown and the last selection's result, as the open menu lists them and
  // the quote window shows them.
  t.push_back({"blocks",
               "block index, own-stock lists, blocks, last block shown, selection result",
               {std::string(store::kBlockIndexPath), store::BlockMemberPath(0), store::BlockMemberPath(1),
                std::string(store::kLastBlockPath), std::string(store::kLastSelectionPath)},
               1024, 10, 64 * 1024,
               {Line("header_marker", LongText(store::kListHeaderMarker)), Line("code", LongText(kShare))},
               [](const DataRoot& root, std::uint8_t) {
                 auto l = CopyOfStart();
                 quotes::BlockMenu menu;
                 quotes::LoadBlockMenu(menu, root);
                 for (const store::BlockIdxRec& b : store::ReadBlockIndex(root))
                   (void)store::ReadBlockEntries(root, store::BlockMemberPath(b.Number));
                 (void)store::ReadBlockEntries(root, store::BlockMemberPath(0));
                 (void)store::ReadHeaderList(root, store::kLastBlockPath);
                 (void)store::ReadHeaderList(root, store::kLastSelectionPath);
                 quotes::ReloadShownList(l->view, l->m, root);
               }, {}});

  // The kept lines of a security's chart.
  t.push_back({"kept_lines",
               "kept lines (\\sav\\*.lne)",
               {*chart::LineFileSystemPath(MC::kShA, kShare)},
               512, 10, 64 * 1024,
               {},
               [](const DataRoot& root, std::uint8_t) { (void)chart::LoadLineFile(root, MC::kShA, kShare); },
               {}});

  // The big-trade file of the day: its index at start-up, a day's trades as
  // the list opens.
  t.push_back({"big_trades",
               "big-trade file",
               {store::BigTradeFilePath(kDemoDate)},
               1536, 10, 256 * 1024,
               {Line("date", LongText(kDemoDate)), Line("count_max", LongText(0x7FFFFFFF))},
               [](const DataRoot& root, std::uint8_t) {
                 auto l = CopyOfStart();
                 (void)store::LoadBigTradeIndex(l->m, root);
                 for (int row = 1; row <= l->m.QuoteCount; row += 5) {
                   if (!MakeCurrent(l->m, row)) break;
                   ticks::LoadDayBigTrades(l->m, kDemoDate, root);
                 }
               }, {}});

  // A security's panel records.
  t.push_back({"pak",
               "panel records (\\pak\\*.pak)",
               {"\\pak\\" + std::string(kShare6) + ".pak"},
               512, 10, 256 * 1024,
               {Line("date", LongText(kDemoDate))},
               [](const DataRoot& root, std::uint8_t pick) {
                 store::QuoteRec q;
                 q.Code = kShare;
                 q.MarketCode = MC::kShA;
                 q.Last = 10000;
                 ticks::PakLiveDay live;
                 live.DataDate = kDemoDate;
                 live.DayClosed = (pick & 1) != 0;
                 live.Quote = (pick & 2) ? &q : nullptr;
                 ticks::PakTable out;
                 ticks::LoadPak(root, MC::kShA, kShare6, live, out);
               }, {}});

  // The hexagram table and the range statistics.
  t.push_back({"tables",
               "hexagram table, range statistics",
               {std::string(analysis::kHexagramFilePath), reports::kRangeStatFile},
               512, 10, 64 * 1024,
               {Line("date", LongText(kDemoDate))},
               [](const DataRoot& root, std::uint8_t) {
                 analysis::HexagramTable h;
                 (void)analysis::LoadHexagramTable(root, h);
                 (void)reports::ReadRangeStatFile(root);
               }, {}});

  // The texts: a company's F10 text, a day's news and announcements, as the
  // text window shows them, and the text search over them.
  {
    const std::string day = std::to_string(kDemoDate - 1);
    t.push_back({"texts",
                 "company, news and announcement texts, text search",
                 {"\\news\\sh\\" + std::string(kShare6) + ".txt", "\\news\\" + day, "\\news\\" + day + ".SHA",
                  "\\news\\" + day + ".szn", "\\news\\" + day + ".YCN"},
                 1024, 10, 256 * 1024,
                 {Line("crlf", "\r\n"), Line("gbk_lead", "\x81"), Line("gbk_pair", "\xB9\xC9")},
                 [day](const DataRoot& root, std::uint8_t pick) {
                   ScriptedDialogs dialogs;
                   (void)reports::LoadF10Text(root, dialogs, MC::kShA, kShare6, pick & 1, (pick >> 1) & 1,
                                              (pick >> 2) & 1);
                   for (const char* ext : {"", ".SHA", ".szn", ".YCN"})
                     (void)reports::LoadNewsText(root, dialogs, day + ext, pick & 1);
                   reports::SearchRun run;
                   run.Yield = [] {};
                   reports::BeginSearch(run, (pick & 8) ? "\xB9\xC9" : "A");
                   std::vector<reports::SearchFile> files = reports::NewsSearchFiles(kDemoDate - 1);
                   files.push_back({kShare6, "\\news\\sh\\" + std::string(kShare6) + ".txt"});
                   reports::TxtSearch(run, root, files);
                 }, {}});
  }

  // The condition sets' store: its index, password checks, journal and a
  // set's file, as the selection dialog opens them, and an exported set.
  // The hashes run at the least cost, and are counted: the opening makes
  // at most the few checks it migrates, whatever the index holds (at the
  // real cost each is a full Argon2id run on the window's thread).
  t.push_back({"cond_sets",
               "condition sets and their store, exported sets",
               {std::string(selection::kCondSetIndexPath), std::string(selection::kCondSetCheckPath),
                std::string(selection::kCondSetJournalPath), selection::CondSetFilePath(1), "\\blk\\export.sel"},
               1024, 10, 64 * 1024,
               {Line("count_max", LongText(0x7FFFFFFF))},
               [](const DataRoot& root, std::uint8_t) {
                 selection::CondSetStore store(root, kLeastPasswordHashCost);
                 const std::uint64_t hashes = PasswordHashRuns();
                 store.Open();
                 if (PasswordHashRuns() - hashes > selection::kCondSetMigrateMax) std::abort();
                 for (const selection::CondSetEntry& e : store.Sets()) (void)store.ReadSet(e.Rec.Number);
                 (void)store.ReadSet(1);
                 (void)selection::ReadCondExport(root.Resolve("\\blk\\export.sel"));
               }, {}});

  // The account book: the index and an account's files.
  t.push_back({"accounts",
               "account index, trade, holding, profit and share files",
               {std::string(accounts::kAccountIndexPath), std::string(accounts::kPasswordCheckPath),
                accounts::TradeFilePath(1), accounts::HoldingFilePath(1),
                accounts::ProfitFilePath(1), accounts::FenFilePath(1)},
               1024, 10, 64 * 1024,
               {Line("count_max", LongText(0x7FFFFFFF))},
               [](const DataRoot& root, std::uint8_t) {
                 (void)accounts::ReadIndexFiles(root);
                 (void)accounts::readman(root, 1);
               }, {}});

  // The other quote systems' files VelmoData imports, and its transfer files.
  t.push_back({"import",
               "the other systems' quote, header and big-trade files; transfer files",
               {datatool::kExt6HeadFile, datatool::kExt6ShanghaiFile, datatool::kExt6ShenzhenFile, "\\hqhc.bin",
                "\\twhcx1.bin", "\\twhcx2.bin", datatool::BigTradeTextPath(kDemoDate),
                std::string(datatool::kDayTransferPath), std::string(datatool::kPakTransferPath)},
               1536, 10, 256 * 1024,
               {Line("date", LongText(kDemoDate)), Line("crlf", "\r\n")},
               [](const DataRoot& root, std::uint8_t) {
                 {
                   datatool::ConvRun run;
                   (void)datatool::ReadExt6Head(root, run);
                   (void)datatool::ReadExt6Quotes(root, run);
                   run.ExtDataDate = kDemoDate;
                   (void)datatool::ReadBigTradeText(root, run);
                 }
                 {
                   datatool::ConvRun run;
                   (void)datatool::ReadExt4Head(root, run);
                   (void)datatool::ReadExt4Quotes(root, run);
                   run.ExtDataDate = kDemoDate;
                   (void)datatool::ReadBigTradeText4(root, run);
                 }
                 (void)datatool::ReadDayTransferFile(root);
                 (void)datatool::ReadPakTransferFile(root);
               }, {}});

  // The feed's packets, dispatched as the receive tick does.
  t.push_back({"packets",
               "the feed's packets",
               {},
               1024, 10, 128 * 256,
               {},
               nullptr, {}});

  // The formula language (text typed or read from a formula file).
  t.push_back({"formula", "formula texts", {}, 1024, 10, 4096, {}, nullptr, {}});
  SetCaps(t);
  return t;
}

}  // namespace

const DataRoot& DemoRoot() { return Demo().Root; }

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = MakeTargets();
  return targets;
}

const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (t.Name == name) return &t;
  return nullptr;
}

namespace {

// The windows the receive tick redraws: none shown.
class NoViews final : public receive::QuoteTableView,
                      public receive::ChartView,
                      public receive::DetailView,
                      public receive::MultiStockView {
 public:
  int VisibleRows() const override { return 20; }
  int ShownTop() const override { return 1; }
  int ShownCount() const override { return 0; }
  int ShownListRow(int) const override { return 0; }
  int SelectedRow() const override { return 0; }
  void hqonecls(int) override {}
  void hqonecls1(int) override {}
  void hqdspone(int) override {}
  void HqPicRefresh() override {}
  void hqalldsp() override {}
  void hqdisp() override {}
  int IndexStripRow(int) const override { return 0; }
  void ZsOneDsp(int) override {}
  bool ChipDistributionChecked() const override { return false; }
  void DrawQuotePanel() override {}
  void UpdateMinuteChart() override {}
  void RefreshKline() override {}
  bool SideListOn() const override { return false; }
  int SideListRows() const override { return 0; }
  void UpdateSideListRow(int) override {}
  void DyDspmx() override {}
  void DyDspbybo() override {}
  void CalcBybo() override {}
  void byboSumLabel() override {}
  void ByboSumDsp() override {}
  void newdgDynaP(int) override {}
  void dgDspNewHq(int) override {}
  void CatchUp() override {}
};

}  // namespace

// The packets: the input is cut into 128-byte packets (a short tail is padded
// with zeros) and queued at the driver; the receive tick dispatches them, 256
// a poll, into the demo market as the start-up loaded it, its day open at
// 10:00, each changed quote analysed into its trades.  What they write (the
// files a notice announces, the trades flushed) goes to a folder of its own,
// emptied each run.
void RunPackets(std::span<const std::uint8_t> input) {
  auto l = CopyOfStart();
  store::Market& m = l->m;
  m.Today = m.DataDate = kDemoDate;
  m.DayOpened = 1;
  m.DayClosed = 0;
  m.ClockTime = 1000;
  const fs::path out = Demo().Path.parent_path() / (Demo().Path.filename().string() + "-packets");
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out, ec);
  const DataRoot root(out);
  receive::ReceiveState state;
  receive::InitRecvBuffer(state);
  FakeRecvDriver driver;
  for (std::size_t at = 0; at < input.size(); at += receive::kPacketSize)
    driver.Queue(std::as_bytes(input.subspan(at, std::min(receive::kPacketSize, input.size() - at))));
  ManualClock clock{kDemoDate, 10 * 3600.0};
  store::WindowState windows;
  NoViews views;
  const receive::FrontViews front{&windows, &views, &views, &views, &views};
  receive::ReceiveHooks hooks;
  hooks.AnalyseTick = ticks::TickAnalysisHook(root);
  const store::TradeHooks tradeHooks;
  receive::ReceiveEnv env{m, state, driver, clock, root, front, hooks, tradeHooks};
  while (receive::RcvDispatch(env) > 0) {
  }
  fs::remove_all(out, ec);
}

void RunFormula(std::span<const std::uint8_t> input);
std::vector<Seed> PacketSeeds();
std::vector<Seed> FormulaSeeds();

void RunInput(const Target& t, std::span<const std::uint8_t> input) {
  if (t.Name == "packets") return RunPackets(input);
  if (t.Name == "formula") return RunFormula(input);
  if (input.empty() || t.Files.empty()) return;
  DemoFolder& d = Demo();
  (void)BaseStart();  // loaded from the demo's own files, before any is laid
  const std::uint8_t pick = input[0];
  const std::string& file = t.Files[pick % t.Files.size()];
  d.lay(file, std::as_bytes(input.subspan(1)));
  t.Run(d.Root, pick);
  for (const std::string& f : t.Files) d.restore(f);
}

std::vector<Seed> Seeds(const Target& t) {
  std::vector<Seed> out;
  const auto add = [&out](std::string name, std::uint8_t pick, std::span<const std::byte> bytes) {
    Seed s{std::move(name), {pick}};
    for (const std::byte b : bytes) s.Bytes.push_back(static_cast<std::uint8_t>(b));
    out.push_back(std::move(s));
  };
  if (t.Name == "packets") return PacketSeeds();
  if (t.Name == "formula") return FormulaSeeds();
  DemoFolder& d = Demo();
  for (std::size_t i = 0; i < t.Files.size(); ++i) {
    const auto pick = static_cast<std::uint8_t>(i);
    const std::string tag = std::to_string(i) + "-";
    const auto& made = d.made(t.Files[i]);
    std::vector<std::byte> demo = made ? *made : std::vector<std::byte>{};
    add(tag + "empty", pick, {});
    add(tag + "one-byte", pick, std::vector<std::byte>{std::byte{0x7F}});
    std::vector<std::byte> huge(64, std::byte{0});
    storeI32(huge, 0, 0x7FFFFFFF);
    storeI32(huge, 4, static_cast<std::int32_t>(0x80000000u));
    add(tag + "count-2^31", pick, huge);
    add(tag + "ff", pick, std::vector<std::byte>(256, std::byte{0xFF}));
    if (demo.empty()) continue;
    add(tag + "demo", pick, demo);
    add(tag + "cut-short", pick, std::span<const std::byte>(demo).first(demo.size() / 2 + 1));
    std::vector<std::byte> twice = demo;
    twice.insert(twice.end(), demo.begin(), demo.end());
    if (twice.size() <= static_cast<std::size_t>(t.MaxLen)) add(tag + "twice", pick, twice);
    std::vector<std::byte> head = demo;
    if (head.size() >= 8) {
      storeI32(head, 0, 0x7FFFFFFF);
      add(tag + "head-2^31", pick, head);
    }
    add(tag + "zeros", pick, std::vector<std::byte>(demo.size(), std::byte{0}));
  }
  return out;
}

std::string DictionaryText(const Target& t) {
  std::string out;
  for (const std::string& l : t.Dictionary) out += l + "\n";
  return out;
}

}  // namespace velmo::fuzz
