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
#include <cstdint>

#include "platform/rounding.h"
#include "store/bar_rec.h"

namespace velmo::store {

class BarAccumulator {
 public:
  // `volumeDivisor`: 1 keeps shares; 100 gives lots.
  explicit BarAccumulator(double volumeDivisor = 1) : divisor_(volumeDivisor) {}

  // `rec` opens `bar`.
  void Open(BarRec& bar, const BarRec& rec) {
    bar = rec;
    bar.Volume = RoundHalfEven(static_cast<double>(rec.Volume) / divisor_);
    weighted_ = weight_ = plain_ = 0;
    records_ = 0;
    addAverage(rec);
  }

  // `rec` joins the open `bar`.
  void Join(BarRec& bar, const BarRec& rec) {
    if (rec.High > bar.High) bar.High = rec.High;
    if (rec.Low < bar.Low) bar.Low = rec.Low;
    bar.Volume = RoundHalfEven(static_cast<double>(bar.Volume) + static_cast<double>(rec.Volume) / divisor_);
    bar.Close = rec.Close;
    bar.Date = rec.Date;
    addAverage(rec);
  }

  // The open bar's Average from the records so far; 0 before any.
  float Average() const {
    if (records_ < 1) return 0.0f;
    return static_cast<float>(weight_ > 0 ? weighted_ / weight_ : plain_ / records_);
  }
  int Records() const { return records_; }

 private:
  void addAverage(const BarRec& rec) {
    if (rec.Volume > 0) {
      weighted_ += static_cast<double>(rec.Average) * rec.Volume;
      weight_ += rec.Volume;
    }
    plain_ += rec.Average;
    ++records_;
  }

  double divisor_;
  double weighted_ = 0, weight_ = 0, plain_ = 0;
  int records_ = 0;
};

}  // namespace velmo::store
