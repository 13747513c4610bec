#pragma once
// The combined report window FrmZhbd as its fillers and its double-click see
// it: six ranked lists of one market class side by side (List1..List3 on top,
// List4..List6 below), each under its caption Label1(k), k = list number - 1.
//
// Behind the lists stands ZhbdList: column k holds, at positions 1..ZhbdCount,
// the QuoteTable rows of the whole ranked class in that column's order; the
// list of column k shows only the first m of them, item j (0-based) being
// position j + 1.  A filler re-creates it, fills every column and sets
// ZhbdCount; the window reads it and never writes it.  It outlives the window
// until the next filler.
//
// Two fillers: the combined report pages (reports/combined_pages.h) and the
// range statistics (reports/range_stat.h).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/neighbour_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::reports {

inline constexpr int kZhbdColumns = 6;

struct ZhbdState {
  // Columns 0..5; each has positions 0..(its ShownCount at fill time) + 10.
  std::array<std::vector<std::int16_t>, kZhbdColumns> ZhbdList{};
  int ZhbdCount = 0;
};

// Every column made anew, all 0, with positions 0..shownCount + 10.
void RecreateZhbdList(ZhbdState& z, int shownCount);

// The window as the fillers and the double-click use it.  Its first use, the
// clearing of a list, loads it (laid out, shown on top, still empty); a
// window that is open is refilled in place.  Texts are UTF-8.
class ZhbdWindow {
 public:
  virtual ~ZhbdWindow() = default;
  // List `k` (0..5) cleared, then given `items` in order.
  virtual void FillList(int k, std::span<const std::string> items) = 0;
  virtual void SetLabel(int k, std::string_view caption) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // Shown, modeless, on top.
  virtual void Show() = 0;
  // Unloaded: its items are dropped (ZhbdList stays).
  virtual void Close() = 0;
};

// A window that records what it is given (tests, benchmarks, a run without
// windows).
class RecordingZhbdWindow final : public ZhbdWindow {
 public:
  void FillList(int k, std::span<const std::string> items) override;
  void SetLabel(int k, std::string_view caption) override;
  void SetCaption(std::string_view caption) override;
  void Show() override { ++Shows; }
  void Close() override;

  std::array<std::vector<std::string>, kZhbdColumns> Lists{};
  std::array<std::string, kZhbdColumns> Labels{};
  std::string Caption;
  int Shows = 0;
  int Closes = 0;
};

// One column of a filler: ZhbdList(k, p) := ranked(p) for every position p
// of `ranked` (1-based, entry 0 unused), and the column's list filled with
// `items`, the texts of its leading qualifying positions.
void FillZhbdColumn(ZhbdState& z, ZhbdWindow& window, int k, std::span<const std::int16_t> ranked, int count,
                    std::span<const std::string> items);

// What the double-click changes.
struct ZhbdOpenEnv {
  quotes::ViewState& v;
  store::Market& m;
  store::WindowState& links;
  const ZhbdState& z;
  ZhbdWindow& window;
  const quotes::ChartHooks& chart;
};

// The list that the double-click leaves in the quote table: a plain list of
// the ranked securities that no tab or menu item builds, so each of them
// builds its own list again and a new layout of the window keeps this one.
inline constexpr int kRankedListKind = 0;

// List_DblClick of column k with the list's selected index (-1 none): nothing
// without a selection or when that item's security is no longer a row in use.
// Otherwise the quote table's list becomes column k, positions 1..ZhbdCount
// (cut to what the column and a list made for the table hold), as a plain
// list: ShownList made anew and filled, RowKeys 0, ShownTop 0, ListKind
// kRankedListKind, CaptionKind 0 and the scroll ranges of the new list;
// ShownPos = index + 1 and the item's security current; ActiveView 2; pan
// mode off for a K-line chart; the window closed; the chart switched to its
// own mode (ShowChartMode(MinuteChartFlag)) and shown.  Returns whether a
// security was opened.
bool ZhbdList_DblClick(ZhbdOpenEnv& env, int k, int selectedIndex);

// The name piece of an item: the 8 GBK bytes of the security's name as text,
// blanks kept (a NUL shows as a blank), so the pieces after it line up.
std::string ZhbdNamePiece(const store::QuoteRec& r);

}  // namespace velmo::reports
