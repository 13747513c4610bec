#pragma once
// Room for a window's title and an input box's text: a window manager cuts a
// title its frame cannot hold ("《澄… 转换"), a message or input box is only
// as wide as its text and buttons, and an input line of 200 pixels shows only
// the end of a suggested path.  The title is measured in the application's font made bold
// (title bars use a bold face of about that size), with room for the frame's
// icon and buttons beside it.
#include <QDialog>
#include <QString>

namespace velmo {

// The width in pixels a frame needs to show `title` whole.
int TitleRoomPixels(const QString& title);

// Makes `d` (a message box or any other dialog) at least `pixels` wide, and
// no wider on that account than nine tenths of its screen; a wider dialog
// stays as it is.
void WidenTo(QDialog& d, int pixels);

// WidenTo the TitleRoomPixels of the dialog's window title.
void WidenForTitle(QDialog& d);

// WidenTo a width at which the input box's line shows all of `text` (a
// suggested file path, say), not only its end.
void WidenForInput(QDialog& d, const QString& text);

}  // namespace velmo
