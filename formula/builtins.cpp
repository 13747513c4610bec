// The built-in functions of the formula language.  Each reads its own
// arguments from the token table by moving TokenCursor and calls EvalStatement
// back for each; a function that needs an argument at other bars sets CurBar
// and the cursor back to the argument and evaluates it again, through the
// window cache when the argument has a slot there.  Every function leaves
// the cursor on its last token and CurBar as it found it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "formula/eval_internal.h"
#include "formula/evaluator.h"
#include "platform/rounding.h"

namespace velmo::formula {

using namespace detail;

namespace {

// ---------------------------------------------------------------- arguments

// An argument that may be evaluated at other bars: where its evaluation starts
// and its window-cache slot (-1: none, evaluated afresh each time).
struct ArgRef {
  std::int32_t EvalStart = 0;
  std::int32_t Slot = -1;
};

std::string JoinTokens(const FormulaState& fs, std::int32_t from, std::int32_t end) {
  std::string key;
  end = std::min(end, fs.TokenCount);
  for (std::int32_t t = std::max(from, 0); t < end; ++t) key += fs.TokenText[static_cast<std::size_t>(t)];
  return key;
}

// The window-cache slot of the argument whose tokens are from..end-1 (the key
// is their texts joined as stored).  `memo` is a slot that identifies the
// argument, so the key text is built once per argument.  A new key takes a
// slot only when `mayRegister` and a slot is free.
std::int32_t WindowSlot(FormulaState& fs, std::int32_t from, std::int32_t end, std::int32_t memo,
                        bool mayRegister) {
  if (memo < 0 || memo >= kTokenSlots) return -1;
  const auto m = static_cast<std::size_t>(memo);
  std::int32_t id = fs.ArgKeyId[m];
  if (id < 0 || fs.ArgKeyEnd[m] != end) {
    const std::string key = JoinTokens(fs, from, end);
    id = fs.KeyIds.emplace(key, static_cast<std::int32_t>(fs.KeyIds.size())).first->second;
    fs.ArgKeyId[m] = id;
    fs.ArgKeyEnd[m] = end;
  }
  for (std::int32_t s = 0; s < fs.WindowKeyCount; ++s)
    if (fs.WindowKeyIds[static_cast<std::size_t>(s)] == id) return s;
  if (!mayRegister) return -1;
  const std::int32_t s = fs.WindowKeyCount++;
  fs.WindowKeys.push_back(JoinTokens(fs, from, end));
  fs.WindowKeyIds.push_back(id);
  WindowValues& w = fs.WindowCache.emplace_back();
  const std::size_t size = static_cast<std::size_t>(std::max(fs.Data.BarCount, 0)) + 11;
  w.Values.assign(size, 0.0f);
  w.Flags.assign(size, 0);
  return s;
}

float EvalArgAt(FormulaState& fs, std::int32_t start, std::int32_t bar) {
  fs.CurBar = bar;
  fs.TokenCursor = start;
  float v = 0.0f;
  EvalStatement(fs, v);
  return v;
}

// Where the cached value of (slot, bar) lives; nothing outside the cache.
struct CacheCell {
  float* Value = nullptr;
  std::uint8_t* Flag = nullptr;
};
inline CacheCell CellIn(WindowValues& w, std::int32_t bar) {
  if (bar >= 0) {
    const auto i = static_cast<std::size_t>(bar);
    if (i < w.Values.size()) return {&w.Values[i], &w.Flags[i]};
    return {};
  }
  if (bar < -kWindowBarsBefore) return {};
  const auto i = static_cast<std::size_t>(-bar - 1);
  if (i >= w.Before.size()) {  // grown as far back as windows reach
    const std::size_t size = std::min<std::size_t>(std::max<std::size_t>(i + 1, 2 * w.Before.size() + 16),
                                                   static_cast<std::size_t>(kWindowBarsBefore));
    w.Before.resize(size, 0.0f);
    w.BeforeFlags.resize(size, 0);
  }
  return {&w.Before[i], &w.BeforeFlags[i]};
}
inline CacheCell CellOf(FormulaState& fs, std::int32_t slot, std::int32_t bar) {
  return CellIn(fs.WindowCache[static_cast<std::size_t>(slot)], bar);
}

// REF's argument starting at `start` (its "(") at `bar`: its kept value there.
CacheCell RefArgCell(FormulaState& fs, std::int32_t start, std::int32_t bar) {
  if (start < 0 || start >= kTokenSlots) return {};
  std::int32_t& slot = fs.RefArgSlot[static_cast<std::size_t>(start)];
  if (slot < 0) {
    slot = static_cast<std::int32_t>(fs.RefArgs.size());
    WindowValues& w = fs.RefArgs.emplace_back();
    const std::size_t size = static_cast<std::size_t>(std::max(fs.Data.BarCount, 0)) + 11;
    w.Values.assign(size, 0.0f);
    w.Flags.assign(size, 0);
  }
  return CellIn(fs.RefArgs[static_cast<std::size_t>(slot)], bar);
}

// The argument's value at `bar` (moves CurBar and the cursor).
inline float XAt(FormulaState& fs, const ArgRef& a, std::int32_t bar) {
  // A value read counts as work, so windows read bar by bar are bounded too;
  // past the limit nothing more is evaluated.
  if (++fs.Work > fs.WorkLimit) return 0.0f;
  if (a.Slot >= 0) {
    const CacheCell c = CellOf(fs, a.Slot, bar);
    if (c.Flag) {
      if (*c.Flag) return *c.Value;
      const float v = EvalArgAt(fs, a.EvalStart, bar);
      // The evaluation may have added keys: find the cell again.
      const CacheCell d = CellOf(fs, a.Slot, bar);
      *d.Value = v;
      *d.Flag = 1;
      return v;
    }
  }
  return EvalArgAt(fs, a.EvalStart, bar);
}

void KeepRefArg(FormulaState& fs, std::int32_t start, std::int32_t bar, float v) {
  const CacheCell c = RefArgCell(fs, start, bar);
  if (!c.Flag) return;
  *c.Value = v;
  *c.Flag = 1;
}

void KeepValue(FormulaState& fs, const ArgRef& a, std::int32_t bar, float v) {
  if (a.Slot < 0) return;
  const CacheCell c = CellOf(fs, a.Slot, bar);
  if (!c.Flag) return;
  *c.Value = v;
  *c.Flag = 1;
}

// The kept value of REF's argument at `bar`, or none.
const float* KeptRefArg(FormulaState& fs, std::int32_t start, std::int32_t bar) {
  if (start < 0 || start >= kTokenSlots) return nullptr;
  const std::int32_t slot = fs.RefArgSlot[static_cast<std::size_t>(start)];
  if (slot < 0) return nullptr;
  const CacheCell c = CellIn(fs.RefArgs[static_cast<std::size_t>(slot)], bar);
  return c.Flag && *c.Flag ? c.Value : nullptr;
}

// REF's argument (no window key) at `bar`, each bar's value made once.  A
// value that read something cut off (a variable under way, nesting too
// deep) is given but not kept: read again later it may differ.
float RefArgAt(FormulaState& fs, std::int32_t start, std::int32_t bar) {
  if (++fs.Work > fs.WorkLimit) return 0.0f;
  if (const CacheCell c = RefArgCell(fs, start, bar); c.Flag && *c.Flag) return *c.Value;
  const std::int64_t cutoffs = fs.Cutoffs;
  const float v = EvalArgAt(fs, start, bar);
  if (fs.Cutoffs == cutoffs) KeepRefArg(fs, start, bar, v);
  return v;
}

// Calls use(X at bar - k) for k = 1 .. n - 1, in that order.  Where the
// window lies in the cache the missing values are evaluated first (newest
// first, as the loop would) and the rest is read straight from it.
template <typename Use>
void ForEarlierBars(FormulaState& fs, const ArgRef& a, std::int32_t bar, std::int32_t n, Use&& use) {
  if (fs.Work > fs.WorkLimit) return;  // the run is being stopped
  std::int32_t k = 1;
  if (a.Slot >= 0 && n > 1) {
    const auto slot = static_cast<std::size_t>(a.Slot);
    const std::int32_t hi = bar - 1;
    const std::int32_t lo = static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(bar) - (n - 1), 0));
    if (hi >= lo && static_cast<std::size_t>(hi) < fs.WindowCache[slot].Values.size()) {
      // Mostly the whole window is cached already: one scan for a gap first.
      const std::uint8_t* flags = fs.WindowCache[slot].Flags.data();
      if (std::memchr(flags + lo, 0, static_cast<std::size_t>(hi - lo + 1)) != nullptr) {
        for (std::int32_t j = hi; j >= lo; --j)
          if (!fs.WindowCache[slot].Flags[static_cast<std::size_t>(j)]) (void)XAt(fs, a, j);
      }
      const float* v = fs.WindowCache[slot].Values.data();
      const std::int32_t from = k;
      for (; k < n && bar - k >= lo; ++k) use(v[bar - k]);
      fs.Work += k - from;
    }
  }
  for (; k < n; ++k) use(XAt(fs, a, bar - k));
}

