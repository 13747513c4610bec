// The index strip in the installed table font: at every screen class and the
// font sizes the font dialog offers, no column runs past the strip's scroll
// bar; where the fixed places fit they are kept.
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/qt_canvas.h"
#include "quotes/index_strip.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace index_strip_fit_test {
namespace {

using testing_support::Security;

constexpr int kScrollBarPixels = 17;

// Four main indices with the widest figures the strip shows.
store::Market WideFigures() {
  store::Market m;
  m.QuoteTable.Create(10);
  const std::int32_t codes[] = {1, 399001, 3, 399108};
  for (int i = 0; i < 4; ++i) {
    store::QuoteRec& r = m.QuoteTable[i + 1];
    r = Security(codes[i], store::MarketCode::kIndex, "深证成指");
    r.PrevClose = 9999990;
    r.Open = r.High = 9999990;
    r.Low = r.Last = 9100000;  // a fall of 899.99
    r.Amount = 8.888e9f;
    r.Volume = 888888888;
    r.Strength = r.AskVol[1] = r.AskVol[2] = 8888;
  }
  m.QuoteCount = m.SortedCount = 4;
  m.Settings.TableFontName = "System";
  return m;
}

// The rightmost column holding anything but the strip's back colour.
int RightmostInk(const QImage& img) {
  const QRgb back = img.pixel(0, img.height() - 1);
  for (int x = img.width() - 1; x >= 0; --x)
    for (int y = 0; y < img.height(); ++y)
      if (img.pixel(x, y) != back) return x;
  return -1;
}

TEST(IndexStripFit, EveryColumnEndsBeforeTheScrollBarAtEveryScreenAndFontSize) {
  const struct {
    int screenClass, width;
  } screens[] = {{1, 640}, {1, 800}, {2, 1024}, {2, 1280}, {2, 1600}};
  const int sizes[] = {8, 9, 10, 11, 12, 14, 16};
  for (const auto& sc : screens) {
    for (int size : sizes) {
      SCOPED_TRACE("screen " + std::to_string(sc.width) + ", " + std::to_string(size) + " points");
      store::Market m = WideFigures();
      m.Settings.TableFontSize = static_cast<std::int16_t>(size);
      QtCanvas zs(sc.width, 200);
      IndexStrip strip;
      strip.TextRight = sc.width - kScrollBarPixels;
      zshqdsp(zs, strip, m, 0, 0, sc.screenClass);
      EXPECT_LT(RightmostInk(zs.image()), strip.TextRight);
      ASSERT_TRUE(strip.Places.has_value());
    }
  }
}

TEST(IndexStripFit, TheDefaultStripKeepsItsPlacesAndTheNarrowOneItsTitlesApart) {
  store::Market m = WideFigures();
  {
    QtCanvas zs(1280, 200);
    IndexStrip strip;
    strip.TextRight = 1280 - kScrollBarPixels;
    zshqdsp(zs, strip, m, 0, 0, 2);
    ASSERT_TRUE(strip.Places.has_value());
    EXPECT_TRUE(strip.Places->Fixed);
    EXPECT_EQ(strip.Places->Title[11], IndexStripColumns(2)[11].TitleX * zs.TextWidth("0"));
  }
  // 800 pixels at the table's 12 points and the wide set at 16: the columns
  // one after another, each title and widest value ending before the next
  // column starts.
  const struct {
    int screenClass, width, size;
  } cases[] = {{1, 800, 12}, {2, 1280, 16}};
  const char* widest[] = {"8888.88", "8888.88", "8888.88", "8888.88", "8888.88", "-888.88",
                          "-88.88%", "8888.8888", "888888888", "8888", "8888", "8888"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    m.Settings.TableFontSize = static_cast<std::int16_t>(c.size);
    QtCanvas zs(c.width, 200);
    IndexStrip strip;
    strip.TextRight = c.width - kScrollBarPixels;
    zshqdsp(zs, strip, m, 0, 0, c.screenClass);
    ASSERT_TRUE(strip.Places.has_value());
    const IndexStripPlaces& p = *strip.Places;
    EXPECT_FALSE(p.Fixed);
    const auto& cols = IndexStripColumns(c.screenClass);
    EXPECT_GE(p.Title[0], zs.TextWidth("0") * 0.2 + zs.TextWidth("指数名称"));
    for (std::size_t i = 0; i < cols.size(); ++i) {
      SCOPED_TRACE(std::string(cols[i].Title));
      const double next = i + 1 < cols.size() ? p.Title[i + 1] : strip.TextRight;
      EXPECT_LE(p.Title[i] + zs.TextWidth(cols[i].Title), next);
      EXPECT_LE(p.Value[i] + zs.TextWidth(widest[i]), next);
    }
  }
}

}  // namespace
}  // namespace index_strip_fit_test
}  // namespace velmo::quotes
