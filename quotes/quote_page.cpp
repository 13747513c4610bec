#include "quotes/quote_page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/palette.h"
#include "platform/rounding.h"
#include "quotes/caption.h"
#include "quotes/cell_renderer.h"
#include "quotes/column_catalogue.h"
#include "quotes/display_list.h"

namespace velmo::quotes {

namespace {

constexpr double kStripHeightInTH = 5.9;
constexpr double kLabelTopInTH = 1.0 / 10;
constexpr double kVSc1ShortenByHSc1 = 0.9;
constexpr int kSelectionBarPalette = 1;

void SetTableFont(Canvas& pic, const store::Settings& s) {
  pic.SetFontSize(s.TableFontSize);
  pic.SetFontName(s.TableFontName);
}

int ShownLastColumn(const store::Settings& s) {
  return std::clamp<int>(s.LastColumn, 0, kHeaderLabelCount - 1);
}

// Width in characters of the column of slot `slot`: ColumnWidth of its field.
int SlotWidthChars(const store::Settings& s, int slot) {
  const int field = s.ColumnField[static_cast<std::size_t>(slot)];
  if (field < 0 || field >= static_cast<int>(s.ColumnWidth.size())) return 0;
  return std::max<int>(0, s.ColumnWidth[static_cast<std::size_t>(field)]);
}

// The widest ordinary value field `field` prints in the table font: its
// picture with every digit place filled, a price with at least the four
// whole digits of an index's, a percentage with at least three (a minute
// report's volume rise reads 173.34%), the last price with its arrow.  0 for
// the name (cut to its column by design) and for codes outside the
// catalogue.
double WidestValueWidth(const Canvas& pic, int field) {
  if (field <= 0 || field >= kFieldCodeCount) return 0;
  std::string sample(kFieldCatalogue[static_cast<std::size_t>(field)].Picture);
  std::replace(sample.begin(), sample.end(), '#', '0');
  static constexpr int kPriceFields[] = {1, 2, 3, 6, 7, 8, 10, 14, 16, 18, 20};
  if (std::find(std::begin(kPriceFields), std::end(kPriceFields), field) != std::end(kPriceFields)) {
    const std::size_t point = sample.find('.');
    const std::size_t whole = point == std::string::npos ? sample.size() : point;
    if (whole < 4) sample.insert(0, 4 - whole, '0');
  } else if (!sample.empty() && sample.back() == '%') {
    const std::size_t point = sample.find('.');
    const std::size_t whole = point == std::string::npos ? sample.size() - 1 : point;
    if (whole < 3) sample.insert(0, 3 - whole, '0');
  }
  double width = pic.TextWidth(sample);
  if (field == 3) width += pic.TextWidth("↑");
  return width;
}

void FillBand(QuotePageEnv& env, int r, VbColor color) {
  const RowGeometry g = PageRowGeometry(env);
  env.HqPic.Line(0, g.TextTop(r), env.HqPic.ScaleWidth(), g.BandBottom(r), color, LineKind::FilledBox);
}

bool IsSectionKind(const store::Market& m, int kind) {
  for (int i = 1; i <= store::kSectionCount; ++i)
    if (m.SectionTable[static_cast<std::size_t>(i)].SectionType == kind) return true;
  return false;
}

}  // namespace

RowGeometry PageRowGeometry(QuotePageEnv& env) {
  env.HqPic.SetFontName(env.market.Settings.TableFontName);
  return {env.HqPic.TextHeight("A"), env.page.HqLab[0].Height};
}

int VisibleRowsFor(double picHeight, double labelHeight, double hsc1Height, double thA, double thJin) {
  if (thJin <= 0) return 0;
  const double rows = (picHeight - labelHeight - hsc1Height - thA / 3) / thJin / kRowPitch;
  if (!std::isfinite(rows)) return 0;
  return std::clamp(RoundHalfEven(rows), 0, 32767);
}

int WholePageRows(int rows, double picHeight, double labelHeight, double hsc1Height, double thA) {
  const RowGeometry g{thA, labelHeight};
  while (rows > 1 && g.TextTop(rows) + thA > picHeight - hsc1Height) --rows;
  return rows;
}

void iteminit(QuotePageEnv& env) {
  const store::Settings& s = env.market.Settings;
  auto& lab = env.page.HqLab;
  const int last = ShownLastColumn(s);
  for (int i = 0; i <= last; ++i) lab[static_cast<std::size_t>(i)].Caption.clear();
  SetTableFont(env.HqPic, s);
  const double tw = env.HqPic.TextWidth("0");
  const double th = env.HqPic.TextHeight("A");

  auto place = [&](int slot, double left) {
    HeaderLabel& l = lab[static_cast<std::size_t>(slot)];
    l.Left = left;
    l.Top = th * kLabelTopInTH;
    // The format's width in characters, widened where the font needs more
    // for the header or for the widest value (a cell keeps half a digit to
    // its right), so no ordinary value turns into "#".
    const std::string header = ColumnHeaderText(env.view, s, slot);
    const int field = s.ColumnField[static_cast<std::size_t>(slot)];
    l.Width = std::max({tw * (SlotWidthChars(s, slot) + 1), WidestValueWidth(env.HqPic, field) + tw / 2,
                        env.HqPic.TextWidth(header) + tw / 2});
    l.Caption = std::string(CutToWidth(env.HqPic, header, l.Width));
    l.Height = th;
    l.Visible = true;
  };
  place(0, tw / 2);
  // A column is shown whole or not at all: one that would run past the
  // table's right edge, where VSc1 stands, is left out with every one after
  // it, and the horizontal scroll bar brings them in.  Before the first
  // layout there is no edge yet.
  const double edge = env.page.Layout.VSc1.Left > 0 ? env.page.Layout.VSc1.Left : HUGE_VAL;
  const int first = std::max<int>(1, s.FirstColumn);
  int prev = 0;
  bool room = true;
  for (int slot = first; slot <= last; ++slot) {
    const HeaderLabel& p = lab[static_cast<std::size_t>(prev)];
    place(slot, p.Left + p.Width);
    HeaderLabel& l = lab[static_cast<std::size_t>(slot)];
    room = room && l.Left + l.Width <= edge;
    l.Visible = room;
    prev = slot;
  }
  for (int i = 1; i < std::min(first, kHeaderLabelCount); ++i) lab[static_cast<std::size_t>(i)].Visible = false;
  for (int i = last + 1; i < kHeaderLabelCount; ++i) lab[static_cast<std::size_t>(i)].Visible = false;

  const QuoteWindowLayout& l = env.page.Layout;
  env.view.VisibleRows = WholePageRows(
      VisibleRowsFor(l.HqPic.Height, lab[0].Height, l.HSc1.Height, th, env.HqPic.TextHeight("金")), l.HqPic.Height,
      lab[0].Height, l.HSc1.Height, th);
}

void colorset(QuotePageEnv& env) {
  const store::Settings& s = env.market.Settings;
  env.HqPic.SetBackColor(s.ColorTable.QuoteBackColor);
  SetTableFont(env.HqPic, s);
}

void hqonecls(QuotePageEnv& env, int r) { FillBand(env, r, env.HqPic.BackColor()); }

void hqonecls1(QuotePageEnv& env, int r) { FillBand(env, r, QBColor(kSelectionBarPalette)); }

void hqdspone(QuotePageEnv& env, int r) {
  const store::Settings& s = env.market.Settings;
  const RowGeometry g = PageRowGeometry(env);
  Canvas& pic = env.HqPic;
  pic.SetCurrentY(g.TextTop(r));
  // Half a digit of the table font between columns, so that a full cell
  // never touches the next one.
  const double gap = pic.TextWidth("0") / 2;
  auto cell = [&](int slot) {
    const HeaderLabel& lab = env.page.HqLab[static_cast<std::size_t>(slot)];
    pic.SetCurrentX(lab.Left);
    pic.SetFontName(s.ColumnField[static_cast<std::size_t>(slot)] == 0 ? std::string(kNameFontName)
                                                                        : s.TableFontName);
    pic.SetFontBold(false);
    Onedsphq(pic, env.market, env.view, r, slot, lab.Width - gap);
  };
  cell(0);
  const int last = ShownLastColumn(s);
  // The columns iteminit left out for want of room print nothing.
  for (int slot = std::max<int>(1, s.FirstColumn); slot <= last && env.page.HqLab[static_cast<std::size_t>(slot)].Visible;
       ++slot)
    cell(slot);
}

void hqdisp(QuotePageEnv& env) {
  ViewState& v = env.view;
  v.VSc1.Visible = v.ShownCount > v.VisibleRows;
  env.HqPic.Cls();
  ClampSelectedRow(v);
  // A page that now holds fewer rows (a larger font) keeps the selected entry
  // on it: the page moves down until the entry stands on its last row.
  if (v.VisibleRows >= 1 && v.SelectedRow > v.VisibleRows) {
    v.ShownTop += v.SelectedRow - v.VisibleRows;
    v.SelectedRow = v.VisibleRows;
    v.VSc1.Value = std::clamp(v.ShownTop, v.VSc1.Min, std::max(v.VSc1.Min, v.VSc1.Max));
  }
  dispCaption(v);
  for (int r = 1; r <= v.VisibleRows; ++r) {
    if (r == v.SelectedRow) hqonecls1(env, r);
    hqdspone(env, r);
  }
  zshqdsp(env.ZsPic, env.strip, env.market, env.strip.IndexStripPage, env.HqPic.BackColor(), env.screenClass);
}

void hqalldsp(QuotePageEnv& env) {
  ViewState& v = env.view;
  const int keep = ListKindShown(v, ListKind::kAll) ? v.ShownTop : 0;
  v.ListKind = ListKind::kAll;
  v.ShownBlockNo = 0;
  chgall(v, env.market);
  if (keep > 0) v.ShownTop = keep;
  v.VSc1.Value = v.ShownTop;  // the bar follows the page
  hqdisp(env);
}

QuoteWindowLayout ComputeQuoteWindowLayout(Canvas& zsPic, const store::Settings& s, const LayoutInputs& in,
                                           double hsc1HeightBefore) {
  QuoteWindowLayout l;
  const double w = in.ScreenWidth;
  l.WindowWidth = w;
  FitIndexStripFont(zsPic, s, in.ScreenClass, w - in.zsVScWidth);
  const double th = zsPic.TextHeight("A");

  l.ZsPic = {0, 0, w, kStripHeightInTH * th};
  l.ZsPic.Top = in.WindowHeight - l.ZsPic.Height - in.NonClientHeight;
  l.HqPic = {0, in.HqPicTop, w, std::max(0.0, l.ZsPic.Top - in.HqPicTop)};
  l.VSc1 = {w - in.VSc1Width, 0, in.VSc1Width, std::max(0.0, l.HqPic.Height - kVSc1ShortenByHSc1 * hsc1HeightBefore)};
  l.zsVSc = {w - in.zsVScWidth, 0, in.zsVScWidth, l.ZsPic.Height};

  const double tabHeight = std::max(th, in.LabHeight);
  l.HSc1.Height = tabHeight;
  l.HSc1.Top = l.HqPic.Height - l.HSc1.Height;
  double x = 0;
  for (std::size_t i = 0; i < l.LabFmt.size(); ++i) {
    l.LabFmt[i] = {x, l.HSc1.Top, in.LabFmtWidth[i], tabHeight};
    x += in.LabFmtWidth[i];
  }
  for (std::size_t i = 0; i < l.LabSec.size(); ++i) {
    l.LabSec[i] = {x, l.HSc1.Top, in.LabSecWidth[i], tabHeight};
    x += in.LabSecWidth[i];
  }
  l.HSc1.Left = x;
  l.HSc1.Width = std::max(0.0, w - x);
  return l;
}

void LayoutQuoteWindow(QuotePageEnv& env, const LayoutInputs& in,
                       const std::function<void(const QuoteWindowLayout&)>& place, const QuoteViewHooks& hooks) {
  env.page.Layout = ComputeQuoteWindowLayout(env.ZsPic, env.market.Settings, in, env.page.Layout.HSc1.Height);
  env.strip.TextRight = env.page.Layout.zsVSc.Left;  // the strip's text ends before its scroll bar
  if (place) place(env.page.Layout);
  env.ZsPic.SetBackColor(QBColor(15));
  // The header, and VisibleRows from the new table and HSc1 heights.
  iteminit(env);

  ViewState& v = env.view;
  // A name search's result is kept as it is, whatever kind it stands under;
  // so is a report (a caption of its own): its list is its ranking of its
  // own market, which a rebuild of the section would replace.
  const bool report = v.CaptionKind != 0;
  if (!report && IsSectionKind(env.market, v.ListKind) && ListKindShown(v, v.ListKind)) {
    chghqdisplx(v, env.market, v.ListKind, hooks);
  } else {
    if (!report && ListKindShown(v, ListKind::kAll)) {
      chgall(v, env.market);
    } else {
      // Own lists, blocks, selection and report lists are not rebuilt from
      // the quote table: the list stays and gets ranges for the new page.
      SetListScrollRanges(v, env.market.Settings);
    }
    v.VSc1.Value = 0;  // the page starts at the top, and so does the bar
  }
  hqdisp(env);  // clears HqPic first
}

ResizeAction QuoteWindowResized(std::uint8_t& quoteWindowShown, bool minimised) {
  if (minimised) {
    if (quoteWindowShown == 0) return ResizeAction::None;
    quoteWindowShown = 0;
    return ResizeAction::Minimised;
  }
  if (quoteWindowShown != 0) return ResizeAction::None;
  quoteWindowShown = 1;
  return ResizeAction::Restored;
}

}  // namespace velmo::quotes
