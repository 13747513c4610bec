#include "chart/forms/frm_tech.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::chart {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QRect Twips(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

constexpr double kBottomRow = 5880, kButtonHeight = 375;

}  // namespace

FrmTech::FrmTech(const ChartEnv& e, store::IndicatorTable& table, TechMode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      env_(e),
      table_(table),
      model_(OpenTechChooser(table, mode, e.m.Settings.CurPeriod)) {
  setWindowTitle(Q(kTechCaption));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, true);
  // The inside: the two frames and the bottom row of buttons.
  setFixedSize(TwipsToPixels(5805), TwipsToPixels(6375));
  const QFont font = MakeVbFont("宋体", 9);
  setFont(font);

  Frame1 = new QGroupBox(this);
  Frame1->setGeometry(Twips(0, 0, 5775, 3255));
  // A row is chosen only by the user's click or keys: the list taking the
  // focus at the opening chooses nothing, so 确认 before a choice changes no
  // window.
  List1 = new VbListBox(Frame1);
  List1->setGeometry(Twips(120, 120, 5535, 2940));
  // The rows are fixed-width fields: a font whose Latin letters all have
  // one width (half a Chinese character) keeps the descriptions in a column.
  QFont rows = MakeVbFont("宋体", 10);
  rows.setFamilies({QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"), rows.family()});
  rows.setStyleHint(QFont::Monospace);
  List1->setFont(rows);
  List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The description field is padded with blanks to its width: the row is
  // cut at the list's edge, without an ellipsis standing for the blanks.
  List1->setTextElideMode(Qt::ElideNone);
  for (const std::string& row : model_.Rows) List1->addItem(Q(row));

  Frame2 = new QGroupBox(this);
  Frame2->setGeometry(Twips(0, 3360, 5775, 2415));
  const double ys[4] = {240, 720, 1200, 1680};
  for (int p = 0; p < 4; ++p) {
    Text[static_cast<std::size_t>(p)] = new QLineEdit(Frame2);
    Text[static_cast<std::size_t>(p)]->setGeometry(Twips(120, ys[p], 615, 375));
    Text[static_cast<std::size_t>(p)]->setObjectName(QStringLiteral("Text%1").arg(p + 1));
    VSc[static_cast<std::size_t>(p)] = new QScrollBar(Qt::Vertical, Frame2);
    VSc[static_cast<std::size_t>(p)]->setGeometry(Twips(840, ys[p], 255, 375));
    VSc[static_cast<std::size_t>(p)]->setRange(0, kTechScrollMax);
    QObject::connect(Text[static_cast<std::size_t>(p)], &QLineEdit::textEdited, this,
                     [this, p](const QString& t) { Text_Change(p, t); });
    QObject::connect(VSc[static_cast<std::size_t>(p)], &QScrollBar::valueChanged, this,
                     [this, p](int v) { VSc_Change(p, v); });
  }
  Label1 = new QLabel(QStringLiteral("选择参数周期："), Frame2);
  Label1->move(TwipsToPixels(1200), TwipsToPixels(240));
  Combo1 = new QComboBox(Frame2);
  Combo1->setGeometry(Twips(1200, 600, 1335, 300));
  for (std::string_view row : kTechPeriodRows) Combo1->addItem(Q(row));
  Combo1->setCurrentIndex(model_.PeriodRow);
  ResCmd = new QPushButton(QStringLiteral("恢复默认参数"), Frame2);
  ResCmd->setGeometry(Twips(1200, 1200, 1335, 375));
  Pic1 = new QLabel(Frame2);
  Pic1->setGeometry(Twips(2640, 240, 3015, 2055));
  Pic1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  IntCmd = new QPushButton(QStringLiteral("指标含义"), this);
  IntCmd->setGeometry(Twips(600, kBottomRow, 1095, kButtonHeight));
  IntCmd->setEnabled(false);
  OkCmd = new QPushButton(QStringLiteral("确认"), this);
  OkCmd->setGeometry(Twips(2400, kBottomRow, 1095, kButtonHeight));
  AddOkCmd = new QPushButton(QStringLiteral("确认"), this);
  AddOkCmd->setGeometry(OkCmd->geometry());
  EscCmd = new QPushButton(QStringLiteral("放弃"), this);
  EscCmd->setGeometry(Twips(4200, kBottomRow, 975, kButtonHeight));
  OkCmd->setVisible(mode == TechMode::Pane);
  AddOkCmd->setVisible(mode == TechMode::Overlay);
  // Enter is 确认 unless the focus is on another button: without a default
  // of its own the dialog took the first button after the list, 恢复默认参数,
  // and Enter on a chosen row restored the defaults instead.
  (mode == TechMode::Pane ? OkCmd : AddOkCmd)->setDefault(true);

  List1->Click = [this](int row) { List1_Click(row); };
  QObject::connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(List1->currentRow()); });
  QObject::connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int row) { Combo1_Click(row); });
  QObject::connect(ResCmd, &QPushButton::clicked, this, [this] { ResCmd_Click(); });
  QObject::connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
  QObject::connect(AddOkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
  QObject::connect(EscCmd, &QPushButton::clicked, this, [this] { EscCmd_Click(); });

  // While it is open it keeps the focus: another window of the program that
  // becomes active hands it back (menus and message boxes are left alone).
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    if (!model_.Open || w == nullptr || w == windowHandle()) return;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
    QTimer::singleShot(0, this, [this] {
      if (!model_.Open) return;
      raise();
      activateWindow();
    });
  });

  // Centred on the screen.
  const QSize screen = ScreenSizePixels();
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  Sync();
}

void FrmTech::Sync() {
  syncing_ = true;
  for (std::size_t p = 0; p < 4; ++p) {
    const TechParamBox& b = model_.Boxes[p];
    if (Text[p]->text() != Q(b.Text)) Text[p]->setText(Q(b.Text));
    Text[p]->setEnabled(b.Enabled);
    VSc[p]->setValue(b.Scroll);
    VSc[p]->setEnabled(b.Enabled);
  }
  Combo1->setEnabled(model_.PeriodListEnabled);
  ResCmd->setEnabled(model_.ResCmdEnabled);
  Pic1->setText(Q(model_.Note));
  syncing_ = false;
}

void FrmTech::List1_Click(int row) {
  if (syncing_) return;
  chart::List1_Click(model_, table_, row);
  Sync();
}

void FrmTech::Combo1_Click(int row) {
  if (syncing_) return;
  chart::Combo1_Click(model_, table_, row);
  Sync();
}

void FrmTech::VSc_Change(int p, int value) {
  if (syncing_) return;
  chart::VSc_Change(model_, table_, p, value);
  Sync();
}

void FrmTech::Text_Change(int p, const QString& text) {
  if (syncing_) return;
  chart::Text_Change(model_, table_, p, text.toStdString());
  Sync();
}

void FrmTech::ResCmd_Click() {
  chart::ResCmd_Click(model_, table_);
  Sync();
}

void FrmTech::OkCmd_Click() {
  Tech_Confirm(model_, env_);
  close();
}

void FrmTech::EscCmd_Click() {
  Tech_Cancel(model_);
  close();
}

void FrmTech::closeEvent(QCloseEvent* event) {
  // The close box: closed with none of the buttons' effects.
  Tech_Cancel(model_);
  event->accept();
  Finish();
}

void FrmTech::Finish() {
  if (finished_) return;
  finished_ = true;
  Closed();
}

}  // namespace velmo::chart
