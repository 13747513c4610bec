#pragma once
// The demo data's random numbers: splitmix64, small, fast and the same on
// every machine (the standard library's distributions are not, so none is
// used).  Every security draws its history and its day from a stream of its
// own (DemoStream), so the figures of one security do not depend on how many
// others the market holds or in which order they are built.
#include <cmath>
#include <cstdint>

namespace velmo::demo {

class DemoRng {
 public:
  explicit DemoRng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double uniform(double a, double b) { return a + (b - a) * uniform(); }
  std::int64_t between(std::int64_t lo, std::int64_t hi) {  // inclusive
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  double normal() {  // Box-Muller
    const double u1 = 1.0 - uniform(), u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  std::uint64_t s_;
};

// What a stream is for; each purpose of each security has its own stream.
enum class DemoStreamKind : std::uint64_t { History = 1, Today = 2, Books = 3, FiveMinuteDay = 4, Panel = 5 };

// The stream of one purpose of the security (code, class) under `seed`;
// `extra` tells apart several streams of one purpose (a day number).
inline DemoRng DemoStream(std::uint64_t seed, std::int32_t code, std::uint8_t marketCode, DemoStreamKind kind,
                          std::uint64_t extra = 0) {
  DemoRng mix(seed ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 8 | marketCode));
  const std::uint64_t a = mix.next();
  DemoRng mix2(a ^ (static_cast<std::uint64_t>(kind) * 0xD1B54A32D192ED03ull) ^ (extra * 0x8CB92BA72F3D8DD7ull));
  return DemoRng(mix2.next());
}

}  // namespace velmo::demo
