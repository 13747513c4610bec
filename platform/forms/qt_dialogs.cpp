#include "platform/forms/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/forms/title_fit.h"
#include "platform/forms/type_ahead.h"

namespace velmo {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A dialog opened while another is up belongs to that one, so it shows in
// front of it.  A question must never open behind a window of the program
// that stays on top (a progress box is one, and is rarely the active window):
// while any is shown, the dialog stays on top too, and, opened last, in front.
void FollowOwner(QDialog& d, QWidget* owner) {
  bool onTop = owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint);
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (onTop) break;
    onTop = w != &d && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint);
  }
  if (onTop) d.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

constexpr const char* kOwnsDialogs = "velmoOwnsDialogs";

// The last shown window marked as owning the dialogs, or nullptr.
QWidget* DialogOwnerShown() {
  QWidget* owner = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->property(kOwnsDialogs).toBool()) owner = w;
  return owner;
}

// A message box.  Without an owner to stand over (the second copy's refusal,
// before any window of the program is shown) it stands centred on the
// screen: the toolkit centres such a box less a guess of the window frame
// (10 pixels at the side, 40 on top, as no shown window tells it the real
// one), which under openbox left it some 10 pixels left of the middle and 50
// above.  Placed once its size is final and before it is mapped, so it does
// not move in sight; a window manager that frames it only then (openbox)
// adds its title bar above the centred inside.
class MessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    if (e->spontaneous() || parentWidget() != nullptr) return;
    const QScreen* s = screen();
    if (s == nullptr) return;
    // The frame where the platform knows it already, else the inside.
    QRect r(QPoint(), frameGeometry().size());
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
    setAttribute(Qt::WA_Moved, false);  // the toolkit's own placing, not the user's
  }
};

// The keys typed while a box opens go into it, and those typed at once after
// its answer to what opens on it.
int Run(QDialog& box) {
  const KeysBeforeFocus before(box);
  const KeysAfterAnswer after(box);
  return box.exec();
}

// A file of the machine, chosen in the toolkit's own file dialog, made as
// its static getOpenFileName and getSaveFileName make it (an existing file to
// open, any name to save, asked before one is overwritten), but run as every
// other box, so that the name typed at once after the key that opened it goes
// into it.  The toolkit's widget dialog, never the desktop's own, whose
// window the keys held for it could not be handed to.
std::optional<std::string> ChooseFile(QWidget* owner, std::string_view title, std::string_view filter,
                                      std::string_view initialDir, QFileDialog::AcceptMode mode) {
  QFileDialog box(owner, Q(title), Q(initialDir), QtFileFilter(filter));
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setAcceptMode(mode);
  box.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  box.setSupportedSchemes({QStringLiteral("file")});
  if (Run(box) != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = box.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
}

}  // namespace

void OwnDialogsWhileShown(QWidget& w) { w.setProperty(kOwnsDialogs, true); }

QWidget* QtDialogs::Owner() {
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = DialogOwnerShown();
  if (QWidget* active = QApplication::activeWindow(); !owner && active && active->isVisible()) owner = active;
  if (!owner && lastOwner_ && lastOwner_->isVisible()) owner = lastOwner_;
  // A window not shown yet (the quote window while the program starts, as a
  // second copy is refused) has no place to stand over: the box is centred
  // on the screen instead of over where that window would be.
  if (!owner && parent_ && parent_->isVisible()) owner = parent_;
  lastOwner_ = owner;
  return owner;
}

QString QtFileFilter(std::string_view filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString& description = parts[i];
    out << (description.contains(QLatin1Char('(')) ? description
                                                   : description + " (" + patterns + ")");
  }
  return out.join(";;");
}

MsgBoxAnswer QtDialogs::ShowMsgBox(const std::string& text, MsgBoxButtons buttons,
                                   const std::string& title) {
  MessageBox box(Owner());
  FollowOwner(box, box.parentWidget());
  box.setWindowTitle(Q(title));
  box.setText(Q(text));
  QAbstractButton* yes = nullptr;
  QAbstractButton* ok = nullptr;
  switch (buttons) {
    case MsgBoxButtons::OK:
      box.setIcon(QMessageBox::Information);
      ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
      break;
    case MsgBoxButtons::OKCancel:
      box.setIcon(QMessageBox::Question);
      ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
      box.setEscapeButton(box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
      break;
    case MsgBoxButtons::YesNo:
      box.setIcon(QMessageBox::Question);
      yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
      box.setEscapeButton(box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole));
      break;
  }
  WidenForTitle(box);
  Run(box);
  QAbstractButton* clicked = box.clickedButton();
  switch (buttons) {
    case MsgBoxButtons::OK: return MsgBoxAnswer::OK;
    case MsgBoxButtons::OKCancel: return clicked == ok ? MsgBoxAnswer::OK : MsgBoxAnswer::Cancel;
    case MsgBoxButtons::YesNo: break;
  }
  return clicked == yes ? MsgBoxAnswer::Yes : MsgBoxAnswer::No;
}

std::optional<std::string> QtDialogs::ShowInputBox(const std::string& prompt,
                                                   const std::string& title,
                                                   const std::string& defaultText) {
  return showInput(prompt, title, defaultText, false);
}

std::optional<std::string> QtDialogs::ShowPasswordBox(const std::string& prompt, const std::string& title) {
  return showInput(prompt, title, {}, true);
}

std::optional<std::string> QtDialogs::showInput(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText, bool masked) {
  QInputDialog box(Owner());
  FollowOwner(box, box.parentWidget());
  box.setWindowTitle(Q(title));
  box.setLabelText(Q(prompt));
  box.setTextValue(Q(defaultText));
  if (masked) box.setTextEchoMode(QLineEdit::Password);
  box.setOkButtonText(QStringLiteral("确定"));
  box.setCancelButtonText(QStringLiteral("取消"));
  WidenForTitle(box);
  WidenForInput(box, box.textValue());
  if (Run(box) != QDialog::Accepted) return std::nullopt;
  return box.textValue().toStdString();
}

std::optional<VbColor> QtDialogs::ChooseColor(VbColor initial) {
  QColorDialog box(ToQColor(initial), Owner());
  FollowOwner(box, box.parentWidget());
  if (Run(box) != QDialog::Accepted) return std::nullopt;
  const QColor c = box.selectedColor();
  if (!c.isValid()) return std::nullopt;
  return FromQColor(c);
}

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& initial) {
  // The dialog works in points, so it gets a point-sized font of the family
  // the face maps to.
  QFont start(MapFontFace(initial.name));
  start.setPointSizeF(initial.size > 0 ? initial.size : 9);
  start.setBold(initial.bold);
  start.setItalic(initial.italic);
  start.setUnderline(initial.underline);
  start.setStrikeOut(initial.strikeout);
  QFontDialog box(start, Owner());
  FollowOwner(box, box.parentWidget());
  if (Run(box) != QDialog::Accepted) return std::nullopt;
  const QFont f = box.selectedFont();
  FontChoice out = initial;
  out.name = f.family().toStdString();
  out.size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
  out.bold = f.bold();
  out.italic = f.italic();
  out.underline = f.underline();
  out.strikeout = f.strikeOut();
  return out;
}

std::optional<std::string> QtDialogs::OpenFile(std::string_view title, std::string_view filter,
                                               std::string_view initialDir) {
  return ChooseFile(Owner(), title, filter, initialDir, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDialogs::SaveFile(std::string_view title, std::string_view filter,
                                               std::string_view initialDir) {
  return ChooseFile(Owner(), title, filter, initialDir, QFileDialog::AcceptSave);
}

}  // namespace velmo
