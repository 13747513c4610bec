#include "analysis/day_info/day_editor.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/day_file.h"

namespace velmo::analysis {

namespace {

constexpr double kMaxPrice = 1e6;  // yuan
constexpr double kMaxLong = std::numeric_limits<std::int32_t>::max();

bool OkAnswer(MsgBoxAnswer a) { return a == MsgBoxAnswer::OK || a == MsgBoxAnswer::Yes; }

// Text that Val would read as a number rather than as 0 for want of one.
bool StartsWithNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]));
}

bool IsIndex(const store::Market& m) { return store::IsIndexMarket(m.CurMarket); }

int Units(const DayEditSession& s) { return s.ChangeMarks % 10; }
void SetUnits(DayEditSession& s, int u) { s.ChangeMarks = static_cast<std::int16_t>(s.ChangeMarks - Units(s) + u); }
// A change of Bars: the units digit 1 unless in simulation mode.
void MarkBars(DayEditSession& s) {
  if (Units(s) != 2) SetUnits(s, 1);
  s.BarsEdited = true;
}

DayEditSession::Owner OwnerOf(const store::Market& m) {
  return {m.CurMarket, m.CurCode, m.CurIdx, m.Kline.LoadGeneration};
}
bool SameOwner(const DayEditSession::Owner& o, const store::Market& m) {
  return o.Market == m.CurMarket && o.Code == m.CurCode && o.Generation == m.Kline.LoadGeneration &&
         m.Settings.CurPeriod == store::ChartPeriod::kDay;
}
bool Pending(const DayEditSession& s) { return s.ChangeMarks != 0 || s.BarsEdited || s.DayDeleted != 0; }

// The bars' edits belong to the session's owner; a session with nothing
// pending follows the chart to what it shows now.
bool OwnsCurrent(DayEditSession& s, const store::Market& m) {
  if (s.owner && SameOwner(*s.owner, m)) return true;
  if (Pending(s)) return false;
  s.owner = OwnerOf(m);
  s.FileRead = false;
  s.FileBars.clear();
  return true;
}

// The day file's records at the first bar edit; they must be the bars
// Bars begins with (the live bar may stand over the last one).
void ReadFileBars(DayEditSession& s, const DayEditEnv& e) {
  if (s.FileRead) return;
  s.FileRead = true;
  s.FileBars.clear();
  const store::BarSet& k = e.m.Kline;
  const auto path = store::BarFilePath(store::BarFileKind::Day, s.owner->Market, s.owner->Code);
  if (!path) return;
  Result<store::BarFileData> file = store::ReadBarFile(e.root.Resolve(*path));
  if (!file.ok()) return;
  s.FileBars = std::move(file.value().Records);
  if (static_cast<std::int64_t>(s.FileBars.size()) > k.BarCount) s.FileChanged = true;
  for (std::size_t i = 0; i < s.FileBars.size() && !s.FileChanged; ++i)
    if (i + 1 >= k.Bars.size() || s.FileBars[i].Date != k.Bars[i + 1].Date) s.FileChanged = true;
}

// The start of a change of Bars(bar).
void BeginBarEdit(DayEditSession& s, const DayEditEnv& e) {
  ReadFileBars(s, e);
  if (e.m.Kline.RightsFactor != 1.0f) s.Adjusted = true;
  e.m.Kline.LiveMergeHeld = true;
}

// The fields `row` wrote into Bars(bar) carried into the file's record.
void CarryToFile(DayEditSession& s, const store::BarRec& b, int bar, int row, bool index) {
  if (bar < 1 || bar > static_cast<int>(s.FileBars.size())) {
    s.LiveEdited = true;
    return;
  }
  store::BarRec& f = s.FileBars[static_cast<std::size_t>(bar - 1)];
  switch (row) {
    case 0: f.Date = b.Date; break;
    case 1: f.Open = b.Open; break;
    case 2: f.High = b.High; break;
    case 3: f.Low = b.Low; break;
    case 4: f.Close = b.Close; break;
    case 5: f.Volume = b.Volume; break;
    case 6:
      if (index) f.Volume = b.Volume;
      else f.Average = b.Average;
      break;
    case 11: f.Average = b.Average; break;
    default: return;
  }
  s.FileEdited = true;
}

