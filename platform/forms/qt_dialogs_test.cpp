#include "platform/forms/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/app_services.h"

namespace velmo {
namespace qt_dialogs_test {
namespace {

// Runs `look` on the dialog that opens next, then closes it.
void WhenADialogOpens(std::function<void(QWidget*)> look) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, look] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || !d->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    look(d);
    if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
  });
  poll->start(5);
}

QStringList ButtonTexts(QWidget* d) {
  QStringList out;
  for (QPushButton* b : d->findChildren<QPushButton*>()) out << b->text().remove('&');
  return out;
}

TEST(QtDialogs, ADialogOpenedFromAStayOnTopDialogIsItsChildAndStaysInFront) {
  QWidget main;
  main.show();
  QDialog colours(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
  colours.show();
  colours.activateWindow();
  QtDialogs dialogs(&main);
  QWidget* owner = nullptr;
  bool onTop = false;
  // Opened from within the colour dialog's own event handling, as its buttons do.
  QTimer::singleShot(0, &colours, [&] {
    WhenADialogOpens([&](QWidget* d) {
      owner = d->parentWidget();
      onTop = d->windowFlags() & Qt::WindowStaysOnTopHint;
    });
    QApplication::setActiveWindow(&colours);
    dialogs.ChooseFont(FontChoice{});
    colours.close();
  });
  colours.exec();
  EXPECT_EQ(owner, &colours);
  EXPECT_TRUE(onTop);
}

TEST(QtDialogs, AQuestionOpensInFrontOfAProgressBoxThatIsNotItsOwner) {
  QWidget main;
  main.show();
  // A progress box: on top, never the active window.
  QWidget progress(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  progress.show();
  QApplication::setActiveWindow(&main);
  QtDialogs dialogs(&main);
  bool onTop = false;
  WhenADialogOpens([&](QWidget* d) { onTop = d->windowFlags() & Qt::WindowStaysOnTopHint; });
  dialogs.MsgBox("确认进行盘口保存吗？", MsgBoxButtons::YesNo, "Velmo");
  EXPECT_TRUE(onTop);

  // With nothing on top, a question is an ordinary window.
  progress.hide();
  onTop = true;
  WhenADialogOpens([&](QWidget* d) { onTop = d->windowFlags() & Qt::WindowStaysOnTopHint; });
  dialogs.MsgBox("确认进行分时保存吗？", MsgBoxButtons::YesNo, "Velmo");
  EXPECT_FALSE(onTop);
}

// A box asked for before the program's window is shown (a second copy
// refused at its start) stands centred on the screen, not over the corner
// where that window would stand.
TEST(QtDialogs, ABoxBeforeTheOwnerIsShownIsCentredOnTheScreen) {
  QWidget main;
  main.setGeometry(0, 0, 640, 480);
  QtDialogs dialogs(&main);
  QRect box;
  WhenADialogOpens([&](QWidget* d) { box = d->frameGeometry(); });
  dialogs.MsgBox("系统程序已经运行，不能再次调用", MsgBoxButtons::OK, "Velmo");
  ASSERT_FALSE(box.isEmpty());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((box.center() - screen.center()).manhattanLength(), 2) << box.x() << "," << box.y();
}

TEST(QtDialogs, QtsOwnDialogsSpeakChinese) {
  if (!InstallChineseQtTranslations()) GTEST_SKIP() << "Qt's Chinese translations are not installed";
  QtDialogs dialogs;
  QStringList fontButtons, inputButtons;
  QString fontTitle;
  WhenADialogOpens([&](QWidget* d) {
    fontButtons = ButtonTexts(d);
    fontTitle = d->windowTitle();
  });
  dialogs.ChooseFont(FontChoice{});
  WhenADialogOpens([&](QWidget* d) { inputButtons = ButtonTexts(d); });
  dialogs.InputBox("输入", "Velmo", "");
  EXPECT_TRUE(fontButtons.contains(QString::fromUtf8("确定"))) << fontButtons.join(',').toStdString();
  EXPECT_TRUE(fontButtons.contains(QString::fromUtf8("取消")));
  EXPECT_FALSE(fontTitle.contains("Select"));
  EXPECT_TRUE(inputButtons.contains(QString::fromUtf8("确定")));
  EXPECT_TRUE(inputButtons.contains(QString::fromUtf8("取消")));
}

}  // namespace
}  // namespace qt_dialogs_test
}  // namespace velmo
