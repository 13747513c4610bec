#pragma once
// VELMO_NOINLINE_NO_SLP: a function kept from being inlined and, with GCC,
// from the straight-line vectorizer (clang has no such per-function switch;
// its vectorizer leaves these loops alone).
#if defined(__clang__)
#define VELMO_NOINLINE_NO_SLP __attribute__((noinline))
#else
#define VELMO_NOINLINE_NO_SLP __attribute__((noinline, optimize("no-tree-slp-vectorize")))
#endif
