#include "platform/forms/app_services.h"

#include <QApplication>

#include "platform/events.h"

namespace velmo {

void InstallQtServices() {
  SetEventPump([] { QCoreApplication::processEvents(); });
  SetBeeper([] { QApplication::beep(); });
}

}  // namespace velmo