// Whether v is in range for `row` of bar b.
bool InRange(int row, double v, const store::BarRec& b, bool index) {
  if (!std::isfinite(v)) return false;
  switch (row) {
    case 0: return std::abs(v) <= kMaxLong;
    case 1: case 2: case 3: case 4: case 11: return v > 0 && v < kMaxPrice;
    case 5: return v >= 0 && v * 100.0 <= kMaxLong;
    case 6:
      if (v < 0) return false;
      if (index) return v / 10000.0 <= kMaxLong;
      return b.Volume == 0 || v / b.Volume < kMaxPrice;
    case 9: return v >= 0 && v <= kMaxLong;
    case 10: return std::abs(v * 1000.0) <= kMaxLong;
    default: return false;
  }
}

// The redraw of a bar edit with the selection kept.
void RedrawKeepingCursor(const DayEditHooks& h) {
  const std::int16_t cursor = h.CursorBar();
  h.DrawKlineWindow();
  h.SetCursorBar(cursor);
  h.dspMoveI();
}

// The date row: 0 deletes the day, 11 on the last bar appends a simulated
// day, a valid date between the neighbours re-dates the day.
DayEditResult DateRow(DayEditSession& s, const DayEditEnv& e, std::int16_t c, double v) {
  DayEditResult r;
  store::BarSet& k = e.m.Kline;
  const DayEditHooks& h = e.hooks;
  const std::int32_t d = RoundHalfEven(v);
  if (d == 0) {
    if (Units(s) == 2) return r;
    if (!OkAnswer(e.dialogs.MsgBox(kDeleteDayText, MsgBoxButtons::OKCancel))) return r;
    BeginBarEdit(s, e);
    MarkBars(s);
    s.DayDeleted = 1;
    if (c <= static_cast<int>(s.FileBars.size())) {
      s.FileBars.erase(s.FileBars.begin() + (c - 1));
      s.FileEdited = true;
    } else {
      s.LiveEdited = true;
    }
    for (std::int32_t i = c; i < k.BarCount; ++i) k.Bars[static_cast<std::size_t>(i)] = k.Bars[static_cast<std::size_t>(i) + 1];
    if (h.LastVisibleBar() == k.BarCount) h.SetLastVisibleBar(ClampToI16(k.BarCount - 1));
    --k.BarCount;
    h.RerunSignals();
    h.DrawKlineWindow();
    return r;
  }
  if (d == 11) {
    if (c != k.BarCount) return r;
    if (s.SimNoticeDue || Units(s) != 2) {
      (void)e.dialogs.MsgBox(SimulationNotice(), MsgBoxButtons::OKCancel);
      s.SimNoticeDue = false;
    }
    SetUnits(s, 2);
    if (k.SimulatedDays >= 5) return r;
    const store::BarRec last = k.Bars[static_cast<std::size_t>(k.BarCount)];
    // The calendar day after the last bar (simulated days are never saved).
    const std::int32_t next =
        IsValidDate(last.Date) ? DateFromDays(DaysFromDate(last.Date) + 1) : last.Date + 1;
    store::EnsureBarPosition(k.Bars, k.BarCount + 1);
    store::BarRec& nb = k.Bars[static_cast<std::size_t>(k.BarCount) + 1];
    nb = last;
    nb.Date = next;
    ++k.BarCount;
    ++k.SimulatedDays;
    k.LiveMergeHeld = true;
    h.SetLastVisibleBar(ClampToI16(k.BarCount));
    h.RerunSignals();
    h.DrawKlineWindow();
    h.SetCursorBar(ClampToI16(k.BarCount));
    h.dspMoveI();
    return r;
  }
  if (!IsValidDate(d)) {
    r.Refused = true;
    return r;
  }
  // The last bar keeps its date; the others stay between their neighbours.
  if (c >= k.BarCount) return r;
  if (c > 1 && d <= k.Bars[static_cast<std::size_t>(c) - 1].Date) return r;
  if (d >= k.Bars[static_cast<std::size_t>(c) + 1].Date) return r;
  BeginBarEdit(s, e);
  k.Bars[static_cast<std::size_t>(c)].Date = d;
  MarkBars(s);
  CarryToFile(s, k.Bars[static_cast<std::size_t>(c)], c, 0, IsIndex(e.m));
  h.RerunSignals();
  return r;
}

}  // namespace

