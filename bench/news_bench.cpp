// The text search runs in its button's handler and lets the event loop run
// before each file, so the window stays responsive; the market overview runs
// in a key handler.  Goals as ratios to baselines measured in the same run
// (floors_bench.cpp): a search over 2,000 F10 texts of 20 KB each at most 370
// times BM_ScanFloor (40 MB read plainly), results appended as found (the
// result box is never given the whole text again per hit); the overview over
// 5,000 securities 5 times BM_SortFloor.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: the search 0.34 s, the overview
// 28 us, against the scan's 2.7 ms and the sort's 0.20 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "bench/qt_bench_app.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "reports/forms/frm_srh.h"
#include "reports/market_overview.h"
#include "store/market.h"

namespace news_bench {
namespace {

using namespace velmo;

constexpr int kNewsBenchFiles = 2000;
constexpr std::size_t kNewsBenchFileBytes = 20 * 1024;

// 2,000 Shanghai A rows, each with a 20 KB GBK text holding the search text
// on two lines, in a folder of its own (in memory where there is one).
struct NewsBenchFolder {
  std::filesystem::path dir;
  store::Market m;
  NewsBenchFolder() {
    std::error_code ec;
    const auto tmp = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                   : std::filesystem::temp_directory_path();
    dir = tmp / ("velmo_news_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir / "news" / "sh");
    m.QuoteTable.Create(kNewsBenchFiles + 10);
    const std::string line = Utf8ToGbkLossy("本公司董事会及全体董事保证本公告内容不存在虚假记载、误导性陈述。\r\n");
    for (int row = 1; row <= kNewsBenchFiles; ++row) {
      store::QuoteRec& q = m.QuoteTable[row];
      q.Code = 600000 + row;
      q.MarketCode = store::MarketCode::kShA;
      std::string text;
      while (text.size() < kNewsBenchFileBytes) {
        text += line;
        if (text.size() > 4000 && text.size() < 4000 + line.size()) text += "ST special line\r\n";
        if (text.size() > 16000 && text.size() < 16000 + line.size()) text += "second st line\r\n";
      }
      const auto path = dir / "news" / "sh" / (store::CodeText(q.Code) + ".txt");
      (void)RewriteFile(path, std::span(reinterpret_cast<const std::byte*>(text.data()), text.size()));
    }
    m.QuoteCount = m.SortedCount = kNewsBenchFiles;
  }
  ~NewsBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

class NewsBenchDialogs final : public Dialogs {
 public:
  std::optional<VbColor> ChooseColor(VbColor) override { return std::nullopt; }
  std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view) override { return {}; }
  std::optional<std::string> SaveFile(std::string_view, std::string_view, std::string_view) override { return {}; }

 protected:
  MsgBoxAnswer ShowMsgBox(const std::string&, MsgBoxButtons, const std::string&) override { return MsgBoxAnswer::OK; }
  std::optional<std::string> ShowInputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

// The window's search as the button runs it, the event loop turning before
// each file.
void BM_NewsSearch2000F10Texts(benchmark::State& state) {
  bench::NeedQtApp();
  SetEventPump([] { QCoreApplication::processEvents(); });
  NewsBenchFolder folder;
  const DataRoot root(folder.dir);
  NewsBenchDialogs dialogs;
  reports::FrmSrh window(folder.m, root, dialogs);
  window.show();
  window.sTxt->setText("st");
  for (auto _ : state) {
    window.sCmd_Click();
    if (window.Run().Hits != 2 * kNewsBenchFiles) state.SkipWithError("hits");
  }
  state.SetItemsProcessed(state.iterations() * kNewsBenchFiles);
  state.SetBytesProcessed(state.iterations() * kNewsBenchFiles * static_cast<std::int64_t>(kNewsBenchFileBytes));
  SetEventPump({});
}
BENCHMARK(BM_NewsSearch2000F10Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MarketOverview5000(benchmark::State& state) {
  constexpr int kRows = 5000;
  store::Market m;
  quotes::ViewState v;
  m.QuoteTable.Create(kRows + 10);
  v.ShownList.assign(kRows + 11, 0);
  for (int row = 1; row <= kRows; ++row) {
    store::QuoteRec& q = m.QuoteTable[row];
    q.Code = 600000 + row;
    q.MarketCode = row % 2 ? store::MarketCode::kShA : store::MarketCode::kSzA;
    q.PrevClose = 10000;
    q.Last = row % 7 ? 10000 + row % 300 : 0;
    q.FloatShares = 1000 + row;
    q.Eps = row % 11 ? 150 : 0;
    q.Volume = 100 * row;
    v.ShownList[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(row);
  }
  m.QuoteCount = m.SortedCount = kRows;
  v.ShownCount = kRows;
  for (auto _ : state) {
    auto lines = reports::OverviewLines(reports::SumOverview(v, m));
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_MarketOverview5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace news_bench
