#include "quotes/forms/frm_inbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"

namespace velmo::quotes {

namespace {

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

}  // namespace

FrmInBox::FrmInBox(ViewState& v, store::Market& m, const QuoteViewHooks& hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      v_(v),
      m_(m),
      hooks_(hooks) {
  setWindowTitle(QString::fromUtf8("股名锁定"));
  // The form font, which its labels, buttons and boxes take: 宋体 9 points,
  // whatever the desktop's default, so the captions fit as laid out.
  setFont(MakeVbFont("宋体", 9));
  setModal(false);
  // Inner area 4680 x 1695 twips.
  setFixedSize(TwipsToPixels(4680), TwipsToPixels(1695));

  Lab = new QLabel(QString::fromUtf8("请输入要锁定的股名关键字"), this);
  Lab->setObjectName("Lab");
  Lab->setGeometry(TwipsRect(120, 120, 3255, 375));

  Txt = new QLineEdit(this);
  Txt->setObjectName("Txt");
  Txt->setGeometry(TwipsRect(120, 1695 - 270 - 180, 4455, 270));

  Cmdok = new QPushButton(QString::fromUtf8("确认"), this);
  Cmdok->setObjectName("Cmdok");
  Cmdok->setGeometry(TwipsRect(4680 - 855 - 105, 120, 855, 375));
  Cmdok->setAutoDefault(false);

  CmdEsc = new QPushButton(QString::fromUtf8("取消"), this);
  CmdEsc->setObjectName("CmdEsc");
  CmdEsc->setGeometry(TwipsRect(4680 - 855 - 105, 600, 855, 375));
  CmdEsc->setAutoDefault(false);

  connect(Cmdok, &QPushButton::clicked, this, [this] { Cmdok_Click(); });
  connect(CmdEsc, &QPushButton::clicked, this, [this] { CmdEsc_Click(); });
  connect(Txt, &QLineEdit::returnPressed, this, [this] { Cmdok_Click(); });
  PressFocusedButtonOnEnter(this);
}

void FrmInBox::ShowFromMenu() {
  if (!isVisible()) Txt->clear();
  // No place of its own: centred over the window it is opened from.
  if (!isVisible()) CentreOverOwner(*this);
  // The keyword typed at once after the Enter on the menu item goes into the
  // box.
  Txt->setFocus();
  ShowInFront(*this);
}

void FrmInBox::Cmdok_Click() {
  const std::string keyword = Txt->text().toStdString();
  // Closed first: the list build redraws the table behind the box.
  hide();
  if (!keyword.empty()) SearthName(v_, m_, keyword, hooks_);
}

void FrmInBox::CmdEsc_Click() { hide(); }

}  // namespace velmo::quotes
