// The data tool: maintains the workstation's data folder.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "platform/data_root.h"
#include "platform/forms/app_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  velmo::InstallQtServices();
  velmo::DataRoot root(velmo::DataRoot::FromEnvironment());

  QMainWindow w;
  w.setWindowTitle(QString::fromUtf8("VelmoData"));
  auto* label = new QLabel(QString::fromUtf8("数据目录: ") + QString::fromStdString(root.root().string()));
  label->setAlignment(Qt::AlignCenter);
  w.setCentralWidget(label);
  w.resize(480, 320);
  w.show();
  return app.exec();
}
