#include "chart/forms/frm_avg_set.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::chart {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The lines are written anew only when their texts changed: a line chosen
// by the keys is filled in while the list is still handling the key.
void Fill(QListWidget* list, const std::vector<std::string>& texts, int selected) {
  const QSignalBlocker quiet(list);
  bool same = list->count() == static_cast<int>(texts.size());
  for (int i = 0; same && i < list->count(); ++i)
    same = list->item(i)->text() == QString::fromStdString(texts[static_cast<std::size_t>(i)]);
  if (!same) {
    list->clear();
    for (const std::string& t : texts) list->addItem(QString::fromStdString(t));
  }
  list->setCurrentRow(selected >= 0 && selected < list->count() ? selected : -1);
}

}  // namespace

FrmAvgSet::FrmAvgSet(store::Settings& tables, Dialogs& dialogs, std::function<int()> curPeriod,
                     std::function<void()> redraw, QWidget* parent)
    : QDialog(parent), tables_(tables), dialogs_(dialogs), curPeriod_(std::move(curPeriod)),
      redraw_(std::move(redraw)), editor_(tables) {
  setObjectName(QStringLiteral("FrmAvgSet"));
  setWindowTitle(QStringLiteral("均线系统（天数，颜色）设定"));
  // No minimise or maximise buttons; above every other window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose, true);
  setModal(false);
  setFixedSize(TwipsToPixels(4410), TwipsToPixels(4485));
  setFont(MakeVbFont("宋体", 9));

  AddLabel(this, "目前已有的价均线：", TwipsPlace(240, 120), "Label1");
  List1 = AddListBox(this, TwipsPlace(240, 360, 1815, 2580), font(), 1, "List1");
  AddLabel(this, "均量线（天数，颜色）", TwipsPlace(240, 3000), "Label4");
  List2 = AddListBox(this, TwipsPlace(240, 3240, 1815, 960), font(), 1, "List2");
  AddLabel(this, "设定天数（周期）：", TwipsPlace(2400, 120), "Label2");
  Combo1 = new QComboBox(this);
  Combo1->setEditable(true);
  Combo1->setEditText(QStringLiteral("0"));
  PlaceControl(Combo1, TwipsPlace(2400, 360, 1695, 300));
  DayCmd = AddButton(this, "天数修改确认", TwipsPlace(2400, 720, 1695, 375), "DayCmd");
  AddLabel(this, "均线颜色：", TwipsPlace(2520, 1200), "Label3");
  Pic1 = new QLabel(this);
  Pic1->setObjectName(QStringLiteral("Pic1"));
  Pic1->setFrameShape(QFrame::Box);
  PlaceControl(Pic1, TwipsPlace(3480, 1200, 615, 615));
  ColorCmd = AddButton(this, "颜色调整", TwipsPlace(2400, 1440, 975, 375), "ColorCmd");
  AddLabel(this, "选定分析周期：", TwipsPlace(2400, 2040), "Label5");
  Combo2 = new QComboBox(this);
  for (std::string_view c : AvgPeriodCaptions()) Combo2->addItem(Q(c));
  PlaceControl(Combo2, TwipsPlace(2400, 2280, 1695, 300));
  AddCmd = AddButton(this, "增加均线", TwipsPlace(2400, 2880, 975, 375), "AddCmd");
  DelCmd = AddButton(this, "减少均线", TwipsPlace(2400, 3360, 975, 375), "DelCmd");
  OKCmd = AddButton(this, "确认", TwipsPlace(2400, 3840, 735, 375), "OKCmd");
  EscCmd = AddButton(this, "放弃", TwipsPlace(3360, 3840, 735, 375), "EscCmd");

  // No line is chosen until the user clicks one: the list that takes the
  // focus at the opening must not show its first line as chosen while the
  // days box shows none.
  List1->NoCurrentOnFocus = List2->NoCurrentOnFocus = true;
  // Enter belongs to the days box alone: no button is the dialog's default.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  Refill();
  QObject::connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int i) {
    editor_.ChoosePeriod(i);
    Refill();
  });
  // A line the user chooses, with a click or the arrow keys, shows its days
  // in the days box and its colour in the sample, ready to be changed; a
  // click on the line a list already has makes it the chosen one again
  // (after a line of the other list).
  for (const auto& pair : {std::pair{List1, AvgList::Price}, std::pair{List2, AvgList::Volume}}) {
    // Plain names, not structured bindings, which clang 14 cannot capture.
    auto* const list = pair.first;
    const AvgList which = pair.second;
    list->Click = [this, which](int row) { ChooseLine(which, row); };
    QObject::connect(list, &QListWidget::itemClicked, this, [this, list, which](QListWidgetItem* it) {
      const int row = list->row(it);
      if (editor_.Active() != which || editor_.Selected(which) != row) ChooseLine(which, row);
    });
  }
  QObject::connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, [this] { StoreDays(); });
  QObject::connect(DayCmd, &QPushButton::clicked, this, [this] { StoreDays(); });
  QObject::connect(ColorCmd, &QPushButton::clicked, this, [this] {
    editor_.ApplyColor(dialogs_.ChooseColor(editor_.ColorBox()));
    Refill();
  });
  QObject::connect(AddCmd, &QPushButton::clicked, this, [this] {
    if (editor_.AddLine()) Refill();
  });
  QObject::connect(DelCmd, &QPushButton::clicked, this, [this] {
    if (editor_.DeleteLine()) Refill();
  });
  QObject::connect(OKCmd, &QPushButton::clicked, this, [this] {
    const bool changed = editor_.Confirm(tables_, curPeriod_ ? curPeriod_() : 0);
    close();
    if (changed && redraw_) redraw_();
  });
  QObject::connect(EscCmd, &QPushButton::clicked, this, [this] { close(); });
}

FrmAvgSet::~FrmAvgSet() = default;

void FrmAvgSet::Refill() {
  Fill(List1, editor_.ListTexts(AvgList::Price), editor_.Selected(AvgList::Price));
  Fill(List2, editor_.ListTexts(AvgList::Volume), editor_.Selected(AvgList::Volume));
  Pic1->setStyleSheet(QStringLiteral("background: %1;").arg(ToQColor(editor_.ColorBox()).name()));
}

void FrmAvgSet::ChooseLine(AvgList list, int row) {
  editor_.ClickLine(list, row);
  Refill();
  ShowSelectedDays();
}

void FrmAvgSet::ShowSelectedDays() {
  if (const std::optional<int> days = editor_.SelectedDays()) Combo1->setEditText(QString::number(*days));
}

void FrmAvgSet::StoreDays() {
  editor_.StoreDays(Combo1->currentText().toStdString());
  Refill();
}

}  // namespace velmo::chart
