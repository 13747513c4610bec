#include "chart/forms/chart_panels_qt.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "chart/chart_panels.h"
#include "platform/forms/controls.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/palette.h"
#include "platform/rounding.h"

namespace velmo::chart {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr QSize kRollFrame(360, 280);

QLineEdit* Box(QWidget* parent, int maxLength, int width) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  e->setFixedWidth(width);
  return e;
}

QLabel* RowLabel(QWidget* parent, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setStyleSheet(QStringLiteral("color: white;"));
  return l;
}

// A strip of controls left to right on the black panel.
QWidget* Strip(QWidget* parent, std::initializer_list<QWidget*> parts) {
  auto* strip = new QWidget(parent);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(3);
  for (QWidget* w : parts) {
    w->setParent(strip);
    row->addWidget(w);
  }
  strip->adjustSize();
  strip->hide();
  return strip;
}

}  // namespace

ChartPanelsQt::ChartPanelsQt(frmKline& w, ToolsEnv env) : QObject(&w), window_(&w), env_(env) {
  PictureBox* ox = w.PicOX;
  ox->canvas().SetBackColor(QBColor(0));  // a black panel
  const QFont font = MakeVbFont("宋体", 9);
  // 关闭 stands in the panel's top left corner within one line of the
  // accumulation table's size-8 text, left of its heading, so it covers
  // none of the table's figures (the other charts leave the corner free).
  // Shown with its panel, however late the panel's controls are made.
  cmdOX_ = new QPushButton(QStringLiteral("关闭"), ox);
  const QFont small = MakeVbFont("宋体", 8);
  const QFontMetrics smallMetrics(small);
  cmdOX_->setFont(small);
  cmdOX_->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
  cmdOX_->setGeometry(0, 0, smallMetrics.horizontalAdvance(cmdOX_->text()) + 8, smallMetrics.height());
  cmdOX_->show();
  txtCk_ = Box(nullptr, 3, 36);
  cmdCk_ = new QPushButton(QStringLiteral("确认"));
  picCk_ = Strip(ox, {RowLabel(nullptr, "输入天数："), txtCk_, cmdCk_});
  txtGz_ = Box(nullptr, 4, 44);
  txtTg_ = Box(nullptr, 1, 20);
  txtJz_ = Box(nullptr, 8, 70);
  oxUpDown_ = new QSpinBox;
  oxUpDown_->setRange(-32768, 32767);
  oxUpDown_->setFixedWidth(18);
  oxUpDown_->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
  cmdGz_ = new QPushButton(QStringLiteral("确认"));
  picOX1_ = Strip(ox, {RowLabel(nullptr, "格值:"), txtGz_, RowLabel(nullptr, "跳格:"), txtTg_, RowLabel(nullptr, "基值:"),
                       txtJz_, oxUpDown_, cmdGz_, RowLabel(nullptr, "（请先输入格值等数据，再确认）")});
  for (QWidget* b : {static_cast<QWidget*>(txtCk_), static_cast<QWidget*>(txtGz_), static_cast<QWidget*>(txtTg_),
                     static_cast<QWidget*>(txtJz_)}) {
    b->setFont(font);
    w.RegisterInputBox(b);
    b->installEventFilter(this);
  }

  QGroupBox* roll = w.FrmeRoll;
  // The frame keeps the focus it is given (a group box hands it on to its
  // first control), so the chart's keys reach the chart through it.
  roll->setFocusPolicy(Qt::ClickFocus);
  roll->resize(kRollFrame);
  roll->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(192,192,192); }"));
  labRoll_ = new QLabel(roll);
  labRoll_->setGeometry(8, 18, kRollFrame.width() - 70, 22);
  cmdRoll_ = new QPushButton(QStringLiteral("关闭"), roll);
  cmdFB_ = new QPushButton(QStringLiteral("关闭"), roll);
  for (QPushButton* b : {cmdRoll_, cmdFB_}) b->setGeometry(kRollFrame.width() - 54, 16, 46, 24);
  lstRoll_ = AddListBox(roll, ControlPlace{8, 44, kRollFrame.width() - 16, kRollFrame.height() - 52}, font, 3, "LstRoll");
  // The picture takes no focus from a click: it has no keys of its own, and
  // the chart's keys would stop there.
  picFB_ = new PictureBox(roll);
  picFB_->setFocusPolicy(Qt::NoFocus);
  picFB_->setGeometry(8, 44, kRollFrame.width() - 16, kRollFrame.height() - 52);
  labfb_ = new QLabel(picFB_);
  labfb_->setGeometry(0, picFB_->height() - 24, picFB_->width(), 24);

  const ToolsEnv& t = env_;
  auto form = [this]() -> frmKline* { return window_.data(); };
  QObject::connect(cmdOX_, &QPushButton::clicked, this, [this, form] {
    if (frmKline* f = form()) CmdOX_Click(env_, *f);
  });
  // Esc in the panel is its 关闭.  Only while the focus is in the panel: the
  // chart's own Esc (the text, the cursor, the window) stays the chart's.
  CloseOnEscapeInside(*ox, [this, form] {
    if (frmKline* f = form()) CmdOX_Click(env_, *f);
  });
  QObject::connect(txtCk_, &QLineEdit::textEdited, this, [this] { TxtCk_Change(env_, *this); });
  QObject::connect(cmdCk_, &QPushButton::clicked, this, [this] {
    CmdCk_Click(env_, *this);
    Shown();
  });
  for (QLineEdit* e : {txtGz_, txtTg_, txtJz_})
    QObject::connect(e, &QLineEdit::textEdited, this, [&t] { OXRow_Change(t); });
  QObject::connect(cmdGz_, &QPushButton::clicked, this, [this, form] {
    if (frmKline* f = form()) CmdGz_Click(env_, *f, *this);
    Shown();
  });
  QObject::connect(oxUpDown_, &QSpinBox::valueChanged, this, [this, form](int v) {
    if (frmKline* f = form()) OXUpDown_Change(env_, *f, *this, ClampToI16(v));
    Shown();
  });
  QObject::connect(cmdRoll_, &QPushButton::clicked, this, [form] {
    if (frmKline* f = form()) CmdRoll_Click(*f);
  });
  QObject::connect(cmdFB_, &QPushButton::clicked, this, [this, form] {
    if (frmKline* f = form()) {
      CmdFB_Click(env_, *f);
      f->ShowCommandState(env_.e.commands());
    }
  });
  // The same for the frame of the spiral forecast and the hexagram panel:
  // Esc there presses the 关闭 that the frame shows.
  CloseOnEscapeInside(*roll, [this] {
    for (QPushButton* b : {cmdRoll_, cmdFB_})
      if (b->isVisibleTo(b->parentWidget())) {
        b->click();
        return;
      }
  });
}

