// The formula target, and the seeds of the two targets whose input is not a
// file of the data folder: the feed's packets and the formula language.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "formula/evaluator.h"
#include "formula/formula_state.h"
#include "formula/formula_test_fixture.h"
#include "platform/gbk.h"
#include "receive/packet_codec.h"
#include "receive/receive_test_fixture.h"
#include "store/bar_rec.h"
#include "store/quote_rec.h"
#include "tools/fuzz/fuzz_targets.h"

namespace velmo::fuzz {

// The formula language: the input's first byte picks a bar count (0..63) and
// a price pattern, the rest is the formula text, run through the tokenizer,
// the compile pass and the evaluator over every bar.  The run's values, kept
// cells and window keys must be those of the same formula walked bar by bar
// (they differ only when the run took the whole range at once and got it
// wrong): a difference stops the fuzzer.  A formula whose work passes the
// limit is stopped by either at a point of its own ("公式计算量过大"), so
// then only the stop itself is compared.
//
// The runs work to a budget of their own, a two-hundredth of the program's
// (6,250 statements, some hundred over each of the 63 bars at most): under
// the sanitizers and the fuzzer's coverage a run is far slower than in a
// release build, and the four runs of a text that works to the program's
// limit took 18 to 31 s against the target's 10 s.  To this budget they take
// a fraction of a second, and the texts past the program's limit still pass
// it, so the stop is fuzzed too.
constexpr std::int64_t kFormulaWorkBudget = 6'250 * 16;

void RunFormula(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::uint8_t* data = input.data();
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
    fs.WorkBudget = kFormulaWorkBudget;
    fs.Data.Bars = bars;
    fs.Data.BarCount = count;
    fs.Data.Quote = &quote;
    fs.Data.IndexBars = bars;
    fs.Data.IndexBarCount = count;
    fs.Data.Intraday = (data[0] & 128) != 0;
    fs.Data.DataDate = 20241231;
  };
  const std::string_view text(reinterpret_cast<const char*>(data + 1), input.size() - 1);
  {
    formula::FormulaState run, walk;
    load(run);
    load(walk);
    const Status ranStatus = formula::RunFormula(run, text, 1, count);
    const Status walkStatus = formula::testing_support::WalkFormula(walk, text, 1, count);
    const auto stopped = [](const Status& st) { return !st.ok() && st.message() == formula::kFormulaStopped; };
    const bool ran = ranStatus.ok(), walked = walkStatus.ok();
    if (!stopped(ranStatus) && !stopped(walkStatus) && (ran != walked || run.ValueState != walk.ValueState || run.WindowKeys != walk.WindowKeys ||
        run.ValueTable.size() != walk.ValueTable.size() ||
        (!run.ValueTable.empty() &&
         std::memcmp(run.ValueTable.data(), walk.ValueTable.data(), run.ValueTable.size() * sizeof(float)) != 0)))
      std::abort();
  }
  formula::FormulaState fs;
  load(fs);
  (void)formula::RunFormula(fs, text, 1, count);
  // A second run over the same state, as every paint does.
  (void)formula::RunFormula(fs, text, 0, count);
}

namespace {

std::vector<std::uint8_t> Raw(std::span<const std::byte> b) {
  std::vector<std::uint8_t> out;
  for (const std::byte x : b) out.push_back(static_cast<std::uint8_t>(x));
  return out;
}

std::vector<std::uint8_t> Pack(const receive::QuotePacket& p) {
  std::array<std::byte, receive::kPacketSize> b{};
  receive::encodeQuotePacket(p, b);
  return Raw(b);
}
std::vector<std::uint8_t> Pack(const receive::MinutePacket& p) {
  std::array<std::byte, receive::kPacketSize> b{};
  receive::encodeMinutePacket(p, b);
  return Raw(b);
}
std::vector<std::uint8_t> Pack(const receive::DayLinePacket& p) {
  std::array<std::byte, receive::kPacketSize> b{};
  receive::encodeDayLinePacket(p, b);
  return Raw(b);
}
std::vector<std::uint8_t> Pack(const receive::FileNotice& n) {
  std::array<std::byte, receive::kPacketSize> b{};
  receive::encodeFileNotice(n, b);
  return Raw(b);
}

// A quote around `last` yuan with a book of 0.01 steps, as the receive tests make it.
using receive::testing_support::Quote;

}  // namespace

