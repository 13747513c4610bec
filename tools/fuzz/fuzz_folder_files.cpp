// The files a fuzz target reads that the demo folder lacks, made with the
// system's own writers, so that each target's seeds hold a sane file of its
// kind to mutate and its readers meet one beside the damaged file.
#include <stdexcept>

#include "accounts/account_book.h"
#include "accounts/account_fen.h"
#include "accounts/account_records.h"
#include "accounts/account_test_fixture.h"
#include "chart/line_file.h"
#include "datatool/transfer_file.h"
#include "formula/formula_file.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/password_hash.h"
#include "platform/record_file.h"
#include "reports/range_stat_file.h"
#include "selection/cond_set_file.h"
#include "selection/cond_set_store.h"
#include "store/big_trade_file.h"
#include "store/block_file.h"
#include "store/market.h"
#include "tools/demo_data/demo_transfer.h"
#include "tools/fuzz/fuzz_targets.h"

namespace velmo::fuzz {

namespace {

void Check(const Status& s, const char* what) {
  if (!s.ok()) throw std::runtime_error(std::string("cannot make ") + what + ": " + s.message());
}

store::BlockEntry Entry(const store::QuoteRec& q) {
  store::BlockEntry e;
  e.Code = q.Code;
  e.MarketCode = q.MarketCode;
  e.Name = q.Name;
  return e;
}

}  // namespace

void MakeMissingFiles(const DataRoot& root, const store::Market& m, std::int32_t date) {
  const int rows = m.QuoteCount;
  // Blocks: an index of two blocks, the first own-stock list, a block, the
  // last block shown and the last selection.
  std::vector<store::BlockEntry> entries;
  for (int r = 40; r <= std::min(rows, 46); ++r) entries.push_back(Entry(m.QuoteTable[r]));
  store::BlockIdxRec b1, b2;
  b1.Number = 1;
  b2.Number = 2;
  std::copy_n("FUZZ1     ", 10, b1.Name.begin());
  std::copy_n("FUZZ2     ", 10, b2.Name.begin());
  Check(store::WriteBlockIndex(root, {b1, b2}), "block index");
  Check(store::WriteBlockEntries(root, store::BlockMemberPath(0), entries), "own-stock list");
  Check(store::WriteBlockEntries(root, store::BlockMemberPath(1), entries), "block");
  store::BlockEntry header;
  header.Code = store::kListHeaderMarker;
  for (const std::string_view path : {store::kLastBlockPath, store::kLastSelectionPath})
    Check(RewriteFile(*root.ResolveForWrite(path), store::EncodeHeaderList(entries, header)), "header list");

  // Kept lines: two drawings on the day chart.
  chart::UserLines lines;
  lines.Count = 2;
  lines.Lines[1] = {1, 0, 10, 10.5f, 30, 11.0f};
  lines.Lines[2] = {3, 5, 20, 9.5f, 25, 12.0f};
  Check(chart::SaveLineFile(root, store::MarketCode::kShA, 600001, lines, date), "kept lines");

  // The big-trade file: an index area for every row and three trades of two
  // securities, chained.
  {
    const std::int32_t base = store::BigTradeBaseFor(rows);
    std::vector<std::byte> file(static_cast<std::size_t>(base) + 3 * store::kBigTradeRecSize);
    store::BigTradeHeader h{base, 3, rows};
    store::encodeBigTradeHeader(h, std::span<std::byte, store::kBigTradeHeaderSize>(file.data(), store::kBigTradeHeaderSize));
    for (int r = 1; r <= rows; ++r) {
      store::BigTradeIdxRec e;
      e.Code = m.QuoteTable[r].Code;
      e.Market = m.QuoteTable[r].MarketCode;
      if (r == 40) e = {e.Code, e.Market, 2, 2};
      if (r == 41) e = {e.Code, e.Market, 1, 1};
      store::encodeBigTradeIdxRec(e, std::span<std::byte, store::kBigTradeIdxRecSize>(
                                         file.data() + store::BigTradeEntryOffset(r), store::kBigTradeIdxRecSize));
    }
    const store::BigTradeRec recs[] = {{-1, 931, 10200, store::kBigTradeMarkUp, 50000},
                                       {-1, 1002, 8800, store::kBigTradeMarkDown, 120000},
                                       {0, 1415, 10350, store::kBigTradeMarkUp, 80000}};
    for (int k = 0; k < 3; ++k)
      store::encodeBigTradeRec(recs[k], std::span<std::byte, store::kBigTradeRecSize>(
                                            file.data() + store::BigTradeRecordOffset(base, k), store::kBigTradeRecSize));
    Check(RewriteFile(*root.ResolveForWrite(store::BigTradeFilePath(date)), file), "big-trade file");
  }

  // The condition-set store: one set, protected, and an export of it.
  {
    selection::CondSetStore store(root, kLeastPasswordHashCost);
    store.Open();
    selection::CondSetEntry e;
    e.Rec.Number = 1;
    e.Rec.Password = 1;
    e.Rec.Name = selection::CondSetName("FUZZ");
    e.Check = store.MakeCheck(1234);
    store::CondRec c1, c2;
    c1.Type = 1;
    c1.Text = "MA";
    c1.P = {5, 10, 0, 0, 0};
    c1.Period = 4;
    c2.Type = 2;
    c2.Join = 1;
    Check(store.Commit({e}, {{1, {c1, c2}}}), "condition sets");
    selection::CondExport x{e.Rec, {c1, c2}, e.Check};
    Check(RewriteFile(*root.ResolveForWrite("\\blk\\export.sel"), selection::EncodeCondExport(x)), "exported set");
  }

  // An account with a trade, a holding and a profit.
  {
    accounts::testing_support::AddAccount(root, "1001", "123", 1);
    accounts::AccountTradeRec t;
    t.Date = date;
    std::copy_n("600001", 6, t.Code.begin());
    t.Mark = 1;
    t.Price = 10.2f;
    t.Quantity = 1000;
    t.FeeRate = 0.003f;
    t.Amount = 10230.6f;
    t.Balance = 89769.4f;
    accounts::HoldingRec hr;
    std::copy_n("600001", 6, hr.Code.begin());
    hr.Quantity = 1000;
    hr.AvgCost = 10.23f;
    hr.FeeRate = 0.003f;
    accounts::ProfitRec p;
    p.Date = date;
    std::copy_n("600001", 6, p.Code.begin());
    p.Profit = 120.5f;
    Check(RewriteFile(*root.ResolveForWrite(accounts::TradeFilePath(1)), accounts::EncodeTradeFile({&t, 1})), "trades");
    Check(RewriteFile(*root.ResolveForWrite(accounts::HoldingFilePath(1)), accounts::EncodeHoldingFile({&hr, 1})),
          "holdings");
    Check(RewriteFile(*root.ResolveForWrite(accounts::ProfitFilePath(1)), accounts::EncodeProfitFile({&p, 1})),
          "profits");
    accounts::AccountFen fen;
    fen.HoldingCost = {1023000};
    Check(RewriteFile(*root.ResolveForWrite(accounts::FenFilePath(1)), accounts::EncodeAccountFen(fen)), "fen file");
  }

  // Range statistics over three securities.
  {
    std::vector<reports::RangeStatRec> recs;
    for (int r = 40; r <= std::min(rows, 42); ++r)
      recs.push_back({m.QuoteTable[r].Code, m.QuoteTable[r].MarketCode, 10, 11, 9, 10.5f, 1e6f, 1e7f});
    Check(RewriteFile(*root.ResolveForWrite(reports::kRangeStatFile),
                      reports::EncodeRangeStatFile(date - 30, date, recs)),
          "range statistics");
  }

  // A formula file.
  {
    formula::FormulaFile f;
    f.Text = "M1:MA(CLOSE,5);\r\nM2:MA(CLOSE,10);";
    Check(formula::WriteFormulaFile(root, "FZZ", f), "formula file");
  }

  // The transfer files of two days.
  {
    std::vector<store::QuoteRec> market;
    for (int r = 1; r <= std::min(rows, 50); ++r) market.push_back(m.QuoteTable[r]);
    Check(demo::WriteDemoTransferFiles(root, market, date - 1, 2), "transfer files");
  }
}

}  // namespace velmo::fuzz
