/*
 * Checks how a text is laid over the chart in a QTextEdit and when keys may scroll it.
 * ShowTextOverChart gets the text as an optional and reports through the flag on; that same kind
 * of flag is then passed to ScrollTextOverChart, with a box, a key and the shift state, in a table
 * of cases.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextEdit>
#include <QWidget>
#include <string>

#include "platform/vkeys.h"
#include "reports/forms/news_text_box.h"

namespace text_over_chart_test {

using namespace velmo;
using namespace velmo::reports;

TEST(TextOverChart, ALoadedTextCoversTheChartNoneLeavesItAlone) {
  QWidget chart;
  // The chart is the parent and deletes the box, so there is no delete here.
  QTextEdit& box = *new QTextEdit(&chart);
  std::int16_t on = 0;
  ShowTextOverChart(box, QRect(40, 30, 500, 200), QRect(40, 400, 700, 20), std::nullopt, on);
  EXPECT_EQ(on, 0);
  EXPECT_TRUE(box.toPlainText().isEmpty());
  ShowTextOverChart(box, QRect(40, 30, 500, 200), QRect(40, 400, 700, 20),
                    TextView{"F10", 11, RGB(0, 0, 128), RGB(255, 255, 255)}, on);
  EXPECT_EQ(on, 1);
  // The box keeps the first rectangle's left, top and width and reaches down to the second's
  // bottom: 400 + 20 - 30 = 390.
  EXPECT_EQ(box.geometry(), QRect(40, 30, 500, 390));
  EXPECT_EQ(box.toPlainText(), "F10");
}

TEST(TextOverChart, ScrollKeysOnlyWhileATextCoversTheChart) {
  QWidget chart;
  chart.resize(400, 300);
  QTextEdit& box = *new QTextEdit(&chart);
  std::string text;
  // Far more lines than a box 120 high can hold, so PgDn has somewhere to go.
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
  ShowTextInBox(box, QRect(0, 0, 300, 120), TextView{text, 11, RGB(0, 0, 128), RGB(255, 255, 255)});
  chart.show();
  QApplication::processEvents();
  // Never shown, so it is not visible even though its case passes a flag of 1.
  QTextEdit hidden;
  struct Case {
    const char* name;
    QTextEdit* box;
    int key, shift;
    std::int16_t textViewOn;
    bool taken;
  } cases[] = {
      {"a text shown, PgDn", &box, vbKeyPageDown, 0, 1, true},
      {"a text shown, a key that does not scroll", &box, vbKeyEscape, 0, 1, false},
      {"with shift", &box, vbKeyPageDown, 1, 1, false},
      {"no text over the chart", &box, vbKeyPageDown, 0, 0, false},
      {"the box hidden", &hidden, vbKeyPageDown, 0, 1, false},
      {"no box", nullptr, vbKeyPageDown, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScrollTextOverChart(c.box, c.key, c.shift, c.textViewOn), c.taken);
  }
}

}  // namespace text_over_chart_test
