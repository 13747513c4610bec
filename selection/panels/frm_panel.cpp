#include "selection/panels/frm_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "platform/twips.h"

namespace velmo::selection {
namespace {

constexpr const char* kObjectName = "FrmSelePanel";

QtCanvas& TwipsCanvas(FrmSele& form) {
  QtCanvas& c = form.Dpic->canvas();
  c.SetScaleMode(ScaleMode::Twips);
  return c;
}

QRect Pixels(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The panels' sentences were set for a text line of 12 pixels.  The tallest
// runs to its eleventh line with a box standing on the last; under a margin
// of half a line (for the frames placed on the first line) that is what the
// panel must hold in the font it really draws with.
constexpr double kPanelTopMargin = 0.5;
constexpr double kTallestPanelLines = 11;

// A control that would pass the panel's right edge goes left to end on it
// (never past the left edge): a wider font must not push a frame out of sight.
QRect KeptInside(QRect g, int panelWidth) {
  if (g.right() >= panelWidth) g.moveLeft(std::max(0, panelWidth - g.width()));
  return g;
}

}  // namespace

FrmSelePanel::FrmSelePanel(FrmSele& form, SelDialogState& state, store::CondCatalog& catalogue, PanelHooks hooks)
    : QObject(&form), form_(form), panel_(state, catalogue, TwipsCanvas(form), std::move(hooks)) {
  setObjectName(kObjectName);
  // The controls as the form made them.
  PanelControls& c = panel_.Controls;
  for (int n = 1; n <= kPanelBoxCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const QRect g = form.Pic[i]->geometry();
    c.SetBoxShape(n, PixelsToTwips(g.x()), PixelsToTwips(g.y()), PixelsToTwips(g.width()), PixelsToTwips(g.height()));
    c.SetMin(n, form.VSc[i]->minimum());
    c.SetMax(n, form.VSc[i]->maximum());
    c.MoveBarQuietly(n, form.VSc[i]->value());
    // One step for an arrow and for a click beside the thumb alike.
    form.VSc[i]->setSingleStep(1);
    form.VSc[i]->setPageStep(1);
  }
  for (int f = 1; f <= kPanelFrameCount; ++f) {
    const QRect g = form.Frme[static_cast<std::size_t>(f - 1)]->geometry();
    c.SetFrameShape(f, PixelsToTwips(g.x()), PixelsToTwips(g.y()), PixelsToTwips(g.width()), PixelsToTwips(g.height()));
  }
  for (int k = 1; k <= kPanelOptionCount; ++k)
    c.SetCaption(k, form.Option[static_cast<std::size_t>(k - 1)]->text().toStdString());
  panel_.Surface.SetTopMargin(kPanelTopMargin);
  const double line = TwipsCanvas(form).TextHeight("A");
  const double lastLine = (kPanelTopMargin + kTallestPanelLines) * line;
  const double needed = std::max(lastLine, lastLine - line / 4 + c.Box(1).Height) + line / 4;
  form.GrowPanel(TwipsToPixels(needed));
  // The mapped font is wider than the face the sentences were set for: a
  // sentence that would run past the panel's right edge goes on below.
  panel_.Surface.SetWrapWidth(PixelsToTwips(form.Dpic->width()));
  Connect();
}

void FrmSelePanel::Connect() {
  for (int n = 1; n <= kPanelBoxCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    // textChanged: the box's change handler runs for what the program sets
    // as for what is typed (the program's own writes come blocked, from Show).
    connect(form_.Text[i], &QLineEdit::textChanged, this, [this, n](const QString& t) {
      panel_.Controls.SetText(n, t.toStdString());
      Show();
    });
    connect(form_.VSc[i], &QScrollBar::valueChanged, this, [this, n](int v) {
      panel_.Controls.SetValue(n, v);
      Show();
    });
  }
  for (int k = 1; k <= kPanelOptionCount; ++k) {
    connect(form_.Option[static_cast<std::size_t>(k - 1)], &QRadioButton::clicked, this, [this, k] {
      panel_.Controls.SelectOption(k);
      Show();
    });
  }
  connect(form_.Optn1, &QRadioButton::clicked, this, [this] { panel_.Optn_Click(1); });
  connect(form_.Optn2, &QRadioButton::clicked, this, [this] { panel_.Optn_Click(2); });
  connect(form_.List2, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = form_.List2->selectedItems();
    if (chosen.isEmpty()) return;
    const std::optional<bool> orJoin = panel_.List2_Click(form_.List2->row(chosen.front()));
    if (!orJoin) return;
    // Only shown: the chosen condition keeps its join.
    QRadioButton* on = *orJoin ? form_.Optn2 : form_.Optn1;
    const QSignalBlocker block(on);
    on->setChecked(true);
  });
  connect(form_.Combo1, qOverload<int>(&QComboBox::activated), this, [this](int i) { panel_.Combo1_Click(i); });
}

void FrmSelePanel::DispSel(int index) {
  panel_.DispSel(index);
  Show();
  form_.Dpic->Refresh();
}

void FrmSelePanel::Show() {
  const PanelControls& c = panel_.Controls;
  for (int n = 1; n <= kPanelBoxCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const PanelBox& b = c.Box(n);
    form_.Pic[i]->setGeometry(KeptInside(Pixels(b.Left, b.Top, b.Width, b.Height), form_.Dpic->width()));
    const QString text = QString::fromStdString(b.Text);
    if (form_.Text[i]->text() != text) {
      const QSignalBlocker block(form_.Text[i]);
      form_.Text[i]->setText(text);
    }
    {
      const QSignalBlocker block(form_.VSc[i]);
      form_.VSc[i]->setRange(b.Min, b.Max);
      form_.VSc[i]->setValue(b.Value);
    }
    form_.Pic[i]->setVisible(b.Visible);
  }
  for (int f = 1; f <= kPanelFrameCount; ++f) {
    const PanelFrame& p = c.Frame(f);
    QGroupBox* g = form_.Frme[static_cast<std::size_t>(f - 1)];
    g->setGeometry(KeptInside(Pixels(p.Left, p.Top, p.Width, p.Height), form_.Dpic->width()));
    g->setVisible(p.Visible);
  }
  for (int k = 1; k <= kPanelOptionCount; ++k) {
    QRadioButton* o = form_.Option[static_cast<std::size_t>(k - 1)];
    const PanelOption& m = c.Option(k);
    o->setText(QString::fromStdString(m.Caption));
    if (m.Selected && !o->isChecked()) {
      const QSignalBlocker block(o);
      o->setChecked(true);
    }
  }
  // Tab goes from the tree into the sentence and through its boxes and
  // frames as it reads, not in the order of their numbers (股价与均线 reads
  // box 5, then box 1).
  QWidget* previous = form_.TreeView1;
  const auto chain = [&previous](QWidget* w) {
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  };
  for (const PanelControlRef& r : c.ShownOrder()) {
    const auto i = static_cast<std::size_t>(r.N - 1);
    if (!r.IsFrame) {
      chain(form_.Text[i]);
    } else {
      chain(form_.Option[2 * i]);
      chain(form_.Option[2 * i + 1]);
    }
  }
}

FrmSelePanel& AttachPanel(FrmSele& form, SelDialogState& state, store::CondCatalog& catalogue,
                          const PanelHooks& hooks) {
  if (FrmSelePanel* p = PanelOf(form)) return *p;
  return *new FrmSelePanel(form, state, catalogue, hooks);
}

FrmSelePanel* PanelOf(FrmSele& form) {
  // Found by its name (the class has no meta-object of its own).
  return static_cast<FrmSelePanel*>(form.findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly));
}

}  // namespace velmo::selection