bool ChartPanelsQt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (watched == txtCk_) {
    TxtCk_Enter(env_, *this);
    Shown();
  }
  return true;
}

void ChartPanelsQt::Shown() {
  if (frmKline* w = window_.data()) w->PicOX->update();
}

QWidget* ChartPanelsQt::Part(ToolPart p) const {
  switch (p) {
    case ToolPart::CmdOX: return cmdOX_;
    case ToolPart::PicCk: return picCk_;
    case ToolPart::TxtCk: return txtCk_;
    case ToolPart::CmdCk: return cmdCk_;
    case ToolPart::PicOX1: return picOX1_;
    case ToolPart::TxtGz: return txtGz_;
    case ToolPart::TxtTg: return txtTg_;
    case ToolPart::TxtJz: return txtJz_;
    case ToolPart::OXUpDown: return oxUpDown_;
    case ToolPart::CmdGz: return cmdGz_;
    case ToolPart::LstRoll: return lstRoll_;
    case ToolPart::CmdRoll: return cmdRoll_;
    case ToolPart::PicFB: return picFB_;
    case ToolPart::CmdFB: return cmdFB_;
    case ToolPart::PicOX: return window_ ? window_->PicOX : nullptr;
    case ToolPart::FrmeRoll: return window_ ? window_->FrmeRoll : nullptr;
  }
  return nullptr;
}

