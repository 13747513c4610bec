#pragma once
// BarAccumulator: one bar built from the records that fall into it, the one
// rule for every grouped period (week, month, year, 2-day and 3-day bars from
// day records; N-minute bars from 5-minute records).
//
// The bar takes Date and Close from its last record, Open and Reserved from
// its first, the highest High and the lowest Low.  Volume is the sum of the
// records' volumes each divided by the period's divisor, the sum taken to a
// whole number (halves to even) after every record and held within the 32-bit
// range.  Average is the volume-weighted mean of the records' averages (each
// weighted by its own undivided volume), their plain mean while no record has
// volume.
//
// GroupBar holds the open bar itself, so a loader that groups thousands of
// records keeps it in registers; its volume rule is a type, so the usual
// whole divisors (1, 100, 10,000) are worked in integers.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/rounding.h"
#include "store/bar_rec.h"

namespace velmo::store {

// The volume rule for any divisor, in floating point.
struct DividedVolume {
  double Divisor = 1;
  std::int32_t Add(std::int32_t sum, std::int32_t volume) const {
    return RoundHalfEven(static_cast<double>(sum) + static_cast<double>(volume) / Divisor);
  }
};

// The same rule for a whole divisor D (1..10,000), in integers.  sum + v / D
// is a whole number, a whole number and a half (exact as a double too), or at
// least 1 / (2 D) away from either; the rounding error of the floating-point
// sum of 32-bit operands stays below 2^-20, so both round to the same number.
template <std::int32_t D>
struct WholeDivisorVolume {
  static_assert(D >= 1 && D <= 10000 && (D == 1 || D % 2 == 0));
  std::int32_t Add(std::int32_t sum, std::int32_t volume) const {
    // up = floor((volume + D/2) / D), the quotient rounded with halves up;
    // a half (volume + D/2 a multiple of D) goes up only from an odd whole
    // number, so it comes down again when sum + up is odd (D is even).
    std::int32_t up;
    bool half;
    if (volume >= 0) {
      const std::uint32_t shifted = static_cast<std::uint32_t>(volume) + D / 2;
      const std::uint32_t q = shifted / D;
      up = static_cast<std::int32_t>(q);
      half = D > 1 && shifted == q * D;
    } else {
      const std::int64_t shifted = static_cast<std::int64_t>(volume) + D / 2;
      std::int64_t q = shifted / D;
      if (q * D > shifted) --q;
      up = static_cast<std::int32_t>(q);
      half = D > 1 && shifted == q * D;
    }
    const std::uint32_t whole = static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(up);
    const std::int32_t step = up - static_cast<std::int32_t>(half & static_cast<bool>(whole & 1));
    std::int32_t out;
    if (__builtin_add_overflow(sum, step, &out)) [[unlikely]]
      out = step > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    return out;
  }
};

// The sums behind a bar's Average, record by record in the order they came.
struct AverageSums {
  double Weighted = 0, Weight = 0, Plain = 0;
  int Records = 0;
  void Add(const BarRec& rec) {
    if (rec.Volume > 0) {
      Weighted = plus(Weighted, static_cast<double>(rec.Average) * rec.Volume);
      Weight += rec.Volume;
    }
    Plain = plus(Plain, rec.Average);
    ++Records;
  }
  // 0 before any record.
  float Average() const {
    if (Records < 1) return 0.0f;
    return static_cast<float>(Weight > 0 ? Weighted / Weight : Plain / Records);
  }

