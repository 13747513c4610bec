// The quote table's columns in the installed table font: at every size the
// font dialog offers, a minute report's percentage (3放量%, above 100%) is
// printed whole in its column, never as "#".
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/qt_canvas.h"
#include "quotes/cell_renderer.h"
#include "quotes/column_catalogue.h"
#include "quotes/quote_page.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace quote_column_fit_test {
namespace {

using testing_support::SmallMarket;

TEST(QuoteColumnFit, AMinuteReportsPercentagePrintsWholeAtEveryFontSize) {
  const struct {
    int size, width;  // points; the column's width in characters as the reports set it
  } cases[] = {{6, 7}, {6, 6}, {8, 7}, {9, 7}, {9, 6}, {12, 7}, {20, 7}, {36, 6}, {72, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " points, " + std::to_string(c.width) + " characters");
    SmallMarket sm(3, 2);
    store::Settings& s = sm.m.Settings;
    s.TableFontSize = static_cast<std::int16_t>(c.size);
    s.ColumnField[1] = Field::kMinuteKey;
    s.FirstColumn = 1;
    s.LastColumn = 1;
    s.ColumnWidth[Field::kMinuteKey] = static_cast<std::int16_t>(c.width);
    ViewState v;
    v.ColumnTitle[Field::kMinuteKey] = "3放量%";
    v.RowKeys.assign(4, 0.0f);
    v.RowKeys[1] = 1.7334f;
    QuotePage page;
    IndexStrip strip;
    QtCanvas hq(400, 200), zs(400, 40);
    page.Layout.HqPic.Height = hq.ScaleHeight();
    QuotePageEnv env{hq, zs, v, sm.m, page, strip, 2};
    iteminit(env);
    const Cell cell = RenderField(sm.m, v, sm.m.QuoteTable[1], Field::kMinuteKey, 1);
    ASSERT_EQ(cell.Text, "173.34%");
    // hqdspone's room for a cell: the column less half a digit.
    const double room = page.HqLab[1].Width - hq.TextWidth("0") / 2;
    EXPECT_EQ(FitCell(hq, cell, room).Text, "173.34%") << "room " << room << ", text " << hq.TextWidth(cell.Text);
  }
}

}  // namespace
}  // namespace quote_column_fit_test
}  // namespace velmo::quotes
