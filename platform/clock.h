#pragma once
// The one source of time.  Production reads the local wall clock; tests set it.
#include <cstdint>

namespace velmo {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with fractions (VB's Timer).
  virtual double Seconds() const = 0;
  // Today's local date as yyyymmdd.
  virtual std::int32_t Today() const = 0;
  // 1 Sunday .. 7 Saturday, as VB's Weekday.
  virtual int Weekday() const;
};

class SystemClock final : public Clock {
 public:
  double Seconds() const override;
  std::int32_t Today() const override;
};

class ManualClock final : public Clock {
 public:
  ManualClock(std::int32_t today = 20260105, double seconds = 9.5 * 3600)
      : today_(today), seconds_(seconds) {}
  double Seconds() const override { return seconds_; }
  std::int32_t Today() const override { return today_; }
  void Set(std::int32_t today, double seconds) { today_ = today, seconds_ = seconds; }
  void SetSeconds(double s) { seconds_ = s; }
  void Advance(double s) { seconds_ += s; }

 private:
  std::int32_t today_;
  double seconds_;
};

// 1 Sunday .. 7 Saturday for a yyyymmdd date; 0 for an invalid date.
int WeekdayOf(std::int32_t yyyymmdd);
bool IsValidDate(std::int32_t yyyymmdd);
// Days since 1970-01-01 for a valid date (proleptic Gregorian) and back.
std::int64_t DaysFromDate(std::int32_t yyyymmdd);
std::int32_t DateFromDays(std::int64_t days);
// hhmm from seconds since midnight, rounded half to even first:
// (s div 60 - (s div 3600) * 60) + (s div 3600) * 100.
int HhmmFromSeconds(double seconds);

}  // namespace velmo