// A window length: N to the nearest whole number (halves to even).  An N
// beyond +-32767 (or infinite) is the longest window, 32767 bars, which
// already reaches past every bar the data can hold: SUM(CLOSE,100000) sums
// every bar as SUM(CLOSE,30000) does, where a 0 would have given today's
// value alone.  Not a number counts as 0.
std::int32_t WindowLength(float n) {
  if (std::isnan(n)) return 0;
  if (!(std::fabs(n) <= 32768.0f)) return n > 0 ? kLongestWindow : -kLongestWindow;
  return std::clamp(RoundHalfEven(n), -kLongestWindow, kLongestWindow);
}

// How far back REF reaches: N as a window length, but an N beyond +-32767
// (or infinite) reaches past every bar the data can hold, where the value is
// the argument's before the first bar (or none after the last), not today's.
// Not a number counts as 0.
std::int64_t RefDistance(float n) {
  if (std::isnan(n)) return 0;
  if (std::fabs(n) <= 32768.0f) {
    const std::int32_t r = RoundHalfEven(n);
    if (r <= 32767 && r >= -32767) return r;
  }
  return n > 0 ? kRefFarBars : -kRefFarBars;
}

// A call written NAME(a, b, ...): the arguments' values at the current bar and
// where each starts and ends.  On return the cursor stands on the token after
// the last argument (the ")" when the call is well formed).
struct Call {
  static constexpr int kMax = 4;
  bool Ok = false;  // "(" was there
  int Count = 0;
  std::array<std::int32_t, kMax> Start{};
  std::array<std::int32_t, kMax> End{};
  std::array<float, kMax> Now{};
  float Arg(int i) const { return i < Count && i < kMax ? Now[static_cast<std::size_t>(i)] : 0.0f; }
};

Call ParseCall(FormulaState& fs) {
  Call c;
  ++fs.TokenCursor;
  if (!IsOpAt(fs, fs.TokenCursor, '(')) return c;
  c.Ok = true;
  for (;;) {
    ++fs.TokenCursor;
    const std::int32_t start = fs.TokenCursor;
    float v = 0.0f;
    EvalStatement(fs, v);
    if (c.Count < Call::kMax) {
      const auto i = static_cast<std::size_t>(c.Count);
      c.Start[i] = start;
      c.End[i] = fs.TokenCursor;
      c.Now[i] = v;
    }
    ++c.Count;
    if (FirstAt(fs, fs.TokenCursor) != ',') break;
  }
  return c;
}

// Argument i of a call as a series over bars, with a cache slot of its own.
ArgRef SeriesArg(FormulaState& fs, const Call& c, int i) {
  if (i >= c.Count || i >= Call::kMax) return ArgRef{-1, -1};
  const auto s = static_cast<std::size_t>(i);
  ArgRef a{c.Start[s], WindowSlot(fs, c.Start[s], c.End[s], c.Start[s], true)};
  return a;
}

float ArgSeriesAt(FormulaState& fs, const ArgRef& a, std::int32_t bar) {
  return a.EvalStart < 0 ? 0.0f : XAt(fs, a, bar);
}

// ------------------------------------------------------------ series caches

