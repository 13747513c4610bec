#include "analysis/brand/brand_lines.h"

#include <algorithm>

namespace velmo::analysis {
namespace {

const BrandLineRoutine kRoutines[] = {
    {1, "DrawCyc", DrawCyc},   {2, "DrawPoBu", DrawPoBu}, {3, "DrawQuXi", DrawQuXi},
    {4, "DrawLife", DrawLife}, {5, "DrawFsl", DrawFsl},   {6, "DrawXiol", DrawXiol},
};

}  // namespace

std::span<const BrandLineRoutine> BrandLineRoutines() { return kRoutines; }

float RepairedAverage(const store::BarRec& b) {
  const float half = b.Close * 0.5f;
  const float fivefold = b.Close * 5.0f;
  return half > b.Average || fivefold < b.Average ? b.Close : b.Average;
}

double MeanClose(const BrandBars& b, std::int32_t i, int n) {
  double sum = 0;
  for (std::int32_t m = std::max<std::int32_t>(1, i - n + 1); m <= i; ++m) sum += b.Bars[static_cast<std::size_t>(m)].Close;
  return sum / n;
}

}  // namespace velmo::analysis
