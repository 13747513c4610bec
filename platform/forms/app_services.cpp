/*
 * Connects the event pump and the beeper to Qt and loads Qt's Chinese texts. The application
 * object must exist first, as the translator is installed on it and owned by it.
 */
#include "platform/forms/app_services.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/events.h"
#include "platform/forms/type_ahead.h"

namespace velmo {

void InstallQtServices() {
  SetEventPump([] { QCoreApplication::processEvents(); });
  SetBeeper([] { QApplication::beep(); });
  InstallChineseQtTranslations();
  FollowTypedKeys();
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
  // Set only after a successful load, so a failed attempt can be repeated.
  installed = t;
  return true;
}

}  // namespace velmo