std::string SimulationNotice() {
  return "注意:\r\n\r\n   1.模拟数据最多不得超过5天\r\n\r\n   2.换股后模拟数据不再保留\r\n\r\n   3.模拟后关闭本窗口后才有用";
}

void BeginDayEdit(DayEditSession& s, const store::Market& m) {
  s = DayEditSession{};
  s.owner = OwnerOf(m);
}

bool OpenDayEdit(DayEditSession& s, const store::Market& m, int row, std::int16_t cursorBar) {
  if (row < 0 || row >= kInqRows || row == 7 || row == 8) return false;
  if (cursorBar <= 0 || m.Settings.CurPeriod != store::ChartPeriod::kDay) return false;
  s.EditRow = static_cast<std::int16_t>(row);
  s.Editing = 1;
  return true;
}

DayEditResult EnterDayEdit(DayEditSession& s, const DayEditEnv& e, std::string_view text) {
  DayEditResult r;
  if (!text.empty()) {
    if (!StartsWithNumber(text)) {
      r.Refused = true;
      return r;
    }
    s.EditValue = ParseLeadingNumber(text);
    r = ApplyDayEdit(s, e, s.EditValue);
    if (r.Refused) return r;
  }
  s.Editing = 0;
  return r;
}

void EscapeDayEdit(DayEditSession& s) { s.Editing = 0; }

DayEditResult ApplyDayEdit(DayEditSession& s, const DayEditEnv& e, double v) {
  DayEditResult r;
  store::BarSet& k = e.m.Kline;
  const std::int16_t c = e.hooks.CursorBar();
  if (c < 1 || c > k.BarCount || static_cast<std::size_t>(c) >= k.Bars.size()) return r;
  const bool index = IsIndex(e.m);
  const int row = s.EditRow;
  store::BarRec& b = k.Bars[static_cast<std::size_t>(c)];
  if (!InRange(row, v, b, index)) {
    r.Refused = true;
    return r;
  }
  // Another security's or load's bars: these edits cannot mix with them.
  if (!OwnsCurrent(s, e.m)) return r;
  if (row == 0) return DateRow(s, e, c, v);

  if (row == 9) {
    s.NewFloatShares = RoundHalfEven(v);
    s.ChangeMarks = static_cast<std::int16_t>(s.ChangeMarks / 100 * 100 + 10 + Units(s));
    s.SimNoticeDue = true;
    r.Rows[9] = FormatPicture(v, " #####0");
    return r;
  }
  if (row == 10) {
    s.NewEpsX1000 = static_cast<float>(v * 1000.0);
    s.ChangeMarks = static_cast<std::int16_t>(s.ChangeMarks % 100 + 100);
    s.SimNoticeDue = true;
    r.Rows[10] = FormatPicture(v, " #0.000");
    return r;
  }

  BeginBarEdit(s, e);
  bool redraw = true;
  const float f = static_cast<float>(v);
  switch (row) {
    case 1: b.Open = f; r.Rows[1] = PriceText(f); break;
    case 2: b.High = f; r.Rows[2] = PriceText(f); break;
    case 3: b.Low = f; r.Rows[3] = PriceText(f); break;
    case 4: b.Close = f; r.Rows[4] = PriceText(f); break;
    case 5:
      b.Volume = RoundHalfEven(v * 100.0);
      r.Rows[5] = VolumeText(v, index);
      break;
    case 6:
      redraw = false;
      if (index) {
        b.Volume = RoundHalfEven(v / 10000.0);
        r.Rows[5] = r.Rows[6] = VolumeText(b.Volume / 100.0, true);
      } else {
        r.Rows[6] = StockAmountText(v);
        if (b.Volume != 0) b.Average = static_cast<float>(v / b.Volume);
        r.Rows[11] = PriceText(b.Average);
      }
      break;
    case 11:
      b.Average = f;
      r.Rows[11] = PriceText(f);
      if (!index) r.Rows[6] = StockAmountText(v * b.Volume);
      break;
    default: return r;
  }
  MarkBars(s);
  CarryToFile(s, b, c, row, index);
  e.hooks.RerunSignals();
  if (redraw) RedrawKeepingCursor(e.hooks);
  return r;
}