SeriesCache& SeriesFor(FormulaState& fs, std::int32_t fnSlot) {
  auto& idx = fs.TokenSeries[static_cast<std::size_t>(fnSlot)];
  if (idx < 0) {
    idx = static_cast<std::int32_t>(fs.SeriesCaches.size());
    fs.SeriesCaches.emplace_back();
    SeriesCache& s = fs.SeriesCaches.back();
    s.Values.assign(static_cast<std::size_t>(fs.ValueBars), 0.0f);
    s.Have.assign(static_cast<std::size_t>(fs.ValueBars), 0);
  }
  return fs.SeriesCaches[static_cast<std::size_t>(idx)];
}

// A series defined from its own previous value: value(j) = step(j, value(j-1))
// for bars 1..BarCount, computed upwards from the last kept bar.  0 outside
// 1..BarCount and for a re-entrant call.  `params` are what the series was
// built with; other parameters rebuild it.
template <typename Step>
float Running(FormulaState& fs, std::int32_t fnSlot, std::int32_t bar, std::array<float, 3> params, Step step) {
  if (bar < 1 || bar > fs.Data.BarCount || bar >= fs.ValueBars) return 0.0f;
  SeriesCache& s = SeriesFor(fs, fnSlot);
  if (s.Busy) {
    ++fs.Cutoffs;
    return 0.0f;
  }
  if (!s.Built || s.Params != params) {
    std::fill(s.Have.begin(), s.Have.end(), 0);
    s.Params = params;
    s.Built = true;
  }
  const auto b = static_cast<std::size_t>(bar);
  if (s.Have[b]) return s.Values[b];
  s.Busy = true;
  std::size_t j = b;
  while (j > 1 && !s.Have[j - 1]) --j;
  for (; j <= b; ++j) {
    const float prev = j > 1 ? s.Values[j - 1] : 0.0f;
    s.Values[j] = step(static_cast<std::int32_t>(j), prev, j > 1);
    s.Have[j] = 1;
  }
  s.Busy = false;
  return s.Values[b];
}

// -------------------------------------------------------------------- data

float PriceField(const store::BarRec& r, int k) {
  switch (k) {
    case 0: return r.Open;
    case 1: return r.High;
    case 2: return r.Low;
    default: return r.Close;
  }
}

// The bar's date as yyyymmdd (intraday bars take DataDate's year); 0 when
// unknown.
std::int32_t FullDate(const FormulaState& fs, const store::BarRec& r) {
  if (!fs.Data.Intraday) return r.Date;
  if (fs.Data.DataDate <= 0 || r.Date <= 0) return 0;
  return fs.Data.DataDate / 10000 * 10000 + r.Date / 10000;
}

int Weekday(std::int32_t ymd) {  // 0 Sunday .. 6 Saturday
  int y = ymd / 10000, m = ymd / 100 % 100;
  const int d = ymd % 100;
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1) return 0;
  static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

const store::BarRec* IndexBarFor(const FormulaState& fs, const store::BarRec& r) {
  const std::int32_t count =
      std::min<std::int32_t>(fs.Data.IndexBarCount, static_cast<std::int32_t>(fs.Data.IndexBars.size()) - 1);
  if (count < 1) return nullptr;
  std::int32_t lo = 1, hi = count;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const std::int32_t d = fs.Data.IndexBars[static_cast<std::size_t>(mid)].Date;
    if (d == r.Date) return &fs.Data.IndexBars[static_cast<std::size_t>(mid)];
    if (d < r.Date) lo = mid + 1; else hi = mid - 1;
  }
  return nullptr;
}

// Names without arguments that read the current bar (or the current quote).
float FnSeries(FormulaState& fs, std::int16_t number) {
  const store::BarRec* r = BarAt(fs, fs.CurBar);
  if (!r) return 0.0f;
  const store::QuoteRec* q = fs.Data.Quote;
  switch (number) {
    case Fn::OPEN: return r->Open;
    case Fn::HIGH: return r->High;
    case Fn::LOW: return r->Low;
    case Fn::CLOSE: return r->Close;
    case Fn::VOL: return static_cast<float>(r->Volume);
    case Fn::AMOUNT: return r->Average * static_cast<float>(r->Volume);
    case Fn::CAPITAL: return fs.Data.FloatShares;
    case Fn::ISUP: return r->Close > r->Open ? 1.0f : 0.0f;
    case Fn::ISDOWN: return r->Close < r->Open ? 1.0f : 0.0f;
    case Fn::ISEQUAL: return r->Close == r->Open ? 1.0f : 0.0f;
    case Fn::VOLUNIT: return static_cast<float>(fs.Data.VolUnit);
    case Fn::BUYVOL: return q ? static_cast<float>(q->OuterVol) : 0.0f;
    case Fn::SELLVOL: return q ? static_cast<float>(q->InnerVol) : 0.0f;
    case Fn::ISBUYORDER: return fs.Data.LastTradeSide == 1 ? 1.0f : 0.0f;
    default: break;
  }
  const std::int32_t ymd = FullDate(fs, *r);
  switch (number) {
    case Fn::DATE: return ymd > 19000000 ? static_cast<float>(ymd - 19000000) : 0.0f;
    case Fn::YEAR: return static_cast<float>(ymd / 10000);
    case Fn::MONTH: return static_cast<float>(ymd / 100 % 100);
    case Fn::DAY: return static_cast<float>(ymd % 100);
    case Fn::WEEK: return ymd > 0 ? static_cast<float>(Weekday(ymd)) : 0.0f;
    case Fn::TIME: return fs.Data.Intraday ? static_cast<float>(r->Date % 10000) : 0.0f;
    case Fn::HOUR: return fs.Data.Intraday ? static_cast<float>(r->Date % 10000 / 100) : 0.0f;
    case Fn::MINUTE: return fs.Data.Intraday ? static_cast<float>(r->Date % 100) : 0.0f;
    default: break;
  }
  const store::BarRec* ix = IndexBarFor(fs, *r);
  if (!ix) return 0.0f;
  switch (number) {
    case Fn::INDEXO: return ix->Open;
    case Fn::INDEXH: return ix->High;
    case Fn::INDEXL: return ix->Low;
    case Fn::INDEXC: return ix->Close;
    case Fn::INDEXV: return static_cast<float>(ix->Volume);
    case Fn::INDEXA: return ix->Average * static_cast<float>(ix->Volume);
    default: return 0.0f;
  }
}

