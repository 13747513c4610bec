/*
 * Draws the price and volume bars of the K-line view, its signal glyphs and the date strip.
 * DrawKChart either paints a range through PaintKRange or, when first equals last, replaces the
 * last visible bar through OneBar; RepaintKChart redraws one pane. The two range loops set the
 * span and pane geometry first, turn each bar into y positions with YsOf and hand them to
 * DrawBarFigures. OneBar reuses the geometry a range paint left in the view, and it erases with
 * ShownLastBar, so a range paint ending at BarCount has to come before it. The public drawing
 * calls leave both panes with the copy pen.
 */
#include "chart/kline_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/kline_frame.h"
#include "chart/kline_geometry.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::chart {
namespace {

using store::BarRec;

// Bars outside the array read as the zero bar at position 0.
const BarRec& BarAt(const store::BarSet& k, int i) {
  // Bars must hold at least its element 0, since this fallback reads it unchecked. Real bars start
  // at index 1, so asking for the bar before bar 1 also ends here.
  if (i < 0 || static_cast<std::size_t>(i) >= k.Bars.size()) return k.Bars[0];
  return k.Bars[static_cast<std::size_t>(i)];
}

std::uint8_t SignalAt(std::span<const std::uint8_t> a, int i) {
  return (i >= 0 && static_cast<std::size_t>(i) < a.size()) ? a[static_cast<std::size_t>(i)] : 0;
}

bool Finite(float a) { return std::isfinite(a); }

struct BarYs {
  float High = 0, Low = 0, Open = 0, Close = 0, Volume = 0;
  bool Rising = true;
  bool Drawable = true;  // every value finite
};

// Uses the span and axis bottoms held in the view, so both must be set before the call. A level
// bar (open equal to close) counts as rising and gets a hollow body.
BarYs YsOf(const KlineViewState& s, const store::BarSet& k, const BarRec& b) {
  BarYs y;
  y.High = PriceY(s, k.RangeLow, b.High);
  y.Low = PriceY(s, k.RangeLow, b.Low);
  y.Open = PriceY(s, k.RangeLow, b.Open);
  y.Close = PriceY(s, k.RangeLow, b.Close);
  y.Volume = VolumeY(s, static_cast<float>(k.RangeMaxVolume), static_cast<float>(b.Volume));
  y.Rising = !(b.Open > b.Close);
  y.Drawable = Finite(y.High) && Finite(y.Low) && Finite(y.Open) && Finite(y.Close) && Finite(y.Volume);
  return y;
}

// std::clamp needs its upper bound not to be below the lower one, so a negative axis bottom is
// taken as 0.
float Clip(float v, float hi) { return std::clamp(v, 0.0f, hi < 0.0f ? 0.0f : hi); }

// Drawable was worked out before clipping and is left alone: an infinite value moved to the pane's
// edge still keeps the bar from being drawn.
void ClipYs(const KlineViewState& s, BarYs& y) {
  y.High = Clip(y.High, s.PriceAxisBottom);
  y.Low = Clip(y.Low, s.PriceAxisBottom);
  y.Open = Clip(y.Open, s.PriceAxisBottom);
  y.Close = Clip(y.Close, s.PriceAxisBottom);
  y.Volume = Clip(y.Volume, s.VolumeAxisBottom);
}

// One bar's figures: the close-line segment from the bar before (hasPrev),
// the candle or American bar, the volume bar.
void DrawBarFigures(const KlinePaint& p, Canvas* K, Canvas* N, float x, const BarYs& y,
                    bool hasPrev, float prevCloseY) {
  if (!y.Drawable) return;
  const KlineViewState& s = p.View;
  const float h = s.BodyHalfWidth;
  const VbColor colour = y.Rising ? p.Colors.YangColor : p.Colors.YinColor;
  if (K != nullptr) {
    switch (p.Options.ChartStyle) {
      case KlineChartStyle::kCloseLine:
        // The previous close is checked on its own, because Drawable only covers the bar being
        // drawn.
        if (hasPrev && Finite(prevCloseY)) K->Line(x - s.BarPitch, prevCloseY, x, y.Close, QBColor(15));
        break;
      case KlineChartStyle::kAmericanBars:
        K->Line(x - h, y.Close, x + h, y.Close, colour);
        K->Line(x, y.High, x, y.Low, colour);
        break;
      case KlineChartStyle::kCandles:
        if (y.Rising) {
          // The wicks stop at the body's ends instead of running from high to low, so a hollow
          // body stays empty inside.
          K->Line(x - h, y.Open, x + h, y.Close, colour, LineKind::Box);
          K->Line(x, y.High, x, y.Close, colour);
          K->Line(x, y.Low, x, y.Open, colour);
        } else {
          K->Line(x - h, y.Close, x + h, y.Open, colour, LineKind::FilledBox);
          K->Line(x, y.High, x, y.Open, colour);
          K->Line(x, y.Low, x, y.Close, colour);
        }
        break;
      default:
        break;
    }
  }
  if (N != nullptr) {
    // The box starts below the axis by the height of the title strip, e.g. 99 + 19.2 = 118.2, and
    // rises to the volume's y.
    N->Line(x - h, s.VolumeAxisBottom + s.PaneTitleHeight, x + h, y.Volume, colour,
            y.Rising ? LineKind::Box : LineKind::FilledBox);
  }
}

void RiskGlyph(const KlinePaint& p, Canvas& K, float x, float yHigh) {
  if (!Finite(yHigh)) return;
  const KlineViewState& s = p.View;
  K.SetCurrentX(x - K.TextWidth("↑") / 2.0);
  double y = yHigh - K.TextHeight("↓");
  // The arrow sits one text height above the high, but never inside the title strip: with a strip
  // of 19.2, a computed y of 10 becomes 19.2.
  if (y < s.PaneTitleHeight) y = s.PaneTitleHeight;
  K.SetCurrentY(y);
  K.SetForeColor(QBColor(14));
  K.Print("↓");
  K.Circle(x, y, s.BarPitch / 2.0, QBColor(14));
}

void Glyphs(const KlinePaint& p, Canvas* K, int i, float x, float yHigh) {
  const KlineBarOptions& o = p.Options;
  if (o.BottomSignalSwitch == 1 && o.DrawBottomGlyph) {
    const int kind = SignalAt(o.BottomSignals, i);
    // Kinds outside 1 to 3 draw nothing; 0 is also what SignalAt gives for a bar past the end of a
    // short array.
    if (kind >= 1 && kind <= 3) o.DrawBottomGlyph(x, static_cast<std::int16_t>(i), kind);
  }
  if (o.RiskWarningSwitch == 1 && SignalAt(o.RiskWarnings, i) == 1 && K != nullptr) RiskGlyph(p, *K, x, yHigh);
}

void SetPens(const KlinePanes& panes, DrawMode m) {
  if (panes.picK != nullptr) panes.picK->SetDrawMode(m);
  if (panes.picN != nullptr) panes.picN->SetDrawMode(m);
}

// Hollow boxes stay hollow whatever the pane's fill setting was.
void HollowBoxes(const KlinePanes& panes) {
  if (panes.picK != nullptr) panes.picK->SetFillStyle(vbFSTransparent);
  if (panes.picN != nullptr) panes.picN->SetFillStyle(vbFSTransparent);
}

double TextHeightA(const KlinePanes& panes) {
  return panes.picK != nullptr ? panes.picK->TextHeight("A") : 0.0;
}
double CharWidthA(const KlinePanes& panes) {
  return panes.picK != nullptr ? panes.picK->TextWidth("A") : 0.0;
}

// Both panes take the title height from the price pane's font; a missing pane counts as height 0.
// BarPitch has to be set beforehand, as the body width follows from it: a pitch of 10 gives a half
// width of 3, a pitch of 3 gives 0.
void FixGeometry(KlinePaint& p) {
  const KlinePanes& panes = p.Panes;
  SetPaneGeometry(p.View, panes.picK != nullptr ? panes.picK->ScaleHeight() : 0.0,
                  panes.picN != nullptr ? panes.picN->ScaleHeight() : 0.0, TextHeightA(panes));
}

void SetRangeScale(KlinePaint& p) {
  p.View.RangeSpan = RangeSpanFor(p.Kline.RangeHigh, p.Kline.RangeLow);
  // Writes the floor of 1 back into the caller's bar set, so volumes are never scaled against a
  // maximum of 0 or less.
  if (p.Kline.RangeMaxVolume < 1) p.Kline.RangeMaxVolume = 1;
}

// The date axis, walked bar by bar along the range paint.
class DateAxis {
 public:
  DateAxis(const KlinePaint& p, double spacing) : c_(p.Panes.Picscale), colour_(p.Colors.ScaleColor), spacing_(spacing) {}
  void Bar(float x, std::int32_t date, bool first) {
    if (c_ == nullptr || !Finite(x)) return;
    const int key = DateAxisKey(date);
    // The first bar clears the strip and is labelled whatever the spacing, so it has to come
    // before any other output on the strip.
    if (first) {
      c_->Cls();
      Label(x, FirstDateLabel(date));
    } else if (key != key_) {
      // The key moves on even when the label is left out for lack of room. Otherwise a later bar
      // of the same month would get the label at a wrong place.
      key_ = key;
      // Distance is measured from the last label drawn, not the last key change. With a plot width
      // of 700 the spacing is 87.5, so a month starting 40 pixels after a label stays unlabelled.
      if (x - lastX_ > spacing_) Label(x, FormatPicture(key, "00"));
      return;
    }
    key_ = key;
  }

