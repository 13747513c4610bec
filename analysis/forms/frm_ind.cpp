/*
 * Runs a dialog in which a line of the list selects a rule, shown in Pic1 as printed text with
 * small edit boxes and scroll bars placed in it. The state lives in d_.Edit: user input changes it
 * through SetBoxText or SetBoxScroll, and ShowBoxes then copies it back to the controls. While the
 * code itself fills controls, syncing_ mutes their signals. The buttons, Escape and the close box
 * all pass through Leave, which can refuse.
 */
#include "analysis/forms/frm_ind.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "platform/forms/controls.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/palette.h"
#include "platform/rounding.h"
#include "platform/twips.h"

namespace velmo::analysis {

namespace {

QRect RectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }

// Frame1..Frame4 hold a text and its bar at 0 and 480 twips, Frame5 and
// Frame6 (the levels) at 120 and 600.
double FrameWidthTwips(int i) { return i < 4 ? 735 : 975; }
// A bar ends 480 + 255 = 735 twips after its text begins. That fills the narrow frames exactly and
// leaves 975 - 120 - 735 = 120 twips at the right of the wide ones.
double TextLeftTwips(int i) { return i < 4 ? 0 : 120; }

}  // namespace

IndRuleLineDelegate::IndRuleLineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Sets the width that paint uses for the code column: the widest code plus two letters "A" as a
// gap. It measures the lines present, so it has to run again after the list is refilled.
void IndRuleLineDelegate::FitCodeColumn(const QListWidget& list) {
  const QFontMetrics fm(list.font());
  int widest = 0;
  for (int i = 0; i < list.count(); ++i)
    widest = std::max(widest, fm.horizontalAdvance(SplitLine(list.item(i)->text()).first));
  codeWidth_ = widest + 2 * fm.horizontalAdvance(QLatin1Char('A'));
}

// Cuts by character count, not at a blank, so a code may itself contain blanks; a line shorter
// than kIndCodeChars gives an empty description.
std::pair<QString, QString> IndRuleLineDelegate::SplitLine(const QString& line) {
  return {line.left(kIndCodeChars).trimmed(), line.mid(kIndCodeChars).trimmed()};
}

void IndRuleLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  const QString line = o.text;
  // With the text emptied, the style still draws the row's background and selection but not the
  // unsplit line, which would lie under the two columns.
  o.text.clear();  // the background and the selection; the text in its columns below
  const QWidget* w = o.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
  const auto [code, description] = SplitLine(line);
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
  painter->save();
  painter->setFont(o.font);
  painter->setPen(o.palette.color(QPalette::Normal, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                         : QPalette::Text));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  // The code is held to its column, or to the row if that is narrower, so it cannot claim space
  // the description starts in.
  painter->drawText(QRect(text.left(), text.top(), std::min(text.width(), codeWidth_), text.height()), flags, code);
  painter->drawText(text.adjusted(codeWidth_, 0, 0, 0), flags, description);
  painter->restore();
}

FrmInd::FrmInd(IndicationDialogState& d)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      d_(d) {
  setObjectName("FrmInd");
  setWindowTitle(QString::fromUtf8("买进卖出指示"));
  setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));

  VbListBox* list = AddListBox(this, TwipsPlace(120, 120, 5175, 2940), MakeVbFont("宋体", 11), 1, "List1");
  // Only the user's choice of a line prints a rule: the row the list makes
  // current when it takes the focus is no choice.
  list->Click = [this](int) { List1_Click(); };
  List1 = list;
  // The list is the delegate's parent and so deletes it; setItemDelegate does not take ownership.
  codes_ = new IndRuleLineDelegate(List1);
  List1->setItemDelegate(codes_);

  Pic1 = new PictureBox(this);
  Pic1->setObjectName("Pic1");
  Pic1->setGeometry(RectOf(TwipsPlace(120, 3240, 5175, 2415)));
  Pic1->setFocusPolicy(Qt::NoFocus);
  Canvas& c = Pic1->canvas();
  c.SetFontName("宋体");
  c.SetFontSize(9);
  c.SetBackColor(ResolveVbColor(vbButtonFace));
  c.SetForeColor(vbBlack);

  for (int i = 0; i < kIndBoxCount; ++i) {
    // Object names and the box functions count from 1, the Frame, Text and VSc arrays from 0. The
    // lambdas below capture n, the number from 1.
    const int n = i + 1;
    auto* f = new QFrame(Pic1);
    f->setObjectName(QString("Frame%1").arg(n));
    f->setGeometry(RectOf(TwipsPlace(0, 0, FrameWidthTwips(i), 255)));
    f->setFrameShape(i == 0 ? QFrame::Box : QFrame::NoFrame);
    auto* t = new QLineEdit(f);
    t->setObjectName(QString("Text%1").arg(n));
    t->setGeometry(RectOf(TwipsPlace(TextLeftTwips(i), 0, 495, 270)));
    t->setFont(MakeVbFont("宋体", 9));
    t->setTextMargins(0, 0, 0, 0);
    auto* s = new QScrollBar(Qt::Vertical, f);
    s->setObjectName(QString("VSc%1").arg(n));
    s->setGeometry(RectOf(TwipsPlace(TextLeftTwips(i) + 480, 0, 255, 255)));
    s->setRange(0, IndBoxMax(n));
    s->setSingleStep(1);
    s->setPageStep(1);
    f->hide();
    Frame[static_cast<std::size_t>(i)] = f;
    Text[static_cast<std::size_t>(i)] = t;
    VSc[static_cast<std::size_t>(i)] = s;
    // textEdited fires only for the user's typing, not for setText, so ShowBoxes can write the
    // text without coming back here.
    connect(t, &QLineEdit::textEdited, this, [this, n](const QString& text) {
      SetBoxText(d_.Edit, n, text.toStdString());
      ShowBoxes();
    });
    connect(s, &QScrollBar::valueChanged, this, [this, n](int v) {
      // Unlike textEdited, valueChanged also fires when ShowBoxes calls setValue; without this
      // check that would feed the value back into the state while the boxes are being updated.
      if (syncing_) return;
      SetBoxScroll(d_.Edit, n, v);
      ShowBoxes();
    });
  }

  OkCmd = AddButton(this, "确认", TwipsPlace(5520, 1920, 975, 375), "OkCmd");
  EscCmd = AddButton(this, "放弃", TwipsPlace(5520, 2640, 975, 375), "EscCmd");
  CanCmd = AddButton(this, "取消指示", TwipsPlace(5520, 4080, 975, 375), "CanCmd");
  connect(OkCmd, &QPushButton::clicked, this, [this] { Exit(IndicationExit::Confirm); });
  connect(EscCmd, &QPushButton::clicked, this, [this] { Exit(IndicationExit::Abandon); });
  connect(CanCmd, &QPushButton::clicked, this, [this] { Exit(IndicationExit::Cancel); });
  CloseOnEscape(*this, [this] { Exit(IndicationExit::Abandon); });
}

