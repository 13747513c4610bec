// The quote table's columns in the real window and its installed font: an
// index's prices and every header fit their columns in every system format
// and every report layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/demo_session.h"
#include "platform/forms/picture_box.h"
#include "quotes/cell_renderer.h"
#include "quotes/column_layouts.h"
#include "quotes/display_list.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/quote_page.h"

namespace velmo {
namespace quote_columns_session_test {
namespace {

TEST(QuoteColumnsSession, AnIndexsFiguresAndEveryHeaderFitTheirColumns) {
  testing_support::DemoSession run(20260102, 10.5 * 3600, 1, 0);
  quotes::FrmHq& hq = run.app->QuoteWindow();
  Workstation& ws = run.app->State();
  quotes::chghqdisplx(ws.Quotes, ws.Market, store::MarketCode::kIndex, hq.ViewHooks);
  ASSERT_GT(ws.Quotes.ShownCount, 0);
  // The three system formats and the market reports' fixed layouts.
  for (int format : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) {
    ASSERT_TRUE(quotes::ItemAdj(ws.Quotes, ws.Market.Settings, format, hq.ViewHooks));
    QApplication::processEvents();
    const store::Settings& s = ws.Market.Settings;
    Canvas& pic = hq.HqPic->canvas();
    pic.SetFontName(s.TableFontName);
    pic.SetFontSize(s.TableFontSize);
    const double gap = pic.TextWidth("0") / 2;
    const auto& labels = hq.Page().HqLab;
    std::vector<int> slots{0};
    for (int slot = std::max<int>(1, s.FirstColumn); slot <= s.LastColumn; ++slot) slots.push_back(slot);
    for (int slot : slots) {
      const quotes::HeaderLabel& lab = labels[static_cast<std::size_t>(slot)];
      EXPECT_EQ(lab.Caption, quotes::ColumnHeaderText(ws.Quotes, s, slot)) << "format " << format << " slot " << slot;
      if (s.ColumnField[static_cast<std::size_t>(slot)] == 0) continue;  // the name is cut by design
      for (int row = 1; row <= std::min(ws.Quotes.VisibleRows, ws.Quotes.ShownCount); ++row) {
        const quotes::Cell cell = quotes::Onedsphq(ws.Market, ws.Quotes, row, slot);
        if (!cell.Drawn) continue;
        const quotes::Cell shown = quotes::FitCell(pic, cell, lab.Width - gap);
        EXPECT_EQ(shown.Text, cell.Text) << "format " << format << " slot " << slot << " row " << row << " "
                                         << lab.Caption;
      }
    }
  }
}

}  // namespace
}  // namespace quote_columns_session_test
}  // namespace velmo