 private:
  void Label(float x, const std::string& text) {
    c_->Line(x, 0, x, c_->ScaleHeight(), colour_);
    c_->SetForeColor(colour_);
    c_->SetCurrentX(x + 1.0);
    c_->SetCurrentY(1);
    c_->Print(text);
    lastX_ = x;
  }
  Canvas* c_;
  VbColor colour_;
  double spacing_;
  int key_ = 0;
  float lastX_ = 0;
};

// Whether the replaced last bar is drawn with the XOR pen: only a body of some
// width; a zero-width bar is repainted in its column instead.
bool XorLastBar(const KlineViewState& s) { return s.BodyHalfWidth > 0.0f; }

// Zero-width bars cannot be erased by drawing them again (the copy pen drew
// them), so the one-bar replace clears the columns the old bar covered,
// restores the grid dots there, and draws the neighbouring close-line segment
// again before the new bar.
void ClearBand(Canvas& c, int x0, int x1, double y0, double y1) {
  // Rounds outwards so partly covered rows are cleared too, then keeps off the pane's edge rows:
  // at height 100 only rows 1 to 98 can be cleared.
  const double top = std::max(1.0, std::floor(std::min(y0, y1)));
  const double bottom = std::min(c.ScaleHeight() - 2.0, std::ceil(std::max(y0, y1)));
  if (x1 < x0 || bottom < top) return;
  c.Line(x0, top, x1, bottom, c.BackColor(), LineKind::FilledBox);
}

void RestoreGridDots(const KlinePaint& p, int x0, int x1) {
  const KlineViewState& s = p.View;
  const double P = PlotWidth(p.Panes.picK != nullptr ? p.Panes.picK->ScaleWidth() : 0.0, CharWidthA(p.Panes));
  const double right = std::min<double>(x1, P);
  // Dots restart on an even column: 5 becomes 6, 4 stays 4. A band of one odd column therefore has
  // no dots to restore and returns just below.
  const int from = x0 + (x0 & 1);
  if (right < from) return;
  if (p.Panes.picK != nullptr) {
    for (int r = 0; r <= 4; ++r) DottedRow(*p.Panes.picK, PriceGridY(s, r), from, right, p.Colors.ScaleColor);
  }
  if (p.Panes.picN != nullptr) {
    const double vh = p.Panes.picN->ScaleHeight();
    for (int r = 0; r <= 2; ++r) DottedRow(*p.Panes.picN, VolumeGridY(s, vh, r), from, right, p.Colors.ScaleColor);
  }
}

// Bar i supplies the data, but the place is that of the last visible bar. The old figures are
// worked out again from ShownLastBar, so they only match what is on the pane if the range, pitch,
// chart style and geometry are still those of the last paint.
void OneBar(KlinePaint& p, std::int16_t i) {
  KlineViewState& s = p.View;
  const store::BarSet& k = p.Kline;
  const int last = s.VisibleRange.LastBar;
  // With a half width of 3, a pitch of 10 and the range 1 to 2, x is 3 + 1 + 10 = 14, the same
  // place PaintKRange gave that bar.
  const float x = s.BodyHalfWidth + 1.0f + static_cast<float>(last - s.VisibleRange.FirstBar) * s.BarPitch;
  if (!Finite(x)) return;
  const bool closeLine = p.Options.ChartStyle == KlineChartStyle::kCloseLine;
  // Bar 1 has no predecessor; position 0 holds the zero bar, not a price to draw a line from.
  const bool hasPrev = i > 1;
  const float prevY = Clip(PriceY(s, k.RangeLow, BarAt(k, i - 1).Close), s.PriceAxisBottom);

  BarYs old = YsOf(s, k, s.ShownLastBar);
  ClipYs(s, old);
  BarYs now = YsOf(s, k, BarAt(k, i));
  // A live price may leave the range before the next full paint; clipping keeps its figures on the
  // pane.
  ClipYs(s, now);

  if (XorLastBar(s)) {
    SetPens(p.Panes, DrawMode::Xor);
    // Drawing the same figures a second time with the XOR pen takes them off and brings back what
    // lay beneath. The pen stays XOR for the new bar below, so that one can be removed the same
    // way.
    DrawBarFigures(p, p.Panes.picK, p.Panes.picN, x, old, hasPrev, prevY);
  } else {
    // The columns of the old bar: its own, and for the close line those back to
    // the bar before (its segment).
    const int xr = RoundHalfEven(x);
    const int xl = closeLine ? RoundHalfEven(x - s.BarPitch) : xr;
    if (p.Panes.picK != nullptr && old.Drawable) {
      // Takes open and close in as well as high and low, so a bar whose high lies below its body
      // is still covered in full.
      double top = std::min({old.High, old.Close, old.Open}), bottom = std::max({old.Low, old.Close, old.Open});
      if (closeLine && hasPrev) {
        top = std::min<double>(top, prevY);
        bottom = std::max<double>(bottom, prevY);
      }
      ClearBand(*p.Panes.picK, xl, xr, top, bottom);
    }
    if (p.Panes.picN != nullptr && old.Drawable) {
      ClearBand(*p.Panes.picN, xl, xr, old.Volume, p.Panes.picN->ScaleHeight());
    }
    RestoreGridDots(p, xl, xr);
    if (closeLine && hasPrev && last - 1 >= s.VisibleRange.FirstBar) {
      // The bar before lies in the cleared columns with its segment and volume.
      const BarRec& before = BarAt(k, i - 1);
      BarYs b = YsOf(s, k, before);
      ClipYs(s, b);
      // The bar before needs the close of the bar before it for its own segment. For i = 2 that
      // would be position 0, and the test i - 1 > 1 leaves the segment out.
      const float prev2 = Clip(PriceY(s, k.RangeLow, BarAt(k, i - 2).Close), s.PriceAxisBottom);
      DrawBarFigures(p, p.Panes.picK, p.Panes.picN, x - s.BarPitch, b, i - 1 > 1, prev2);
    }
  }
  DrawBarFigures(p, p.Panes.picK, p.Panes.picN, x, now, hasPrev, prevY);
  // Kept only after the old bar is erased and the new one drawn: from here on this is the bar the
  // next replace has to remove.
  s.ShownLastBar = BarAt(k, i);
}

}  // namespace

