// libFuzzer target over the formula language: the input's first byte picks a
// bar count (0..63) and a price pattern, the rest is the formula text, run
// through the tokenizer, the compile pass and the evaluator over every bar.
// The run's values, kept cells and window keys must be those of the same
// formula walked bar by bar (they differ only when the run took the whole
// range at once and got it wrong): a difference stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "formula/evaluator.h"
#include "formula/formula_test_fixture.h"
#include "formula/formula_state.h"
#include "store/bar_rec.h"
#include "store/quote_rec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmo;
  if (size == 0) return 0;
  const int count = data[0] & 63;
  const bool zeros = (data[0] & 64) != 0;
  std::vector<store::BarRec> bars(static_cast<std::size_t>(count) + 1);
  for (int i = 1; i <= count; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    const float c = zeros ? 0.0f : 10.0f + static_cast<float>((i * 7) % 11) - static_cast<float>(i % 3);
    b.Date = 20240100 + i;
    b.Open = c - 0.5f;
    b.High = c + 1.0f;
    b.Low = c - 1.0f;
    b.Close = c;
    b.Average = c;
    b.Volume = 100 * i;
  }
  store::QuoteRec quote;
  quote.AskPrice[0] = 10500;
  auto load = [&](formula::FormulaState& fs) {
    formula::LoadFunctionCatalogue(fs);
    fs.Data.Bars = bars;
    fs.Data.BarCount = count;
    fs.Data.Quote = &quote;
    fs.Data.IndexBars = bars;
    fs.Data.IndexBarCount = count;
    fs.Data.Intraday = (data[0] & 128) != 0;
    fs.Data.DataDate = 20241231;
  };
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    formula::FormulaState run, walk;
    load(run);
    load(walk);
    const bool ran = formula::RunFormula(run, text, 1, count).ok();
    const bool walked = formula::testing_support::WalkFormula(walk, text, 1, count).ok();
    if (ran != walked || run.ValueState != walk.ValueState || run.WindowKeys != walk.WindowKeys ||
        run.ValueTable.size() != walk.ValueTable.size() ||
        std::memcmp(run.ValueTable.data(), walk.ValueTable.data(), run.ValueTable.size() * sizeof(float)) != 0)
      std::abort();
  }
  formula::FormulaState fs;
  load(fs);
  (void)formula::RunFormula(fs, text, 1, count);
  // A second run over the same state, as every paint does.
  (void)formula::RunFormula(fs, text, 0, count);
  return 0;
}
