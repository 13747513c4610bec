/*
 * Hands out a constant table of drawing routines; kinds skip numbers, so match on Kind, not
 * position.
 */
#include "analysis/brand/brand_lines.h"

namespace velmo::analysis {
namespace {

const BrandLineRoutine kRoutines[] = {
    {2, "DrawPoBu", DrawPoBu},
    {3, "DrawQuXi", DrawQuXi},
    {6, "DrawXiol", DrawXiol},
};

}  // namespace

std::span<const BrandLineRoutine> BrandLineRoutines() { return kRoutines; }

}  // namespace velmo::analysis
