/*
 * Builds and walks the table of chart overlays. OverlayRow combines a painter with the order, pane
 * and switch kept for its name in kPlaces, and KlineOverlayTable::Add inserts the row so that the
 * table stays sorted by Order. The painting functions then walk the rows front to back, ask
 * OverlayOn about the current switches and check marks, and call the painters of the rows that are
 * on. PaintOverlay is the exception: it finds one row by name and paints it without asking its
 * switch.
 */
#include "chart/kline_overlays.h"

#include <algorithm>

namespace velmo::chart {
namespace {

// The copy changes Bar for this row alone. Its references still point at the caller's objects, so
// what a painter writes to View or Buffers is seen by the rows after it.
OverlayFrame FrameFor(const KlineOverlay& row, const OverlayFrame& frame) {
  OverlayFrame f = frame;
  // A CursorBar of 0 or less means no cursor, and the row keeps the Bar the caller set.
  if (row.FollowsCursor && frame.View.CursorBar > 0) f.Bar = frame.View.CursorBar;
  return f;
}

// The range is half open, so adjoining calls neither repeat nor skip a row: 140 to 200 takes
// orders 140, 141 and 190, and a row at 200 waits for the call that starts there.
template <class Keep>
void PaintWhere(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands, int from,
                int to, Keep keep) {
  for (const KlineOverlay& row : t.Rows()) {
    if (row.Order < from || row.Order >= to || !keep(row)) continue;
    if (row.Paint && OverlayOn(row, frame.Chart, commands)) row.Paint(FrameFor(row, frame));
  }
}

// These switches count as on at -1, while KeepLinesOn and the brand switches count as on at 1; a
// test for nonzero would treat other values as on too.
bool MinusOne(std::int16_t v) { return v == -1; }
// The item name is a template argument so that each instance is a plain function, which fits the
// On pointer of OverlayPlace; a capturing lambda would not.
template <std::string_view const& Item>
bool Marked(const store::ChartState&, const ChartCommandState& c) {
  return c.Checked(Item);
}
constexpr std::string_view kCmfb = "Kmenu_Cmfb", kCjfb = "Kmenu_Cjfb", kRsiAdd = "Kmenu_RsiAdd",
                           kBollItem = "Kmenu_Boll", kJCfx = "Kmenu_JCfx", kTarn = "Kmenu_tarn",
                           kEndavg = "Kmenu_Endavg", kSARAdd = "Kmenu_SARAdd";
template <std::uint8_t store::OverlaySwitches::*Switch>
bool BrandOn(const store::ChartState& c, const ChartCommandState&) {
  return c.*Switch == 1;
}

using P = OverlayPane;
namespace O = OverlayOrder;
// Array position does not set the drawing order, since Add sorts by Order. The brand names must
// match what BrandLineOverlay builds: kind 3 gives "BrandLine3", at 320 + 2 = 322.
const OverlayPlace kPlaces[] = {
    {kOverlayKeptLines, O::kKeptLines, P::Other, false,
     [](const store::ChartState& c, const ChartCommandState&) { return c.KeepLinesOn == 1; }},
    {kOverlayPriceAverages, O::kPriceAverages, P::Price, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.PriceAvgOn); }},
    {kOverlayVolumeAverages, O::kVolumeAverages, P::Volume, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.VolAvgOn); }},
    {kOverlayMainLifeLine, O::kMainLifeLine, P::Price, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.MainLifeLineOn); }},
    {kOverlayBuySellMarks, O::kBuySellMarks, P::Price, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.IndicationSwitch); }},
    {kOverlayPriceVolumeBands, O::kPriceVolumeBands, P::Price, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.SupportPressureOn); }},
    {kOverlayHexagramPanel, O::kHexagramPanel, P::Other, true,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.HexagramPanelOn); }},
    {kOverlayNClock, O::kNClock, P::Other, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.NClockOn); }},
    {kOverlayVolumeAccumulation, O::kVolumeAccumulation, P::Other, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.VolAccumOn); }},
    {kOverlayOXChart, O::kOXChart, P::Other, false,
     [](const store::ChartState& c, const ChartCommandState&) { return MinusOne(c.OXChartOn); }},
    {kOverlayFloatChips, O::kFloatChips, P::Other, false, Marked<kCmfb>},
    {kOverlayTradeChips, O::kTradeChips, P::Other, false, Marked<kCjfb>},
    {kOverlayDivergence, O::kDivergence, P::Price, false, Marked<kRsiAdd>},
    {kOverlayBoll, O::kBoll, P::Price, false, Marked<kBollItem>},
    {kOverlayBasisLine, O::kBasisLine, P::Price, false, Marked<kJCfx>},
    {kOverlayChannel, O::kChannel, P::Price, false, Marked<kTarn>},
    {kOverlayDarkHorseLine, O::kDarkHorse, P::Price, false, Marked<kEndavg>},
    {kOverlaySar, O::kSar, P::Price, false, Marked<kSARAdd>},
    {"BrandLine1", O::kBrandLines, P::Price, false, BrandOn<&store::OverlaySwitches::CostAvgOn>},
    {"BrandLine2", O::kBrandLines + 1, P::Price, false, BrandOn<&store::OverlaySwitches::WaterfallOn>},
    {"BrandLine3", O::kBrandLines + 2, P::Price, false, BrandOn<&store::OverlaySwitches::TrendLinesOn>},
    {"BrandLine4", O::kBrandLines + 3, P::Price, false, BrandOn<&store::OverlaySwitches::LifeLineOn>},
    {"BrandLine5", O::kBrandLines + 4, P::Price, false, BrandOn<&store::OverlaySwitches::DivideLineOn>},
    {"BrandLine6", O::kBrandLines + 5, P::Price, false, BrandOn<&store::OverlaySwitches::XiolOn>},
};

}  // namespace