void FrmInd::Form_Load() {
  const QSize screen = ScreenSizePixels();
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  // Clearing and filling the list can change its current row, and a click handled then would print
  // a rule nobody chose.
  syncing_ = true;
  List1->clear();
  for (const std::string& line : d_.Lines) List1->addItem(QString::fromStdString(line));
  List1->setCurrentRow(-1);
  codes_->FitCodeColumn(*List1);
  // Has to be reset before ShowBoxes, which sets the flag for itself and ends by clearing it, not
  // by restoring the earlier value. Do not call ShowBoxes inside another muted section.
  syncing_ = false;
  Pic1->canvas().Cls();
  Pic1->update();
  ShowBoxes();
}

// Measures with Pic1's own canvas, so the layout in Find_Mark uses the font the text is printed
// in. The TextWidth function refers to that canvas and must not be kept longer than Pic1.
IndTextMetrics FrmInd::Metrics() {
  Canvas& c = Pic1->canvas();
  IndTextMetrics m;
  m.CharWidth = c.TextWidth("A");
  m.LineHeight = c.TextHeight("A");
  m.TextWidth = [&c](std::string_view t) { return c.TextWidth(t); };
  for (int i = 0; i < kIndBoxCount; ++i) m.BoxWidth[static_cast<std::size_t>(i)] = Frame[static_cast<std::size_t>(i)]->width();
  return m;
}

void FrmInd::List1_Click() {
  if (syncing_) return;
  const auto plan = Find_Mark(d_.Edit, d_.Lines, List1->currentRow(), Metrics());
  // Without a plan the rule printed before and its boxes stay as they are.
  if (!plan) return;
  Canvas& c = Pic1->canvas();
  c.Cls();
  for (const IndPlanItem& p : *plan) {
    // Items with a box number are not printed; their place is taken by the frames that ShowBoxes
    // moves.
    if (p.Box != 0) continue;
    c.SetCurrentX(p.X);
    c.SetCurrentY(p.Y);
    c.Print(p.Text);
  }
  Pic1->update();
  ShowBoxes();
}

void FrmInd::ShowBoxes() {
  syncing_ = true;
  for (std::size_t i = 0; i < Frame.size(); ++i) {
    const IndBox& b = d_.Edit.Boxes[i];
    // Writes only a text that differs, because setText moves the cursor to the end and clears the
    // undo history, which would disturb typing in the middle of a box.
    if (Text[i]->text().toStdString() != b.Text) Text[i]->setText(QString::fromStdString(b.Text));
    if (VSc[i]->value() != b.Scroll) VSc[i]->setValue(b.Scroll);
    Frame[i]->move(RoundHalfEven(b.Left), RoundHalfEven(b.Top));
    Frame[i]->setVisible(b.Visible);
  }
  syncing_ = false;
}

void FrmInd::Exit(IndicationExit how) {
  // A refused exit leaves the dialog open with its state.
  if (!Leave(how)) return;
  // Tells closeEvent that Leave has already agreed, so close() neither asks a second time nor
  // moves the focus itself.
  leaving_ = true;
  close();
  leaving_ = false;
  FocusChart();
}

void FrmInd::closeEvent(QCloseEvent* e) {
  // The close box is 放弃.
  if (!leaving_ && !Leave(IndicationExit::Abandon)) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
  if (!leaving_) FocusChart();
}

}  // namespace velmo::analysis