// ASKPRICE(n) and friends: level n (1..3) of the current quote's book.
float FnBook(FormulaState& fs, std::int16_t number) {
  const Call c = ParseCall(fs);
  if (!c.Ok || !BarAt(fs, fs.CurBar) || !fs.Data.Quote) return 0.0f;
  const std::int32_t n = WindowLength(c.Arg(0));
  if (n < 1 || n > 3) return 0.0f;
  const store::QuoteRec& q = *fs.Data.Quote;
  const auto i = static_cast<std::size_t>(n - 1);
  switch (number) {
    case Fn::ASKPRICE: return static_cast<float>(q.AskPrice[i]) / 1000.0f;
    case Fn::ASKVOL: return static_cast<float>(q.AskVol[i]);
    case Fn::BIDPRICE: return static_cast<float>(q.BidPrice[i]) / 1000.0f;
    case Fn::BIDVOL: return static_cast<float>(q.BidVol[i]);
    default: return 0.0f;
  }
}

// -------------------------------------------------------------------- math

float FnAcos(float x) { return x >= -1.0f && x <= 1.0f ? std::acos(x) : 0.0f; }
float FnAsin(float x) { return x >= -1.0f && x <= 1.0f ? std::asin(x) : 0.0f; }

float FnUnaryMath(FormulaState& fs, std::int16_t number) {
  ++fs.TokenCursor;
  if (!IsOpAt(fs, fs.TokenCursor, '(')) return 0.0f;
  ++fs.TokenCursor;
  float x = 0.0f;
  EvalStatement(fs, x);
  if (FirstAt(fs, fs.TokenCursor) != ')') return 0.0f;
  switch (number) {
    case Fn::ABS: return std::fabs(x);
    case Fn::ACOS: return FnAcos(x);
    case Fn::ASIN: return FnAsin(x);
    case Fn::ATAN: return std::atan(x);
    case Fn::COS: return std::cos(x);
    case Fn::SIN: return std::sin(x);
    case Fn::TAN: return std::tan(x);
    case Fn::EXP: return x < 700.0f ? std::exp(x) : 0.0f;
    case Fn::LN:
    case Fn::LOG: return x > 0.0f ? std::log(x) : 0.0f;
    case Fn::SQRT: return x >= 0.0f ? std::sqrt(x) : 0.0f;
    case Fn::REVERSE: return -x;
    case Fn::SGN: return x < 0.0f ? -1.0f : (x > 0.0f ? 1.0f : 0.0f);
    case Fn::NOT: {
      if (!(x >= -2147483648.0f && x < 2147483648.0f)) return 0.0f;
      const std::int64_t n = static_cast<std::int64_t>(RoundHalfEvenDouble(x));
      return static_cast<float>(-n - 1);
    }
    default: return 0.0f;
  }
}

float FnTwoArg(FormulaState& fs, std::int16_t number) {
  const Call c = ParseCall(fs);
  if (!c.Ok) return 0.0f;
  const float a = c.Arg(0), b = c.Arg(1);
  switch (number) {
    case Fn::MOD: return b == 0.0f ? 0.0f : std::fmod(a, b);
    case Fn::POW: {
      const float p = std::pow(a, b);
      return std::isnan(p) ? 0.0f : p;
    }
    default: return 0.0f;
  }
}

// MAX(A,B) and MIN(A,B).
float FnMaxMin(FormulaState& fs, bool isMax) {
  ++fs.TokenCursor;
  if (!IsOpAt(fs, fs.TokenCursor, '(')) return 0.0f;
  float a = 0.0f, b = 0.0f;
  EvalStatement(fs, a);
  if (FirstAt(fs, fs.TokenCursor) != ',') return 0.0f;
  ++fs.TokenCursor;
  EvalStatement(fs, b);
  if (isMax) return a >= b ? a : b;
  return a >= b ? b : a;
}

// IF(A relation B, T, F) or IF(A, T, F).  The relation is one of > >= < <= <>
// =, taken whole; the right side is then any expression (a leading "-" or
// "(" included), and A is read as an expression, so "IF(A=1,..." compares.
float FnIf(FormulaState& fs) {
  ++fs.TokenCursor;
  if (!IsOpAt(fs, fs.TokenCursor, '(')) return 0.0f;
  ++fs.TokenCursor;
  float a = 0.0f, b = 0.0f, t = 0.0f, f = 0.0f;
  EvalExpression(fs, a);
  enum class Rel { None, Gt, Ge, Lt, Le, Ne, Eq, Bad } rel = Rel::None;
  if (FirstAt(fs, fs.TokenCursor) != ',') {
    const char c1 = FirstAt(fs, fs.TokenCursor);
    ++fs.TokenCursor;
    const bool opNext = TypeAt(fs, fs.TokenCursor) == kTokenOp;
    const char c2 = FirstAt(fs, fs.TokenCursor);
    switch (c1) {
      case '>':
        rel = opNext && c2 == '=' ? Rel::Ge : Rel::Gt;
        break;
      case '<':
        rel = opNext && c2 == '=' ? Rel::Le : (opNext && c2 == '>' ? Rel::Ne : Rel::Lt);
        break;
      case '=':
        rel = Rel::Eq;
        break;
      default:
        rel = Rel::Bad;
        break;
    }
    if (rel == Rel::Ge || rel == Rel::Le || rel == Rel::Ne) ++fs.TokenCursor;
    EvalStatement(fs, b);
  }
  if (FirstAt(fs, fs.TokenCursor) == ',') {
    ++fs.TokenCursor;
    EvalStatement(fs, t);
    if (FirstAt(fs, fs.TokenCursor) == ',') {
      ++fs.TokenCursor;
      EvalStatement(fs, f);
    }
  }
  bool cond = false;
  switch (rel) {
    case Rel::None: cond = a != 0.0f; break;
    case Rel::Gt: cond = a > b; break;
    case Rel::Ge: cond = a >= b; break;
    case Rel::Lt: cond = a < b; break;
    case Rel::Le: cond = a <= b; break;
    case Rel::Ne: cond = a != b; break;
    case Rel::Eq: cond = a == b; break;
    case Rel::Bad: return 0.0f;
  }
  return cond ? t : f;
}

