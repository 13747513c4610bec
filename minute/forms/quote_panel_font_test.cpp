// The quote panel on a real image surface: the size its text fits at, and so
// every row's place, does not hang on the font the box carries when a drawing
// starts.
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "minute/minute_test_fixture.h"
#include "minute/minute_view.h"
#include "minute/quote_panel.h"
#include "platform/forms/qt_canvas.h"
#include "store/market.h"

namespace velmo::minute {
namespace quote_panel_font_test {
namespace {

// The quote panel's stock with wide figures.
store::QuoteRec WideStock() {
  store::QuoteRec q = testing::TradingStock();
  q.BidVol[0] = q.AskVol[4] = 99999;
  q.Volume = 98765400;
  q.Amount = 9.8765e9f;
  return q;
}

QImage Drawn(QtCanvas& d, const QuotePanelView& v, double entrySize) {
  d.SetFontName("System");
  d.SetFontSize(entrySize);
  DrawQuotePanel(v);
  return d.image().copy();
}

// At every height about the least that holds the table font's rows, a
// drawing that starts from the table font, from the size a
// smaller drawing left (a size smaller), or from the chips' title size, and
// a drawing that starts from what the last one left, are the same picture:
// the rows stood a pixel lower at the height where the title line measured
// in the entry font tipped the fit, and the panel drawn next moved them back.
TEST(QuotePanelFont, ThePictureDoesNotHangOnTheFontTheBoxCarriesOnEntry) {
  const store::QuoteRec q = WideStock();
  MinuteSecurity sec;
  sec.Market = 17;
  sec.Code = "600000";
  sec.Index = 2;
  sec.Row = &q;
  const store::ColorTable colors;
  for (int h = 380; h <= 392; ++h) {
    SCOPED_TRACE(h);
    QtCanvas d(231, h);
    const QuotePanelView v{.Security = sec, .Colors = colors, .TableFontName = "System", .TableFontSize = 12,
                           .picD = &d};
    const QImage fromTable = Drawn(d, v, 12);
    DrawQuotePanel(v);
    ASSERT_TRUE(d.image() == fromTable) << "the next drawing moved the rows";
    for (const double entry : {11.0, 13.0}) {
      SCOPED_TRACE(entry);
      ASSERT_TRUE(Drawn(d, v, entry) == fromTable);
    }
  }
}

}  // namespace
}  // namespace quote_panel_font_test
}  // namespace velmo::minute
