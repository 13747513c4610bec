/*
 * Sums each A and B share's day bars over a span of dates into one file, and ranks that file's
 * records in six lists for one market class. MhqCounSH_Click asks for the dates and hands them to
 * BuildRangeStat, which reads the newest bars of each qualifying security, adds them up in
 * SumRange and writes the records as one image. MhqCounShow_Click goes through ShowRangeStat,
 * which reads that file back, so a build must have succeeded before anything shows. JobRunning is
 * the shared gate: while a build lets events through, neither command nor a second build starts.
 */
#include "reports/range_stat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <system_error>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/day_file.h"
#include "store/quote_code_index.h"
#include "store/sorts.h"

namespace velmo::reports {

namespace {

using store::MarketCode::kShA;
using store::MarketCode::kShB;
using store::MarketCode::kSzA;
using store::MarketCode::kSzB;

bool rangeClass(int marketCode) {
  return marketCode == kShA || marketCode == kShB || marketCode == kSzA || marketCode == kSzB;
}

// Bars read from a file's end in one positioned read each.
constexpr std::int64_t kTailChunkBars = 32;

// Whether typed text reads as a number: blanks around an optional sign,
// digits with at most one decimal point, and nothing else.
bool readsAsNumber(std::string_view text) {
  const std::string_view t = Trim(text);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (std::isdigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone has no digit and is no number. A minus sign passes here and is left to
  // askDate's test for a positive date.
  return digits;
}

// The date an input box gives, or nothing when the command ends there.
std::optional<std::int32_t> askDate(Dialogs& dialogs, const char* prompt, std::int32_t stored) {
  const std::optional<std::string> answer =
      dialogs.InputBox(prompt, kRangeStatDateTitle, FormatPicture(stored, "00000000"));
  if (!answer || answer->empty()) return std::nullopt;
  std::int32_t date = stored;
  // Text that is no number keeps the stored date. A fraction is rounded, with halves to the even
  // number: "20240315.5" gives 20240316.
  if (readsAsNumber(*answer)) date = RoundHalfEven(ParseLeadingNumber(*answer));
  if (date <= 0) return std::nullopt;
  return date;
}

// NoFile is an ordinary case and passes silently; Unreadable is counted in Skipped and reported to
// the user.
enum class TailRead { Read, NoFile, Unreadable };

// The bars of a day file from its end, newest first, down to and with the
// first bar older than `start` (or bar 1): into `out`, reusing its room.
TailRead readDayTail(const fs::path& path, std::int32_t start, std::vector<std::byte>& chunk,
                     std::vector<store::BarRec>& out) {
  // The caller uses the same vector for every security, so the previous one's bars must go before
  // any return.
  out.clear();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // Without its folder the file cannot be looked at: that is a failure, not
    // a security that has no day file.
    return fs::is_directory(path.parent_path(), ec) ? TailRead::NoFile : TailRead::Unreadable;
  }
  if (!fs::is_regular_file(path, ec)) return TailRead::Unreadable;
  Result<RecordFile> file = RecordFile::Open(path, store::kBarRecSize, OpenMode::ReadOnly);
  if (!file) return TailRead::Unreadable;
  const std::int64_t length = file->Length();
  if (length < 0) return TailRead::Unreadable;
  std::int64_t next = length / static_cast<std::int64_t>(store::kBarRecSize);  // whole bars only
  while (next >= 1) {
    // Chunks run backwards through the file: 100 bars are read as 69..100, 37..68, 5..36 and 1..4.
    const std::int64_t first = std::max<std::int64_t>(1, next - kTailChunkBars + 1);
    const auto bars = static_cast<std::size_t>(next - first + 1);
    chunk.resize(bars * store::kBarRecSize);
    if (!file->ReadAt((first - 1) * static_cast<std::int64_t>(store::kBarRecSize) + 1, chunk))
      return TailRead::Unreadable;
    for (std::size_t i = bars; i-- > 0;) {
      const store::BarRec bar = store::DecodeBarRecordAt(chunk, static_cast<std::int64_t>(i));
      out.push_back(bar);
      // Tested after the push: the first older bar must be in the list, because SumRange takes
      // PrevClose from it. Stopping here relies on the bars standing in date order.
      if (bar.Date < start) return TailRead::Read;
    }
    next = first - 1;
  }
  return TailRead::Read;
}

// A running figure of Single precision: the step computed as the system
// computes it, the result kept as a Single.
void add(float& sum, double x) { sum = static_cast<float>(sum + x); }

float finiteOr0(float x) { return std::isfinite(x) ? x : 0.0f; }

// --- The show's six lists.

struct ShowEntry {
  RangeStatRec Rec;
  int Row = 0;
};

// A fraction, which the picture's % turns into percent: 10 to 11 gives 0.1, shown as 10.00%. A
// missing price gives 0, so the record ranks among the unchanged.
float gainOf(const RangeStatRec& r) {
  return r.Close > 0 && r.PrevClose > 0 ? finiteOr0((r.Close - r.PrevClose) / r.PrevClose) : 0.0f;
}
float amplitudeOf(const RangeStatRec& r) {
  return r.High > 0 && r.Low > 0 ? finiteOr0((r.High - r.Low) / r.Low) : 0.0f;
}
// Volume is in hands of 100 shares, so dividing by 100 gives units of 10,000 shares: 50000 hands
// over a float of 10000 such units is 500 / 10000 = 5%.
float turnoverOf(const RangeStatRec& r, const store::QuoteRec& q) {
  return q.FloatShares > 0 ? finiteOr0(static_cast<float>(r.Volume / 100.0 / q.FloatShares)) : 0.0f;
}

// SameAsBefore takes over the order and keys of the list before it, so its entry must stay
// directly after Gain.
enum class ShowKey { Gain, SameAsBefore, Amount, Volume, Amplitude, Turnover };
enum class ShowListed { NotNegative, Negative, Every };

struct ShowList {
  int Column;
  ShowKey Key;
  int Direction;
  ShowListed Condition;
  const char* Label;
};

// The volume list prints the span's volume in hands, the unit its caption
// names; the turnover list prints it in units of 10,000 shares, as its own
// caption says.
constexpr ShowList kShowLists[] = {
    {0, ShowKey::Gain, -1, ShowListed::NotNegative, "名     称   前收    后收      涨幅%"},
    {1, ShowKey::SameAsBefore, 0, ShowListed::Negative, "名     称   前收    后收      跌幅%"},
    {2, ShowKey::Amount, -1, ShowListed::Every, "名     称   后收    资金流向（万元）"},
    {3, ShowKey::Volume, -1, ShowListed::Every, "名     称   后收    量排行榜（手）"},
    {4, ShowKey::Amplitude, -1, ShowListed::Every, "名     称   最高    最低      震幅%"},
    {5, ShowKey::Turnover, -1, ShowListed::Every, "名     称   后收    换手%     总量（万股）"},
};

float showKey(ShowKey key, const ShowEntry& e, const store::Market& m) {
  switch (key) {
    case ShowKey::Gain:
    case ShowKey::SameAsBefore: return gainOf(e.Rec);
    case ShowKey::Amount: return finiteOr0(e.Rec.Amount);
    case ShowKey::Volume: return finiteOr0(e.Rec.Volume);
    case ShowKey::Amplitude: return amplitudeOf(e.Rec);
    case ShowKey::Turnover: return turnoverOf(e.Rec, m.QuoteTable[e.Row]);
  }
  return 0.0f;
}

bool showQualifies(ShowListed c, float key) {
  switch (c) {
    case ShowListed::NotNegative: return key >= 0.0f;
    case ShowListed::Negative: return key < 0.0f;
    case ShowListed::Every: return true;
  }
  return false;
}

std::string showItem(int column, float key, const ShowEntry& e, const store::Market& m) {
  const RangeStatRec& r = e.Rec;
  const store::QuoteRec& q = m.QuoteTable[e.Row];
  std::string t = ZhbdNamePiece(q);
  t += ' ';
  switch (column) {
    case 0:
      t += RangeStatPiece(r.PrevClose, "#0.00") + RangeStatPiece(r.Close, "#0.00") + ' ';
      t += FormatPictureSingle(key, "#0.00%");
      break;
    case 1:
      // No blank before the percentage: the keys of this list are negative, and the minus sign
      // takes that place.
      t += RangeStatPiece(r.PrevClose, "#0.00") + RangeStatPiece(r.Close, "#0.00");
      t += FormatPictureSingle(key, "#0.00%");
      break;
    case 2: t += RangeStatPiece(r.Close, "#0.00") + ' ' + FormatPictureSingle(r.Amount, "#######0"); break;
    case 3: t += RangeStatPiece(r.Close, "#0.00") + ' ' + FormatPictureSingle(r.Volume, "#######0"); break;
    case 4:
      t += RangeStatPiece(r.High, "#0.00") + RangeStatPiece(r.Low, "#0.00") + ' ';
      t += FormatPictureSingle(key, "#0.00%");
      break;
    default:
      t += RangeStatPiece(r.Close, "#0.00") + RangeStatPiece(key, "#0.00%") + ' ';
      t += FormatPicture(r.Volume / 100.0, "######0");
      break;
  }
  return t;
}

}  // namespace

void MhqCounSH_Click(RangeStatEnv& env) {
  if (JobRunning::Active()) return;
  RangeStatHead stored;
  if (Result<RangeStatData> d = ReadRangeStatFile(env.root)) stored = d->Head;
  const std::optional<std::int32_t> start = askDate(env.dialogs, kRangeStatStartPrompt, stored.StartDate);
  if (!start) return;
  const std::optional<std::int32_t> end = askDate(env.dialogs, kRangeStatEndPrompt, stored.EndDate);
  if (!end) return;
  if (*end < *start || !IsValidDate(*start) || !IsValidDate(*end)) {
    env.dialogs.MsgBox(kRangeStatBadDates, MsgBoxButtons::OK);
    return;
  }
  BuildRangeStat(env, *start, *end);
}

RangeStatRec SumRange(std::span<const store::BarRec> newestFirst, std::int32_t start, std::int32_t end,
                      const store::QuoteRec* live, std::int32_t dataDate) {
  RangeStatRec s;
  // A bar already stored for the data date stands for the same trading day as the live quote, and
  // using both would count its volume twice.
  const bool dayStored = std::any_of(newestFirst.begin(), newestFirst.end(),
                                     [dataDate](const store::BarRec& b) { return b.Date == dataDate; });
  if (live && !dayStored) {
    // Live prices are stored in thousandths, 12340 for 12.34. The live day goes in first because
    // it is the newest, so the loop below keeps its close.
    s.Close = static_cast<float>(live->Last / 1000.0);
    s.Open = static_cast<float>(live->Open / 1000.0);
    s.High = static_cast<float>(live->High / 1000.0);
    s.Low = static_cast<float>(live->Low / 1000.0);
    s.Volume = static_cast<float>(live->Volume / 100.0);
    s.Amount = static_cast<float>(live->Amount / 10000.0);
  }
  for (const store::BarRec& b : newestFirst) {
    if (b.Date >= start && b.Date <= end) {
      // With bars newest first, the first close met is the span's last one, and later bars leave
      // it alone.
      if (s.Close == 0) s.Close = b.Close;
      // 0 means no low yet. Without this the `<` test below could never replace it.
      if (s.Low == 0) s.Low = b.Low;
      if (b.High > s.High) s.High = b.High;
      if (b.Low > 0 && b.Low < s.Low) s.Low = b.Low;
      // Overwritten by each older bar, so the oldest one in the span has the last word.
      s.Open = b.Open;
      add(s.Volume, b.Volume / 100.0);
      // In units of 10,000 yuan: 10000 shares at 12.5 give 100 x 12.5 / 100 = 12.5.
      add(s.Amount, b.Volume / 100.0 * b.Average / 100.0);
    }
    // Set by every bar reached, in the span or not, and last by the first bar before the span.
    // With no older bar it is the oldest bar's own close.
    s.PrevClose = b.Close;
    if (b.Date < start) break;
  }
  return s;
}

std::string RangeStatSkippedText(int skipped) {
  return "有" + std::to_string(skipped) + "只证券的日线文件无法读取，未计入本次区域统计";
}

RangeStatBuild BuildRangeStat(RangeStatEnv& env, std::int32_t start, std::int32_t end) {
  RangeStatBuild out;
  // Tested before the guard below is made, which marks this build as running until it returns.
  if (JobRunning::Active()) return out;
  const JobRunning guard;
  // Resolved before the box opens and any day file is read, so an unusable target costs no work.
  Result<fs::path> target = env.root.ResolveForWrite(kRangeStatFile);
  if (!target) {
    env.dialogs.MsgBox(kRangeStatWriteFailed, MsgBoxButtons::OK);
    return out;
  }

  // The box is closed on every way out, before any message.
  class Box {
   public:
    explicit Box(RangeStatProgress& p) : p_(p) { p_.Open(kRangeStatProgressText); }
    ~Box() { Close(); }
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    // open_ makes a second call do nothing, so the destructor may follow an explicit Close.
    void Close() {
      if (open_) p_.Close();
      open_ = false;
    }

   private:
    RangeStatProgress& p_;
    bool open_ = true;
  } box(env.progress);

  const store::Market& m = env.m;
  const int count = m.QuoteCount;
  std::vector<RangeStatRec> records;
  std::vector<std::byte> chunk;
  std::vector<store::BarRec> tail;
  std::string code6;
  for (int i = 1; i <= count; ++i) {
    // Runs to 100 at the last row; a count of 0 does not enter the loop, so nothing is divided by
    // it.
    env.progress.SetValue(RoundHalfEven(i * 100.0 / count));
    if (const store::QuoteRec* row = m.QuoteTable.Row(i); !row || !rangeClass(row->MarketCode)) continue;
    DoEvents();
    // The events may have changed the row: its figures are taken as they are now.
    const store::QuoteRec* row = m.QuoteTable.Row(i);
    if (!row || !rangeClass(row->MarketCode)) continue;
    const store::QuoteRec live = *row;
    code6 = store::CodeText(live.Code);
    const std::optional<std::string> path = store::BarFilePath(store::BarFileKind::Day, live.MarketCode, code6);
    if (!path) continue;
    switch (readDayTail(env.root.Resolve(*path), start, chunk, tail)) {
      case TailRead::NoFile: continue;
      case TailRead::Unreadable: ++out.Skipped; continue;
      case TailRead::Read: break;
    }
    if (tail.empty()) continue;
    // The live quote is passed only when the span ends on the data date. A security with older
    // bars alone and no live quote still gets a record, with zeros beside PrevClose.
    RangeStatRec r = SumRange(tail, start, end, m.DataDate == end ? &live : nullptr, m.DataDate);
    r.Code = live.Code;
    r.MarketCode = live.MarketCode;
    records.push_back(r);
  }

  const std::vector<std::byte> image = EncodeRangeStatFile(start, end, records);
  const Status written = RewriteFile(*target, image);
  box.Close();
  out.Built = written.ok();
  out.Records = out.Built ? static_cast<int>((image.size() - kRangeStatHeadSize) / kRangeStatRecSize) : 0;
  if (!written.ok()) env.dialogs.MsgBox(kRangeStatWriteFailed, MsgBoxButtons::OK);
  if (out.Skipped > 0) env.dialogs.MsgBox(RangeStatSkippedText(out.Skipped), MsgBoxButtons::OK);
  return out;
}

std::string_view RangeStatClassText(int marketCode) {
  switch (marketCode) {
    case kShA: return "沪市A股 ";
    case kShB: return "沪市B股 ";
    case kSzA: return "深市A股 ";
    case kSzB: return "深市B股 ";
    default: return {};
  }
}

// resize pads and cuts alike, so each piece is exactly six bytes and the columns line up: "9.50"
// gains two blanks.
std::string RangeStatPiece(float x, const char* picture) {
  std::string t = FormatPictureSingle(x, picture);
  t.resize(6, ' ');
  return t;
}

int ShowRangeStat(RangeStatShowEnv& env, int marketCode) {
  if (JobRunning::Active() || !rangeClass(marketCode)) return 0;
  Result<RangeStatData> data = ReadRangeStatFile(env.root);
  if (!data) return 0;
  const store::Market& m = env.m;
  std::vector<ShowEntry> entries;
  for (const RangeStatRec& r : data->Records) {
    if (r.MarketCode != marketCode) continue;
    // A security no longer in the table has no row to open: left out.
    const int row = store::QuoteRowOf(m, r.Code, r.MarketCode);
    if (row > 0) entries.push_back(ShowEntry{r, row});
  }
  const int k = static_cast<int>(entries.size());
  if (k == 0) return 0;

  // The old list is replaced only here, after every return of 0, so a refused show leaves it
  // standing.
  RecreateZhbdList(env.z, k);
  // Work lists: the record (1-based) at each ranked position and its key.
  std::vector<std::int16_t> order(static_cast<std::size_t>(k) + 1, 0);
  std::vector<float> keys(static_cast<std::size_t>(k) + 1, 0.0f);
  std::vector<std::int16_t> rows(static_cast<std::size_t>(k) + 1, 0);
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(k));
  for (const ShowList& list : kShowLists) {
    // Skipped for the decline list, which sorts the gains still held in order and keys from the
    // list before.
    if (list.Key != ShowKey::SameAsBefore) {
      for (int i = 1; i <= k; ++i) {
        order[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
        keys[static_cast<std::size_t>(i)] = showKey(list.Key, entries[static_cast<std::size_t>(i - 1)], m);
      }
    }
    store::SortByKey(order, keys, k, list.Direction);
    items.clear();
    bool listing = true;
    for (int p = 1; p <= k; ++p) {
      const ShowEntry& e = entries[static_cast<std::size_t>(order[static_cast<std::size_t>(p)] - 1)];
      rows[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(e.Row);
      const float key = keys[static_cast<std::size_t>(p)];
      // Once a key fails, the rest are out, so the sort must bring qualifying keys to the front:
      // largest first for gains, smallest first for declines. The rows are filled for all k even
      // so.
      listing = listing && showQualifies(list.Condition, key);
      if (listing) items.push_back(showItem(list.Column, key, e, m));
    }
    FillZhbdColumn(env.z, env.window, list.Column, rows, k, items);
  }
  for (const ShowList& list : kShowLists) env.window.SetLabel(list.Column, list.Label);
  env.z.ZhbdCount = k;
  std::string caption(RangeStatClassText(marketCode));
  caption += FormatPicture(data->Head.StartDate, "00000000") + " - " + FormatPicture(data->Head.EndDate, "00000000") +
             " 区域统计分析";
  env.window.SetCaption(caption);
  env.window.Show();
  return k;
}

std::string RangeStatNoDataText(int marketCode) {
  std::string text("还没有");
  // The class text ends in a blank for use before the dates in a caption; here it would stand
  // inside the sentence.
  text += RangeStatClassText(marketCode);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text += "的区域统计数据：请先选“统计”菜单的“区域分析”，设定起止日期统计一次";
  return text;
}

void MhqCounShow_Click(RangeStatShowEnv& env, Dialogs& dialogs, int marketCode) {
  // Tested here too: ShowRangeStat also returns 0 while a job runs, and that would be reported as
  // missing data.
  if (JobRunning::Active()) return;
  if (ShowRangeStat(env, marketCode) == 0) dialogs.MsgBox(RangeStatNoDataText(marketCode), MsgBoxButtons::OK);
}

}  // namespace velmo::reports
