#pragma once
// Esc closes a window that has a close or cancel button, as it closes a
// QDialog.  Most of the program's windows are plain widgets laid out as their
// forms were, so they do not get QDialog's Esc by themselves; this gives it
// to them.  A window whose Esc means something else (the chart's cursor, a
// text over the chart) does not use it.
#include <QWidget>

#include <functional>

namespace velmo {

// While `window` (or a child of it) has the focus, Esc runs `close`: the
// step the window's close or cancel button runs, so the same clean-up
// happens.  With no `close` given, Esc closes the window.  A second call for
// the same window replaces the step.
void CloseOnEscape(QWidget& window, std::function<void()> close = {});

// The same for a panel inside a window (a frame over the chart): Esc runs
// `close` only while the focus is inside the panel, and stays the window's
// elsewhere.
void CloseOnEscapeInside(QWidget& panel, std::function<void()> close);

}  // namespace velmo
