/*
 * Decides whether closes or volumes stand on one side of a moving average, whether two averages
 * crossed, and whether a value or an average keeps rising or falling. A Field argument lets one
 * helper serve closes and volumes, and the cross and trend tests are thin calls to such helpers.
 * Guards run before bars are read, because Average itself checks nothing.
 */
#include "selection/sel_trend_tests.h"

#include <algorithm>

namespace velmo::selection {

namespace {

// A value of a bar, for the tests that serve closes and volumes alike.
enum class Field { Close, Volume };

// Needs 1 <= n <= i, or the loop reads below bar 1 or the division is by zero. The tests here call
// it only for i > n, so the oldest bar they sum is bar 2 or later.
float Average(const SelBars& b, int i, int n, Field f) {
  float sum = 0.0f;
  for (int j = i - n + 1; j <= i; ++j) {
    const store::BarRec& bar = b.Bar(j);
    // A volume joins the Single sum exactly (in double), then the sum is a
    // Single again.
    sum = f == Field::Close ? sum + bar.Close
                            : static_cast<float>(static_cast<double>(sum) + static_cast<double>(bar.Volume));
  }
  return sum / static_cast<float>(n);
}

// The bar's own value against an average: a close as a Single, a volume in
// double.  Returns value - average as a sign.
int Compare(const SelBars& b, int i, float average, Field f) {
  if (f == Field::Close) {
    const float c = b.Bar(i).Close;
    return c < average ? -1 : (c > average ? 1 : 0);
  }
  // A Single cannot hold odd whole numbers above 2^24, so narrowing the volume could turn "just
  // above" into "equal".
  const double v = static_cast<double>(b.Bar(i).Volume);
  const double a = static_cast<double>(average);
  return v < a ? -1 : (v > a ? 1 : 0);
}

// Walks back from the last bar. That bar must be on the wanted side (equal passes); then one
// earlier bar on the other side, or equal, proves the cross. P4 0 leaves no earlier bar and so
// fails.
bool AverageCross(const SelBars& b, int P4, int P1, int P2, std::uint8_t O1, Field f) {
  if (P1 <= 0 || P2 <= 0) return false;
  const int lowest = std::max(b.LastBar - P4, 1);
  for (int i = b.LastBar; i >= lowest; --i) {
    if (i <= P1 || i <= P2) continue;
    const float a1 = Average(b, i, P1, f);
    const float a2 = Average(b, i, P2, f);
    if (i == b.LastBar) {
      if (O1 == 1 ? a1 < a2 : a1 > a2) return false;
    } else if (O1 == 1 ? a1 <= a2 : a1 >= a2) {
      return true;
    }
  }
  return false;
}

bool BarTrend(const SelBars& b, int P4, std::uint8_t O1, int P2, Field f) {
  if (P4 <= 0 || P2 < 0) return false;
  // Keeps the oldest comparison inside the data: P2 1 and P4 3 need five bars, e is then 4, and
  // bars 2 to 4 are compared with bars 1 to 3.
  if (b.LastBar < P2 + P4 + 1) return false;
  const int e = b.LastBar - P2;
  for (int i = e - P4 + 1; i <= e; ++i) {
    bool up, down;
    if (f == Field::Close) {
      up = b.Bar(i).Close >= b.Bar(i - 1).Close;
      down = b.Bar(i).Close <= b.Bar(i - 1).Close;
    } else {
      up = b.Bar(i).Volume >= b.Bar(i - 1).Volume;
      down = b.Bar(i).Volume <= b.Bar(i - 1).Volume;
    }
    if (!(O1 == 1 ? up : down)) return false;
  }
  return true;
}

bool AverageTrend(const SelBars& b, int P4, int P1, std::uint8_t O1, int P2, Field f) {
  if (P1 <= 0 || P2 < 0) return false;
  if (b.LastBar < P2 + P4 + 1) return false;
  const int e = b.LastBar - P2;
  float previous = 0.0f;
  for (int i = std::max(e - P4, 1); i <= e; ++i) {
    if (i <= P1) continue;
    const float a = Average(b, i, P1, f);
    // previous starts at 0, so this check passes over the first average as well as one that
    // follows a zero.
    if (previous > 0.0f && !(O1 == 1 ? a >= previous : a <= previous)) return false;
    previous = a;
  }
  return true;
}

}  // namespace

float CloseAverage(const SelBars& b, int i, int n) { return Average(b, i, n, Field::Close); }
float VolumeAverage(const SelBars& b, int i, int n) { return Average(b, i, n, Field::Volume); }

bool SelTestPriceMa(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 < 0 || b.LastBar < P4 + P1) return false;
  const int judged = std::max<int>(P4, 1);
  for (int i = b.LastBar; i > b.LastBar - judged; --i) {
    // True only for P4 0 with LastBar = P1; for a larger P4 the guard puts the oldest judged bar
    // at P1 + 1 or later.
    if (i <= P1) return false;
    const int side = Compare(b, i, Average(b, i, P1, Field::Close), Field::Close);
    if (O1 == 1 ? side < 0 : side > 0) return false;
  }
  return true;
}

bool SelTestMaCross(const SelBars& b, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  return AverageCross(b, P4, P1, P2, O1, Field::Close);
}

bool SelTestVolMa(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 < 0 || b.LastBar < P4 + P1) return false;
  for (int i = b.LastBar; i >= b.LastBar - P4; --i) {
    // At LastBar = P4 + P1 the oldest bar is bar P1, which is passed over instead of failing the
    // test.
    if (i <= P1) continue;
    const int side = Compare(b, i, Average(b, i, P1, Field::Volume), Field::Volume);
    const bool ok = i == b.LastBar ? (O1 == 1 ? side >= 0 : side <= 0) : (O1 == 1 ? side > 0 : side < 0);
    if (!ok) return false;
  }
  return true;
}

bool SelTestVolMaCross(const SelBars& b, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  return AverageCross(b, P4, P1, P2, O1, Field::Volume);
}

bool SelTestVolTrend(const SelBars& b, std::int16_t P4, std::uint8_t O1, std::int16_t P2) {
  return BarTrend(b, P4, O1, P2, Field::Volume);
}

bool SelTestPriceTrend(const SelBars& b, std::int16_t P4, std::uint8_t O1, std::int16_t P2) {
  return BarTrend(b, P4, O1, P2, Field::Close);
}

bool SelTestMaTrend(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1, std::int16_t P2) {
  return AverageTrend(b, P4, P1, O1, P2, Field::Close);
}

bool SelTestVolMaTrend(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1, std::int16_t P2) {
  return AverageTrend(b, P4, P1, O1, P2, Field::Volume);
}

}  // namespace velmo::selection
