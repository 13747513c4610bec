/*
 * Carries out a click on an overlay menu item: it flips the item's switch or mark, then paints one
 * overlay or redraws the chart. Two small tables cover items that behave alike and a chain of
 * comparisons covers the rest. Switches live in the chart and window state, marks and pressed
 * buttons in ChartCommandState, so a branch has to keep them in step. The same handler is what the
 * command table runs for the items registered here.
 */
#include "chart/chart_overlay_menu.h"

#include <exception>

#include "chart/chart_avg_lines.h"
#include "chart/chart_switches.h"

namespace velmo::chart {

namespace {

using F = FlipRule;

// The number is the button the item drives, 0 for none, such as 4 for Kmenu_avg. The last column
// is true for items that paint their overlay on both clicks instead of redrawing to remove it.
// OverlayMenuClick does not read this table and has its own button numbers, so a change is needed
// in both places.
constexpr OverlayItem kItems[] = {
    {"Kmenu_avg", "股价移动平均线", F::ByPriceAvgOn, 4, false},
    {"Kmenu_Navg", "量移动平均线", F::ByMark, 0, false},
    {"Kmenu_CBavg", "主力生命线", F::MarkFirst, 0, true},
    {"Kmenu_Cyc", "玄隼成本均线", F::OneMinus, 0, false},
    {"Kmenu_PoBu", "玄隼瀑布线", F::OneMinus, 0, false},
    {"Kmenu_QuXi", "玄隼趋势线", F::OneMinus, 0, false},
    {"Kmenu_Life", "玄隼生命线", F::OneMinus, 0, false},
    {"Kmenu_Fsl", "玄隼分水线", F::OneMinus, 0, false},
    {"kmenu_price", "支撑压力叠加图", F::Not, 0, false},
    {"KmenuDpri", "走势图量价累积", F::OneMinus, 0, false},
    {"Kmenu_BuySelInd", "买卖指示", F::MarkFirst, 23, false},
    {"KbuysellSet1", "大底乾坤", F::OneMinus, 8, false},
    {"KmenuTop", "风险预警", F::OneMinus, 0, false},
    {"Kmenu_Endavg", "黑马指标线", F::MarkFirst, 5, true},
    {"Kmenu_Cmfb", "流通筹码分布", F::MarkFirst, 13, false},
    {"Kmenu_Cjfb", "成交筹码分布（长期）", F::MarkFirst, 0, false},
    {"Kmenu_tarn", "银帆通道趋势", F::MarkFirst, 0, true},
    {"Kmenu_Boll", "布林通道叠加", F::MarkFirst, 0, true},
    {"Kmenu_Xiol", "薛斯通道叠加", F::OneMinus, 0, false},
    {"Kmenu_RsiAdd", "背离指标叠加", F::MarkFirst, 0, true},
    {"Kmenu_SARAdd", "抛物线指标叠加", F::MarkFirst, 0, true},
    {"Kmenu_JCfx", "基差分析", F::MarkFirst, 0, false},
    {"Kmenu_cdp", "逆向系统预测", F::OneMinus, 0, false},
    {"Kmenu_MoveP", "平移画面", F::MarkFirst, 10, false},
    {"Kmenu_MoveRes", "画面恢复", F::None, 10, false},
    {"Kmenu_ForeAdjust", "前除权修正", F::None, 0, false},
    {"Kmenu_BackAdjust", "后除权修正", F::None, 0, false},
    {"Kmenu_NotAdjust", "取消除权修正", F::None, 0, false},
    {"Kmenu_AvgSet", "均线设定", F::None, 0, false},
};

// The five brand lines and the 薛斯 channel, by their painter's kind.
struct BrandItem {
  std::string_view Item;
  int Kind;
  std::uint8_t store::OverlaySwitches::*Switch;
};
constexpr BrandItem kBrand[] = {
    {"Kmenu_Cyc", 1, &store::OverlaySwitches::CostAvgOn},    {"Kmenu_PoBu", 2, &store::OverlaySwitches::WaterfallOn},
    {"Kmenu_QuXi", 3, &store::OverlaySwitches::TrendLinesOn}, {"Kmenu_Life", 4, &store::OverlaySwitches::LifeLineOn},
    {"Kmenu_Fsl", 5, &store::OverlaySwitches::DivideLineOn},  {"Kmenu_Xiol", 6, &store::OverlaySwitches::XiolOn},
};

// The XOR overlays whose mark is their state, with their overlay row.
struct XorItem {
  std::string_view Item;
  std::string_view Overlay;
};
const XorItem kXor[] = {
    {"Kmenu_tarn", kOverlayChannel},
    {"Kmenu_Boll", kOverlayBoll},
    {"Kmenu_RsiAdd", kOverlayDivergence},
    {"Kmenu_SARAdd", kOverlaySar},
};

void Paint(const ToolsEnv& t, std::string_view overlay, std::int16_t bar) { t.kline.PaintOverlay(overlay, bar); }
// Without a bar of its own an overlay is painted for the last visible bar; the chip overlays pass
// the cursor bar instead.
void Paint(const ToolsEnv& t, std::string_view overlay) { Paint(t, overlay, t.view.VisibleRange.LastBar); }

// Flips the item's mark; true when it is now set.
bool InvertMark(const ToolsEnv& t, std::string_view item) {
  const bool on = !t.e.commands().Checked(item);
  t.e.commands().SetChecked(item, on);
  return on;
}

void FullRedraw(const ToolsEnv& t) { t.e.kline.Draw(); }

void ChipItem(const ToolsEnv& t, bool floatChips) {
  ChartCommandState& c = t.e.commands();
  const std::string_view self = floatChips ? "Kmenu_Cmfb" : "Kmenu_Cjfb";
  // Switching off ends here: the quote panel is drawn again, no overlay is painted and the other
  // chip item is not touched.
  if (!InvertMark(t, self)) {
    if (floatChips) c.SetPressed(13, false);
    t.e.seams.Minute.DrawQuotePanel();
    return;
  }
  // The two chip items exclude each other, so setting one mark clears the other.
  c.SetChecked(floatChips ? "Kmenu_Cjfb" : "Kmenu_Cmfb", false);
  // Must come before the painting, which takes CursorBar as its bar.
  PlaceChipCursor(t);
  if (floatChips) {
    c.SetPressed(13, true);
    Paint(t, kOverlayFloatChips, t.view.CursorBar);
  } else {
    Paint(t, kOverlayTradeChips, t.view.CursorBar);
  }
}

// Mode 1 disables Kmenu_BackAdjust and mode 2 Kmenu_ForeAdjust, so one adjustment is not put on
// top of the other from the menu; Kmenu_NotAdjust enables both again. The bars are adjusted before
// the redraw, which would otherwise show the old prices.
void Adjust(const ToolsEnv& t, std::uint8_t mode) {
  t.e.commands().SetEnabled(mode == 1 ? "Kmenu_BackAdjust" : "Kmenu_ForeAdjust", false);
  t.e.chart().RightsMode = mode;
  t.e.seams.Store.AdjustRights(mode);
  FullRedraw(t);
}

}  // namespace

std::span<const OverlayItem> OverlayItemTable() { return kItems; }

// Only draws. The caller writes PriceAvgOn or VolAvgOn after this returns.
void DrawPeriodAverages(const ToolsEnv& t, bool volume) {
  Paint(t, volume ? kOverlayVolumeAverages : kOverlayPriceAverages);
  // Drawn over the view as it stands: the legends take the lines' values at
  // once, at the selected bar (the last visible one without).
  t.e.kline.DrawTitles(SelectedTitlePosition(t.view));
}

// Keeps a cursor that is at or after the first visible bar, otherwise moves it to the last visible
// one and draws its line. With FirstBar 101 and LastBar 200, a cursor at 150 stays, while -1 (no
// selection) becomes 200.
void PlaceChipCursor(const ToolsEnv& t) {
  if (t.view.CursorBar >= t.view.VisibleRange.FirstBar) return;
  t.view.CursorBar = t.view.VisibleRange.LastBar;
  t.seams.DrawCursorLine();
}

// Returns true for an item it knows, even if there was nothing to do, and false for another item,
// with nothing changed.
bool OverlayMenuClick(const ToolsEnv& t, std::string_view item) {
  const ChartEnv& e = t.e;
  store::ChartState& c = e.chart();
  ChartCommandState& cmd = e.commands();
  const std::int16_t first = t.view.VisibleRange.FirstBar, last = t.view.VisibleRange.LastBar;

  for (const BrandItem& b : kBrand) {
    if (item != b.Item) continue;
    // The table's member pointers are typed for OverlaySwitches and work on `c` because ChartState
    // derives from it.
    std::uint8_t& sw = c.*b.Switch;
    // Flips 1 and 0 only; the switches that use -1 for on are flipped by a comparison with 0
    // further down.
    sw = static_cast<std::uint8_t>(1 - sw);
    cmd.SetChecked(item, sw == 1);
    // Switching on adds the line to the chart as it stands. Taking it off needs the full redraw,
    // and the switch is already 0 by then.
    if (sw == 1)
      Paint(t, BrandLineOverlay(b.Kind));
    else
      FullRedraw(t);
    return true;
  }
  for (const XorItem& x : kXor) {
    if (item != x.Item) continue;
    InvertMark(t, item);
    // Painted on both clicks: a second XOR pass over the same pixels restores them, so switching
    // off needs no redraw.
    Paint(t, x.Overlay);
    return true;
  }

  // The marks of the averages and 主力生命线 read their switches.
  if (item == "Kmenu_avg") {
    if (c.PriceAvgOn == 0) {
      DrawPeriodAverages(t, false);
      cmd.SetPressed(4, true);
      c.PriceAvgOn = -1;
    } else {
      cmd.SetPressed(4, false);
      // Cleared before the redraw, so that the redraw finds the averages off.
      c.PriceAvgOn = 0;
      FullRedraw(t);
    }
  } else if (item == "Kmenu_Navg") {
    if (c.VolAvgOn == 0) {
      DrawPeriodAverages(t, true);
      c.VolAvgOn = -1;
    } else {
      c.VolAvgOn = 0;
      FullRedraw(t);
    }
  } else if (item == "Kmenu_CBavg") {
    c.MainLifeLineOn = c.MainLifeLineOn == 0 ? -1 : 0;
    // Painted whether the switch went on or off, like the XOR items above.
    Paint(t, kOverlayMainLifeLine);
  } else if (item == "kmenu_price") {
    c.SupportPressureOn = c.SupportPressureOn == 0 ? -1 : 0;
    cmd.SetChecked(item, c.SupportPressureOn == -1);
    if (c.SupportPressureOn == -1)
      Paint(t, kOverlayPriceVolumeBands);
    else
      FullRedraw(t);
  } else if (item == "KmenuDpri") {
    store::OverlaySwitches& s = e.sw();
    s.MinuteVolPriceOn = static_cast<std::int16_t>(1 - s.MinuteVolPriceOn);
    cmd.SetChecked(item, s.MinuteVolPriceOn == 1);
    // In the K-line view only the switch and the mark change, as there is no minute chart on
    // screen to draw on.
    if (e.windows.MinuteChartFlag == -1) {
      if (s.MinuteVolPriceOn == 1)
        e.seams.Minute.DrawMinutePriceVolume();
      else
        e.seams.Minute.DrawMinuteChart();
    }
  } else if (item == "Kmenu_BuySelInd") {
    // The arrows come with a confirmed rule: the dialog's confirm sets the
    // switch, so leaving it with 放弃 changes nothing.
    if (InvertMark(t, item)) {
      cmd.SetPressed(23, true);
      e.seams.Overlays.ShowIndicationDialog();
    } else {
      c.IndicationSwitch = 0;
      cmd.SetPressed(23, false);
      FullRedraw(t);
    }
  } else if (item == "KbuysellSet1") {
    c.BottomSignalOn = static_cast<std::uint8_t>(1 - c.BottomSignalOn);
    const bool on = c.BottomSignalOn == 1;
    cmd.SetChecked(item, on);
    if (on) {
      // The signals are calculated first, then drawn for the visible bars only.
      t.seams.CalcBottomSignals();
      t.seams.DrawBottomSignals(first, last, 1);
    }
    cmd.SetPressed(8, on);
  } else if (item == "KmenuTop") {
    c.RiskWarningOn = static_cast<std::int16_t>(1 - c.RiskWarningOn);
    if (c.RiskWarningOn == 1) {
      t.seams.CalcRiskWarning();
      t.seams.DrawRiskWarnings(first, last, 1);
    }
    cmd.SetChecked(item, c.RiskWarningOn == 1);
  } else if (item == "Kmenu_Endavg") {
    // InvertMark returns the new state, so the mark and button 5 move together; the line is
    // painted on both clicks.
    cmd.SetPressed(5, InvertMark(t, item));
    Paint(t, kOverlayDarkHorseLine);
  } else if (item == "Kmenu_Cmfb") {
    ChipItem(t, true);
  } else if (item == "Kmenu_Cjfb") {
    ChipItem(t, false);
  } else if (item == "Kmenu_JCfx") {
    // The basis line is drawn with the copy pen: a second call would not take
    // it away, the full redraw leaves it out.
    if (InvertMark(t, item))
      Paint(t, kOverlayBasisLine);
    else
      FullRedraw(t);
  } else if (item == "Kmenu_cdp") {
    c.CdpOn = static_cast<std::int16_t>(1 - c.CdpOn);
    cmd.SetChecked(item, c.CdpOn == 1);
    // The day info caption is refreshed only while that box is shown.
    if (e.windows.DayInfoShown == 1) t.seams.InqCaption();
  } else if (item == "Kmenu_MoveP") {
    const bool on = InvertMark(t, item);
    // PanMode uses -1 for on. The mark, PanMode and button 10 have to agree, which is why
    // Kmenu_MoveRes resets all three.
    e.windows.PanMode = on ? -1 : 0;
    cmd.SetPressed(10, on);
  } else if (item == "Kmenu_MoveRes") {
    // Moves the view's end to the last loaded bar. LastBar has 16 bits, so the count is clamped
    // before the cast: 40000 bars give 32767 instead of a wrapped negative number.
    t.view.VisibleRange.LastBar = static_cast<std::int16_t>(std::clamp<std::int32_t>(e.m.Kline.BarCount, 0, 32767));
    cmd.SetChecked("Kmenu_MoveP", false);
    cmd.SetPressed(10, false);
    e.windows.PanMode = 0;
    FullRedraw(t);
  } else if (item == "Kmenu_ForeAdjust") {
    Adjust(t, 1);
  } else if (item == "Kmenu_BackAdjust") {
    Adjust(t, 2);
  } else if (item == "Kmenu_NotAdjust") {
    // Nothing is adjusted in mode 0, so the bars are not loaded again; the item still counts as
    // handled.
    if (c.RightsMode == 0) return true;
    cmd.SetEnabled("Kmenu_ForeAdjust", true);
    cmd.SetEnabled("Kmenu_BackAdjust", true);
    // Mode and factor go back to neutral before LoadKline, so neither the load nor the redraw runs
    // with the old adjustment.
    c.RightsMode = 0;
    e.m.Kline.RightsFactor = 1.0f;
    e.seams.Store.LoadKline();
    FullRedraw(t);
  } else if (item == "Kmenu_AvgSet") {
    t.seams.ShowAvgSet();
  } else {
    return false;
  }
  return true;
}

// Runs the steps in order and stops at the first that returns false or throws a std::exception; an
// empty std::function counts as a failure too, since calling it throws one. Steps already done are
// not undone, an empty list gives true, and exceptions of other types pass through to the caller.
bool RunSteps(std::initializer_list<std::function<bool()>> steps) {
  for (const std::function<bool()>& step : steps) {
    try {
      if (!step()) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

void AddOverlayCommands(CommandTable& table, const ToolsEnv& t, std::string_view owner) {
  for (const OverlayItem& o : OverlayItemTable()) {
    // OverlayMenuClick handles this item as well, but it gets no command from this function.
    if (o.Item == "Kmenu_BuySelInd") continue;
    // The command keeps a reference to `t`, so the ToolsEnv must outlive the table's use of it.
    // The item name is a view of a literal in the static table and stays valid.
    table.Add(o.Item, owner, {.Run = [&t, item = o.Item] { (void)OverlayMenuClick(t, item); },
                              .Checked = SwitchMarkReader(t.e, o.Item)});
  }
}

}  // namespace velmo::chart
