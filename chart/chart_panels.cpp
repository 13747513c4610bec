/*
 * Opens, fills and closes the panels laid over the K-line panes. Three charts share PicOX: an
 * opener hides the date axis, places the panel, sets the three switches together and then asks for
 * the painting. The typed values are kept in ToolsState (OXBase, OXBox) and ChartState
 * (OXReversal, NClockDays); the row events change them there and paint again, the point-and-figure
 * ones through DrawOXChart. ChartTextEditing goes to 1 when a box changes and back to 0 once its
 * value is taken or PicOX is closed.
 */
#include "chart/chart_panels.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::chart {

namespace {

constexpr float kOXLines = 21.0f;
constexpr float kVolAccumLines = 24.0f;
constexpr std::int16_t kDefaultNClockDays = 15;
constexpr std::int16_t kDefaultReversal = 2;
constexpr std::int16_t kMaxReversal = 3;
constexpr float kSmallestBox = 0.001f;
constexpr float kBoxesPerBase = 10000.0f;
constexpr double kOXBoxPixels = 8.0;  // the height of one box

// A typed value as a whole 16-bit number, or nothing when it is not one.
std::optional<std::int16_t> Whole16(double v) {
  const double r = RoundHalfEvenDouble(v);
  // Checked before the cast, since converting a double beyond the target's range is undefined.
  // Halves go to even, so 12.5 gives 12; 99999 gives nothing.
  if (!std::isfinite(r) || r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(r);
}

double BoxValue(const ToolsForm& tf, ToolPart p) { return ParseLeadingNumber(tf.Text(p)); }

// Steps 1 to 3 of the placing; with `border`, the panel is first cleared and
// framed white at the height of step 1.
void SizeOXPanel(ChartForm& f, ToolsForm& tf, bool border) {
  // The font comes first because the panel's height is measured from it: 21 lines of 16 pixels
  // make 336.
  f.SetFontSize(Control::PicOX, 11);
  const OXPanelPlace place = PlaceOXPanel(f.Geometry(), f.TextHeight(Control::PicOX, "A"));
  if (border) {
    PaneBox first = place.Box;
    first.Height = place.BorderHeight;
    tf.PlacePicOX(first);
    if (Canvas* c = tf.PicOXCanvas()) {
      c->Cls();
      c->Line(0, 0, first.Width - 1, first.Height - 1, QBColor(15), LineKind::Box);
    }
  }
  tf.PlacePicOX(place.Box);
}

void PlaceRow(ToolsForm& tf, ToolPart row) {
  const PaneBox close = tf.PartBox(ToolPart::CmdOX);
  tf.PlacePart(row, close.Left + close.Width, close.Top);
}

// Sets all three at once, so opening one chart can't leave another one on; -1 is on, 0 is off.
void SwitchPanel(store::OverlaySwitches& s, std::int16_t ox, std::int16_t nclock, std::int16_t accum) {
  s.OXChartOn = ox;
  s.NClockOn = nclock;
  s.VolAccumOn = accum;
}

void PlaceFrame(ChartForm& f, ToolsForm& tf, std::string_view caption) {
  const PaneBox b = PlaceRollFrame(f.Geometry(), tf.FrmeRollBox());
  tf.PlaceFrmeRoll(b.Left, b.Top);
  tf.SetFrmeRoll(caption, 11);
}

// Steps 1 to 4 and 6 of the hexagram panel.
void OpenHexagram(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  tf.ShowPart(ToolPart::LstRoll, false);
  tf.ShowPart(ToolPart::CmdRoll, false);
  tf.ShowPart(ToolPart::PicFB, true);
  tf.ShowPart(ToolPart::CmdFB, true);
  PlaceFrame(f, tf, "银帆dedi");
  f.SetVisible(Control::FrmeRoll, true);
  tf.Focus(ToolPart::FrmeRoll);
  // Only the switch is set here. Both callers ask for the painting afterwards, and the state of
  // button 12 is left to them.
  t.e.sw().HexagramPanelOn = -1;
  tf.SetLabfb(" 银帆法宝 古为今用  禅机参透 受益无穷", 12, QBColor(14), QBColor(3));
}

// The box value that lets prices from `base` up to `high` fill the chart's
// band of canvas `c` (from its bottom edge up to two text lines below its
// top, 8 pixels a box, one box to spare), rounded up to the 0.001 that TxtGz
// shows, so the box shown is the box used; base / 100 when there is no such
// band or range.
float OXBoxToFill(float base, float high, Canvas* c) {
  if (c != nullptr && high > base && base > 0.0f) {
    const double band = c->ScaleHeight() - 2 * c->TextHeight("A");
    // For a canvas 336 pixels high with 16-pixel lines the band is 304, or 38 boxes less the spare
    // one. Prices from 8.5 to 12 then need 3.5 / 37 = 0.0946, rounded up to 0.095; 0.094 would
    // cover only 3.478 and lose the top.
    const double boxes = std::floor(band / kOXBoxPixels) - 1;
    if (boxes >= 1) {
      const double box = std::ceil((static_cast<double>(high) - base) / boxes / kSmallestBox) * kSmallestBox;
      if (std::isfinite(box) && box > 0) return static_cast<float>(box);
    }
  }
  return base / 100.0f;
}

}  // namespace

OXPanelPlace PlaceOXPanel(const ChartGeometry& g, float lineHeight11) {
  OXPanelPlace out;
  PaneBox& b = out.Box;
  b.Left = g.picN.Left;
  b.Width = g.picN.Width;
  b.Height = kOXLines * lineHeight11;
  out.BorderHeight = b.Height;
  b.Top = g.picJ.Top + g.picJ.Height - b.Height;
  // Both limits are strict: a top level with the volume pane's top stays. With that pane at
  // 600..700 a top of 624 moves to 598, and an axis at 940 gives the height 342, which has to be
  // worked out from the new top.
  if (g.picN.Top < b.Top && b.Top < g.picN.Top + g.picN.Height) {
    b.Top = g.picN.Top - 2;
    b.Height = g.Picscale.Top - b.Top;
  }
  b.Visible = true;
  return out;
}

PaneBox PlaceVolAccumPanel(const ChartGeometry& g, float lineHeight8) {
  PaneBox b;
  b.Left = g.picN.Left;
  b.Width = g.picN.Width;
  b.Height = kVolAccumLines * lineHeight8;
  b.Top = g.Picscale.Top - b.Height;
  b.Visible = true;
  return b;
}

PaneBox PlaceRollFrame(const ChartGeometry& g, const PaneBox& frame) {
  PaneBox b = frame;
  b.Top = g.picN.Top - 2;
  b.Left = g.picN.Left + (g.picN.Width - frame.Width) / 2;
  return b;
}

void DrawOXChart(const ToolsEnv& t, ChartForm&, ToolsForm& tf, float& base, float& box, std::int16_t& reversal) {
  // The base is settled first because the default box is worked out from it. The arguments may be
  // the stored fields themselves or a caller's locals, so the results go both to them and to the
  // store.
  if (base == 0.0f) base = t.e.m.Kline.RangeLow;
  if (box == 0.0f) box = OXBoxToFill(base, t.e.m.Kline.RangeHigh, tf.PicOXCanvas());
  if (reversal == 0) reversal = kDefaultReversal;
  t.st.OXBase = base;
  t.st.OXBox = box;
  t.e.chart().OXReversal = reversal;
  tf.SetText(ToolPart::TxtTg, FormatPicture(reversal, "0"));
  tf.SetText(ToolPart::TxtGz, FormatPictureSingle(box, "###.###"));
  tf.SetText(ToolPart::TxtJz, FormatPictureSingle(base, "####.##"));
  OXRow_Change(t);
  // With no price range the base stays 0: the boxes are still filled, but nothing is cleared or
  // painted.
  if (box > 0.0f && base > 0.0f) {
    if (Canvas* c = tf.PicOXCanvas()) c->Cls();
    t.seams.PaintOXChart(base, box, reversal);
  }
}

void Kmenu_OXpic_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  f.SetVisible(Control::Picscale, false);
  tf.ShowPart(ToolPart::PicCk, false);
  SizeOXPanel(f, tf, true);
  PlaceRow(tf, ToolPart::PicOX1);
  tf.ShowPart(ToolPart::OXUpDown, true);
  tf.ShowPart(ToolPart::PicOX1, true);
  f.SetVisible(Control::PicOX, true);
  store::ChartState& c = t.e.chart();
  if (c.OXReversal < 1) c.OXReversal = kDefaultReversal;
  SwitchPanel(c, -1, 0, 0);
  // The stored base and box go in, so values from an earlier opening are shown again; zeros among
  // them are replaced by the defaults.
  DrawOXChart(t, f, tf, t.st.OXBase, t.st.OXBox, c.OXReversal);
  tf.Focus(ToolPart::CmdGz);
}