void CloseDayEdit(DayEditSession& s, const DayEditEnv& e) {
  store::Market& m = e.m;
  Dialogs& d = e.dialogs;
  if (s.FiguresPending() && s.owner &&
      OkAnswer(d.MsgBox(kSaveFiguresText, MsgBoxButtons::OKCancel))) {
    // The owner's row, found again by market and code should the table have
    // moved since.
    const DayEditSession::Owner& o = *s.owner;
    const auto isOwner = [&](const store::QuoteRec* q) {
      return q != nullptr && q->MarketCode == o.Market && store::CodeText(q->Code) == o.Code;
    };
    store::QuoteRec* row = m.QuoteTable.Row(o.Row);
    for (int i = 0; !isOwner(row) && i <= m.QuoteTable.HighestRow(); ++i) row = m.QuoteTable.Row(i);
    if (!isOwner(row)) {
      (void)d.MsgBox(kFiguresNotSaved);
    } else {
      if (s.ChangeMarks / 10 % 10 == 1) row->FloatShares = s.NewFloatShares;
      if (s.ChangeMarks / 100 % 10 == 1) row->Eps = RoundHalfEven(s.NewEpsX1000);
      // The chart's copy of the current row follows it.
      if (m.CurMarket == o.Market && m.CurCode == o.Code) {
        m.CurQuote.FloatShares = row->FloatShares;
        m.CurQuote.Eps = row->Eps;
      }
    }
  }
  e.hooks.EraseCursorLine();
  e.hooks.SetCursorBar(-1);

  if (s.BarsEdited && s.owner) {
    const DayEditSession::Owner& o = *s.owner;
    if (m.Kline.SimulatedDays > 0) {
      (void)d.MsgBox(kBarsNotSavedSimulated);
    } else if (!SameOwner(o, m)) {
      (void)d.MsgBox(kBarsNotSavedReloaded);
    } else if (s.Adjusted) {
      (void)d.MsgBox(kBarsNotSavedAdjusted);
    } else if (s.FileChanged) {
      (void)d.MsgBox(kBarsNotSavedFileChanged);
    } else if (!s.FileEdited) {
      (void)d.MsgBox(kLiveBarNotSaved);
    } else if (!OkAnswer(d.MsgBox(kSaveBarsText, MsgBoxButtons::OKCancel))) {
      // Not saved: the chart shows the bars as the file still has them, not
      // edits that are gone.
      s = DayEditSession{};
      m.Kline.LiveMergeHeld = false;
      e.hooks.ReloadBars();
      return;
    } else {
      const auto path = store::BarFilePath(store::BarFileKind::Day, o.Market, o.Code);
      const fs::path file = e.root.Resolve(*path);
      const Status st = store::WriteBarFile(file, s.FileBars);
      if (st.ok()) m.DayTails.NoteWritten(*path, s.FileBars);
      else m.DayTails.Forget(*path);
      if (!st.ok()) (void)d.MsgBox(std::string(kBarsSaveFailed) + file.string());
      else if (s.LiveEdited) (void)d.MsgBox(kLiveBarNotSaved);
    }
  }
  // Simulated days keep the live quote off the bars until they are loaded
  // again (a load resets both).
  m.Kline.LiveMergeHeld = m.Kline.SimulatedDays > 0;
  s = DayEditSession{};
}

}  // namespace velmo::analysis