std::vector<Seed> PacketSeeds() {
  using namespace receive;
  std::vector<Seed> out;
  out.push_back({"quote-sh", Pack(Quote(PacketType::kQuoteSh, "600001", 10.0f, 2000.0f, 3.0e7f, "浦发银行"))});
  out.push_back({"quote-sh-more", Pack(Quote(PacketType::kQuoteSh, "600001", 10.1f, 2600.0f, 3.6e7f))});
  out.push_back({"quote-sz-index", Pack(Quote(PacketType::kQuoteSz, "399001", 1500.0f, 5000.0f, 1.0e9f))});
  out.push_back({"quote-new-b", Pack(Quote(PacketType::kQuoteShB, "900901", 1.0f))});
  MinutePacket m;
  m.CodeText = CodeField("600000");
  m.Count = kMinuteEntriesMax;
  for (int i = 0; i < kMinuteEntriesMax; ++i)
    m.Entries[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 30), 10.0f + 0.01f * static_cast<float>(i),
                                              100.0f * static_cast<float>(i + 1), 1.0e5f * static_cast<float>(i + 1)};
  out.push_back({"minute", Pack(m)});
  m.Count = 255;
  m.Entries[0].Minute = 255;
  out.push_back({"minute-count-255", Pack(m)});
  DayLinePacket d;
  d.CodeText = CodeField("000001");
  d.Type = PacketType::kDayLineSz;
  d.Count = kDayRecordsMax;
  for (int i = 0; i < kDayRecordsMax; ++i)
    d.Records[static_cast<std::size_t>(i)] = {20260105 - i, 10.0f, 10.5f, 9.5f, 10.2f, 1.0e4f, 1.0e7f};
  out.push_back({"day-lines", Pack(d)});
  d.Count = 200;
  d.Records[0].Date = 0x7FFFFFFF;
  out.push_back({"day-lines-count-200", Pack(d)});
  FileNotice n;
  n.Kind = NoticeKind::kFinanceNews;
  std::memcpy(n.FileName.data(), "20260105..", 10);
  out.push_back({"file-notice", Pack(n)});
  n.Kind = 0x7FFFFFFF;
  std::memcpy(n.FileName.data(), "..\\..\\..\\x", 10);
  out.push_back({"file-notice-climbs", Pack(n)});
  // Several packets in one poll, and a short tail.
  Seed many{"many", {}};
  for (const Seed& s : out) many.Bytes.insert(many.Bytes.end(), s.Bytes.begin(), s.Bytes.end());
  many.Bytes.resize(many.Bytes.size() + 17, 0xFF);
  out.push_back(std::move(many));
  out.push_back({"empty", {}});
  return out;
}

std::vector<Seed> FormulaSeeds() {
  std::vector<Seed> out;
  const auto add = [&out](std::string name, std::uint8_t pick, std::string_view text) {
    Seed s{std::move(name), std::vector<std::uint8_t>(text.size() + 1, pick)};
    std::copy(text.begin(), text.end(), s.Bytes.begin() + 1);
    out.push_back(std::move(s));
  };
  add("ma", 40, "M=MA(CLOSE,5);\r\nMA(M,3);");
  add("cross", 63, "A:=EMA(C,12)-EMA(C,26);B:=EMA(A,9);CROSS(A,B);");
  add("ref-long", 63, "REF(C,100000);SUM(V,0);HHV(H,1000000);");
  add("div-zero", 64 + 20, "C/0;LOG(0);SQRT(-1);POW(C,1000);");
  add("if-nest", 30, "IF(C>O,IF(C>REF(C,1),1,2),IF(C<REF(C,1),3,4));");
  add("intraday", 128 + 20, "VOL/CAPITAL;DYNAINFO(7);");
  add("empty", 10, "");
  add("unterminated", 10, "MA(C,");
  // Past the work limit (the program's, and so the target's budget):
  // fourteen averages of 2,500 bars, one inside the other, which the run
  // takes at once and the walk stops at the limit; and an average of five of
  // them, which both stop.
  const auto nested = [](int depth) {
    std::string t = "C";
    for (int i = 0; i < depth; ++i) t = "MA(" + t + ",2500)";
    return t;
  };
  add("nested-ma", 63, "X:" + nested(14) + ";");
  add("work-limit", 63, "X:EMA(" + nested(5) + ",5);");
  return out;
}

}  // namespace velmo::fuzz