void Kmenu_NClock_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  f.SetVisible(Control::Picscale, false);
  tf.ShowPart(ToolPart::PicOX1, false);
  SizeOXPanel(f, tf, false);
  tf.ShowPart(ToolPart::OXUpDown, false);
  PlaceRow(tf, ToolPart::PicCk);
  tf.ShowPart(ToolPart::PicCk, true);
  f.SetVisible(Control::PicOX, true);
  store::ChartState& c = t.e.chart();
  if (c.NClockDays < 2) c.NClockDays = kDefaultNClockDays;
  tf.SetText(ToolPart::TxtCk, std::to_string(c.NClockDays));
  // Moves the focus to the text box and marks it as being edited; the focus goes on to CmdCk at
  // the end, while the mark stays.
  TxtCk_Change(t, tf);
  SwitchPanel(c, 0, -1, 0);
  t.kline.PaintOverlay(kOverlayNClock, t.view.VisibleRange.LastBar);
  tf.Focus(ToolPart::CmdCk);
}

void PlaceVolAccumTable(ChartForm& f, ToolsForm& tf) {
  // The size must be 8 before the height is measured, as the two other charts leave the same panel
  // at 11.
  f.SetFontSize(Control::PicOX, 8);
  tf.PlacePicOX(PlaceVolAccumPanel(f.Geometry(), f.TextHeight(Control::PicOX, "A")));
}

