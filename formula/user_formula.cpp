/*
 * Runs a user's formula file over the chart's bars and draws its output lines into the price pane,
 * the volume pane or an indicator window. Data gathered from the market goes into the shared
 * FormulaState first; then the file's stamp, a hash of the input data and the visible range decide
 * whether a cached run can be drawn again or the formula must be read and evaluated anew. The
 * cache keeps one run for each path. Drawing works from the cached run alone, and the values of
 * the first four lines are also handed on for the pane titles.
 */
#include "formula/user_formula.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <system_error>

#include "formula/evaluator.h"
#include "formula/formula_file.h"
#include "indicators/scale_labels.h"
#include "platform/gbk.h"
#include "platform/palette.h"
#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::formula {

namespace {

constexpr int kFirstColor = 5;
constexpr int kLastColor = 15;  // the palette has no colour 16

// A word-wise FNV-style mix: enough to tell changed bars from unchanged ones.
struct KeyMix {
  std::uint64_t h = 1469598103934665603ull;
  void Add(std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 1099511628211ull;
  }
  // Floats are mixed by bit pattern, so even a NaN gives a repeatable key and a change too small
  // for a rounded value still counts.
  void Add(float f) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
};

// Hashes the data a formula can read, so that a changed bar, quote or share count makes the cached
// run stale. It must be called after fs.Data has been filled for this paint.
std::uint64_t BarsKeyOf(const FormulaState& fs) {
  KeyMix k;
  const FormulaData& d = fs.Data;
  k.Add(static_cast<std::uint64_t>(d.BarCount));
  // Bars are 1-based and slot 0 is passed over, so an array of 101 holds at most 100 bars. An
  // empty array gives -1 and the loop does not run.
  const std::int32_t held = std::min<std::int32_t>(d.BarCount, static_cast<std::int32_t>(d.Bars.size()) - 1);
  for (std::int32_t i = 1; i <= held; ++i) {
    const store::BarRec& b = d.Bars[static_cast<std::size_t>(i)];
    // Date fills the upper 32 bits and Volume the lower. The step through uint32 keeps a negative
    // volume from being sign-extended over the date.
    k.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(b.Date)) << 32 |
          static_cast<std::uint32_t>(b.Volume));
    k.Add(b.Open);
    k.Add(b.High);
    k.Add(b.Low);
    k.Add(b.Close);
    k.Add(b.Average);
  }
  k.Add(d.FloatShares);
  k.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(d.IndexBarCount)) << 32 |
        static_cast<std::uint32_t>(d.DataDate));
  k.Add(static_cast<std::uint64_t>(d.IndexBars.data() != nullptr) << 1 | static_cast<std::uint64_t>(d.Intraday));
  k.Add(static_cast<std::uint64_t>(d.VolUnit) << 8 | static_cast<std::uint64_t>(d.LastTradeSide));
  if (d.Quote) {
    // The encoded record is hashed rather than the struct's memory, which keeps any padding bytes
    // out of the key. The buffer starts zeroed, so bytes the encoder leaves alone are the same
    // each time.
    std::array<std::byte, store::kQuoteRecSize> q{};
    store::encodeQuoteRec(*d.Quote, q);
    for (std::size_t i = 0; i + 8 <= q.size(); i += 8) {
      std::uint64_t w = 0;
      for (std::size_t j = 0; j < 8; ++j) w |= static_cast<std::uint64_t>(q[i + j]) << (8 * j);
      k.Add(w);
    }
  }
  return k.h;
}

// A size of -1 stands for a file that cannot be read; Evaluate then skips the read. The stamp of a
// missing file equals itself at the next paint, so its empty run is reused until the file appears.
void FileStamp(const std::filesystem::path& path, std::int64_t& size, std::int64_t& time) {
  std::error_code ec;
  const auto s = std::filesystem::file_size(path, ec);
  if (ec) {
    size = -1;
    time = 0;
    return;
  }
  size = static_cast<std::int64_t>(s);
  const auto t = std::filesystem::last_write_time(path, ec);
  time = ec ? 0 : static_cast<std::int64_t>(t.time_since_epoch().count());
}

