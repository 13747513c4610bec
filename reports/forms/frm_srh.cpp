/*
 * Builds the search window and runs a text search over either the securities' files or the news
 * files. The whole walk runs inside sCmd_Click, and run_ is what it shares with the window: its
 * hooks write the current name to pTxt and the found text to dspTxt, while Command1 and closing
 * set its StopFlag. The window can therefore be closed while sCmd_Click is still on the stack, so
 * closeEvent then only hides it and sCmd_Click deletes it at the end.
 */
#include "reports/forms/frm_srh.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/events.h"
#include "platform/forms/date_box.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/gbk.h"

namespace velmo::reports {

namespace {

// The size is passed along because a string_view need not end in a NUL.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The result box shows lines, not CR LF pairs.
QString Shown(std::string_view s) {
  QString q = Q(s);
  q.remove(QChar('\r'));
  return q;
}

constexpr int kWidth = 640, kHeight = 480;

}  // namespace

FrmSrh::FrmSrh(const store::Market& m, const DataRoot& root, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_(m),
      root_(root),
      dialogs_(dialogs) {
  // Applies only to a close that is accepted; closeEvent refuses one during a search.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setObjectName(QStringLiteral("FrmSrh"));
  setWindowTitle(QStringLiteral("信息搜索"));
  setFont(MakeVbFont("宋体", 10));
  setFixedSize(kWidth, kHeight);
  Label1 = new QLabel(QStringLiteral("请输入要搜索的内容："), this);
  Label1->setGeometry(10, 12, 170, 24);
  sTxt = new QLineEdit(this);
  sTxt->setObjectName(QStringLiteral("sTxt"));
  sTxt->setGeometry(180, 10, 250, 26);
  sCmd = new QPushButton(QStringLiteral("开始搜索"), this);
  sCmd->setObjectName(QStringLiteral("sCmd"));
  sCmd->setGeometry(440, 8, 90, 30);
  Command1 = new QPushButton(QStringLiteral("终止探索"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(540, 8, 90, 30);
  Frame1 = new QGroupBox(QStringLiteral("设定搜索范围"), this);
  Frame1->setGeometry(10, 44, 620, 58);
  Option1 = new QRadioButton(QStringLiteral("两地个股资料"), Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option1->setGeometry(10, 24, 130, 24);
  Option2 = new QRadioButton(QStringLiteral("近期新闻公告"), Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  Option2->setGeometry(150, 24, 130, 24);
  Label2 = new QLabel(QStringLiteral("设定开始日期："), Frame1);
  Label2->setGeometry(330, 26, 120, 22);
  rqTxt = new QLineEdit(Frame1);
  rqTxt->setObjectName(QStringLiteral("rqTxt"));
  rqTxt->setGeometry(450, 22, 150, 26);
  MakeDateBox(*rqTxt);
  dspTxt = new QPlainTextEdit(this);
  dspTxt->setObjectName(QStringLiteral("dspTxt"));
  dspTxt->setReadOnly(true);
  dspTxt->setGeometry(10, 110, 620, 326);
  pTxt = new QLineEdit(this);
  pTxt->setObjectName(QStringLiteral("pTxt"));
  pTxt->setReadOnly(true);
  pTxt->setGeometry(10, 444, 620, 26);

  // On opening: scope 1, the start date disabled.
  Option1->setChecked(true);
  Label2->setEnabled(false);
  rqTxt->setEnabled(false);

  QObject::connect(sCmd, &QPushButton::clicked, this, [this] { sCmd_Click(); });
  QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  QObject::connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  QObject::connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
  QObject::connect(sTxt, &QLineEdit::returnPressed, this, [this] { sCmd_Click(); });
  // Esc closes as the close box does, which also stops a running search.
  CloseOnEscape(*this);

  // Both hooks capture `this`, which holds because run_ is a member and lives no longer than the
  // window.
  run_.ShowName = [this](std::string_view name) { pTxt->setText(Q(name)); };
  run_.Append = [this](std::string_view added) {
    // Appended at the end: the text before it is never set again.
    QTextCursor c(dspTxt->document());
    // A new cursor stands at the start of the document, so without this move each piece would go
    // in front of the earlier ones.
    c.movePosition(QTextCursor::End);
    c.insertText(Shown(added));
  };
}

void FrmSrh::SetYield(std::function<void()> yield) { run_.Yield = std::move(yield); }

void FrmSrh::Option1_Click() {
  // Needed when the handler is called directly. setChecked does not emit clicked, so it cannot
  // call the handler again.
  Option1->setChecked(true);
  scope_ = 1;
  Label2->setEnabled(false);
  rqTxt->setEnabled(false);
}

void FrmSrh::Option2_Click() {
  Option2->setChecked(true);
  scope_ = 2;
  Label2->setEnabled(true);
  rqTxt->setEnabled(true);
  // Each click on Option2 puts the default date back, replacing one the user typed.
  rqTxt->setText(Q(DefaultStartDate(m_.DataDate)));
}

void FrmSrh::Command1_Click() { run_.StopFlag = -1; }

void FrmSrh::sCmd_Click() {
  // Enter in sTxt also arrives here, and the disabled sCmd does not hold it back, so this test is
  // what prevents a second search inside the first.
  if (run_.Running) return;
  const std::string text = sTxt->text().toStdString();
  // Blank text leaves the earlier results in place. Trimming serves this test only; the search
  // gets the text with its blanks.
  if (Trim(text).empty()) return;
  BeginSearch(run_, text);
  dspTxt->clear();
  // This one copy decides both the date check and the choice of walk, so `start` is sure to hold a
  // value where it is dereferenced.
  const int scope = scope_;
  std::optional<std::int32_t> start;
  if (scope == 2) {
    start = ParseStartDate(rqTxt->text().toStdString());
    if (!start) {
      // The old results are already cleared, but Running is not yet set, so the user can correct
      // the date and start again.
      dialogs_.MsgBox(kBadStartDate, MsgBoxButtons::OK, "Velmo");
      return;
    }
  } else if (scope != 1) {
    return;
  }
  // Set only after the last early return, so none of those has to reset it or enable the button
  // again.
  run_.Running = true;
  sCmd->setEnabled(false);
  // What the walk reads is taken now: rows the event loop's turns append or
  // move do not change the search that runs.
  const std::int32_t dataDate = m_.DataDate;
  if (scope == 1)
    TxtSearch(run_, root_, F10SearchFiles(m_));
  else
    newsSearch(run_, root_, *start, dataDate);
  // Replaces the last file name shown by the walk, also after a stopped search.
  pTxt->setText(Q(HitCountText(run_.Hits)));
  run_.Running = false;
  sCmd->setEnabled(true);
  // The close refused during the search did not delete the window, so that is made good here.
  // deleteLater waits until this handler has returned.
  if (closing_) deleteLater();
}

void FrmSrh::closeEvent(QCloseEvent* event) {
  // Set before Running is tested, so a running walk is told to stop even though the window stays
  // alive for now.
  run_.StopFlag = -1;
  if (run_.Running) {
    closing_ = true;
    hide();
    // An accepted event would let WA_DeleteOnClose delete the window under the running sCmd_Click.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace velmo::reports
