#include "receive/open_day.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "receive/close_day.h"
#include "receive/day_state.h"
#include "store/day_file.h"
#include "store/minute_store.h"
#include "store/open_day_reset.h"
#include "store/quote_code_index.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"

namespace velmo::receive {

namespace {

struct VolumeBases {
  std::int32_t Yest = 0;
  std::int32_t Avg5 = 0;
};

// The last five whole bars of a day file, as the market keeps them.
VolumeBases volumeBases(store::Market& m, const DataRoot& root, const store::QuoteRec& q) {
  const auto sys = store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code));
  if (!sys) return {};
  const store::DayTail& t = m.DayTails.Get(root, *sys);
  if (t.Count < 1) return {};
  float sum = 0.0f;
  float last = 0.0f;
  for (int k = 0; k < t.Count; ++k) {
    last = static_cast<float>(t.Volumes[static_cast<std::size_t>(k)]);
    sum += last;
  }
  return {RoundHalfEven(last), RoundHalfEven(sum / static_cast<float>(t.Count))};
}

}  // namespace

void PrefetchVolumeBases(store::Market& m, const DataRoot& root) {
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(rows));
  for (int i = 1; i <= rows; ++i) {
    const store::QuoteRec& q = m.QuoteTable[i];
    if (auto sys = store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code)))
      paths.push_back(std::move(*sys));
  }
  m.DayTails.StartFill(root, std::move(paths));
}

void TakeClosesAsPreviousCloses(store::Market& m) {
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  for (int i = 1; i <= rows; ++i) {
    store::QuoteRec& q = m.QuoteTable[i];
    if (q.Last > 0) q.PrevClose = q.Last;
  }
}

void CalcVolRatio(DayEnv& env) {
  store::Market& m = env.market;
  env.progress.SetText(MsgLabel::oLabItem, kOpenStepVolume);
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  EventPace pace;
  bool show = false;
  for (int i = 1; i <= rows; ++i) {
    DayPumpDue(pace, show);
    store::QuoteRec& q = m.QuoteTable[i];
    if (std::exchange(show, false)) env.progress.SetText(MsgLabel::oLabCode, store::CodeText(q.Code));
    const VolumeBases v = volumeBases(m, env.root, q);
    q.AvgVolume5 = v.Avg5;
    q.YestVolume = v.Yest;
  }
}

OpenDayReport openfun(DayEnv& env) {
  store::Market& m = env.market;
  OpenDayReport rep;
  // One moment for the whole run: the day being opened and its clock.
  const ManualClock moment(env.clock.Today(), env.clock.Seconds());

  env.progress.SetText(MsgLabel::oLabItem, kOpenStepInit);
  DayPump();
  const CurrentRowKey current = TakeCurrentRowKey(m);
  // The sections of the snapshot still on the disk, for the state file that
  // counts the emptied trades before the new snapshot is written.
  const store::SectionTable onDisk = m.SectionTable;
  if (m.DataDate < moment.Today()) TakeClosesAsPreviousCloses(m);
  store::SortQuoteTable(m);
  store::RebuildCodeIndex(m);
  store::GetToday(m, moment);
  rep.BigTradeFile = store::OpenDayReset(m, moment, env.root);
  RestoreCurrentRow(m, current);
  DayPump();
  rep.MinuteFlags = store::ResetMinuteStore(m.Minutes, m.QuoteCount, env.root);

  m.MarketSeconds = static_cast<float>(moment.Seconds());
  m.MarketTime = HhmmFromSeconds(static_cast<double>(m.MarketSeconds));
  m.LastMinuteTime = m.MarketTime;
  m.CurMinute = 0;
  m.DataDate = m.Today;
  m.DayOpened = 1;
  m.DayClosed = 0;

  env.progress.SetText(MsgLabel::oLabItem, kOpenStepKeys);
  DayPump();
  rep.KeyIdx = BuildKeyIdx(m, env.root, &env.progress, 1);
  CalcVolRatio(env);

  // What the open decided reaches the disk as one set when it is all done:
  // the renewed quote and trade files with the volume bases, then the
  // settings head, whose new date and day flags tell a restart that the day
  // is open.  A run killed before the head opens the day again, which loses
  // nothing: no trade is recorded while the open runs.
  // The old day's trade file is emptied here: what counts its records (the
  // state file, the trade index) says first that it holds none, so a kill
  // between two of these writes leaves counts no larger than the files.
  rep.TradeCounts = store::SaveEmptiedTradeCounts(m, onDisk, env.root);
  store::RenewQuoteFiles(m, env.root, env.snapshotHooks);
  rep.SettingsHead = store::SaveSettingsHead(m, env.root);
  env.progress.Hide();
  env.hooks.DayOpened();
  return rep;
}