// ------------------------------------------------------- window functions

// Highest (or lowest) X over bars 1..bar, kept per token.
float RunningExtreme(FormulaState& fs, std::int32_t fnSlot, const ArgRef& a, std::int32_t bar, float x,
                     bool isMax) {
  if (bar < 1 || bar > fs.Data.BarCount) return x;
  return Running(fs, fnSlot, bar, {}, [&](std::int32_t j, float prev, bool hasPrev) {
    const float v = XAt(fs, a, j);
    if (!hasPrev) return v;
    return isMax ? (v > prev ? v : prev) : (v < prev ? v : prev);
  });
}

// SUM, HHV, LLV, MA and REF, written NAME(X, N).
float FnWindow(FormulaState& fs, std::int16_t number) {
  const std::int32_t fnSlot = fs.TokenCursor;
  ++fs.TokenCursor;
  if (!IsOpAt(fs, fs.TokenCursor, '(')) return 0.0f;
  const std::int32_t argStart = fs.TokenCursor;
  const std::int32_t bar = fs.CurBar;
  const std::int64_t cutoffs = fs.Cutoffs;
  float x = 0.0f;
  // REF's argument already made at this bar (REF in REF reads each level
  // here once more for every level above it) is read, not made again.
  const std::int32_t seenComma = fs.ArgKeyEnd[static_cast<std::size_t>(argStart)];
  if (const float* kept = number == Fn::REF && IsOpAt(fs, seenComma, ',') ? KeptRefArg(fs, argStart, bar) : nullptr) {
    x = *kept;
    fs.TokenCursor = seenComma;
  } else {
    EvalStatement(fs, x);
  }
  if (FirstAt(fs, fs.TokenCursor) != ',')
    return number == Fn::SUM || number == Fn::HHV || number == Fn::LLV ? x : 0.0f;
  const std::int32_t comma = fs.TokenCursor;
  const ArgRef a{argStart, WindowSlot(fs, argStart + 1, comma, argStart, number != Fn::REF)};
  KeepValue(fs, a, bar, x);
  if (number == Fn::REF && a.Slot < 0 && fs.Cutoffs == cutoffs) KeepRefArg(fs, argStart, bar, x);
  fs.TokenCursor = comma + 1;
  float nv = 0.0f;
  EvalStatement(fs, nv);
  const std::int32_t close = fs.TokenCursor;
  const std::int32_t n = WindowLength(nv);
  float value = 0.0f;
  switch (number) {
    case Fn::SUM:
    case Fn::MA: {
      float sum = x;
      ForEarlierBars(fs, a, bar, n, [&](float v) { sum += v; });
      if (number == Fn::SUM) value = sum;
      else value = n == 0 ? 0.0f : (n < 0 ? x / static_cast<float>(n) : sum / static_cast<float>(n));
      break;
    }
    case Fn::HHV:
    case Fn::LLV: {
      const bool isMax = number == Fn::HHV;
      if (n == 0) {  // from the first bar on
        value = RunningExtreme(fs, fnSlot, a, bar, x, isMax);
        break;
      }
      float best = x;
      // Written as selections, not branches: the same value (a NaN or an
      // equal zero never replaces `best`), without a branch per bar to miss.
      if (isMax) ForEarlierBars(fs, a, bar, n, [&](float v) { best = v > best ? v : best; });
      else ForEarlierBars(fs, a, bar, n, [&](float v) { best = v < best ? v : best; });
      value = best;
      break;
    }
    case Fn::REF: {
      // A bar before the first reads as one: the data names give 0 there.
      // Held at kRefFarBars back, so REF in REF never leaves 32 bits.
      const std::int64_t at = std::max<std::int64_t>(static_cast<std::int64_t>(bar) - RefDistance(nv), -kRefFarBars);
      if (at > fs.Data.BarCount) break;
      value = a.Slot >= 0 ? XAt(fs, a, static_cast<std::int32_t>(at)) : RefArgAt(fs, argStart, static_cast<std::int32_t>(at));
      break;
    }
    default: break;
  }
  fs.TokenCursor = close;
  fs.CurBar = bar;
  return value;
}

// The statistical windows over X at bars bar-n+1..bar: 0 when the window
// reaches before bar 1.
float FnStatWindow(FormulaState& fs, std::int16_t number) {
  const std::int32_t bar = fs.CurBar;
  const Call c = ParseCall(fs);
  const std::int32_t close = fs.TokenCursor;
  if (!c.Ok) return 0.0f;
  const ArgRef a = SeriesArg(fs, c, 0);
  KeepValue(fs, a, bar, c.Arg(0));
  const std::int32_t n = WindowLength(c.Arg(1));
  const std::int32_t need = number == Fn::STD || number == Fn::VAR || number == Fn::SLOPE ? 2 : 1;
  double value = 0.0;
  if (n >= need && static_cast<std::int64_t>(bar) - n + 1 >= 1) {
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) sum += ArgSeriesAt(fs, a, bar - k);
    const double mean = sum / n;
    double dev = 0.0, sq = 0.0, sxy = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
      const double v = ArgSeriesAt(fs, a, bar - k);
      dev += std::fabs(v - mean);
      sq += (v - mean) * (v - mean);
      sxy += (static_cast<double>(n - 1 - k) - (n - 1) / 2.0) * (v - mean);  // x = 0 for the oldest bar
    }
    const double sxx = static_cast<double>(n) * (static_cast<double>(n) * n - 1) / 12.0;
    const double slope = sxx > 0 ? sxy / sxx : 0.0;
    switch (number) {
      case Fn::AVEDEV: value = dev / n; break;
      case Fn::DEVSQ: value = sq; break;
      case Fn::VAR: value = sq / (n - 1); break;
      case Fn::VARP: value = sq / n; break;
      case Fn::STD: value = std::sqrt(sq / (n - 1)); break;
      case Fn::STDP: value = std::sqrt(sq / n); break;
      case Fn::SLOPE: value = slope; break;
      case Fn::FORCAST: value = mean + slope * (n - 1) / 2.0; break;
      default: break;
    }
  }
  fs.TokenCursor = close;
  fs.CurBar = bar;
  return static_cast<float>(value);
}