void ShowVolAccumPanel(ChartForm& f, ToolsForm& tf) {
  f.SetVisible(Control::Picscale, false);
  tf.ShowPart(ToolPart::PicCk, false);
  PlaceVolAccumTable(f, tf);
  tf.ShowPart(ToolPart::PicOX1, false);
  tf.ShowPart(ToolPart::OXUpDown, false);
  f.SetVisible(Control::PicOX, true);
  tf.Focus(ToolPart::PicOX);
}

void F71Line_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  ShowVolAccumPanel(f, tf);
  if (Canvas* c = tf.PicOXCanvas()) {
    c->Cls();
    c->Line(0, 0, c->ScaleWidth(), c->ScaleHeight(), QBColor(15), LineKind::FilledBox);
  }
  SwitchPanel(t.e.sw(), 0, 0, -1);
  t.kline.PaintOverlay(kOverlayVolumeAccumulation, t.view.VisibleRange.LastBar);
}

void Kmenu_Roll_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  KlineViewState& v = t.view;
  if (v.CursorBar <= 0) {
    // No selected bar: the last visible one is taken. If that is 0 as well, no cursor line is
    // drawn.
    v.CursorBar = v.VisibleRange.LastBar;
    if (v.CursorBar > 0) t.seams.DrawCursorLine();
  }
  if (v.CursorBar < v.VisibleRange.FirstBar || v.CursorBar > v.VisibleRange.LastBar) return;
  // The date list replaces the hexagram picture: the hexagram panel is off,
  // so the redraw no longer paints a hidden panel over the shared date label.
  if (t.e.sw().HexagramPanelOn == -1) CmdFB_Click(t, f);
  tf.ShowPart(ToolPart::PicFB, false);
  tf.ShowPart(ToolPart::CmdFB, false);
  tf.ShowPart(ToolPart::LstRoll, true);
  tf.ShowPart(ToolPart::CmdRoll, true);
  const std::vector<store::BarRec>& bars = t.e.m.Kline.Bars;
  // A cursor number not below the vector's size gives the date 0 instead of a read past the end.
  const std::int32_t date =
      v.CursorBar < static_cast<int>(bars.size()) ? bars[static_cast<std::size_t>(v.CursorBar)].Date : 0;
  std::string caption(" ");
  caption.append(std::to_string(date)).append(" 转折点预测日期：");
  tf.SetLabRoll(caption);
  PlaceFrame(f, tf, "银帆螺旋律");
  tf.SetListFont(11, true);
  f.SetVisible(Control::FrmeRoll, true);
  tf.Focus(ToolPart::FrmeRoll);
  t.seams.SpiralForecast();
}

// Unlike the toolbar button, the menu paints again even when the panel is already on, and it
// presses button 12 itself.
void Kmenu_yffb_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  OpenHexagram(t, f, tf);
  t.e.commands().SetPressed(12, true);
  t.kline.PaintOverlay(kOverlayHexagramPanel, t.view.VisibleRange.LastBar);
}

void HexagramButton(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, bool pressed) {
  if (!pressed) {
    f.SetVisible(Control::FrmeRoll, false);
    t.e.sw().HexagramPanelOn = 0;
    return;
  }
  if (t.e.sw().HexagramPanelOn == -1) return;
  OpenHexagram(t, f, tf);
  t.kline.PaintOverlay(kOverlayHexagramPanel, t.view.VisibleRange.LastBar);
}

void CmdOX_Click(const ToolsEnv& t, ChartForm& f) {
  f.SetVisible(Control::PicOX, false);
  SwitchPanel(t.e.sw(), 0, 0, 0);
  t.e.windows.ChartTextEditing = 0;
  f.SetVisible(Control::Picscale, true);
}

void TxtCk_Change(const ToolsEnv& t, ToolsForm& tf) {
  tf.Focus(ToolPart::TxtCk);
  t.e.windows.ChartTextEditing = 1;
}