std::string_view PeriodCaption(std::int16_t curPeriod) {
  switch (curPeriod) {
    case 1: return "周线";
    case 2: return "月线";
    case 3: return "5分钟";
    case 4: return "10分钟";
    case 5: return "15分钟";
    case 6: return "30分钟";
    case 7: return "45分钟";
    case 8: return "60分钟";
    case 9: return "半日线";
    case 10: return "2日线";
    case 11: return "3日线";
    case 12: return "年线";
    default: return "日线";
  }
}

// The same digits serve both date forms: 20031125 gives 1125 / 100 = 11, the month, and 11281405
// gives 1405 / 100 = 14, the hour.
int DateAxisKey(std::int32_t date) { return (date % 10000) / 100; }

std::string FirstDateLabel(std::int32_t date) {
  // 20031125 gives 2003 % 100 = 3 and so "03/11"; 11281405 gives 1128 % 100 = 28 and so "28/14".
  return FormatPicture((date / 10000) % 100, "00") + "/" + FormatPicture(DateAxisKey(date), "00");
}

void PaintKRange(KlinePaint& p, std::int16_t first, std::int16_t last) {
  SetRangeScale(p);
  if (first > last) {
    SetPens(p.Panes, DrawMode::Copy);
    return;
  }
  KlineViewState& s = p.View;
  store::BarSet& k = p.Kline;
  Canvas* K = p.Panes.picK;
  Canvas* N = p.Panes.picN;
  HollowBoxes(p.Panes);
  const double P = PlotWidth(K != nullptr ? K->ScaleWidth() : 0.0, CharWidthA(p.Panes));
  // Must come before the first PriceY below, which depends on the axis bottom and title height set
  // here.
  FixGeometry(p);
  DateAxis axis(p, P / 8.0);
  float prevY = PriceY(s, k.RangeLow, BarAt(k, first - 1).Close);
  // The counter is an int, so a range ending at the largest 16-bit index still ends instead of
  // wrapping round.
  for (int i = first; i <= last; ++i) {
    const BarRec& b = BarAt(k, i);
    // Counted from first, not from the visible range, so the first painted bar stands at the left
    // edge whatever its index.
    const float x = s.BodyHalfWidth + 1.0f + static_cast<float>(i - first) * s.BarPitch;
    const BarYs y = YsOf(s, k, b);
    // Switched just before the last bar, so the bars before it keep the copy pen and only this one
    // can be erased by drawing it again.
    if (i == last && XorLastBar(s)) SetPens(p.Panes, DrawMode::Xor);
    if (Finite(x)) {
      DrawBarFigures(p, K, N, x, y, i > 1, prevY);
      Glyphs(p, K, i, x, y.High);
    }
    // Called for bars without drawable figures too, so a bad price does not cost the axis its
    // month change.
    axis.Bar(x, b.Date, i == first);
    prevY = y.Close;
  }
  // A range that stops earlier leaves the kept bar alone, since the one-bar replace is meant for
  // the newest bar.
  if (last == k.BarCount) s.ShownLastBar = BarAt(k, k.BarCount);
  SetPens(p.Panes, DrawMode::Copy);
  // Printed after the loop, because the first bar's axis step clears the strip and would wipe the
  // caption.
  if (Canvas* scale = p.Panes.Picscale) {
    scale->SetForeColor(QBColor(14));
    scale->SetCurrentX(P);
    scale->SetCurrentY(1);
    scale->Print(PeriodCaption(p.Options.CurPeriod));
  }
}

