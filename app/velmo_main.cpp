// The workstation.  Start-up grows with the subsystems; for now it opens the
// data folder and the main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "platform/data_root.h"
#include "platform/forms/app_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  velmo::InstallQtServices();
  velmo::DataRoot root(velmo::DataRoot::FromEnvironment());
  (void)root.Ensure();

  QMainWindow w;
  w.setWindowTitle(QString::fromUtf8("Velmo"));
  auto* label = new QLabel(QString::fromUtf8("数据目录: ") + QString::fromStdString(root.root().string()));
  label->setAlignment(Qt::AlignCenter);
  w.setCentralWidget(label);
  w.resize(800, 600);
  w.show();
  return app.exec();
}
