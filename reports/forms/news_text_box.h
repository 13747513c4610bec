#pragma once
// The chart window's text box F10Txt as the F10 and news texts use it:
// placed over the chart from the top of the price pane to the bottom of the
// date axis, as wide as the price pane; 宋体 at the text's size, the colours
// of F10ColorScheme, lines wrapped at the box's width; the text loaded as
// plain text (nothing in it is markup, no link is followed); read only, the
// focus on the box.  The scroll keys the chart leaves alone while a text
// shows scroll it.
#include <QRect>
#include <cstdint>
#include <optional>

#include "reports/news_files.h"

class QTextEdit;

namespace velmo::reports {

// The box's place from the price pane's and the date axis's places.
QRect TextBoxPlace(const QRect& picK, const QRect& picscale);

void ShowTextInBox(QTextEdit& box, const QRect& place, const TextView& view);

// PgUp, PgDn, Up, Down, Left, Right (virtual-key codes) scroll the box;
// false for any other key.
bool ScrollTextBox(QTextEdit& box, int keyCode);

// A loaded text over the chart in the box placed by the price pane and the
// date axis, with the chart's TextViewOn set to 1; none loaded: nothing.
void ShowTextOverChart(QTextEdit& box, const QRect& picK, const QRect& picscale, const std::optional<TextView>& view,
                       std::int16_t& textViewOn);

// The scroll keys while a text covers the chart (TextViewOn 1 and the box
// shown) and no shift key is down; false when the key is not taken, and
// without a box.
bool ScrollTextOverChart(QTextEdit* box, int keyCode, int shift, std::int16_t textViewOn);

}  // namespace velmo::reports
