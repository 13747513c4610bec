/*
 * Draws the background of the price and volume panes: scale separator, dotted grid, value labels
 * and frame box. Both repaint functions clear their target first, then let Prepare write the range
 * span and vertical geometry into the view and return the plot width, which is passed on as P. The
 * pane painters come after Prepare because their grid rows are computed from the view state it has
 * just set. PricePlotRight stands apart: it only measures, and puts the pane's font back.
 */
#include "chart/kline_frame.h"

#include "chart/kline_geometry.h"
#include "platform/picture.h"

namespace velmo::chart {
namespace {

constexpr double kFramePoints = 9.0;

// picK's scale font; the geometry of the view is measured in it.
void ScaleFont(Canvas& k) {
  k.SetFontSize(kFramePoints);
  k.SetFontBold(true);
}

void Separator(Canvas& c, double P, const KlineViewState& s, VbColor colour) {
  c.Line(P, s.PaneTitleHeight, P, c.ScaleHeight(), colour);
}

// The far edges sit at width - 1 and height - 1, the last pixels inside the pane. The transparent
// fill keeps a box drawn after the grid and labels from covering them.
void FrameBox(Canvas& c, VbColor colour) {
  c.SetFillStyle(vbFSTransparent);
  c.Line(0, 0, c.ScaleWidth() - 1, c.ScaleHeight() - 1, colour, LineKind::Box);
}

void PricePane(KlinePaint& p, Canvas& K, double P, int curMarket) {
  const KlineViewState& s = p.View;
  const VbColor scale = p.Colors.ScaleColor;
  K.SetForeColor(p.Colors.UpColor);
  Separator(K, P, s, scale);
  const double labelX = store::IsIndexMarket(curMarket) ? P : P + 5;
  const float high = p.Kline.RangeHigh, low = p.Kline.RangeLow;
  const double half = K.TextHeight("1") / 2.0;
  for (int i = 0; i <= 4; ++i) {
    const double y = PriceGridY(s, i);
    DottedRow(K, y, 0, P, scale);
    K.SetForeColor(p.Colors.UpColor);
    K.SetCurrentX(labelX);
    K.SetCurrentY(i == 0 ? s.PaneTitleHeight : y - half);
    // Rows run from the top down: with low 10 and high 15, row 0 prints 15.00 and row 1 prints
    // 14.00. The sixth value, low itself, has no grid row and is printed after the loop on the
    // bottom edge.
    K.Print(FormatPictureSingle(low + static_cast<float>(5 - i) * (high - low) / 5.0f, "####.00"));
  }
  K.SetForeColor(p.Colors.UpColor);
  K.SetCurrentX(labelX);
  K.SetCurrentY(K.ScaleHeight() - K.TextHeight("1"));
  K.Print(FormatPictureSingle(low, "####.00"));
}

void VolumePane(KlinePaint& p, Canvas& N, double P) {
  KlineViewState& s = p.View;
  const VbColor scale = p.Colors.ScaleColor;
  N.SetForeColor(p.Colors.UpColor);
  Separator(N, P, s, scale);
  // Replaces the height - 1 that SetPaneGeometry stored in Prepare. A pane 100 high with a 19.2
  // title strip gets 80.8, and VolumeY measures from that afterwards.
  s.VolumeAxisBottom = static_cast<float>(N.ScaleHeight() - s.PaneTitleHeight);
  const double maxVolume = p.Kline.RangeMaxVolume;
  for (int i = 0; i <= 2; ++i) {
    const double y = VolumeGridY(s, N.ScaleHeight(), i);
    DottedRow(N, y, 0, P, scale);
    N.SetForeColor(p.Colors.UpColor);
    N.SetCurrentX(P + 2);
    N.SetCurrentY(y);
    // Each row is a third of the maximum, divided by 100: 1234500 gives 12345, 8230 and 4115.
    N.Print(FormatPicture(maxVolume / 300.0 * (3 - i), "#######"));
  }
  DottedRow(N, s.PaneTitleHeight, static_cast<int>(P), N.ScaleWidth(), scale);
}

// The geometry is fixed from the panes before the grid is drawn.
double Prepare(KlinePaint& p) {
  // Without picK the plot width is 0 and the view keeps its earlier geometry, which the volume
  // pane is then drawn with.
  Canvas* K = p.Panes.picK;
  if (K == nullptr) return 0;
  ScaleFont(*K);
  KlineViewState& s = p.View;
  p.View.RangeSpan = RangeSpanFor(p.Kline.RangeHigh, p.Kline.RangeLow);
  SetPaneGeometry(s, K->ScaleHeight(), p.Panes.picN != nullptr ? p.Panes.picN->ScaleHeight() : 0.0,
                  K->TextHeight("A"));
  return PlotWidth(K->ScaleWidth(), K->TextWidth("A"));
}

}  // namespace

void DottedRow(Canvas& c, double y, int x0, double x1, VbColor color) {
  // An x1 left of x0 draws nothing, so a pane narrower than its scale strip (negative P) gets no
  // grid.
  for (int x = x0; x <= x1; x += 2) c.PSet(x, y, color);
}

double PriceGridY(const KlineViewState& s, int row) {
  return s.PaneTitleHeight + row * (s.PriceAxisBottom - s.PaneTitleHeight) / 5.0;
}

double VolumeGridY(const KlineViewState& s, double volumeHeight, int row) {
  return s.PaneTitleHeight + row * (volumeHeight - s.PaneTitleHeight) / 3.0;
}

void DrawKlineFrame(KlinePaint& p, int curMarket) {
  Canvas* K = p.Panes.picK;
  Canvas* N = p.Panes.picN;
  if (K != nullptr) K->Cls();
  if (N != nullptr) N->Cls();
  const double P = Prepare(p);
  if (K != nullptr) {
    PricePane(p, *K, P, curMarket);
    FrameBox(*K, p.Colors.ScaleColor);
  }
  if (N != nullptr) FrameBox(*N, p.Colors.ScaleColor);
  if (K != nullptr) DottedRow(*K, p.View.PaneTitleHeight, static_cast<int>(P), K->ScaleWidth(), p.Colors.ScaleColor);
  if (N != nullptr) VolumePane(p, *N, P);
  if (K != nullptr) K->SetFontSize(kFramePoints);
}

void DrawKlinePaneFrame(KlinePaint& p, std::int16_t pane, int curMarket) {
  Canvas* K = p.Panes.picK;
  Canvas* N = p.Panes.picN;
  Canvas* target = pane == 1 ? K : N;
  if (target == nullptr) return;
  target->Cls();
  const double P = Prepare(p);
  if (pane == 1) {
    PricePane(p, *K, P, curMarket);
    FrameBox(*K, p.Colors.ScaleColor);
    // picN was not cleared here; only its box is drawn again over what it shows.
    if (N != nullptr) FrameBox(*N, p.Colors.ScaleColor);
    DottedRow(*K, p.View.PaneTitleHeight, static_cast<int>(P), K->ScaleWidth(), p.Colors.ScaleColor);
  } else {
    VolumePane(p, *N, P);
    FrameBox(*N, p.Colors.ScaleColor);
  }
  if (K != nullptr) K->SetFontSize(kFramePoints);
}

double PricePlotRight(Canvas& k) {
  const double size = k.FontSize();
  const bool bold = k.FontBold();
  ScaleFont(k);
  const double right = PlotWidth(k.ScaleWidth(), k.TextWidth("A"));
  k.SetFontSize(size);
  k.SetFontBold(bold);
  return right;
}

}  // namespace velmo::chart