// Reads, compiles and evaluates anew into `run`; false when turned away.
bool Evaluate(FormulaState& fs, UserFormulaCache& cache, UserFormulaCache::Run& run, const std::string& code,
              const DataRoot& root) {
  std::string text;
  if (run.FileSize >= 0) {
    ++cache.Reads;
    Result<FormulaFile> file = ReadFormulaFile(root, code);
    if (file) text = std::move(file->Text);
  }
  run.Lines.clear();
  run.Names.clear();
  run.Stopped.clear();
  run.Min = -100000.0f;
  run.Max = 100000.0f;
  // An empty or unreadable formula counts as a finished run without lines, so it is cached and not
  // read again at each paint.
  if (Trim(text).empty()) return true;
  // The state is already in the middle of a run, whose tables a second one would overwrite.
  if (fs.Evaluating) return false;
  ++cache.Compiles;
  const Status st = RunFormula(fs, text, run.First, run.Last);
  if (!st) {
    // A run stopped for its cost is kept with its message, so the pane says
    // why it is empty and the next paint does not run it again.
    if (st.message() == kFormulaStopped) run.Stopped = st.message();
    // Other failures are kept as a run without lines, unless the state is still marked as
    // evaluating: then the caller must not cache this result.
    return !fs.Evaluating;
  }
  // The bounds start crossed so that the first ordinary value replaces both.
  float max = -100000.0f, min = 100000.0f;
  for (std::int32_t i = 0; i < fs.VarCount; ++i) {
    if (fs.VarTable[static_cast<std::size_t>(i)].Kind != kKindOutput) continue;
    // Names and Lines grow together: Names[k] belongs to Lines[k], which the title relies on.
    run.Names.push_back(std::string(Trim(fs.VarTable[static_cast<std::size_t>(i)].Name)));
    std::vector<float>& line = run.Lines.emplace_back();
    // The clamp to 0 covers a range whose last bar lies before its first; a negative count would
    // turn into a huge size.
    line.reserve(static_cast<std::size_t>(std::max(run.Last - run.First + 1, 0)));
    for (int b = run.First; b <= run.Last; ++b) {
      const float v = FormulaValue(fs, i, b);
      line.push_back(v);
      // A NaN or infinity stays in the line, where drawing leaves a gap for it, but must not
      // stretch the scale.
      if (!std::isfinite(v)) continue;
      if (v > max) max = v;
      if (v < min) min = v;
    }
  }
  run.Min = min;
  run.Max = max;
  return true;
}

// The colour of output line `line` (0-based): palette 5, 6, 7, then 10..15;
// 0 when the line has none and is not drawn.
int LineColor(std::size_t line) {
  const int c = kFirstColor + static_cast<int>(line);
  const int skipped = c >= 8 ? c + 2 : c;
  return skipped <= kLastColor ? skipped : 0;
}

void TitleWindow(Canvas& pane, const std::string& code, const UserFormulaCache::Run& run,
                 const indicators::ChartView& view, bool fixed100) {
  // Measured before the font turns bold, so the columns below are counted in regular letter
  // widths.
  const double w = pane.TextWidth("A");
  pane.SetCurrentX(2);
  pane.SetCurrentY(2);
  pane.SetFontBold(true);
  // Text in the background's own colour would vanish, so it is inverted: black on black becomes
  // white.
  if (ResolveVbColor(pane.ForeColor()) == ResolveVbColor(pane.BackColor()))
    pane.SetForeColor(ResolveVbColor(pane.BackColor()) ^ 0xFFFFFF);
  pane.Print(code);
  for (std::size_t k = 0; k < std::min<std::size_t>(run.Names.size(), 4); ++k) {
    const int color = LineColor(k);
    if (color == 0) break;
    pane.SetForeColor(QBColor(color));
    // Names are right-aligned, each colon ending at a fixed column: 20 letter widths for the first
    // line, 35 for the second, 50 for the third.
    pane.SetCurrentX(2 + (20 + 15 * static_cast<double>(k)) * w - pane.TextWidth(run.Names[k] + ":"));
    pane.SetCurrentY(2);
    pane.Print(run.Names[k] + ":");
  }
  const indicators::ScaleLabelStyle style{static_cast<float>(view.Geometry.PaneTitleHeight), view.IndicatorWindows,
                                          view.UpColor, view.DownColor};
  if (fixed100) {
    indicators::DrawScale100(pane, style);
  } else {
    indicators::DrawScaleMinMax(run.Max, run.Min, pane, style);
  }
}

}  // namespace

