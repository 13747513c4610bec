// Printed text on the Qt surface is the text Qt's own painter draws with the
// same font and pen, pixel for pixel, wherever it lands and however often the
// same text has been printed before; and printing a known text again costs
// no heap allocation.
#include <cstdio>
#include <string>
#include <vector>

#include <QPainter>
#include <gtest/gtest.h>

#include "platform/count_allocations.h"
#include "platform/forms/qt_canvas.h"
#include "platform/forms/qt_colors.h"
#include "platform/palette.h"
#include "platform/picture.h"

namespace velmo {
namespace qt_canvas_text_test {
namespace {

void PaintNoise(QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const unsigned v = (x * 2654435761u) ^ (y * 40503u) ^ (x * y * 97u);
      img.setPixel(x, y, 0xFF000000u | (v & 0x00FFFFFFu));
    }
  }
}

// What Qt's painter makes of the text on `img` with the canvas's font.
void QtPrint(QImage& img, const QtCanvas& c, int x, int y, const std::string& text, VbColor color) {
  const QFont font = c.CurrentFont();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font);
  p.setPen(ToQColor(color));
  p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), QString::fromStdString(text));
}

struct TextCase {
  const char* text;
  double size;
  bool bold;
  int x, y;
};

TEST(QtCanvasText, PrintSetsThePixelsQtPaintsWhereverTheTextLands) {
  const std::vector<TextCase> cases = {
      {"12.345", 9, false, 3, 4},          {"成交 1234手", 12, false, 10, 20},
      {"卖五 10.056 500", 12, true, 0, 0}, {"Wg(|)", 18, false, 50, 30},
      {"cut at the left", 12, false, -17, 5}, {"cut at the top 中", 12, false, 4, -6},
      {"cut right and bottom 价格", 9, false, 70, 52}, {"-0.06%", 12, false, 120, 10},
      // Figures alone, printed glyph by glyph where the font allows it.
      {"3012.45↑+12.34 ", 12, false, 2, 3},  {"1,234,567.8:90#", 9, false, 1, 30},
      {"-0.06%↓", 10.5, true, -9, 12},        {"99887766554433221100", 10.5, false, 5, 50},
      {"平安银行 12.05", 12, false, 3, 8},      {"浦发 -0.5%", 9, true, 60, 40},
  };
  constexpr VbColor kInk = RGB(0xE0, 0x30, 0x90);
  for (const TextCase& tc : cases) {
    SCOPED_TRACE(tc.text);
    QtCanvas c(140, 64);
    c.SetFontName("System");
    c.SetFontSize(tc.size);
    c.SetFontBold(tc.bold);
    c.SetForeColor(kInk);
    // Once somewhere else first, so the second print draws what was kept.
    for (int round = 0; round < 2; ++round) {
      const int x = round == 0 ? 7 : tc.x, y = round == 0 ? 9 : tc.y;
      PaintNoise(const_cast<QImage&>(c.image()));
      QImage want = c.image().copy();
      QtPrint(want, c, x, y, tc.text, kInk);
      c.SetCurrentX(x);
      c.SetCurrentY(y);
      c.Print(tc.text);
      EXPECT_TRUE(c.image() == want) << "round " << round;
    }
  }
}

TEST(QtCanvasText, AKnownTextPrintsWithoutAllocating) {
  QtCanvas c(200, 40);
  c.SetFontName("System");
  c.SetFontSize(12);
  const std::string text = "最新 10.006 均价 194.752";  // too long for a short string
  for (DrawMode mode : {DrawMode::Copy, DrawMode::Xor}) {
    c.SetDrawMode(mode);
    c.SetCurrentX(1);
    c.Print(text);
    const long before = testing_support::Allocations();
    c.SetCurrentX(5);
    c.Print(text);
    EXPECT_EQ(c.TextWidth(text), c.CurrentX() - 5);
    EXPECT_EQ(testing_support::Allocations(), before);
  }
}

