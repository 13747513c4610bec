#include "platform/forms/app_services.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/events.h"

namespace velmo {

void InstallQtServices() {
  SetEventPump([] { QCoreApplication::processEvents(); });
  SetBeeper([] { QApplication::beep(); });
  InstallChineseQtTranslations();
}

bool InstallChineseQtTranslations() {
  static QTranslator* installed = nullptr;
  if (installed) return true;
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(chinese, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  installed = t;
  return true;
}

}  // namespace velmo
