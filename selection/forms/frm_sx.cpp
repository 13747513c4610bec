/*
 * Builds a fixed-size window of nine lower and upper range boxes and moves their values to and
 * from an SxBounds that the caller owns. The constructor makes the controls but fills in no
 * values, so Form_Load has to run before the window is used. kSxBoundBox maps a bound to its box
 * number, and Form_Load and Command1_Click both go through it, so a bound returns to the box it
 * came from. Giving up, by button or by Esc, closes the window and leaves the bounds alone.
 */
#include "selection/forms/frm_sx.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/forms/controls.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/picture.h"
#include "platform/twips.h"
#include "selection/sel_results.h"

namespace velmo::selection {
namespace {

constexpr double kFormWidth = 5565, kFormHeight = 4095;
constexpr double kRowTop = 120, kRowStep = 360, kBoxHeight = 285;

struct SxRow {
  const char* Caption;
  const char* Unit;
  int LowerBox, UpperBox;
};
// The box numbers are also indexes into Text. They skip from 16 to 18 because number 17 belongs to
// the help text, so Text[0] and Text[17] stay null.
constexpr SxRow kRows[9] = {
    {"设定最新股价范围", "元至", 1, 2},   {"设定最新涨跌范围", "％至", 3, 4}, {"设定当日换手范围", "％至", 5, 6},
    {"设定市盈率范  围", " 至", 7, 8},    {"设定流通股范  围", "万股", 9, 10}, {"设定流通市值范围", "亿至", 11, 12},
    {"设定５日量比范围", "倍至", 13, 14}, {"设定昨日量比范围", "倍至", 15, 16}, {"设定每股盈利范围", "元至", 18, 19},
};

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLineEdit* box(QWidget* parent, int number, double left, double top) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(u("Text" + std::to_string(number)));
  PlaceControl(t, TwipsPlace(left, top, 735, kBoxHeight));
  return t;
}

}  // namespace

const char* const kSxHelpText =
    "  说明：选股参数左边数值少，右边数值大。输0表示该项不起作用。只输入你要的项目即可。\r\n"
    "  若左边为０，右边有值，表示将少于右边值的股票选出。\r\n"
    "  若左边有值，右边为０，表示将大于左边值的股票选出。\r\n";

std::string SxBoxText(float bound) { return FormatPictureSingle(bound, "##0.000"); }

FrmSx::FrmSx(SxBounds& bounds, std::function<void()> selectC)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint),
      bounds_(bounds),
      selectC_(std::move(selectC)) {
  setObjectName("FrmSx");
  setWindowTitle(u("综合条件选股"));
  setFont(MakeVbFont("宋体", 9));
  setFixedSize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Row tops are 360 twips apart: row 0 is at 120 and row 8 at 120 + 8 * 360 = 3000. The last
    // box ends at 3285, just above the line drawn at 3360.
    const double top = kRowTop + kRowStep * static_cast<double>(i);
    Label[i] = AddLabel(this, kRows[i].Caption, TwipsPlace(120, top + 30), "Label" + std::to_string(i + 1));
    Label[i]->adjustSize();
    Text[static_cast<std::size_t>(kRows[i].LowerBox)] = box(this, kRows[i].LowerBox, 1680, top);
    UnitLabel[i] = AddLabel(this, kRows[i].Unit, TwipsPlace(2520, top + 30), "Label" + std::to_string(i + 10));
    UnitLabel[i]->adjustSize();
    Text[static_cast<std::size_t>(kRows[i].UpperBox)] = box(this, kRows[i].UpperBox, 3000, top);
  }
  Text17 = new QPlainTextEdit(this);
  Text17->setObjectName("Text17");
  PlaceControl(Text17, TwipsPlace(3960, kRowTop, 1455, 3135));
  Frame1 = new QFrame(this);
  Frame1->setObjectName("Frame1");
  Frame1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  PlaceControl(Frame1, TwipsPlace(0, 3360, kFormWidth, 30));
  Command1 = AddButton(this, "开始综合选股", TwipsPlace(720, 3480, 1455, 375), "Command1");
  Command2 = AddButton(this, "放弃综合选股", TwipsPlace(3360, 3480, 1455, 375), "Command2");
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  CloseOnEscape(*this, [this] { Command2_Click(); });
}

void FrmSx::Form_Load() {
  Text17->setPlainText(u(kSxHelpText));
  for (std::size_t b = 0; b < kSxBoundCount; ++b)
    Text[static_cast<std::size_t>(kSxBoundBox[b])]->setText(u(SxBoxText(bounds_.Bound[b])));
}

// Overwrites all the bounds, touched or not, with the leading number of their boxes; an empty box
// gives 0, which switches that limit off.
void FrmSx::Command1_Click() {
  for (std::size_t b = 0; b < kSxBoundCount; ++b)
    bounds_.Bound[b] =
        static_cast<float>(LeadingNumber(Text[static_cast<std::size_t>(kSxBoundBox[b])]->text().toStdString()));
  // The window goes first; the quote table then shows the result.
  const std::function<void()> selectC = selectC_;
  // The callback was copied to a local first, so the call below does not depend on the window's
  // own member after closing.
  close();
  if (selectC) selectC();
}

void FrmSx::Command2_Click() { close(); }

}  // namespace velmo::selection
