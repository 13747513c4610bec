// One libFuzzer target: VELMO_FUZZ_TARGET names it (tools/fuzz/fuzz_targets.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tools/fuzz/fuzz_targets.h"

namespace {
const velmo::fuzz::Target& Me() {
  static const velmo::fuzz::Target* t = velmo::fuzz::FindTarget(VELMO_FUZZ_TARGET);
  if (t == nullptr) {
    std::fprintf(stderr, "no fuzz target %s\n", VELMO_FUZZ_TARGET);
    std::abort();
  }
  return *t;
}
}  // namespace

// Undefined behaviour stops the run as a crash does (UBSAN_OPTIONS may add
// suppressions).
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)Me();
  (void)velmo::fuzz::DemoRoot();  // the demo folder is made before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::RunInput(Me(), {data, size});
  return 0;
}