void TxtCk_Enter(const ToolsEnv& t, ToolsForm& tf) {
  const std::optional<std::int16_t> days = Whole16(BoxValue(tf, ToolPart::TxtCk));
  if (BoxValue(tf, ToolPart::TxtCk) > 1 && days) {
    t.e.chart().NClockDays = *days;
    t.kline.PaintOverlay(kOverlayNClock, t.view.VisibleRange.LastBar);
  }
  tf.Focus(ToolPart::CmdCk);
  t.e.windows.ChartTextEditing = 0;
}

void CmdCk_Click(const ToolsEnv& t, ToolsForm& tf) {
  const double value = BoxValue(tf, ToolPart::TxtCk);
  const std::optional<std::int16_t> days = Whole16(value);
  if (value > 1 && days) {
    store::ChartState& c = t.e.chart();
    c.NClockDays = *days;
    // The days are kept even when there are too few bars to draw: with 300 bars 297 is painted,
    // 298 is only stored.
    if (c.NClockDays < t.e.m.Kline.BarCount - 2) t.kline.PaintOverlay(kOverlayNClock, t.view.VisibleRange.LastBar);
  }
  t.e.windows.ChartTextEditing = 0;
}

void OXRow_Change(const ToolsEnv& t) { t.e.windows.ChartTextEditing = 1; }

void CmdGz_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  const double boxText = BoxValue(tf, ToolPart::TxtGz), baseText = BoxValue(tf, ToolPart::TxtJz);
  const std::optional<std::int16_t> reversalText = Whole16(BoxValue(tf, ToolPart::TxtTg));
  store::ChartState& c = t.e.chart();
  // A value no Single or 16-bit number holds keeps the old one.
  const bool fits = std::isfinite(static_cast<float>(boxText)) && std::isfinite(static_cast<float>(baseText));
  float box = fits ? static_cast<float>(boxText) : t.st.OXBox;
  float base = fits ? static_cast<float>(baseText) : t.st.OXBase;
  std::int16_t reversal = reversalText ? *reversalText : c.OXReversal;
  // Limits the reversal to 0..3 and the others to 0 or more. A 0 isn't an error here: DrawOXChart
  // replaces it, so a typed -5 for the base ends as RangeLow.
  if (reversal > kMaxReversal) reversal = kMaxReversal;
  if (reversal < 0) reversal = 0;
  if (base < 0.0f) base = 0.0f;
  if (box < 0.0f) box = 0.0f;
  // A box too small for the base (under a ten-thousandth of it, or under
  // 0.001) would take the chart thousands of steps a bar: the old box stays.
  const float usedBase = base > 0.0f ? base : t.e.m.Kline.RangeLow;
  // For a base of 9000 the smallest box is 0.9: 0.9 is taken, 0.01 is refused. A box of 0 passes,
  // since it asks for the default.
  if (box > 0.0f && (box < kSmallestBox || box < usedBase / kBoxesPerBase)) box = t.st.OXBox;
  c.OXReversal = reversal;
  t.st.OXBase = base;
  t.st.OXBox = box;
  DrawOXChart(t, f, tf, base, box, reversal);
  // Has to follow DrawOXChart, which sets it to 1 when it writes the boxes.
  t.e.windows.ChartTextEditing = 0;
}

void OXUpDown_Change(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, std::int16_t value) {
  ToolsState& s = t.st;
  // A higher value lowers the base: at 8.5 with a box of 0.5, going from 0 to 1 gives 8.0, and
  // going back to 0 gives 8.5 again.
  const float next = value > s.OXUpDownLast ? s.OXBase - s.OXBox : s.OXBase + s.OXBox;
  // Remembered even when the new base is refused, or the next step's direction would be judged
  // from an old position.
  s.OXUpDownLast = value;
  // A step that would take the base to 0 or below would stand for RangeLow
  // or stop the chart: the base stays.
  if (next > 0.0f && std::isfinite(next)) s.OXBase = next;
  DrawOXChart(t, f, tf, s.OXBase, s.OXBox, t.e.chart().OXReversal);
}

void CmdRoll_Click(ChartForm& f) { f.SetVisible(Control::FrmeRoll, false); }

void CmdFB_Click(const ToolsEnv& t, ChartForm& f) {
  f.SetVisible(Control::FrmeRoll, false);
  t.e.sw().HexagramPanelOn = 0;
  t.e.commands().SetPressed(12, false);
}

void RedrawOXChart(const ToolsEnv& t, ChartForm& f, ToolsForm& tf) {
  // Zeros in locals make DrawOXChart work both values out again; passing the stored ones would
  // repeat what was typed.
  float base = 0.0f, box = 0.0f;
  DrawOXChart(t, f, tf, base, box, t.e.chart().OXReversal);
}

}  // namespace velmo::chart
