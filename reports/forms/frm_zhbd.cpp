/*
 * Builds the six-list report window and manages its life for the fillers. Each filler call goes
 * through loaded(), which creates, wires and shows the form when there is none, then changes the
 * list, label or title asked for. Closing the form deletes it, which empties form_, so the next
 * call starts with a fresh one. Esc is caught by an event filter on the form and on each list.
 */
#include "reports/forms/frm_zhbd.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include "platform/forms/controls.h"
#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/forms/type_ahead.h"

namespace velmo::reports {

namespace {

// The items line up by character: a fixed-pitch face, its Chinese characters
// two Latin ones wide.
constexpr const char* kFace = "新宋体";
constexpr double kLabelPoints = 9;
constexpr double kListPoints = 11;
constexpr const char* kFirstCaption = "5分钟涨跌报道";

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

bool validColumn(int k) { return k >= 0 && k < kZhbdColumns; }

}  // namespace

FrmZhbd::FrmZhbd(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      placer_(new FramePlacer(this, [this] { layOut(); })) {
  setObjectName(QStringLiteral("FrmZhbd"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QFont labelFont = MakeVbFont(kFace, kLabelPoints);
  const QFont listFont = MakeVbFont(kFace, kListPoints);
  for (int k = 0; k < kZhbdColumns; ++k) {
    // Labels are named from 0 and lists from 1, so Label1(0) stands over List1; both arrays are
    // indexed from 0.
    QLabel* l = AddLabel(this, kFirstCaption, ControlPlace{}, "Label1(" + std::to_string(k) + ")");
    l->setFont(labelFont);
    l->adjustSize();
    Label1[static_cast<std::size_t>(k)] = l;
    QListWidget* list = AddListBox(this, ControlPlace{}, listFont, 1, "List" + std::to_string(k + 1));
    // A key press goes to the widget with the focus, usually a list, so a filter on the form alone
    // would miss Esc there.
    list->installEventFilter(this);
    // List_DblClick is looked up at the time of the click, so it can be assigned after
    // construction, as loaded() does. The index passed on is the list's current row.
    connect(list, &QListWidget::itemDoubleClicked, this, [this, k, list] { List_DblClick(k, list->currentRow()); });
    List[static_cast<std::size_t>(k)] = list;
  }
  // Tab order List1 .. List6.
  for (int k = 1; k < kZhbdColumns; ++k)
    setTabOrder(List[static_cast<std::size_t>(k - 1)], List[static_cast<std::size_t>(k)]);
  installEventFilter(this);
}

void FrmZhbd::Form_Load() {
  const QSize screen = ScreenSizePixels();
  // On a 1920 x 1080 screen this gives 1824 x 864 at (48, 108); fractions are cut off.
  const int width = static_cast<int>(0.95 * screen.width());
  const int height = static_cast<int>(0.8 * screen.height());
  placer_->Place(QRect((screen.width() - width) / 2, (screen.height() - height) / 2, width, height),
                 FrameFit::kFillFixed);
  layOut();
  show();
  raise();
}

void FrmZhbd::layOut() {
  const int h = Label1[0]->height();
  const int w = width() / 3;
  // With an inside height of 636 and labels 12 high, each row gets (636 - 36) / 2 = 300: top lists
  // from 24 to 324, bottom labels at 324, bottom lists from 336 to 636. The lower bound of 1 keeps
  // a very small window from giving a list no height or a negative one.
  const int rowHeight = std::max(1, (height() - 3 * h) / 2);
  for (int k = 0; k < kZhbdColumns; ++k) {
    const int col = k % 3;
    const bool top = k < 3;
    QLabel* label = Label1[static_cast<std::size_t>(k)];
    const int labelTop = top ? label->height() / 2 : 2 * h + rowHeight;
    label->move(col * w, labelTop);
    List[static_cast<std::size_t>(k)]->setGeometry(col * w, top ? 2 * h : labelTop + label->height(), w, rowHeight);
  }
}

void FrmZhbd::Form_KeyPress(int keyAscii) {
  if (keyAscii == 27) close();
}

bool FrmZhbd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(event);
    if (e->key() == Qt::Key_Escape) {
      Form_KeyPress(27);
      // Esc is used up here, so the list never sees it. The form is deleted later from the event
      // loop, not inside close(), so returning through it still works.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

ZhbdWindowQt::~ZhbdWindowQt() {
  // The form has no parent widget to delete it. If the user has closed it, form_ is already null.
  if (form_) delete form_.data();
}

FrmZhbd& ZhbdWindowQt::loaded() {
  if (!form_) {
    form_ = new FrmZhbd();
    // The handler is set before Form_Load shows the window, so a double-click cannot meet the
    // empty default.
    form_->List_DblClick = dblClick_;
    form_->Form_Load();
  }
  return *form_;
}

void ZhbdWindowQt::FillList(int k, std::span<const std::string> items) {
  // Checked before loaded(), so a column outside 0..5 does not open the window either.
  if (!validColumn(k)) return;
  QListWidget* list = loaded().List[static_cast<std::size_t>(k)];
  // A refill replaces the old items; without this they would pile up.
  list->clear();
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& t : items) texts << text(t);
  list->addItems(texts);
}

void ZhbdWindowQt::SetLabel(int k, std::string_view caption) {
  if (!validColumn(k)) return;
  QLabel* label = loaded().Label1[static_cast<std::size_t>(k)];
  label->setText(text(caption));
  // The label has no layout to size it, so a longer caption would be cut off at the old width.
  label->adjustSize();
}

void ZhbdWindowQt::SetCaption(std::string_view caption) { loaded().setWindowTitle(text(caption)); }

void ZhbdWindowQt::Show() {
  FrmZhbd& f = loaded();
  // Opened by a key (the keyboard wizard's Enter, a menu item's): the keys
  // typed on at once are the window's.
  ShowInFront(f);
}

void ZhbdWindowQt::Close() {
  // Without a form there is nothing to close, and loaded() is avoided because it would open one.
  if (form_) form_->close();
}

}  // namespace velmo::reports
