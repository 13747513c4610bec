#include "platform/forms/title_fit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/qt_dialogs.h"

namespace velmo {
namespace title_fit_test {
namespace {

// The width of the dialog that `open` shows, closed as soon as it is up.
int WidthOfDialog(const std::function<void()>& open) {
  int width = 0;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, &width] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || !d->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    width = d->width();
    qobject_cast<QDialog*>(d)->reject();
  });
  poll->start(5);
  open();
  return width;
}

// A short message or prompt under a long title: the box is wide enough for
// the title, so the window manager does not cut it.
TEST(TitleFit, MessageAndInputBoxesAreWideEnoughForTheirTitles) {
  const std::string titles[] = {"《澄川》盘口数据转换", "《澄川》分钟Ｋ线数据整理  条数据设定",
                                "《澄川》盘口数据转换（深圳6位系统）"};
  QtDialogs dialogs;
  for (const std::string& title : titles) {
    SCOPED_TRACE(title);
    const int need = TitleRoomPixels(QString::fromStdString(title));
    EXPECT_GE(WidthOfDialog([&] { dialogs.MsgBox("结束", MsgBoxButtons::OK, title); }), need) << "message box";
    EXPECT_GE(WidthOfDialog([&] { dialogs.InputBox("日期", title, "0"); }), need) << "input box";
  }
}

// A suggested path shows whole in the input line, not only its end.
TEST(TitleFit, AnInputBoxShowsAllOfALongSuggestedPath) {
  const std::string path = "/home/investor/Tarn/数据/当前板块输出/export-of-the-shown-list.txt";
  QtDialogs dialogs;
  int lineWidth = 0, textWidth = 0;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || !d->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    auto* line = d->findChild<QLineEdit*>();
    lineWidth = line->contentsRect().width();
    textWidth = line->fontMetrics().horizontalAdvance(line->text());
    qobject_cast<QDialog*>(d)->reject();
  });
  poll->start(5);
  dialogs.InputBox("请输入要输出的文件名及路径:", "当前板块输出至文件", path);
  EXPECT_GT(textWidth, 200);
  EXPECT_GE(lineWidth, textWidth);
}

}  // namespace
}  // namespace title_fit_test
}  // namespace velmo