// COUNT, HHVBARS, LLVBARS, SUMBARS, BACKSET, CROSS, BARSLAST, BARSSINCE,
// BARSCOUNT: counts and distances over X at earlier (BACKSET: later) bars.
float FnCounting(FormulaState& fs, std::int16_t number) {
  const std::int32_t fnSlot = fs.TokenCursor;
  const std::int32_t bar = fs.CurBar;
  const Call c = ParseCall(fs);
  const std::int32_t close = fs.TokenCursor;
  if (!c.Ok) return 0.0f;
  const std::int32_t barCount = fs.Data.BarCount;
  const bool inData = bar >= 1 && bar <= barCount;
  float value = 0.0f;
  if (number == Fn::BARSCOUNT) {
    value = inData ? static_cast<float>(bar) : 0.0f;
  } else if (inData) {
    const ArgRef a = SeriesArg(fs, c, 0);
    KeepValue(fs, a, bar, c.Arg(0));
    const std::int32_t n = WindowLength(c.Arg(1));
    switch (number) {
      case Fn::COUNT: {
        if (n == 0) {
          value = Running(fs, fnSlot, bar, {}, [&](std::int32_t j, float prev, bool) {
            return prev + (XAt(fs, a, j) != 0.0f ? 1.0f : 0.0f);
          });
        } else if (n > 0) {
          const std::int32_t from = std::max<std::int32_t>(1, bar - n + 1);
          for (std::int32_t j = from; j <= bar; ++j) value += XAt(fs, a, j) != 0.0f ? 1.0f : 0.0f;
        }
        break;
      }
      case Fn::HHVBARS:
      case Fn::LLVBARS: {
        const bool isMax = number == Fn::HHVBARS;
        std::int32_t bestAt = bar;
        if (n == 0) {
          // The bar of the extreme from bar 1 on, kept per token (the latest
          // of equal values).
          bestAt = static_cast<std::int32_t>(Running(fs, fnSlot, bar, {}, [&](std::int32_t j, float prev, bool hasPrev) {
            if (!hasPrev) return static_cast<float>(j);
            const float v = XAt(fs, a, j), best = XAt(fs, a, static_cast<std::int32_t>(prev));
            return (isMax ? v >= best : v <= best) ? static_cast<float>(j) : prev;
          }));
        } else if (n > 0) {
          float best = XAt(fs, a, bar);
          const std::int32_t from = std::max<std::int32_t>(1, bar - n + 1);
          for (std::int32_t j = bar - 1; j >= from; --j) {
            const float v = XAt(fs, a, j);
            if (isMax ? v > best : v < best) {
              best = v;
              bestAt = j;
            }
          }
        }
        value = static_cast<float>(bar - bestAt);
        break;
      }
      case Fn::SUMBARS: {
        const float target = c.Arg(1);
        double sum = 0.0;
        for (std::int32_t j = bar; j >= 1; --j) {
          sum += XAt(fs, a, j);
          if (sum >= target) {
            value = static_cast<float>(bar - j + 1);
            break;
          }
        }
        break;
      }
      case Fn::BACKSET: {
        if (n > 0) {
          const std::int32_t to = static_cast<std::int32_t>(std::min<std::int64_t>(barCount, static_cast<std::int64_t>(bar) + n - 1));
          for (std::int32_t j = bar; j <= to; ++j)
            if (XAt(fs, a, j) != 0.0f) {
              value = 1.0f;
              break;
            }
        }
        break;
      }
      case Fn::CROSS: {
        const ArgRef b = SeriesArg(fs, c, 1);
        KeepValue(fs, b, bar, c.Arg(1));
        if (bar >= 2) {
          const float a0 = c.Arg(0), b0 = c.Arg(1);
          const float a1 = XAt(fs, a, bar - 1), b1 = ArgSeriesAt(fs, b, bar - 1);
          value = a0 > b0 && a1 <= b1 ? 1.0f : 0.0f;
        }
        break;
      }
      case Fn::BARSLAST:
      case Fn::BARSSINCE: {
        // The bar where X last (first) held, kept per token; 0 = never.
        const bool last = number == Fn::BARSLAST;
        const float at = Running(fs, fnSlot, bar, {}, [&](std::int32_t j, float prev, bool) {
          const bool holds = XAt(fs, a, j) != 0.0f;
          if (last) return holds ? static_cast<float>(j) : prev;
          return prev > 0.0f ? prev : (holds ? static_cast<float>(j) : 0.0f);
        });
        value = at > 0.0f ? static_cast<float>(bar) - at : 0.0f;
        break;
      }
      default: break;
    }
  }
  fs.TokenCursor = close;
  fs.CurBar = bar;
  return value;
}

// EMA(X,N), SMA(X,N,M), DMA(X,A): averages defined from their previous value,
// seeded with X at bar 1.
float FnSmoothing(FormulaState& fs, std::int16_t number) {
  const std::int32_t fnSlot = fs.TokenCursor;
  const std::int32_t bar = fs.CurBar;
  const Call c = ParseCall(fs);
  const std::int32_t close = fs.TokenCursor;
  if (!c.Ok) return 0.0f;
  const ArgRef x = SeriesArg(fs, c, 0);
  KeepValue(fs, x, bar, c.Arg(0));
  float value = 0.0f;
  if (number == Fn::EMA) {
    const float n = c.Arg(1);
    if (n > 0.0f)
      value = Running(fs, fnSlot, bar, {n, 0, 0}, [&](std::int32_t j, float prev, bool hasPrev) {
        const float v = XAt(fs, x, j);
        return hasPrev ? (2.0f * v + (n - 1.0f) * prev) / (n + 1.0f) : v;
      });
  } else if (number == Fn::SMA) {
    const float n = c.Arg(1), m = c.Arg(2);
    if (n > 0.0f)
      value = Running(fs, fnSlot, bar, {n, m, 0}, [&](std::int32_t j, float prev, bool hasPrev) {
        const float v = XAt(fs, x, j);
        return hasPrev ? (m * v + (n - m) * prev) / n : v;
      });
  } else {  // DMA: the weight A is a series too
    const ArgRef w = SeriesArg(fs, c, 1);
    KeepValue(fs, w, bar, c.Arg(1));
    value = Running(fs, fnSlot, bar, {}, [&](std::int32_t j, float prev, bool hasPrev) {
      const float v = XAt(fs, x, j);
      if (!hasPrev) return v;
      const float k = ArgSeriesAt(fs, w, j);
      return k * v + (1.0f - k) * prev;
    });
  }
  fs.TokenCursor = close;
  fs.CurBar = bar;
  return value;
}

