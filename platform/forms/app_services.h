#pragma once
// Connects the Qt-free event pump and beep (platform/events.h) to the running
// application, and makes Qt's own dialogs and buttons speak Chinese like the
// rest of the program.  The program's main calls it once, after creating
// QApplication.
namespace velmo {

void InstallQtServices();

// Loads Qt's Simplified Chinese translations (font, colour and input dialogs,
// standard buttons).  False when the translation files are not installed;
// the dialogs then stay in English, which is all that is lost.
bool InstallChineseQtTranslations();

}  // namespace velmo