void DrawKChart(KlinePaint& p, std::int16_t first, std::int16_t last) {
  if (first == last) {
    // The span is set again but FixGeometry is not called: axis bottoms and body width must stay
    // those the shown bar was drawn with.
    SetRangeScale(p);
    HollowBoxes(p.Panes);
    OneBar(p, first);
    SetPens(p.Panes, DrawMode::Copy);
    return;
  }
  PaintKRange(p, first, last);
}

void RepaintKChart(KlinePaint& p, std::int16_t pane) {
  SetRangeScale(p);
  KlineViewState& s = p.View;
  const int first = s.VisibleRange.FirstBar, last = s.VisibleRange.LastBar;
  // The pane not asked for is passed on as nullptr, and DrawBarFigures then skips its figures.
  Canvas* K = pane == 1 ? p.Panes.picK : nullptr;
  Canvas* N = pane == 1 ? nullptr : p.Panes.picN;
  if (first <= last && (K != nullptr || N != nullptr)) {
    HollowBoxes(p.Panes);
    FixGeometry(p);
    const store::BarSet& k = p.Kline;
    float prevY = PriceY(s, k.RangeLow, BarAt(k, first - 1).Close);
    for (int i = first; i <= last; ++i) {
      const BarYs y = YsOf(s, k, BarAt(k, i));
      const float x = BarX(s, i);
      // Only the repainted pane gets the XOR pen, so its last bar ends up as a range paint leaves
      // it and can still be replaced in place.
      if (i == last && XorLastBar(s)) (K != nullptr ? K : N)->SetDrawMode(DrawMode::Xor);
      if (Finite(x)) {
        DrawBarFigures(p, K, N, x, y, i > 1, prevY);
        if (N != nullptr) Glyphs(p, p.Panes.picK, i, x, y.High);
      }
      prevY = y.Close;
    }
  }
  SetPens(p.Panes, DrawMode::Copy);
}

}  // namespace velmo::chart