namespace {

std::string dateText(std::int32_t d) {
  char s[16];
  std::snprintf(s, sizeof s, "%08d", static_cast<int>(d));
  return s;
}

}  // namespace

std::string NotATradingDayText(std::int32_t today) {
  return "今天 " + dateText(today) + " 不是交易日（周六、周日不交易），不做开盘处理。";
}

std::string OpenOfDayRefusal(const store::Market& m, std::int32_t today) {
  // A PC date before the data date is the clock's fault: an open now would
  // date the rows back and clear the data date's figures.
  if (ClockBehindDataDate(m.DataDate, today)) return ClockBehindNotice(m.DataDate, today) + "，这次不做开盘处理，数据不变。";
  if (m.DataDate != today) return {};
  if (m.DayClosed == 1)
    return "今天 " + dateText(today) +
           " 已经做过收盘处理，已收盘。收盘后不再做开盘处理，这次不做，数据不变；下一个交易日开盘时自动做开盘处理。";
  if (m.DayOpened == 1)
    return "今天 " + dateText(today) +
           " 已经做过开盘处理，行情正在接收。开盘处理每天只做一次，再做会清除今天已收到的成交明细、分时和大手笔，"
           "这次不做，数据不变。";
  return {};
}

bool OldDayUnclosed(const store::Market& m, std::int32_t today) {
  return m.DayOpened == 1 && m.DayClosed == 0 && m.DataDate > 0 && today > m.DataDate;
}

bool OpenOfDayCommand(DayEnv& env) {
  if (JobRunning::Active()) return false;
  store::Market& m = env.market;
  const std::int32_t today = env.clock.Today();
  // No exchange trades on a weekend: a day opened then would take the
  // repeated quotes of the last trading day for its own, and its close would
  // write them as the weekend's bars.  The automatic open never opens one.
  if (!IsTradingDay(today)) {
    env.dialogs.MsgBox(NotATradingDayText(today), MsgBoxButtons::OK, "Velmo");
    return false;
  }
  if (const std::string refusal = OpenOfDayRefusal(m, today); !refusal.empty()) {
    env.dialogs.MsgBox(refusal, MsgBoxButtons::OK, "Velmo");
    return false;
  }
  if (OldDayUnclosed(m, today)) {
    // The open would clear the rows of a day whose bars are not written: the
    // same question as the one the receive loop asks, and its close first.
    const std::string question = DayOfferQuestion(DayOffer::CloseOldDay, m.DataDate, today);
    if (!IsYes(env.dialogs.MsgBox(question, MsgBoxButtons::YesNo, "Velmo"))) return false;
    if (!CloseOldDay(env, /*stopTimer=*/true).DayClosed) {
      if (env.hooks.hqdisp) env.hooks.hqdisp();
      return false;
    }
  } else if (!IsYes(env.dialogs.MsgBox(kOpenQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    return false;
  }
  DayJobScope job(env, MsgTab::OpenDay, /*stopTimer=*/true);
  openfun(env);
  job.BoxUnloadedByCommand();
  if (env.hooks.hqdisp) env.hooks.hqdisp();
  job.Finish();
  LoadKeyList(env.market, env.indicators, env.keys, env.root);
  return true;
}

void AutoOpenDay(DayEnv& env) {
  if (JobRunning::Active()) return;
  DayJobScope job(env, MsgTab::OpenDay, /*stopTimer=*/false);
  openfun(env);
  job.BoxUnloadedByCommand();
  LoadKeyList(env.market, env.indicators, env.keys, env.root);
}

void ConnectDayProcessing(ReceiveHooks& hooks, DayEnv& env) {
  // The receive loop calls this for the step due now: the index records when
  // the automatic open is due, the tick when a day offer is.  Each offer is
  // made once a PC date.
  hooks.AutoOpenDay = [&env, askedFor = std::int32_t{0}](store::Market& m) mutable {
    const std::int32_t today = env.clock.Today();
    const DayOffer offer = DueDayOffer(m, today, HhmmFromSeconds(env.clock.Seconds()));
    if (offer == DayOffer::None) {
      AutoOpenDay(env);
    } else if (askedFor != today) {
      askedFor = today;
      (void)RunDayOffer(env, offer);
    }
  };
}

}  // namespace velmo::receive
