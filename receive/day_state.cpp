/*
 * Judges from the data date, the two day flags and the clock whether a new day opens by itself, is
 * held off or is put to the user, and words the messages for it. The predicates only read the
 * market; MarkDayClosed writes the flags and market clock here. laterTradingDay is the shared test
 * under the automatic open, the hold and the offers, so the three agree on what a new day is.
 * RunDayOffer acts on the offer it is given without judging the state again, so DueDayOffer has to
 * be asked just before.
 */
#include "receive/day_state.h"

#include <cstdio>

#include "receive/close_day.h"
#include "receive/day_job.h"
#include "receive/key_index.h"
#include "receive/open_day.h"
#include "store/market.h"
#include "store/settings_file.h"

namespace velmo::receive {

namespace {

constexpr int kAutoOpenAfter = 921;  // hhmm: the automatic open runs from 09:22
constexpr int kSessionEnd = 1500;

std::string dateText(std::int32_t d) {
  // Sixteen bytes hold any 32-bit value with sign and terminator; a date of 0 prints as 00000000.
  char s[16];
  std::snprintf(s, sizeof s, "%08d", static_cast<int>(d));
  return s;
}

bool laterTradingDay(const store::Market& m, std::int32_t today) {
  // Dates are yyyymmdd numbers, so plain comparison follows the calendar: after 20261127, Saturday
  // 20261128 fails the weekday test and Monday 20261130 passes. A data date of 0 has no later day.
  return m.DataDate > 0 && today > m.DataDate && IsTradingDay(today);
}

}  // namespace

bool TodayOpened(const store::Market& m) { return m.DayOpened == 1 && m.DataDate == m.Today; }

bool DataDateFollowsIndex(const store::Market& m) { return m.DayOpened == 0 && m.DayClosed == 0; }

bool AutoOpenDue(const store::Market& m, int liveHhmm) {
  // Today comes from the market, not from an argument, so it must be current before this is asked.
  return m.DayOpened == 0 && m.DayClosed == 1 && laterTradingDay(m, m.Today) && liveHhmm > kAutoOpenAfter &&
         liveHhmm <= kSessionEnd;
}

bool NewDayHeldOff(const store::Market& m, std::int32_t today) {
  return (m.DayOpened == 1 || m.DayClosed == 1) && laterTradingDay(m, today);
}

std::string NewDayHeldOffNotice(const store::Market& m, std::int32_t today) {
  const std::string days = "（今天 " + dateText(today) + "，表中是 " + dateText(m.DataDate);
  if (m.DayClosed == 1) return std::string(kHeldOffUntilOpen) + days + " 收盘的数据）";
  return std::string(kHeldOffUntilCloseAndOpen) + days + " 未收盘的数据）";
}

bool ClockBehindDataDate(std::int32_t dataDate, std::int32_t today) {
  return IsValidDate(dataDate) && IsValidDate(today) && today < dataDate;
}

std::string ClockBehindNotice(std::int32_t dataDate, std::int32_t today) {
  return std::string(kClockBehindToDo) + "（电脑的日期 " + dateText(today) + " 早于数据日期 " + dateText(dataDate) +
         "，请把电脑的日期和时间改为不早于 " + dateText(dataDate) + "；改对之前不接收行情，数据日期和开盘、收盘状态不变）";
}

bool FeedHeldOff(const store::Market& m, std::int32_t today) {
  return NewDayHeldOff(m, today) || m.DayClosed == 1 || ClockBehindDataDate(m.DataDate, today);
}

DayOffer DueDayOffer(const store::Market& m, std::int32_t today, int clockHhmm) {
  if (!laterTradingDay(m, today)) return DayOffer::None;
  if (m.DayOpened == 1 && m.DayClosed == 0) return DayOffer::CloseOldDay;
  // Starts at 15:01, the minute after AutoOpenDue's last, so the two never both apply.
  if (m.DayOpened == 0 && m.DayClosed == 1 && clockHhmm > kSessionEnd) return DayOffer::OpenLate;
  return DayOffer::None;
}

std::string DayOfferQuestion(DayOffer offer, std::int32_t dataDate, std::int32_t today) {
  const std::string old = dateText(dataDate);
  const std::string now = dateText(today);
  if (offer == DayOffer::CloseOldDay)
    return "数据日期 " + old + " 的行情还没有做收盘处理，今天是 " + now + "。\r\n\r\n是：为 " + old +
           " 做收盘处理，然后为今天做开盘处理。\r\n否：不写入任何数据，表中保留 " + old +
           " 的数据；今天的行情暂不接收，不并入 " + old +
           " 的数据，直到在系统菜单中做了收盘处理和开盘处理，在此之前今天的成交明细和分时不记录。\r\n\r\n现在为 " + old +
           " 做收盘处理（日K线、盘口、分时），然后为今天做开盘处理吗？";
  if (offer == DayOffer::OpenLate)
    return "今天 " + now + " 还没有做开盘处理，表中仍是 " + old +
           " 收盘时的数据；收盘时间已过，开盘处理不会自动进行。\r\n\r\n是：为今天做开盘处理，接收今天的行情。\r\n否：表中保留 " +
           old + " 的数据；今天的行情暂不接收，直到在系统菜单中做了开盘处理。\r\n\r\n现在为今天做开盘处理吗？";
  return {};
}

Status MarkDayClosed(store::Market& m, const DataRoot& root) {
  m.DayClosed = 1;
  m.DayOpened = 0;
  m.MarketSeconds = kClosedMarketSeconds;
  m.MarketTime = kSessionEnd;
  m.LastMinuteTime = kSessionEnd;
  // Memory is already marked closed if this write fails; the returned status is the only sign of
  // it.
  return store::SaveSettingsHead(m, root);
}

bool RunDayOffer(DayEnv& env, DayOffer offer) {
  if (offer == DayOffer::None || JobRunning::Active()) return false;
  store::Market& m = env.market;
  const std::int32_t today = env.clock.Today();
  if (!IsYes(env.dialogs.MsgBox(DayOfferQuestion(offer, m.DataDate, today), MsgBoxButtons::YesNo, "Velmo")))
    return false;
  if (offer == DayOffer::CloseOldDay) {
    // A close that could not write it all has said so and left the day
    // unclosed: no open clears the rows whose figures are not on file.
    if (!CloseOldDay(env, /*stopTimer=*/false).DayClosed) {
      if (env.hooks.hqdisp) env.hooks.hqdisp();
      return true;
    }
    // The clock is read afresh because the question and the close take time. At 09:21 the day is
    // left closed for AutoOpenDue to pick up; from 09:22 it is opened here.
    if (HhmmFromSeconds(env.clock.Seconds()) <= kAutoOpenAfter) {
      if (env.hooks.hqdisp) env.hooks.hqdisp();
      return true;
    }
  }
  AutoOpenDay(env);
  if (env.hooks.hqdisp) env.hooks.hqdisp();
  return true;
}

}  // namespace velmo::receive
