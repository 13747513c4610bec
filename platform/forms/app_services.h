#pragma once
// Connects the Qt-free event pump and beep (platform/events.h) to the running
// application.  The program's main calls it once, after creating QApplication.
namespace velmo {

void InstallQtServices();

}  // namespace velmo