void RunUserFormula(FormulaState& fs, UserFormulaCache& cache, const DataRoot& root,
                    const store::IndicatorTable& table, int index, const UserFormulaPanes& panes, int curPane,
                    const indicators::ChartView& view, std::int32_t rangeMaxVolume, store::PaneLineValues& values) {
  if (index < 0 || index >= static_cast<int>(table.Entries.size())) return;
  const store::IndicatorDef& d = table.Entries[static_cast<std::size_t>(index)];
  const std::string code(Trim(d.Code));
  // Cleared before anything can return early, so a formula without lines leaves no valued lines in
  // this pane; the real count is set at the very end.
  values.SetValuedLines(curPane, 0, 0);

  // The target pane and its scale.
  Canvas* target = nullptr;
  // An unknown placement, or a window outside panes 1 to 4, leaves the target null. The formula
  // still runs and its values are stored; just the drawing is skipped.
  switch (d.Placement) {
    case 1: target = panes.PricePane; break;
    case 2: target = panes.VolumePane; break;
    case 3: target = curPane >= 1 && curPane <= 4 ? panes.Window : nullptr; break;
    default: break;
  }
  if (d.Placement == 3 && target) indicators::DrawPaneFrame(*target, view);

  // The run: kept, or made anew.
  fs.Data.Bars = view.Bars.Bars;
  fs.Data.BarCount = view.Bars.BarCount;
  const int first = std::max(view.FirstBar, 0);
  const int last = std::min(view.LastBar, view.Bars.BarCount);
  const std::optional<std::filesystem::path> path = FormulaFilePath(root, code);
  // The probe carries the key of this paint and, if a run is needed, receives its result. Working
  // on a separate object leaves the cached run untouched when Evaluate is turned away.
  UserFormulaCache::Run probe;
  probe.Path = path.value_or(std::filesystem::path());
  if (path) FileStamp(*path, probe.FileSize, probe.FileTime);
  probe.BarsKey = BarsKeyOf(fs);
  probe.First = first;
  probe.Last = last;
  auto it = std::find_if(cache.Runs.begin(), cache.Runs.end(),
                         [&](const UserFormulaCache::Run& r) { return r.Path == probe.Path; });
  const bool same = it != cache.Runs.end() && it->FileSize == probe.FileSize && it->FileTime == probe.FileTime &&
                    it->BarsKey == probe.BarsKey && it->First == first && it->Last == last;
  if (!same) {
    if (Evaluate(fs, cache, probe, code, root)) {
      if (it == cache.Runs.end()) {
        // Inserting may move the stored runs, so the iterator is taken anew from the result.
        it = cache.Runs.insert(cache.Runs.end(), std::move(probe));
      } else {
        *it = std::move(probe);
      }
    } else if (it == cache.Runs.end()) {
      return;  // turned away with nothing kept
    }
  }
  // When the evaluation was turned away but an older run exists, that older run is drawn.
  const UserFormulaCache::Run& run = *it;
  if (!run.Stopped.empty() && target) {
    target->SetCurrentX(2);
    target->SetCurrentY(2);
    target->SetForeColor(ResolveVbColor(target->BackColor()) ^ 0xFFFFFF);
    target->Print(code + " " + run.Stopped);
  }
  if (run.Lines.empty()) return;

  float min = run.Min;
  float range = run.Max - run.Min;
  // A constant line has no span, and dividing by it below would fail.
  if (range == 0) range = 1;
  if (d.Placement == 1) {
    min = view.Geometry.RangeLow;
    range = view.Geometry.RangeSpan;
  } else if (d.Placement == 2) {
    min = 0;
    range = static_cast<float>(std::max<std::int32_t>(rangeMaxVolume, 1));
  }
  // Comes after the placement so that the fixed 0 to 100 scale wins over the price or volume scale
  // too.
  if (d.Scale == 2) {
    min = 0;
    range = 100;
  }

  if (d.Placement == 3 && target) TitleWindow(*target, code, run, view, d.Scale == 2);

  // The count comes from the lines and not from the view, as an older kept run may cover another
  // range. Lines of one run have equal length.
  const int n = static_cast<int>(run.Lines.front().size());
  values.EnsurePositions(n);
  const float h = target ? static_cast<float>(RoundHalfEven(target->ScaleHeight())) : 0.0f;
  const float usable = h - view.Geometry.PaneTitleHeight;
  int color = kFirstColor;
  for (std::size_t line = 0; line < run.Lines.size(); ++line) {
    const std::vector<float>& vs = run.Lines[line];
    // A negative prevY means there is no point to draw from.
    float prevY = -1;
    float x = view.Geometry.BodyHalfWidth + 1;
    for (int p = 1; p <= n; ++p) {
      const float v = vs[static_cast<std::size_t>(p - 1)];
      // The title strip at the top stays free. With a height of 120, a title of 20 and a scale of
      // 0 to 100, a value of 75 lands at 120 - 0.75 * 100 = 45.
      const float y = h - (v - min) / range * usable;
      if (target && color <= kLastColor) {
        if (!std::isfinite(y)) {
          // Breaks the line here; the next finite value starts a new stretch instead of being
          // joined across the gap.
          prevY = -1;
        } else {
          if (prevY >= 0) target->Line(x - view.Geometry.BarPitch, prevY, x, y, QBColor(color));
          prevY = y;
        }
      }
      // Advances for a missing point as well, which keeps later points under their own bars.
      x += view.Geometry.BarPitch;
      if (line < 4) values.Set(static_cast<int>(line) + 1, curPane, p, v);
    }
    ++color;
    // Must give the same sequence as LineColor, or a title's name would differ in colour from its
    // line.
    if (color == 8 || color == 9) color = 10;
  }
  // A formula of fewer than four lines: the lines it lacks hold nothing, so
  // the titles show no values of the indicator the pane showed before.
  for (std::size_t line = run.Lines.size(); line < 4; ++line)
    for (int p = 1; p <= n; ++p) values.Set(static_cast<int>(line) + 1, curPane, p, 0);
  // Its own lines hold a value at every visible bar, a 0 as any other (a
  // constant line "B:0;"): the titles print it.
  values.SetValuedLines(curPane, static_cast<int>(std::min<std::size_t>(run.Lines.size(), 4)), n);
}

