/*
 * Lays out, paints and hit-tests a scrolling list of quotes on a canvas. ShowSideList works out
 * how many rows fit, sets the scroll bar and then paints; PaintSideList and UpdateSideListRow rely
 * on the row count it stored, so it has to run first. SideListView binds a short-lived SideList to
 * its window, list and settings for each call, and changes to ShownTop and the row count go
 * straight back through references.
 */
#include "chart/kline_side_list.h"

#include <algorithm>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::chart {
namespace {

constexpr double kRowPitch = 1.3;  // rows are 1.3 heights of "A" apart
constexpr int kTitleColour = 11;

struct Font {
  std::string Name;
  double Size;
  bool Bold;
};

// The surface's own font, which fixes h and a and which each row returns to.
struct Metrics {
  // Build this before changing the font: h and a are measured in whatever font the canvas has at
  // that moment.
  explicit Metrics(const Canvas& c) : font{c.FontName(), c.FontSize(), c.FontBold()}, h(c.TextHeight("A")), a(c.TextWidth("A")) {}
  void Restore(Canvas& c) const {
    c.SetFontName(font.Name);
    c.SetFontSize(font.Size);
    c.SetFontBold(font.Bold);
  }
  Font font;
  double h;
  double a;
};

// Rises are light red and falls light green, as Chinese markets show them; an unchanged price is
// white.
int UpDownColour(const store::QuoteRec& q) {
  if (q.Last > q.PrevClose) return 12;
  if (q.Last < q.PrevClose) return 10;
  return 15;
}

// With ShownTop 81, row 19 is list position 100. The position is checked against the span as well
// as ShownCount, because the two are set separately and indexing a span is unchecked.
const store::QuoteRec* RowQuote(const SideList& l, int r) {
  const int pos = l.ShownTop + r;
  if (r < 1 || pos < 1 || pos > l.ShownCount || static_cast<std::size_t>(pos) >= l.ShownList.size()) return nullptr;
  const int row = l.ShownList[static_cast<std::size_t>(pos)];
  return row >= 1 ? l.Quotes.Row(row) : nullptr;
}

void At(Canvas& c, double x, double y) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
}

// One row; `wholeFont` takes the table font's size as well as its name.  A
// narrow screen's row ends after the arrow, a row without a previous close
// before the change.
void PrintRow(SideList& l, const Metrics& m, int r, const store::QuoteRec& q, bool wholeFont) {
  Canvas& c = l.selPic;
  const double y = kRowPitch * r * m.h;
  At(c, 0, y);
  c.SetFontName("宋体");
  c.SetFontBold(false);
  c.SetForeColor(QBColor(kTitleColour));
  c.Print(store::QuoteName(q));
  c.SetFontName(l.TableFontName);
  if (wholeFont) c.SetFontSize(l.TableFontSize);
  const VbColor updown = QBColor(UpDownColour(q));
  // Before the day's first trade the last price is not received: it, its
  // arrow and the change stay blank, never a fall to 0.
  const bool traded = store::PriceReceived(q.Last);
  At(c, 9 * m.a, y);
  if (traded) {
    c.SetForeColor(updown);
    // Prices are held in thousandths: 10002 prints as 10.002 and 10500 as 10.50, the last digit
    // being optional.
    c.Print(FormatPicture(q.Last / 1000.0, "###0.00#"));
    // The arrow follows the last trade and not the day's change, so a price in the red can carry a
    // white down arrow.
    c.SetForeColor(QBColor(q.LastDir == 1 ? 12 : 15));
    c.Print(q.LastDir == 1 ? "↑" : "↓");
  }
  if (l.ScreenClass == 2) {
    At(c, 16 * m.a, y);
    c.SetForeColor(updown);
    c.Print(FormatPicture(q.CurVol, "####0"));
    // The test on PrevClose keeps the division from zero. The cast makes it a floating division:
    // (10500 - 10000) / 10000 gives 0.05, printed as 5.00%.
    if (traded && q.PrevClose >= 1) {
      At(c, 21 * m.a, y);
      c.Print(FormatPicture(static_cast<double>(q.Last - q.PrevClose) / q.PrevClose, "#0.00%"));
    }
  }
  // The next Metrics is measured from the canvas, so a table font left behind would shift every
  // later row.
  m.Restore(c);
}

}  // namespace

