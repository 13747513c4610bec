/*
 * Builds the period order form at fixed pixel positions and connects its signals to the handlers.
 * Row k of List1 stands for entry k of the draft, so each handler changes the draft first and
 * touches the list only if the draft accepted. The caller's order is written only on confirming.
 */
#include "chart/forms/frm_cyc.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::chart {

namespace {

// The length is passed because a string_view need not end in a null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// At 1440 twips to the inch and 96 dpi this is 249 by 254 pixels.
constexpr double kWidthTwips = 3735, kHeightTwips = 3810;
constexpr double kFontPoints = 12;

}  // namespace

FrmCyc::FrmCyc(std::array<std::int16_t, 14>& cycle, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      cycle_(cycle),
      draft_(PeriodCycleDraft::FromCycle(cycle)) {
  // The form must be created with new, and pointers to it must not be used once the deletion has
  // run.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowTitle(QStringLiteral("分析周期切换顺序设定"));
  setFont(MakeVbFont("宋体", kFontPoints));
  const int w = TwipsToPixels(kWidthTwips), h = TwipsToPixels(kHeightTwips);
  setFixedSize(w, h);
  // Two columns with three gaps of 8: a width of 249 gives (249 - 24) / 2 = 112.
  const int half = (w - 24) / 2;
  Lab1 = new QLabel(QStringLiteral("按列表选择周期切换顺序"), this);
  Lab1->setWordWrap(true);
  Lab1->setGeometry(8, 6, half, 44);
  Combo1 = new QComboBox(this);
  Combo1->setGeometry(8, 54, half, 28);
  // Combo1_Click takes the row number as the period code, so the table's order must match the
  // codes.
  for (const PeriodRow& r : PeriodTable()) Combo1->addItem(Q(r.Name));
  Lab2 = new QLabel(QStringLiteral("已设定的顺序列表："), this);
  Lab2->setWordWrap(true);
  Lab2->setGeometry(16 + half, 6, half, 44);
  List1 = new QListWidget(this);
  List1->setGeometry(16 + half, 54, half, h - 54 - 48);
  for (int k = 0; k < draft_.Count(); ++k) List1->addItem(Q(PeriodName(draft_.Entry(k))));
  Cmd_DateOK = new QPushButton(QStringLiteral("确认"), this);
  Cmd_DateOK->setGeometry(8, h - 38, half, 30);
  Cmd_DateCansel = new QPushButton(QStringLiteral("放弃"), this);
  Cmd_DateCansel->setGeometry(16 + half, h - 38, half, 30);
  // `activated` also fires when the same row is chosen again, which lets a period be appended
  // twice.
  QObject::connect(Combo1, &QComboBox::activated, this, [this](int i) { Combo1_Click(i); });
  QObject::connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List1_DblClick(); });
  QObject::connect(Cmd_DateOK, &QPushButton::clicked, this, [this] { Cmd_DateOK_Click(); });
  QObject::connect(Cmd_DateCansel, &QPushButton::clicked, this, [this] { Cmd_DateCansel_Click(); });
  CloseOnEscape(*this, [this] { Cmd_DateCansel_Click(); });
}

void FrmCyc::Combo1_Click(int index) {
  if (index < 0 || index > 12) return;
  const auto code = static_cast<std::int16_t>(index);
  if (draft_.Append(code)) List1->addItem(Q(PeriodName(code)));
}

void FrmCyc::List1_DblClick() {
  const int row = List1->currentRow();
  // A row can stay current after its selection is cleared, so the selection is checked too.
  if (row < 0 || List1->currentItem() == nullptr || !List1->currentItem()->isSelected()) return;
  if (!draft_.RemoveAt(row)) return;
  // takeItem hands over ownership of the item, so it is deleted here.
  delete List1->takeItem(row);
}

void FrmCyc::Cmd_DateOK_Click() {
  draft_.CommitTo(cycle_);
  close();
}

void FrmCyc::Cmd_DateCansel_Click() { close(); }

}  // namespace velmo::chart