// ZIG over price field k (0 open, 1 high, 2 low, 3 close) with turns of pct%:
// the line through the turning points, and the turning points themselves in
// Aux as (bar, +1 peak / -1 trough) pairs.
void BuildZig(const FormulaState& fs, SeriesCache& s, int k, float pct) {
  const std::int32_t n = std::min<std::int32_t>(fs.Data.BarCount, static_cast<std::int32_t>(s.Values.size()) - 1);
  std::fill(s.Values.begin(), s.Values.end(), 0.0f);
  s.Aux.clear();
  if (n < 1) return;
  auto p = [&](std::int32_t i) { const store::BarRec* r = BarAt(fs, i); return r ? PriceField(*r, k) : 0.0f; };
  const double th = pct / 100.0;
  std::vector<std::pair<std::int32_t, int>> piv;
  int dir = 0;
  std::int32_t hi = 1, lo = 1, ext = 1;
  for (std::int32_t i = 2; i <= n; ++i) {
    const double v = p(i);
    if (dir == 0) {
      if (v > p(hi)) hi = i;
      if (v < p(lo)) lo = i;
      if (lo < i && v >= p(lo) * (1 + th) && v > p(lo)) {
        piv.emplace_back(lo, -1);
        dir = 1;
        ext = i;
      } else if (hi < i && v <= p(hi) * (1 - th) && v < p(hi)) {
        piv.emplace_back(hi, 1);
        dir = -1;
        ext = i;
      }
    } else if (dir == 1) {
      if (v > p(ext)) ext = i;
      else if (v <= p(ext) * (1 - th) && v < p(ext)) {
        piv.emplace_back(ext, 1);
        dir = -1;
        ext = i;
      }
    } else {
      if (v < p(ext)) ext = i;
      else if (v >= p(ext) * (1 + th) && v > p(ext)) {
        piv.emplace_back(ext, -1);
        dir = 1;
        ext = i;
      }
    }
  }
  if (dir != 0 && ext < n) piv.emplace_back(ext, dir);
  std::vector<std::int32_t> pts;
  if (piv.empty() || piv.front().first != 1) pts.push_back(1);
  for (const auto& pv : piv) pts.push_back(pv.first);
  if (pts.back() != n) pts.push_back(n);
  for (std::size_t j = 0; j + 1 < pts.size(); ++j) {
    const std::int32_t a = pts[j], b = pts[j + 1];
    const float pa = p(a), pb = p(b);
    for (std::int32_t i = a; i <= b; ++i)
      s.Values[static_cast<std::size_t>(i)] =
          b == a ? pa : pa + (pb - pa) * static_cast<float>(i - a) / static_cast<float>(b - a);
  }
  if (pts.size() == 1) s.Values[1] = p(1);
  for (const auto& pv : piv) {
    s.Aux.push_back(static_cast<float>(pv.first));
    s.Aux.push_back(static_cast<float>(pv.second));
  }
}

// Parabolic SAR over N bars, step S%, limit M%: the stop in Values, the turns
// (+1 up, -1 down) in Aux by bar.
void BuildSar(const FormulaState& fs, SeriesCache& s, std::int32_t n, float step, float limit) {
  const std::int32_t count = std::min<std::int32_t>(fs.Data.BarCount, static_cast<std::int32_t>(s.Values.size()) - 1);
  std::fill(s.Values.begin(), s.Values.end(), 0.0f);
  s.Aux.assign(s.Values.size(), 0.0f);
  if (n < 1 || count < n || step <= 0.0f) return;
  auto bar = [&](std::int32_t i) -> const store::BarRec& { return fs.Data.Bars[static_cast<std::size_t>(i)]; };
  const float af0 = step / 100.0f, afMax = std::max(limit / 100.0f, af0);
  float hh = bar(1).High, ll = bar(1).Low;
  for (std::int32_t i = 2; i <= n; ++i) {
    hh = std::max(hh, bar(i).High);
    ll = std::min(ll, bar(i).Low);
  }
  bool up = bar(n).Close >= bar(1).Close;
  float sar = up ? ll : hh, ep = up ? hh : ll, af = af0;
  s.Values[static_cast<std::size_t>(n)] = sar;
  for (std::int32_t i = n + 1; i <= count; ++i) {
    const store::BarRec& r = bar(i);
    const store::BarRec& p1 = bar(i - 1);
    const store::BarRec& p2 = bar(std::max(i - 2, 1));
    sar = sar + af * (ep - sar);
    if (up) {
      sar = std::min({sar, p1.Low, p2.Low});
      if (r.Low < sar) {
        up = false;
        sar = ep;
        ep = r.Low;
        af = af0;
        s.Aux[static_cast<std::size_t>(i)] = -1.0f;
      } else if (r.High > ep) {
        ep = r.High;
        af = std::min(af + af0, afMax);
      }
    } else {
      sar = std::max({sar, p1.High, p2.High});
      if (r.High > sar) {
        up = true;
        sar = ep;
        ep = r.High;
        af = af0;
        s.Aux[static_cast<std::size_t>(i)] = 1.0f;
      } else if (r.Low < ep) {
        ep = r.Low;
        af = std::min(af + af0, afMax);
      }
    }
    s.Values[static_cast<std::size_t>(i)] = sar;
  }
}