std::int16_t SideListRowsFor(double surfaceHeight, double h) {
  // Written as a negation so that a NaN height also gives 0 rows.
  if (!(h > 0.0)) return 0;
  return RoundHalfEven16(surfaceHeight / (kRowPitch * h));
}

// For 100 securities and 20 rows the maximum is 81: row 1 then shows position 82 and row 19 the
// last one, position 100.
int SideListScrollMax(int shownCount, int rows) { return std::max(0, shownCount - rows + 1); }

void ShowSideList(SideList& l) {
  const Metrics m(l.selPic);
  l.SideListRows = SideListRowsFor(l.selPic.ScaleHeight(), m.h);
  if (l.SideListRows >= l.ShownCount) {
    l.Scroll.SetVisible(false);
  } else {
    l.Scroll.SetVisible(true);
    const int max = SideListScrollMax(l.ShownCount, l.SideListRows);
    // Pulled back before the bar is set, so the value handed over never exceeds its maximum.
    if (l.ShownTop >= max) l.ShownTop = max;
    // A large step of one row less than fits keeps one row in sight across a page; it is at least
    // 1 even when only one row fits.
    l.Scroll.Set(max, l.ShownTop, std::max(1, l.SideListRows - 1));
  }
  // Painted whether or not the scroll bar's value changed (an unchanged
  // value raises no change event).
  PaintSideList(l);
}

void PaintSideList(SideList& l) {
  Canvas& c = l.selPic;
  const Metrics m(c);
  c.Cls();
  c.SetForeColor(QBColor(kTitleColour));
  At(c, 0, 0);
  c.Print("证券名称");
  At(c, 9 * m.a, 0);
  c.Print("最新价");
  if (l.ScreenClass == 2) {
    At(c, 16 * m.a, 0);
    c.Print("新手");
    At(c, 21 * m.a, 0);
    c.Print("涨跌%");
  }
  for (int r = 1; r <= l.SideListRows && l.ShownTop + r <= l.ShownCount; ++r) {
    // A position without a quote leaves its row blank; the rows below keep their places.
    if (const store::QuoteRec* q = RowQuote(l, r)) PrintRow(l, m, r, *q, true);
  }
}

void UpdateSideListRow(SideList& l, std::int16_t r) {
  if (r < 1 || r > l.SideListRows) return;
  const store::QuoteRec* q = RowQuote(l, r);
  if (q == nullptr) return;
  Canvas& c = l.selPic;
  const Metrics m(c);
  // The band is one text height tall, not a full pitch: with h 16, row 2 is blanked from 41.6 to
  // 57.6.
  c.Line(0, kRowPitch * r * m.h, c.ScaleWidth(), (kRowPitch * r + 1) * m.h, c.BackColor(), LineKind::FilledBox);
  PrintRow(l, m, r, *q, false);
}

// With h 16 the pitch 20.8 becomes 21, so y 42 gives row 2. A release on the header gives 0 and is
// raised to row 1.
int SideListRowAt(double y, double h) {
  const int pitch = RoundHalfEven(kRowPitch * h);
  if (pitch <= 0) return 0;
  return std::max(1, RoundHalfEven(y) / pitch);
}

int SideListPositionAt(int shownTop, int shownCount, int row) {
  const int pos = shownTop + row;
  return row >= 1 && pos >= 1 && pos <= shownCount ? pos : 0;
}

template <class F>
void SideListView::WithList(F&& f) {
  Canvas* surface = Surface();
  if (surface == nullptr || List == nullptr) return;
  quotes::ViewState& q = *List;
  SideList l{*surface, quotes_, q.ShownList, q.ShownTop, q.ShownCount, screenClass_, settings_.TableFontName,
             static_cast<double>(settings_.TableFontSize), rows_, Scroll};
  f(l);
}

void SideListView::Show() {
  WithList([](SideList& l) { ShowSideList(l); });
}

void SideListView::Paint() {
  WithList([](SideList& l) { PaintSideList(l); });
}

void SideListView::UpdateRow(int row) {
  // Clamped because a plain narrowing would wrap: 65537 would become row 1 and repaint it.
  WithList([row](SideList& l) { UpdateSideListRow(l, ClampToI16(row)); });
}

int SideListView::Rows() const { return rows_; }

// ShownTop is stored even when there is no surface, so the next paint starts from it. Calling
// Paint and not Show keeps the bar from being set inside its own change event.
void SideListView::Scrolled(int value) {
  if (List == nullptr) return;
  List->ShownTop = value;
  Paint();
}

}  // namespace velmo::chart