void ChartPanelsQt::PopupMenu(std::string_view menu) {
  if (!window_) return;
  if (QMenu* m = window_->MenuNamed(std::string(menu))) m->popup(QCursor::pos());
}

void ChartPanelsQt::CloseWindow() {
  if (window_) window_->close();
}

void ChartPanelsQt::ClearF10Text() {
  if (window_) window_->F10Txt->clear();
}

void ChartPanelsQt::ShowPart(ToolPart p, bool shown) {
  if (QWidget* w = Part(p)) w->setVisible(shown);
}

void ChartPanelsQt::SetText(ToolPart p, const std::string& text) {
  if (auto* e = qobject_cast<QLineEdit*>(Part(p))) e->setText(QString::fromStdString(text));
}

std::string ChartPanelsQt::Text(ToolPart p) const {
  const auto* e = qobject_cast<const QLineEdit*>(Part(p));
  return e ? e->text().toStdString() : std::string();
}

void ChartPanelsQt::Focus(ToolPart p) {
  // A window not shown yet (a redraw before its first show) gives the part
  // the focus when it is shown.
  if (QWidget* w = Part(p); w && window_ && w->isVisibleTo(window_)) w->setFocus();
}

PaneBox ChartPanelsQt::PartBox(ToolPart p) const {
  const QWidget* w = Part(p);
  if (!w) return {};
  const QRect r = w->geometry();
  return PaneBox{static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
                 static_cast<float>(r.height()), !w->isHidden()};
}

void ChartPanelsQt::PlacePart(ToolPart p, float left, float top) {
  if (QWidget* w = Part(p)) w->move(RoundHalfEven(left), RoundHalfEven(top));
}

void ChartPanelsQt::PlacePicOX(const PaneBox& b) {
  if (!window_) return;
  const int left = RoundHalfEven(b.Left), top = RoundHalfEven(b.Top);
  const int right = RoundHalfEven(static_cast<double>(b.Left) + b.Width);
  const int bottom = RoundHalfEven(static_cast<double>(b.Top) + b.Height);
  window_->PicOX->setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
  window_->PicOX->raise();
  if (window_->FrmeRoll->isVisible()) window_->FrmeRoll->raise();
  window_->Toolb->raise();
}

Canvas* ChartPanelsQt::PicOXCanvas() {
  if (!window_) return nullptr;
  // What the painters draw shows at the next turn of the event loop.
  QTimer::singleShot(0, this, [this] { Shown(); });
  return &window_->PicOX->canvas();
}

PaneBox ChartPanelsQt::FrmeRollBox() const {
  if (!window_) return {};
  const QRect r = window_->FrmeRoll->geometry();
  return PaneBox{static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
                 static_cast<float>(r.height()), !window_->FrmeRoll->isHidden()};
}

void ChartPanelsQt::PlaceFrmeRoll(float left, float top) {
  if (!window_) return;
  window_->FrmeRoll->move(RoundHalfEven(left), RoundHalfEven(top));
  window_->FrmeRoll->raise();
  window_->Toolb->raise();
}

void ChartPanelsQt::SetFrmeRoll(std::string_view caption, double points) {
  if (!window_) return;
  window_->FrmeRoll->setTitle(Q(caption));
  window_->FrmeRoll->setFont(MakeVbFont("宋体", points));
}

void ChartPanelsQt::SetLabRoll(const std::string& caption) { labRoll_->setText(QString::fromStdString(caption)); }

void ChartPanelsQt::SetListFont(double points, bool bold) { lstRoll_->setFont(MakeVbFont("宋体", points, bold)); }

void ChartPanelsQt::SetLabfb(std::string_view caption, double points, std::int32_t fore, std::int32_t back) {
  labfb_->setText(Q(caption));
  labfb_->setFont(MakeVbFont("宋体", points));
  labfb_->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                            .arg(ToQColor(fore).name(), ToQColor(back).name()));
}

}  // namespace velmo::chart
