#include "quotes/forms/frm_key.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/forms/frame_place.h"
#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"

namespace velmo::quotes {

namespace {

// Lst at (0, 120) 2535 x 2400 and Txt at (0, 2520) 2535 x 375, in twips.
constexpr int kLstTop = 120;
constexpr int kLstHeight = 2400;
constexpr int kTxtTop = 2520;
constexpr int kTxtHeight = 375;

}  // namespace

FrmKey::FrmKey(KeyWizardContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("键盘输入"));
  // The form font, which the text box takes: 宋体 9 points, whatever the
  // desktop's default.
  setFont(MakeVbFont("宋体", 9));
  setFixedSize(TwipsToPixels(kKeyBoxWidth), TwipsToPixels(kTxtTop + kTxtHeight));

  Lst = new QListWidget(this);
  Lst->setObjectName("Lst");
  Lst->setGeometry(0, TwipsToPixels(kLstTop), TwipsToPixels(kKeyBoxWidth), TwipsToPixels(kLstHeight));
  // A line is the code and the 16-character name field, blanks included:
  // the blanks would only bring a horizontal scroll bar.
  Lst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Nor are they an overflow: a line is cut at the edge, never shortened by
  // an ellipsis measured over its trailing blanks.
  Lst->setTextElideMode(Qt::ElideNone);
  Txt = new QLineEdit(this);
  Txt->setObjectName("Txt");
  Txt->setGeometry(0, TwipsToPixels(kTxtTop), TwipsToPixels(kKeyBoxWidth), TwipsToPixels(kTxtHeight));
  Txt->setMaxLength(kKeyTextMaxChars);

  placer_ = new FramePlacer(this);
  Txt->installEventFilter(this);
  Lst->installEventFilter(this);
  connect(Txt, &QLineEdit::textChanged, this, [this] { Txt_Change(); });
  // The mouse moves the highlight; the box's own updates block this signal.
  connect(Lst, &QListWidget::currentRowChanged, this, [this](int row) { box_.ListIndex = row; });
  connect(Lst, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { Lst_DblClick(); });
}

void FrmKey::Form_Load() {
  KeyBox_Load(ctx_.env.links, ctx_.env.chart);
  const QSize screen = ScreenSizeTwips();
  const KeyBoxPlace p = KeyBoxAboveStrip(
      KeyBoxPlacement(screen.width(), screen.height(), ctx_.env.m.Settings.HideTaskBar, ctx_.strip.Height),
      PixelsToTwips(height()), ctx_.strip.Top);
  // A line is a code field and a name field padded with blanks: in a face
  // whose letters, digits and blanks are of one width (as 宋体's are) every
  // name starts under the one above it.
  Lst->setFont(MakeVbFont("新宋体", kKeyListFontPoints));
  // Wide enough for the widest line (a six-character code and a name field
  // of eight Chinese characters) beside the scroll bar, in whatever face
  // stands in for 宋体 here; the box grows to the left, its right edge stays.
  const QString widest = QStringLiteral("000000 ") + QString(8, QChar(0x6C49));
  const int need = Lst->fontMetrics().horizontalAdvance(widest) + Lst->verticalScrollBar()->sizeHint().width() +
                   2 * Lst->frameWidth() + 8;
  // Tall enough for the ten hits in that face's line height; the box grows
  // upward, so it still ends where it was designed to, above the strip.
  const int rowHeight = std::max(Lst->fontMetrics().height(), Lst->sizeHintForRow(0));
  const int listNeed = kMaxKeyHits * (rowHeight > 0 ? rowHeight : Lst->fontMetrics().height()) + 2 * Lst->frameWidth();
  const int base = width(), baseHeight = height();
  const int grow = std::max(0, listNeed - Lst->height());
  if (need > base || grow > 0) {
    setFixedSize(std::max(need, base), baseHeight + grow);
    Lst->resize(width(), Lst->height() + grow);
    Txt->setGeometry(0, Txt->y() + grow, width(), Txt->height());
  }
  // The box keeps its inside; a title bar grows it upward, so it still ends
  // above the strip and its input line stays in sight.
  placer_->Place(QRect(QPoint(TwipsToPixels(p.Left) + base - width(), TwipsToPixels(p.Top) - grow), size()),
                 FrameFit::kInsideFixed);
}

