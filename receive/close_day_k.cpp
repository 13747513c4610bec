/*
 * Turns each quote row into the day's bar and merges it into that security's day file, keeping the
 * file in date order with one bar per date. CloseDayK walks the rows, has CloseDayBar build the
 * bar and MergeDayBar place it, then tells m.DayTails the outcome. A file that fails goes into the
 * report and the walk goes on.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "receive/close_day.h"
#include "store/bars.h"
#include "store/day_file.h"

namespace velmo::receive {

namespace {

constexpr auto kRec = static_cast<std::int64_t>(store::kBarRecSize);

float yuan(std::int32_t thousandths) { return static_cast<float>(static_cast<double>(thousandths) / 1000.0); }

}  // namespace

store::BarRec CloseDayBar(const store::QuoteRec& q, std::int32_t dataDate) {
  const bool index = q.MarketCode == store::MarketCode::kIndex;
  store::BarRec b = store::LiveDayBar(q, dataDate, index, /*prevCloseForMissing=*/true);
  // A quote of High 10400, Low 10500 and PrevClose 10000 gets Low 10.0, so the bar's range is not
  // inverted.
  if (q.Low > q.High) b.Low = yuan(q.PrevClose);
  if (!index && q.Volume < 1) b.Average = b.Close;
  return b;
}

Status MergeDayBar(const fs::path& path, const store::BarRec& bar) {
  auto f = RecordFile::Open(path, store::kBarRecSize, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  const std::int64_t length = f->Length();
  if (length < 0) return Status::Error("day file length unknown");
  // Whole records only: the division drops a part record at the end, so an append at n + 1 starts
  // on top of it.
  const std::int64_t n = length / kRec;
  if (n < 1) return store::WriteBarRecord(*f, 1, bar);

  auto last = store::ReadBarRecord(*f, n);
  if (!last) return last.status();
  if (last->Date < bar.Date) return store::WriteBarRecord(*f, n + 1, bar);
  if (last->Date == bar.Date) return store::WriteBarRecord(*f, n, bar);

  // The last bar is newer: find the bar's place among the older ones.
  auto image = ReadWholeFile(path, caps::kBarFile);
  if (!image) return image.status();
  const std::span<const std::byte> img(*image);
  // Decoding below trusts n, which was measured before the read, so a shorter image must stop
  // here.
  if (static_cast<std::int64_t>(img.size()) < n * kRec) return Status::Error("day file changed while merged");
  std::int64_t insertAt = 1;
  // Record n is known to be newer, so the search starts one before it. With 20261120, 20261126,
  // 20261130 and a bar of 20261127, j = 2 stops it and insertAt is 3. If no older date turns up,
  // insertAt stays 1.
  for (std::int64_t j = n - 1; j >= 1; --j) {
    const std::int32_t d = store::DecodeBarRecordAt(img, j - 1).Date;
    if (d == bar.Date) return store::WriteBarRecord(*f, j, bar);
    if (d < bar.Date) {
      insertAt = j + 1;
      break;
    }
  }
  std::vector<std::byte> out;
  out.reserve(static_cast<std::size_t>((n + 1) * kRec));
  const auto split = static_cast<std::size_t>((insertAt - 1) * kRec);
  out.insert(out.end(), img.begin(), img.begin() + static_cast<std::ptrdiff_t>(split));
  std::array<std::byte, store::kBarRecSize> rec{};
  store::encodeBarRec(bar, rec);
  out.insert(out.end(), rec.begin(), rec.end());
  out.insert(out.end(), img.begin() + static_cast<std::ptrdiff_t>(split),
             img.begin() + static_cast<std::ptrdiff_t>(n * kRec));
  f->Close();
  return RewriteFile(path, out);
}

CloseStepReport CloseDayK(DayEnv& env) {
  store::Market& m = env.market;
  CloseStepReport rep;
  env.progress.SetText(MsgLabel::cLabItem, kCloseStepDay);
  // The inner max keeps the upper bound from going below 0, which std::clamp does not allow.
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  EventPace pace;
  bool show = false;
  for (int i = 1; i <= rows; ++i) {
    DayPumpDue(pace, show);
    const store::QuoteRec& q = m.QuoteTable[i];
    const std::string code = store::CodeText(q.Code);
    const bool traded = q.Last != 0 && q.Volume != 0;
    if (!traded && m.Settings.SaveSuspended == 0) {
      ++rep.Skipped;
      continue;
    }
    // A row skipped above leaves show set, so the next row that gets here shows its code.
    if (std::exchange(show, false)) env.progress.SetText(MsgLabel::cLabCode, code);
    const auto sys = store::BarFilePath(store::BarFileKind::Day, q.MarketCode, code);
    if (!sys) {
      ++rep.Skipped;
      continue;
    }
    auto path = env.root.ResolveForWrite(*sys);
    const store::BarRec bar = CloseDayBar(q, m.DataDate);
    const Status merged = path ? MergeDayBar(*path, bar) : path.status();
    if (merged) {
      ++rep.Written;
      m.DayTails.NoteMerged(*sys, bar);
    } else {
      rep.Fail(*sys, merged);
      m.DayTails.Forget(*sys);  // what a failed write left is read again
    }
  }
  return rep;
}

}  // namespace velmo::receive