// ZIG, PEAK, PEAKBARS, TROUGH, TROUGHBARS, SAR, SARTURN: built once per token
// over all bars from the parameters at the first call.
float FnWholeSeries(FormulaState& fs, std::int16_t number) {
  const std::int32_t fnSlot = fs.TokenCursor;
  const std::int32_t bar = fs.CurBar;
  const Call c = ParseCall(fs);
  const std::int32_t close = fs.TokenCursor;
  fs.CurBar = bar;
  if (!c.Ok || bar < 1 || bar > fs.Data.BarCount || bar >= fs.ValueBars) return 0.0f;
  SeriesCache& s = SeriesFor(fs, fnSlot);
  const std::array<float, 3> params{c.Arg(0), c.Arg(1), c.Arg(2)};
  const bool sar = number == Fn::SAR || number == Fn::SARTURN;
  if (!s.Built || s.Params[0] != params[0] || s.Params[1] != params[1] ||
      (sar && s.Params[2] != params[2])) {
    if (sar) {
      BuildSar(fs, s, WindowLength(params[0]), params[1], params[2]);
    } else {
      const std::int32_t k = WindowLength(params[0]);
      if (k >= 0 && k <= 3 && params[1] > 0.0f) BuildZig(fs, s, k, params[1]);
      else {
        std::fill(s.Values.begin(), s.Values.end(), 0.0f);
        s.Aux.clear();
      }
    }
    s.Params = params;
    s.Built = true;
  }
  fs.TokenCursor = close;
  const auto b = static_cast<std::size_t>(bar);
  switch (number) {
    case Fn::ZIG:
    case Fn::SAR: return s.Values[b];
    case Fn::SARTURN: return b < s.Aux.size() ? s.Aux[b] : 0.0f;
    default: break;
  }
  // PEAK / TROUGH families: the M-th turning point of the kind at or before bar.
  const int want = number == Fn::PEAK || number == Fn::PEAKBARS ? 1 : -1;
  const std::int32_t m = WindowLength(params[2]);
  if (m < 1) return 0.0f;
  std::int32_t seen = 0;
  for (std::size_t j = s.Aux.size(); j >= 2; j -= 2) {
    const auto at = static_cast<std::int32_t>(s.Aux[j - 2]);
    if (at > bar || static_cast<int>(s.Aux[j - 1]) != want) continue;
    if (++seen == m) {
      if (number == Fn::PEAKBARS || number == Fn::TROUGHBARS) return static_cast<float>(bar - at);
      const store::BarRec* r = BarAt(fs, at);
      return r ? PriceField(*r, WindowLength(params[0])) : 0.0f;
    }
  }
  return 0.0f;
}

}  // namespace

bool detail::IsDataName(std::int16_t number) {
  switch (number) {
    case Fn::OPEN: case Fn::HIGH: case Fn::LOW: case Fn::CLOSE: case Fn::VOL: case Fn::AMOUNT:
    case Fn::CAPITAL: case Fn::ISUP: case Fn::ISDOWN: case Fn::ISEQUAL: case Fn::VOLUNIT:
    case Fn::BUYVOL: case Fn::SELLVOL: case Fn::ISBUYORDER: case Fn::DATE: case Fn::YEAR:
    case Fn::MONTH: case Fn::DAY: case Fn::WEEK: case Fn::TIME: case Fn::HOUR: case Fn::MINUTE:
    case Fn::INDEXO: case Fn::INDEXH: case Fn::INDEXL: case Fn::INDEXC: case Fn::INDEXV:
    case Fn::INDEXA:
      return true;
    default:
      return false;
  }
}

float detail::DataNameValue(FormulaState& fs, std::int16_t number) { return FnSeries(fs, number); }

std::int32_t detail::WindowLengthOf(float n) { return WindowLength(n); }
std::int64_t detail::RefDistanceOf(float n) { return RefDistance(n); }

void detail::RegisterWindowKey(FormulaState& fs, std::int32_t open, std::int32_t comma) {
  (void)WindowSlot(fs, open + 1, comma, open, true);
}

float CallBuiltin(FormulaState& fs, std::int16_t number) {
  if (detail::IsDataName(number)) return FnSeries(fs, number);
  switch (number) {
    case Fn::ASKPRICE: case Fn::ASKVOL: case Fn::BIDPRICE: case Fn::BIDVOL:
      return FnBook(fs, number);
    case Fn::ABS: case Fn::ACOS: case Fn::ASIN: case Fn::ATAN: case Fn::COS: case Fn::SIN:
    case Fn::TAN: case Fn::EXP: case Fn::LN: case Fn::LOG: case Fn::SQRT: case Fn::REVERSE:
    case Fn::SGN: case Fn::NOT:
      return FnUnaryMath(fs, number);
    case Fn::MOD: case Fn::POW:
      return FnTwoArg(fs, number);
    case Fn::MAX: return FnMaxMin(fs, true);
    case Fn::MIN: return FnMaxMin(fs, false);
    case Fn::IF: return FnIf(fs);
    case Fn::SUM: case Fn::HHV: case Fn::LLV: case Fn::MA: case Fn::REF:
      return FnWindow(fs, number);
    case Fn::AVEDEV: case Fn::DEVSQ: case Fn::VAR: case Fn::VARP: case Fn::STD: case Fn::STDP:
    case Fn::SLOPE: case Fn::FORCAST:
      return FnStatWindow(fs, number);
    case Fn::COUNT: case Fn::HHVBARS: case Fn::LLVBARS: case Fn::SUMBARS: case Fn::BACKSET:
    case Fn::CROSS: case Fn::BARSLAST: case Fn::BARSSINCE: case Fn::BARSCOUNT:
      return FnCounting(fs, number);
    case Fn::EMA: case Fn::SMA: case Fn::DMA:
      return FnSmoothing(fs, number);
    case Fn::ZIG: case Fn::PEAK: case Fn::PEAKBARS: case Fn::TROUGH: case Fn::TROUGHBARS:
    case Fn::SAR: case Fn::SARTURN:
      return FnWholeSeries(fs, number);
    default:
      // The names the compile pass refuses (no data kept for them).
      return 0.0f;
  }
}

}  // namespace velmo::formula
