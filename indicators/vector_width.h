#pragma once
// Which vector width the hot loops of the calculators run at.  The build
// targets the baseline x86-64 (SSE2, four floats a vector); on a machine with
// AVX2 a few loops have a second form of eight floats a vector, chosen once
// from what the processor reports.  Both forms do the same single-float
// operations in the same order lane by lane, with no fused multiply-adds
// (the library is compiled with -ffp-contract=off), so every stored float is
// the same whichever form runs.
namespace velmo::indicators {

enum class VectorWidth { Baseline, Avx2 };

// The width the calculators use: the widest the processor runs, unless a
// test chose one.
VectorWidth ActiveVectorWidth();
// The widest width this processor runs.
VectorWidth MachineVectorWidth();
// Makes the calculators use `w` (at most the machine's width; a wider one
// is taken as the machine's); returns the width used before.  For tests,
// which run each form on the same input.
VectorWidth UseVectorWidth(VectorWidth w);

}  // namespace velmo::indicators