// The status is dropped; whatever the run produced is left in the state for the caller to look at.
void RunFormulaTest(FormulaState& fs, int first, int last) {
  LoadFunctionCatalogue(fs);
  fs.CurBar = last;
  (void)RunFormula(fs, kFormulaTestText, first, last);
}

void RunFormulaTest(FormulaState& fs, const indicators::ChartView& view) {
  fs.Data.Bars = view.Bars.Bars;
  fs.Data.BarCount = view.Bars.BarCount;
  RunFormulaTest(fs, view.FirstBar, view.LastBar);
}

void RunChartFormula(FormulaState& fs, UserFormulaCache& cache, const DataRoot& root, const store::Market& m,
                     const store::IndicatorTable& table, int index, const UserFormulaPanes& panes, int curPane,
                     const indicators::ChartView& view, store::PaneLineValues& values) {
  // Has to come first, because the cache key is built from the quote, share count and index data
  // filled in here.
  GatherChartData(fs.Data, m);
  RunUserFormula(fs, cache, root, table, index, panes, curPane, view, m.Kline.RangeMaxVolume, values);
}

void GatherChartData(FormulaData& d, const store::Market& m) {
  d.Quote = m.QuoteTable.Row(m.CurIdx);
  d.FloatShares = static_cast<float>(m.CurFinance.FloatShares);
  d.DataDate = m.DataDate;
  const std::int16_t period = m.Settings.CurPeriod;
  d.Intraday = period >= store::ChartPeriod::kMin5 && period <= store::ChartPeriod::kMin120;
  // The index bars serve the INDEX* names where the loader keeps them.
  d.IndexBars = m.Kline.IndexBars;
  const std::int16_t key = m.Kline.IndexBarsKey;
  // The key's hundreds name the period the index bars were loaded for: at period 5 a key of 503
  // matches and 612 gives a count of 0. The test for 0 is needed because an unset key would
  // otherwise match period 0.
  d.IndexBarCount = key != 0 && key / 100 == period ? m.Kline.IndexBarCount : 0;
}

}  // namespace velmo::formula
