/*
 * Carries ranked rows from a filler into ZhbdList and, on a double click, from there into the
 * quote table's list and the chart. RecreateZhbdList has to run before FillZhbdColumn, which
 * copies no further than the column's existing size. Neither of them sets ZhbdCount, and while it
 * is 0 a double click opens nothing. ZhbdList_DblClick makes its checks before its first change,
 * so a false return leaves the state as it was.
 */
#include "reports/combined_window.h"

#include <algorithm>
#include <cstddef>

#include "platform/gbk.h"
#include "quotes/display_list.h"
#include "store/quote_rows.h"

namespace velmo::reports {

namespace {

bool validColumn(int k) { return k >= 0 && k < kZhbdColumns; }

}  // namespace

void RecreateZhbdList(ZhbdState& z, int shownCount) {
  // Position 0 plus shownCount + 10 more: 3 gives 14 entries, positions 0..13. A negative count is
  // taken as 0.
  const auto room = static_cast<std::size_t>(std::max(shownCount, 0)) + 11;
  for (auto& column : z.ZhbdList) column.assign(room, 0);
}

void RecordingZhbdWindow::FillList(int k, std::span<const std::string> items) {
  if (validColumn(k)) Lists[static_cast<std::size_t>(k)].assign(items.begin(), items.end());
}

void RecordingZhbdWindow::SetLabel(int k, std::string_view caption) {
  if (validColumn(k)) Labels[static_cast<std::size_t>(k)] = caption;
}

void RecordingZhbdWindow::SetCaption(std::string_view caption) { Caption = caption; }

void RecordingZhbdWindow::Close() {
  ++Closes;
  // Labels and Caption keep their last texts.
  for (auto& list : Lists) list.clear();
}

void FillZhbdColumn(ZhbdState& z, ZhbdWindow& window, int k, std::span<const std::int16_t> ranked, int count,
                    std::span<const std::string> items) {
  if (!validColumn(k)) return;
  std::vector<std::int16_t>& column = z.ZhbdList[static_cast<std::size_t>(k)];
  // The -1 leaves out entry 0. An empty `ranked` gives n = -1, so nothing is copied, yet the list
  // still gets `items`.
  const int n = std::min({count, static_cast<int>(ranked.size()) - 1, static_cast<int>(column.size()) - 1});
  for (int p = 1; p <= n; ++p) column[static_cast<std::size_t>(p)] = ranked[static_cast<std::size_t>(p)];
  window.FillList(k, items);
}

bool ZhbdList_DblClick(ZhbdOpenEnv& env, int k, int selectedIndex) {
  if (!validColumn(k) || selectedIndex < 0) return false;
  const std::vector<std::int16_t>& column = env.z.ZhbdList[static_cast<std::size_t>(k)];
  // A list made for the table holds QuoteCount + 10 positions.
  const int room = std::max(env.m.QuoteCount, 0) + 10;
  const int n = std::min({env.z.ZhbdCount, static_cast<int>(column.size()) - 1, room});
  const int pos = selectedIndex + 1;
  if (pos > n) return false;
  // Positions that were never filled hold 0, which the row < 1 test below turns away.
  const int row = column[static_cast<std::size_t>(pos)];
  if (row < 1 || row > env.m.QuoteCount || !env.m.QuoteTable.HasRow(row)) return false;

  quotes::ViewState& v = env.v;
  quotes::RecreateShownList(v, env.m.QuoteCount);
  // Fits because n is at most `room`, the positions of the list just made anew.
  std::copy(column.begin() + 1, column.begin() + 1 + n, v.ShownList.begin() + 1);
  v.ShownCount = n;
  v.ListKind = kRankedListKind;
  v.CaptionKind = 0;
  quotes::SetListScrollRanges(v, env.m.Settings);
  v.VSc1.Value = 0;
  v.ShownPos = pos;

  store::MakeCurrentRow(env.m, row);
  env.links.ActiveView = store::ActiveViewOf::kChart;
  if (env.links.MinuteChartFlag == 0) env.links.PanMode = 0;
  env.window.Close();
  env.chart.ShowChartMode(env.links.MinuteChartFlag);
  env.chart.Show();
  return true;
}

std::string ZhbdNamePiece(const store::QuoteRec& r) {
  // The explicit size keeps a NUL from ending the text early.
  std::string gbk(r.Name.data(), r.Name.size());
  std::replace(gbk.begin(), gbk.end(), '\0', ' ');
  return GbkToUtf8Lossy(gbk);
}

}  // namespace velmo::reports
