#pragma once
// Room for a window's title: a window manager cuts a title its frame cannot
// hold ("《澄… 转换"), and a message or input box is only as wide as its text
// and buttons.  The title is measured in the application's font made bold
// (title bars use a bold face of about that size), with room for the frame's
// icon and buttons beside it.
#include <QDialog>
#include <QString>

namespace velmo {

// The width in pixels a frame needs to show `title` whole.
int TitleRoomPixels(const QString& title);

// Makes `d` (a message box or any other dialog) at least TitleRoomPixels of
// its window title wide; a wider dialog stays as it is.
void WidenForTitle(QDialog& d);

}  // namespace velmo