void FrmKey::StartWith(const QString& text) {
  Txt->setFocus();
  Txt->setText(text);
  Txt->setCursorPosition(static_cast<int>(Txt->text().size()));
}

void FrmKey::Txt_Change() {
  quotes::Txt_Change(box_, ctx_.keys, Txt->text().toStdString());
  ShowHits();
  Txt->setFocus();
}

void FrmKey::ShowHits() {
  const QSignalBlocker block(Lst);
  Lst->clear();
  for (const std::string& line : box_.Lines) Lst->addItem(QString::fromStdString(line));
  Lst->setCurrentRow(box_.ListIndex);
}

void FrmKey::ShowHighlight() {
  const QSignalBlocker block(Lst);
  Lst->setCurrentRow(box_.ListIndex);
}

bool FrmKey::Txt_KeyDown(int keyCode) {
  quotes::Txt_KeyDown(box_, keyCode);
  if (!box_.ListFocused) return false;
  Lst->setFocus();
  return true;
}

bool FrmKey::Txt_KeyPress(int keyAscii) {
  const KeyBoxAction a = quotes::Txt_KeyPress(box_, ctx_.env.links, keyAscii);
  if (a.Close) Finish(a);
  return a.Swallow;
}

bool FrmKey::Lst_KeyDown(QKeyEvent* event) {
  const VbKey k = VbKeyFromQt(*event);
  if (!quotes::Lst_KeyDown(box_, k.keyCode)) {
    ShowHighlight();
    return true;
  }
  Txt->setFocus();
  // The key goes on into the text: a character typed while the list has the
  // focus is added to it, and Enter and Esc do there what they do in the
  // text, so Enter acts on the line highlighted in the list at once.
  const int ascii = VbKeyAscii(*event);
  if (ascii == 13 || ascii == 27 || !event->text().isEmpty()) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(Txt, &copy);
  }
  return true;
}

void FrmKey::Lst_DblClick() {
  const KeyBoxAction a = quotes::Lst_DblClick(box_, ctx_.env.links);
  if (a.Close) Finish(a);
}

void FrmKey::Finish(const KeyBoxAction& action) {
  KeyWizardContext& ctx = ctx_;
  const std::optional<receive::KeyEntry> chosen = action.Chosen;
  close();  // deletes the box later, after this event
  if (chosen) DoKeyEntry(ctx.env, *chosen);
}

void FrmKey::Form_Deactivate() { Txt->setFocus(); }

bool FrmKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* ke = static_cast<QKeyEvent*>(event);
  if (watched == Lst) return Lst_KeyDown(ke);
  if (watched == Txt) {
    if (Txt_KeyDown(VbKeyFromQt(*ke).keyCode)) return true;
    if (Txt_KeyPress(VbKeyAscii(*ke))) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FrmKey::closeEvent(QCloseEvent* event) {
  KeyBox_QueryUnload(ctx_.env.links);
  event->accept();
}

void FrmKey::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) Form_Deactivate();
  QWidget::changeEvent(event);
}

FrmKey* OpenKeyWizard(KeyWizardContext& ctx, int charCode) {
  if (!KeyWizardMayOpen(ctx.env.links)) return nullptr;
  auto* box = new FrmKey(ctx);
  box->Form_Load();
  box->show();
  box->raise();
  box->activateWindow();
  box->StartWith(QString::fromStdString(KeyWizardFirstText(charCode)));
  ctx.env.links.KeyWizardState = KeyWizardStateOf::kOpen;
  // What is typed on while the window manager gives the box the focus
  // belongs to the box, in the order typed.
  HoldTypedKeysFor(*box);
  return box;
}

}  // namespace velmo::quotes