// Live figures and arriving names are new texts on every quote: one made of
// digits, signs and ideographs alone prints, and is measured, without
// allocating once its characters have been seen.
TEST(QtCanvasText, ANewFigureOrNamePrintsWithoutAllocating) {
  const char* const names[] = {"浦发银行", "中国平安", "深发展", "银行平安"};
  for (double size : {9.0, 10.5, 12.0}) {
    QtCanvas c(300, 40);
    c.SetFontName("宋体");
    c.SetFontSize(size);
    for (const char* name : names) c.Print(name);  // the font and the characters laid out
    for (int quote = 0; quote < 200; ++quote) {
      char text[64];
      std::snprintf(text, sizeof text, "%s %d.%02d↑+%d.%02d%%", names[quote % 4], 3000 + quote, quote % 100, quote / 7,
                    quote % 13);
      c.SetCurrentX(2);
      const long before = testing_support::Allocations();
      c.Print(text);
      ASSERT_EQ(testing_support::Allocations(), before) << size << " " << text;
    }
  }
}

// A live panel prints its fixed labels on every repaint among figures that
// are new each time: however many figures pass, the labels stay laid out.
TEST(QtCanvasText, LabelsStayLaidOutAmongEverNewFigures) {
  QtCanvas c(200, 40);
  c.SetFontName("System");
  c.SetFontSize(12);
  const std::string label = "均价 成交量 外盘内盘";
  for (int quote = 0; quote < 3000; ++quote) {
    c.SetCurrentX(0);
    const long before = testing_support::Allocations();
    c.Print(label);
    if (quote > 0) {
      ASSERT_EQ(testing_support::Allocations(), before) << "quote " << quote;
    }
    c.Print(std::to_string(100000 + quote));
  }
}

// The ink `text` leaves, printed in black on white at `size` points.
QImage InkOf(const std::string& text, double size) {
  QtCanvas c(static_cast<int>(40 + 2 * size * static_cast<double>(text.size())), static_cast<int>(3 * size + 20));
  c.Line(0, 0, c.ScaleWidth(), c.ScaleHeight(), QBColor(15), LineKind::FilledBox);
  c.SetFontSize(size);
  c.SetForeColor(QBColor(0));
  c.SetCurrentX(2);
  c.SetCurrentY(0);
  c.Print(text);
  return c.image();
}

bool IsInk(const QImage& i, int x, int y) {
  return x >= 0 && y >= 0 && x < i.width() && y < i.height() && (i.pixel(x, y) & 0xFFFFFFu) == 0;
}

// The decimal point of a price stands apart from the figures beside it, at
// the sizes of the font dialog from 7 points up: no pixel of the point
// touches one of another figure (at 8 points, 1.31 read as 131 and 9.87 as
// 987, the point set in the column next to the following figure).  The
// point's pixels are those the text up to the point has and the text before
// it has not.
TEST(QtCanvasText, ThePointOfAPriceStandsApartFromItsFigures) {
  for (const double size : {7.0, 8.0, 9.0, 10.0, 12.0, 16.0, 36.0})
    for (const double value : {0.5, 1.31, 9.87, 27.51, 6.52})
      for (const char* picture : {"####.00", "##0.00%"}) {
        const std::string text = FormatPicture(value, picture);
        SCOPED_TRACE(testing::Message() << text << " at " << size);
        const std::size_t at = text.find('.');
        ASSERT_NE(at, std::string::npos);
        const QImage with = InkOf(text.substr(0, at + 1), size), before = InkOf(text.substr(0, at), size);
        const QImage whole = InkOf(text, size);
        const auto point = [&](int x, int y) { return IsInk(with, x, y) && !IsInk(before, x, y); };
        int drawn = 0;
        std::string touched;
        for (int y = 0; y < whole.height(); ++y)
          for (int x = 0; x < whole.width(); ++x) {
            if (!point(x, y)) continue;
            ++drawn;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx)
                if (!point(x + dx, y + dy) && IsInk(whole, x + dx, y + dy) && touched.empty())
                  touched = std::to_string(x + dx) + "," + std::to_string(y + dy);
          }
        EXPECT_GT(drawn, 0) << "no point drawn";
        EXPECT_EQ(touched, "") << "the point touches a figure";
      }
}

}  // namespace
}  // namespace qt_canvas_text_test
}  // namespace velmo