 private:
  // sum + term, where a NaN term always gives its own bits (a damaged average
  // after another one gives the same NaN whatever order the machine adds in).
  static double plus(double sum, double term) { return term != term ? term : sum + term; }
};

// One record of a file image (bar_rec.h), each field read where it is used,
// so that a loop over thousands of records never assembles whole records.
struct BarRecBytes {
  const std::byte* At;
  template <typename T>
  T field(std::size_t offset) const {
    T v;
    std::memcpy(&v, At + offset, sizeof v);
    return v;
  }
  std::int32_t Date() const { return field<std::int32_t>(0); }
  float Open() const { return field<float>(4); }
  float High() const { return field<float>(8); }
  float Low() const { return field<float>(12); }
  float Close() const { return field<float>(16); }
  float Average() const { return field<float>(20); }
  std::int32_t Volume() const { return field<std::int32_t>(24); }
  std::uint8_t Reserved() const { return std::to_integer<std::uint8_t>(At[28]); }
};
static_assert(std::endian::native == std::endian::little, "the record is little-endian");

// The same reads of a record in memory.
struct BarRecFields {
  const BarRec& Rec;
  std::int32_t Date() const { return Rec.Date; }
  float Open() const { return Rec.Open; }
  float High() const { return Rec.High; }
  float Low() const { return Rec.Low; }
  float Close() const { return Rec.Close; }
  float Average() const { return Rec.Average; }
  std::int32_t Volume() const { return Rec.Volume; }
  std::uint8_t Reserved() const { return Rec.Reserved; }
};

// The open bar of a grouping, with the volume-weighted sums of its averages.
// Where those settle the Average (some volume, no NaN) it is the one the
// AverageSums of the same records give; otherwise the caller works it out
// with AverageSums over the bar's records.  Held field by field, so that a
// loop grouping thousands of records keeps it in registers.  A record is a
// BarRec or a BarRecBytes.
template <typename Volume>
class GroupBar {
 public:
  explicit GroupBar(Volume volume = {}) : rule_(volume) {}

  // `rec` opens the bar.
  void Open(const BarRec& rec) { Open(BarRecFields{rec}); }
  template <typename Rec>
  void Open(const Rec& rec) {
    open_ = rec.Open();
    high_ = rec.High();
    low_ = rec.Low();
    reserved_ = rec.Reserved();
    volume_ = rule_.Add(0, rec.Volume());
    weighted_ = weight_ = 0;
    last(rec);
  }

  // `rec` joins the open bar.
  void Join(const BarRec& rec) { Join(BarRecFields{rec}); }
  template <typename Rec>
  void Join(const Rec& rec) {
    if (const float high = rec.High(); high > high_) high_ = high;
    if (const float low = rec.Low(); low < low_) low_ = low;
    volume_ = rule_.Add(volume_, rec.Volume());
    last(rec);
  }

  // Writes every field of the open bar but Average.
  void WriteFields(BarRec& to) const {
    to.Date = date_;
    to.Open = open_;
    to.High = high_;
    to.Low = low_;
    to.Close = close_;
    to.Volume = volume_;
    to.Reserved = reserved_;
  }
  // The Average when the weighted sums settle it.
  bool SettledAverage(float& average) const {
    if (!(weight_ > 0) || weighted_ != weighted_) return false;
    average = static_cast<float>(weighted_ / weight_);
    return true;
  }

 private:
  template <typename Rec>
  void last(const Rec& rec) {
    close_ = rec.Close();
    date_ = rec.Date();
    if (const std::int32_t volume = rec.Volume(); volume > 0) {
      weighted_ += static_cast<double>(rec.Average()) * volume;
      weight_ += volume;
    }
  }

  Volume rule_;
  std::int32_t date_ = 0, volume_ = 0;
  float open_ = 0, high_ = 0, low_ = 0, close_ = 0;
  std::uint8_t reserved_ = 0;
  double weighted_ = 0, weight_ = 0;
};

// The rule over a bar the caller holds, for any divisor, one record at a time.
class BarAccumulator {
 public:
  // `volumeDivisor`: 1 keeps shares; 100 gives lots.
  explicit BarAccumulator(double volumeDivisor = 1) : group_(DividedVolume{volumeDivisor}) {}

  // `rec` opens `bar`.
  void Open(BarRec& bar, const BarRec& rec) {
    group_.Open(rec);
    sums_ = AverageSums{};
    sums_.Add(rec);
    group_.WriteFields(bar);
    bar.Average = rec.Average;
  }

  // `rec` joins the open `bar` (the bar this accumulator opened).
  void Join(BarRec& bar, const BarRec& rec) {
    group_.Join(rec);
    sums_.Add(rec);
    const float average = bar.Average;
    group_.WriteFields(bar);
    bar.Average = average;
  }

  // The open bar's Average from the records so far; 0 before any.
  float Average() const { return sums_.Average(); }
  int Records() const { return sums_.Records; }

 private:
  GroupBar<DividedVolume> group_;
  AverageSums sums_;
};

}  // namespace velmo::store