std::span<const OverlayPlace> OverlayPlaces() { return kPlaces; }

// WidenRange and PaintLive stay empty here, so a caller that needs them sets them before Add, as
// the table gives out its rows read-only.
KlineOverlay OverlayRow(std::string_view name, std::function<void(const OverlayFrame&)> paint) {
  KlineOverlay row;
  row.Name = std::string(name);
  row.Paint = std::move(paint);
  for (const OverlayPlace& p : kPlaces) {
    // If no place matches, the row keeps Order 0 and an empty On: it sorts ahead of the rows from
    // kPlaces and only PaintOverlay can draw it.
    if (p.Name != name) continue;
    row.Order = p.Order;
    row.Pane = p.Pane;
    row.FollowsCursor = p.FollowsCursor;
    row.On = p.On;
    break;
  }
  return row;
}

// The kind is not checked: 7 gives "BrandLine7", which has no place, so its row would never be on.
std::string BrandLineOverlay(int kind) { return "BrandLine" + std::to_string(kind); }

void KlineOverlayTable::Add(KlineOverlay row) {
  // upper_bound stops at the first greater Order: with rows at 140 and 190, another 140 goes
  // between them.
  const auto at = std::upper_bound(rows_.begin(), rows_.end(), row.Order,
                                   [](int order, const KlineOverlay& r) { return order < r.Order; });
  // Inserting can move the rows, so spans from Rows and pointers from Find must not be kept across
  // an Add.
  rows_.insert(at, std::move(row));
}

const KlineOverlay* KlineOverlayTable::Find(std::string_view name) const {
  for (const KlineOverlay& row : rows_)
    if (row.Name == name) return &row;
  return nullptr;
}

bool OverlayOn(const KlineOverlay& row, const store::ChartState& chart, const ChartCommandState& commands) {
  return row.On && row.On(chart, commands);
}

void PaintOverlays(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands,
                   int from, int to) {
  PaintWhere(t, frame, commands, from, to, [](const KlineOverlay&) { return true; });
}

void PaintPaneOverlays(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands,
                       OverlayPane pane, int from, int to) {
  PaintWhere(t, frame, commands, from, to, [pane](const KlineOverlay& row) { return row.Pane == pane; });
}

// The frame goes out unchanged, so even a row that follows the cursor draws the caller's Bar here.
void PaintLiveOverlays(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands) {
  for (const KlineOverlay& row : t.Rows())
    if (row.PaintLive && OverlayOn(row, frame.Chart, commands)) row.PaintLive(frame);
}

// Bar is also passed as given, so the caller sets it to the cursor bar where that is wanted.
bool PaintOverlay(const KlineOverlayTable& t, std::string_view name, const OverlayFrame& frame) {
  const KlineOverlay* row = t.Find(name);
  if (row == nullptr) return false;
  // A row without a painter draws nothing, yet the result is still true because the row exists.
  if (row->Paint) row->Paint(frame);
  return true;
}

// The caller fills low and high first. Each row receives them as the rows before it left them, so
// the widenings add up.
void WidenPriceRange(const KlineOverlayTable& t, const OverlayFrame& frame, const ChartCommandState& commands,
                     float& low, float& high) {
  for (const KlineOverlay& row : t.Rows())
    if (row.WidenRange && OverlayOn(row, frame.Chart, commands)) row.WidenRange(FrameFor(row, frame), low, high);
}

}  // namespace velmo::chart
