// velmo-formula-check: runs a formula over a security's day bars and prints
// its output lines per bar, so a formula can be tried without the chart.
//
//   velmo-formula-check <data folder> <sh|sz|index><code> <formula | @file> [bars]
//
// The formula's lines may end in LF or CR LF.  With [bars] only the last that
// many bars are printed (all are computed).  Output: a header line with the
// date and the output names, then one tab-separated line per bar.  A text
// with an argument left out, a call with another count of arguments than its
// function takes (MA(CLOSE), MA, MA(CLOSE,5,3), CLOSE(1)), a bracket not
// closed, a full-width bracket or sign, a comma left out between two values,
// or a name that is no function, data name or variable of the formula is
// told, with its place, and nothing is run (exit 1).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formula/evaluator.h"
#include "formula/formula_state.h"
#include "formula/text_faults.h"
#include "platform/data_root.h"
#include "store/day_file.h"
#include "store/quote_rec.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmo-formula-check <data folder> <sh|sz|index><code> <formula | @file> [bars]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmo;
  if (argc < 4) return Usage();
  const std::string security = argv[2];
  std::uint8_t market = 0;
  std::string code;
  if (security.rfind("index", 0) == 0) {
    market = store::MarketCode::kIndex;
    code = security.substr(5);
  } else if (security.rfind("sh", 0) == 0) {
    market = store::MarketCode::kShA;
    code = security.substr(2);
  } else if (security.rfind("sz", 0) == 0) {
    market = store::MarketCode::kSzA;
    code = security.substr(2);
  }
  if (market == 0 || code.size() != 6) return Usage();

  std::string text = argv[3];
  if (!text.empty() && text[0] == '@') {
    std::ifstream in(text.substr(1), std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", text.c_str() + 1);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // CR LF between lines, as the formula manager stores them.
  text = formula::WithCrLf(text);
  if (const auto faults = formula::FindFormulaFaults(text); !faults.empty()) {
    for (const formula::TextFault& f : faults) std::fprintf(stderr, "%s\n", formula::DescribeTextFault(f).c_str());
    return 1;
  }

  const DataRoot root{fs::path(argv[1])};
  auto image = store::ReadSecurityBarFile(root, store::BarFileKind::Day, market, code);
  if (!image) {
    std::fprintf(stderr, "no day bars for %s: %s\n", security.c_str(), image.status().message().c_str());
    return 1;
  }
  const store::BarFileScan scan = store::ScanBarFile(image->size());
  std::vector<store::BarRec> bars(static_cast<std::size_t>(scan.WholeRecords) + 1);
  const std::int64_t count = store::DecodeBarRecords(*image, std::span(bars).subspan(1));

  formula::FormulaState fs;
  formula::LoadFunctionCatalogue(fs);
  fs.Data.Bars = bars;
  fs.Data.BarCount = static_cast<std::int32_t>(count);
  const Status st = formula::RunFormula(fs, text, 1, fs.Data.BarCount);
  if (!st) {
    std::fprintf(stderr, "%s\n", st.message().c_str());
    return 1;
  }
  std::vector<std::int32_t> outputs;
  std::printf("DATE");
  for (std::int32_t i = 0; i < fs.VarCount; ++i) {
    if (fs.VarTable[static_cast<std::size_t>(i)].Kind != formula::kKindOutput) continue;
    outputs.push_back(i);
    std::printf("\t%s", fs.VarTable[static_cast<std::size_t>(i)].Name.c_str());
  }
  std::printf("\n");
  std::int32_t first = 1;
  if (argc > 4) first = std::max<std::int32_t>(1, fs.Data.BarCount - std::atoi(argv[4]) + 1);
  for (std::int32_t b = first; b <= fs.Data.BarCount; ++b) {
    std::printf("%d", bars[static_cast<std::size_t>(b)].Date);
    for (std::int32_t i : outputs) std::printf("\t%.4f", static_cast<double>(formula::FormulaValue(fs, i, b)));
    std::printf("\n");
  }
  return 0;
}
