/*
 * Builds a combined report page by running six ranking steps over one work list. The opening call
 * fills the list with one market's rows, and each step then computes keys or reuses those left in
 * place, sorts, and hands the window column the full order plus the texts of the leading rows that
 * qualify. Steps share the list and keys, so their order in the tables matters. Labels, count and
 * caption follow, and the window is shown last.
 */
#include "reports/combined_pages.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/picture.h"
#include "quotes/display_list.h"
#include "reports/minute_ranks.h"
#include "store/sorts.h"

namespace velmo::reports {

namespace {

enum class Listed { Positive, Negative, Every };

// The key of one position; `id` picks the exchange's amount scale.
using KeyFn = float (*)(const store::QuoteRec& r, const store::Market& m, int id);

struct ListStep {
  KeyFn Key;  // null: the keys and order the step before left
  int Direction;
  int Column;
  const char* Label;
  Listed Condition;
  const char* Picture;
};

float finiteOr0(double x) {
  // Tested after the narrowing, so a value that turns infinite as a float also becomes 0. A NaN
  // key has no place in an ordering and would upset the sort.
  const auto f = static_cast<float>(x);
  return std::isfinite(f) ? f : 0.0f;
}

float strength(const store::QuoteRec& r, const store::Market&, int) { return finiteOr0(r.Strength); }
float amountPerTick(const store::QuoteRec& r, const store::Market&, int id) {
  if (r.Amount <= 0 || r.TickCount <= 0) return 0.0f;
  // The exchange sets the divisor: 4,000,000 over 40 ticks is 100,000, shown as 10.00 for id 36
  // and 5.00 for id 37.
  return finiteOr0(static_cast<double>(r.Amount) / r.TickCount / (id == 36 ? 10000.0 : 20000.0));
}
float outerLessInner(const store::QuoteRec& r, const store::Market&, int) {
  return finiteOr0(static_cast<double>(r.OuterVol) - r.InnerVol);
}
float ticksPer20(const store::QuoteRec& r, const store::Market&, int) { return finiteOr0(r.TickCount / 20.0); }
float dayChange(const store::QuoteRec& r, const store::Market&, int) {
  // Without the test on Last, a share with no trade yet would rank as a fall of 100 %.
  if (r.PrevClose <= 0 || r.Last <= 0) return 0.0f;
  return finiteOr0((static_cast<double>(r.Last) - r.PrevClose) / r.PrevClose);
}
float amountWan(const store::QuoteRec& r, const store::Market&, int) {
  return finiteOr0(static_cast<double>(r.Amount) / 10000.0);
}
float volumeRatio(const store::QuoteRec& r, const store::Market& m, int) {
  if (r.AvgVolume5 <= 0 || m.ElapsedMinutes <= 0) return 0.0f;
  // Scales the volume so far to a day of 240 minutes: 3000 against an average of 1000 after 60
  // minutes gives 3 x 240 / 60 = 12.
  return finiteOr0(static_cast<double>(r.Volume) / r.AvgVolume5 * 240.0 / m.ElapsedMinutes);
}

// A row with a null key must stay right after the row whose keys it reuses. Direction -1 puts the
// largest key first and 0 the smallest, so each such pair reads one set of keys from both ends.
// Column is the list on the window and is independent of the order of the steps.
constexpr ListStep kPanelPage[] = {
    {strength, -1, 0, "    今日庄强度多排名", Listed::Positive, "######0"},
    {nullptr, 0, 3, "    今日庄强度空排名", Listed::Negative, "######0"},
    {amountPerTick, -1, 1, "    今日主力动向排名", Listed::Positive, "###0.00"},
    {outerLessInner, -1, 2, "    今日主动性买盘排名", Listed::Positive, "######0"},
    {nullptr, 0, 5, "    今日主动性卖盘排名", Listed::Negative, "######0"},
    {ticksPer20, -1, 4, "    今日交易热度排名", Listed::Every, "###0.00"},
};

// The first step sorts the 5-minute changes the minute rank left.
constexpr ListStep kChangePage[] = {
    {nullptr, -1, 1, "    ５分钟涨幅排名", Listed::Positive, "#0.00%"},
    {nullptr, 0, 4, "    ５分钟跌幅排名", Listed::Negative, "#0.00%"},
    {dayChange, -1, 0, "    今日涨幅排名", Listed::Positive, "#0.00%"},
    {nullptr, 0, 3, "    今日跌幅排名", Listed::Negative, "#0.00%"},
    {amountWan, -1, 2, "    今日总金额排名", Listed::Every, "#######0"},
    {volumeRatio, -1, 5, "    今日量比排名", Listed::Every, "#0.00"},
};

constexpr int kPageMinutes = 5;

bool qualifies(Listed c, float key) {
  switch (c) {
    case Listed::Positive: return key > 0.0f;
    case Listed::Negative: return key < 0.0f;
    case Listed::Every: return true;
  }
  return false;
}

std::string sixRight(std::string text) {
  // Cutting first keeps 6 - size from wrapping below zero: "1000.00" becomes "1000.0", and "12.34"
  // gets one blank in front.
  if (text.size() > 6) text.resize(6);
  return std::string(6 - text.size(), ' ') + text;
}

void runStep(CombinedPageEnv& env, const ListStep& s, int id, std::vector<std::string>& items) {
  quotes::ViewState& w = env.work;
  const int n = w.ShownCount;
  if (s.Key) {
    // Positions count from 1 in both the list and the keys; element 0 is not used.
    for (int p = 1; p <= n; ++p) {
      const store::QuoteRec* r = env.m.QuoteTable.Row(w.ShownList[static_cast<std::size_t>(p)]);
      w.RowKeys[static_cast<std::size_t>(p)] = r ? s.Key(*r, env.m, id) : 0.0f;
    }
  }
  // Keys move together with their rows, which is why the key at p can be read for the row at p
  // below, and why a later step can sort them again.
  store::SortByKey(w.ShownList, w.RowKeys, n, s.Direction);
  // The sort puts the qualifying keys first; the list stops at the first
  // that does not, so item j always stands for position j + 1.
  items.clear();
  for (int p = 1; p <= n; ++p) {
    const float key = w.RowKeys[static_cast<std::size_t>(p)];
    const store::QuoteRec* r = env.m.QuoteTable.Row(w.ShownList[static_cast<std::size_t>(p)]);
    if (!r || !qualifies(s.Condition, key)) break;
    items.push_back(CombinedItemText(*r, key, s.Picture, p));
  }
  // The column takes all n rows even where fewer items qualified.
  FillZhbdColumn(env.z, env.window, s.Column, w.ShownList, n, items);
}

}  // namespace

std::string CombinedItemText(const store::QuoteRec& r, float key, const char* keyPicture, int position) {
  std::string text = ZhbdNamePiece(r);
  text += ' ';
  text += sixRight(FormatPicture(r.Last / 1000.0, "##0.00"));
  text += "  ";
  text += FormatPictureSingle(key, keyPicture);
  text += "  ";  // the blank, then the sign place of the position
  text += std::to_string(position);
  return text;
}

void BuildCombinedPage(CombinedPageEnv& env, int id) {
  // From here on 36 and 37 are the panel page, and an even id means Shanghai.
  if (id < 36 || id > 39) return;
  const bool panel = id <= 37;
  const std::uint8_t market = id % 2 == 0 ? store::MarketCode::kShA : store::MarketCode::kSzA;
  quotes::ViewState& w = env.work;
  if (panel) {
    quotes::chghqdisplx(w, env.m, market, quotes::QuoteViewHooks{});
  } else {
    // Must run before the steps: the first row of kChangePage has no key function and sorts the
    // keys this leaves in the work list.
    RankMinuteChange(w, env.m, kPageMinutes, market);
  }
  RecreateZhbdList(env.z, w.ShownCount);
  std::vector<std::string> items;
  // A negative count cast to size_t would ask for a huge reservation, hence the floor of 0.
  items.reserve(static_cast<std::size_t>(std::max(w.ShownCount, 0)));
  const std::span<const ListStep> steps = panel ? std::span<const ListStep>(kPanelPage) : kChangePage;
  for (const ListStep& s : steps) runStep(env, s, id, items);
  for (const ListStep& s : steps) env.window.SetLabel(s.Column, s.Label);
  env.z.ZhbdCount = w.ShownCount;
  env.window.SetCaption(panel ? "Velmo综合盘口报道" : "Velmo综合涨跌报道");
  env.window.Show();
}

}  // namespace velmo::reports
