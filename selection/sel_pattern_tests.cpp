#include "selection/sel_pattern_tests.h"

namespace velmo::selection {

namespace {

bool FitsKind(const store::BarRec& bar, std::uint8_t kind) {
  return kind == 1 ? bar.Close > bar.Open : bar.Close < bar.Open;
}

// Bars end, end - 1, ..., end - n + 1 are of `kind`.  A bar after the
// judged one (where a run of negative length pushes the next) fits no kind.
bool RunFits(const SelBars& b, int end, int n, std::uint8_t kind) {
  for (int i = 1; i <= n; ++i) {
    const int bar = end - i + 1;
    if (bar > b.LastBar || !FitsKind(b.Bar(bar), kind)) return false;
  }
  return true;
}

// The shadows of a candle; all 0 for a flat one.
struct Candle {
  float Upper = 0, Lower = 0, Body = 0, Close = 0;
};

Candle CandleOf(const store::BarRec& bar) {
  Candle c;
  if (bar.Open < bar.Close) {
    c = {bar.High - bar.Close, bar.Open - bar.Low, bar.Close - bar.Open, bar.Close};
  } else if (bar.Open > bar.Close) {
    c = {bar.High - bar.Open, bar.Close - bar.Low, bar.Open - bar.Close, bar.Close};
  }
  return c;
}

// A product with a decimal factor, taken to Single before it is compared.
float Single(double factor, float v) { return static_cast<float>(factor * static_cast<double>(v)); }

bool LongShadow(float shadow, const Candle& c) {
  return shadow > Single(0.05, c.Close) || (shadow > Single(2.5, c.Body) && shadow > Single(0.015, c.Close));
}

// The window check of types 22..27: P4 bars ending P2 before the judged bar.
bool WindowHolds(const SelBars& b, int P4, int P2) { return P4 >= 1 && P2 >= 0 && b.LastBar >= P4 + P2; }

// The first bar of the window, newest first, for which `qualifies` holds.
template <typename Pred>
bool AnyInWindow(const SelBars& b, int P4, int P2, Pred qualifies) {
  if (!WindowHolds(b, P4, P2)) return false;
  const int e = b.LastBar - P2;
  for (int i = e; i >= e - P4 + 1; --i) {
    if (i < 1) continue;
    if (qualifies(b.Bar(i))) return true;
  }
  return false;
}

bool CountVerdict(int mine, int others, int P5) { return P5 != 0 ? mine >= P5 : mine > others; }

}  // namespace

bool SelTestCandleRuns(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1, std::int16_t P2,
                       std::uint8_t O2, std::int16_t P3, std::uint8_t O3) {
  if (P1 < 1 && P2 < 1 && P3 < 1) return false;
  if (P4 < 0) return false;
  if (b.LastBar < P1 + P2 + P3 + P4) return false;
  const int newest = b.LastBar - P4;
  return RunFits(b, newest, P3, O3) && RunFits(b, newest - P3, P2, O2) && RunFits(b, newest - P3 - P2, P1, O1);
}

bool SelTestUpperShadow(const SelBars& b, std::int16_t P4, std::int16_t P2) {
  return AnyInWindow(b, P4, P2, [](const store::BarRec& bar) {
    const Candle c = CandleOf(bar);
    return LongShadow(c.Upper, c);
  });
}

bool SelTestLowerShadow(const SelBars& b, std::int16_t P4, std::int16_t P2) {
  return AnyInWindow(b, P4, P2, [](const store::BarRec& bar) {
    const Candle c = CandleOf(bar);
    return LongShadow(c.Lower, c);
  });
}

bool SelTestYangWeakClose(const SelBars& b, std::int16_t P4, std::int16_t P2) {
  return AnyInWindow(b, P4, P2, [](const store::BarRec& bar) {
    const float middle = (bar.High + bar.Low) / 2.0f;
    return bar.Open <= bar.Close && middle > bar.Close;
  });
}

bool SelTestYinStrongClose(const SelBars& b, std::int16_t P4, std::int16_t P2) {
  return AnyInWindow(b, P4, P2, [](const store::BarRec& bar) {
    const float middle = (bar.High + bar.Low) / 2.0f;
    return bar.Open >= bar.Close && middle < bar.Close;
  });
}

bool SelTestYangYinDays(const SelBars& b, std::int16_t P4, std::int16_t P2, std::int16_t P5, std::uint8_t mode) {
  if (!WindowHolds(b, P4, P2)) return false;
  const int e = b.LastBar - P2;
  int yang = 0, yin = 0;
  for (int i = e - P4 + 1; i <= e; ++i) {
    if (i < 1) continue;
    const store::BarRec& bar = b.Bar(i);
    yang += bar.Open < bar.Close;
    yin += bar.Open > bar.Close;
  }
  return mode == 0 ? CountVerdict(yang, yin, P5) : CountVerdict(yin, yang, P5);
}

bool SelTestUpDownDays(const SelBars& b, std::int16_t P4, std::int16_t P2, std::int16_t P5, std::uint8_t mode) {
  // One bar lower than types 26 and 27: the oldest bar may be one without a
  // bar before it.
  if (P4 < 1 || P2 < 0 || b.LastBar < P4 + P2 - 1) return false;
  const int e = b.LastBar - P2;
  int up = 0, down = 0;
  for (int i = e; i >= e - P4 + 1; --i) {
    if (i < 2) continue;
    const float c = b.Bar(i).Close, before = b.Bar(i - 1).Close;
    up += c > before;
    down += c < before;
  }
  return mode == 0 ? CountVerdict(up, down, P5) : CountVerdict(down, up, P5);
}

bool SelTestNewHighLow(const SelBars& b, std::int16_t P4, std::int16_t P2, std::uint8_t mode) {
  if (P4 < 2 || P2 < 0 || b.LastBar < P4 + P2 - 1) return false;
  const int k = b.LastBar - P2;
  const float c = b.Bar(k).Close;
  for (int i = 1; i <= P4 - 1; ++i) {
    if (k - i < 1) continue;
    const float other = b.Bar(k - i).Close;
    if (mode == 0 ? other > c : other < c) return false;
  }
  return true;
}

}  // namespace velmo::selection
