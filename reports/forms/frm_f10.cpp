/*
 * Builds the news browser's controls in code and hands the name of the chosen file to a callback.
 * Form_Load and the category buttons meet in SetPattern, which refills File1; Command5, Enter and
 * the double click meet in ShowFile. The constructor leaves the list empty, so Form_Load or
 * SetPattern has to follow it. Closing also deletes the window, which is why ShowFile takes what
 * it needs beforehand.
 */
#include "reports/forms/frm_f10.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/forms/screen.h"
#include "reports/news_files.h"

namespace velmo::reports {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kWidth = 420, kHeight = 400;

}  // namespace

FrmF10::FrmF10(const DataRoot& root, std::int16_t& colorScheme, std::function<void(const std::string&)> showNewsFile,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      root_(root),
      colorScheme_(colorScheme),
      showNewsFile_(std::move(showNewsFile)) {
  // The window must be created with new, and a pointer kept to it goes stale after closing unless
  // it is a QPointer.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setObjectName(QStringLiteral("FrmF10"));
  setWindowTitle(QStringLiteral("信息浏览"));
  setFont(MakeVbFont("宋体", 10));
  setFixedSize(kWidth, kHeight);
  File1 = new QListWidget(this);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setGeometry(10, 10, 230, kHeight - 20);
  // The focused list receives the key presses first, so Enter is caught there and not in the form.
  File1->installEventFilter(this);
  auto button = [this](const char* caption, const char* name, int y) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(255, y, 155, 32);
    return b;
  };
  Command1 = button("综合财经信息", "Command1", 10);
  Command2 = button("上证公告信息", "Command2", 50);
  Command3 = button("深圳公告信息", "Command3", 90);
  Command4 = button("创业公告信息", "Command4", 130);
  Command5 = button("显示内容", "Command5", 180);
  Frame1 = new QGroupBox(QStringLiteral("颜色设定方式"), this);
  Frame1->setGeometry(255, 230, 155, 140);
  auto option = [this](const char* caption, const char* name, int y) {
    // Frame1 as parent makes the positions relative to the frame and lets Qt keep the three
    // options mutually exclusive.
    auto* o = new QRadioButton(QString::fromUtf8(caption), Frame1);
    o->setObjectName(QString::fromUtf8(name));
    o->setGeometry(12, y, 130, 26);
    return o;
  };
  Option1 = option("白底黑字", "Option1", 28);
  Option2 = option("黑底白字", "Option2", 64);
  Option3 = option("蓝底白字", "Option3", 100);

  QObject::connect(Command1, &QPushButton::clicked, this, [this] { SetPattern("*."); });
  QObject::connect(Command2, &QPushButton::clicked, this, [this] { SetPattern("*.SHA"); });
  QObject::connect(Command3, &QPushButton::clicked, this, [this] { SetPattern("*.SZN"); });
  QObject::connect(Command4, &QPushButton::clicked, this, [this] { SetPattern("*.YCN"); });
  QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  QObject::connect(File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { File1_DblClick(); });
  QObject::connect(Option1, &QRadioButton::clicked, this, [this] { Option_Click(0); });
  QObject::connect(Option2, &QRadioButton::clicked, this, [this] { Option_Click(1); });
  QObject::connect(Option3, &QRadioButton::clicked, this, [this] { Option_Click(2); });
}

void FrmF10::Form_Load(int newsCategory) {
  const QSize screen = ScreenSizePixels();
  // On a 1920 x 1080 screen this gives (750, 340).
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  SetPattern(NewsPattern(newsCategory));
}

void FrmF10::SetPattern(std::string_view pattern) {
  pattern_ = std::string(pattern);
  // Clearing also drops the selection, so Command5 takes the first file of the new list until the
  // user picks another.
  File1->clear();
  for (const std::string& name : ListNewsFiles(root_, pattern_)) File1->addItem(Q(name));
}

void FrmF10::ShowFile(const std::string& name) {
  // The browser goes first; the text then shows over the chart.
  auto show = showNewsFile_;
  // Closing queues the deletion of the window. The callback is a local copy and `name` is a string
  // made by the caller, so nothing after this line reads a member.
  close();
  show(name);
}

void FrmF10::Command5_Click() {
  if (File1->count() == 0) return;
  QListWidgetItem* item = File1->currentItem();
  // Qt can have a current item that is not selected, hence both tests. An empty list has already
  // returned, so item 0 exists.
  if (item == nullptr || !item->isSelected()) item = File1->item(0);
  ShowFile(item->text().toStdString());
}

void FrmF10::File1_DblClick() {
  QListWidgetItem* item = File1->currentItem();
  // Unlike Command5_Click, there is no fallback to the first file.
  if (item == nullptr || !item->isSelected()) return;
  ShowFile(item->text().toStdString());
}

// Writes through the reference given to the constructor, so the caller's variable changes at once,
// without closing the window.
void FrmF10::Option_Click(int scheme) { colorScheme_ = static_cast<std::int16_t>(scheme); }

bool FrmF10::eventFilter(QObject* watched, QEvent* event) {
  if (watched == File1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Command5_Click();
      // True keeps the key from the list. The list still exists here even if the window was
      // closed, since the deletion waits for the event loop.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velmo::reports
