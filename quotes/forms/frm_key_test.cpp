#include "quotes/forms/frm_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/screen.h"
#include "platform/twips.h"
#include "quotes/quotes_test_fixture.h"
#include "store/indicator_table.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace frm_key_test {
namespace {

void Press(QWidget* w, Qt::Key key, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &e);
}

void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The wizard over a small market, its list built without \KeyIdx.158 (an
// empty data folder).
struct Wizard {
  Wizard() {
    receive::LoadKeyList(sm.m, indicators, keys, temp.root());
    links.KeyWizardState = KeyWizardStateOf::kClosed;
    reports.zhbd = [this](int id) { reportIds.push_back(id); };
    // Where the start-up puts it while the task bar shows: two heights up.
    strip.Height = 450;
    strip.Top = ScreenSizeTwips().height() - 2 * strip.Height;
  }

  testing_support::SmallMarket sm{6, 2};
  store::testing_support::TempRoot temp;
  store::IndicatorTable indicators;
  receive::KeyboardList keys;
  ViewState v;
  store::WindowState links;
  std::int16_t curPane = 1;
  QuoteViewHooks view;
  ChartHooks chart;
  ReportHooks reports;
  KeyWizardHooks hooks;
  receive::StripPlace strip;
  KeyWizardContext ctx{{sm.m, v, links, temp.root(), curPane, indicators, view, chart, reports, hooks}, keys, strip};
  std::vector<int> reportIds;
};

TEST(FrmKeyWindow, OpensOnceWithTheFirstCharacterAndItsHits) {
  Wizard w;
  QPointer<FrmKey> box = OpenKeyWizard(w.ctx, '6');
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("键盘输入"));
  EXPECT_EQ(w.links.KeyWizardState, KeyWizardStateOf::kOpen);
  EXPECT_EQ(box->Txt->text(), "6");
  EXPECT_EQ(box->Txt->cursorPosition(), 1);
  EXPECT_EQ(box->Txt->maxLength(), 9);
  ASSERT_EQ(box->Lst->count(), 10);
  EXPECT_EQ(box->Lst->item(0)->text().trimmed(), QString::fromUtf8("60     深60分钟放量报道"));
  EXPECT_EQ(box->Lst->currentRow(), 0);
  // Every line fits the list beside its scroll bar, in the face that stands
  // in for 宋体 here.
  for (int i = 0; i < box->Lst->count(); ++i) {
    const QString line = box->Lst->item(i)->text().trimmed();
    EXPECT_LE(box->Lst->fontMetrics().horizontalAdvance(line),
              box->Lst->width() - box->Lst->verticalScrollBar()->sizeHint().width() - 2 * box->Lst->frameWidth())
        << line.toStdString();
  }

  const QSize screen = ScreenSizeTwips();
  // The whole box, frame included, ends where the designed inside would:
  // at the right edge of the screen and above the strip.
  const KeyBoxPlace p =
      KeyBoxAboveStrip(KeyBoxPlacement(screen.width(), screen.height(), 0, 450), 2895, w.strip.Top);
  const QRect frame = box->frameGeometry();
  EXPECT_EQ(frame.right() + 1, TwipsToPixels(p.Left + kKeyBoxWidth));
  EXPECT_EQ(frame.bottom() + 1, TwipsToPixels(p.Top + 2895));
  EXPECT_LE(frame.bottom() + 1, TwipsToPixels(w.strip.Top));

  // A second character while the box is open does not open another.
  EXPECT_EQ(OpenKeyWizard(w.ctx, '7'), nullptr);

  // Typing on narrows the list; a lower-case letter is searched upper-cased.
  box->Txt->setText("600");
  EXPECT_EQ(box->Lst->count(), 6);
  box->close();
  Flush();
  EXPECT_FALSE(box);
  EXPECT_EQ(w.links.KeyWizardState, KeyWizardStateOf::kClosed);
}

// The ten hits show whole, one under the other, and each name starts where
// the others do: the code field is as wide in every line.
TEST(FrmKeyWindow, TheTenHitsShowWholeWithTheirNamesInOneColumn) {
  Wizard w;
  QPointer<FrmKey> box = OpenKeyWizard(w.ctx, '6');
  ASSERT_TRUE(box);
  ASSERT_EQ(box->Lst->count(), 10);
  const QRect last = box->Lst->visualItemRect(box->Lst->item(9));
  EXPECT_LE(last.bottom(), box->Lst->viewport()->height() - 1);
  EXPECT_LE(box->Lst->geometry().bottom(), box->Txt->geometry().top());
  EXPECT_LE(box->Txt->geometry().bottom(), box->height() - 1);
  const QFontMetrics fm = box->Lst->fontMetrics();
  const int nameAt = fm.horizontalAdvance(box->Lst->item(0)->text().left(7));
  for (int i = 1; i < box->Lst->count(); ++i)
    EXPECT_EQ(fm.horizontalAdvance(box->Lst->item(i)->text().left(7)), nameAt) << box->Lst->item(i)->text().toStdString();
  // Still whole on the screen above the strip.
  EXPECT_LE(box->frameGeometry().bottom() + 1, TwipsToPixels(w.strip.Top));
  EXPECT_GE(box->frameGeometry().top(), 0);
  box->close();
  Flush();
}

TEST(FrmKeyWindow, DownThenEnterActsOnTheHighlightedLineAfterClosing) {
  Wizard w;
  QPointer<FrmKey> box = OpenKeyWizard(w.ctx, '6');
  ASSERT_TRUE(box);
  Press(box->Txt, Qt::Key_Down);  // the focus goes to the list
  EXPECT_TRUE(box->box().ListFocused);
  Press(box->Lst, Qt::Key_Down);
  Press(box->Lst, Qt::Key_Down);
  EXPECT_EQ(box->Lst->currentRow(), 2);
  EXPECT_EQ(box->box().ListIndex, 2);
  Press(box->Lst, Qt::Key_0, "0");  // any other key: back to the text, carrying the character
  EXPECT_FALSE(box->box().ListFocused);
  EXPECT_EQ(box->Txt->text(), "60");
  ASSERT_EQ(box->Lst->count(), 7);  // "60" and 600000..600005
  box->Lst->setCurrentRow(1);
  EXPECT_EQ(w.sm.m.CurIdx, 0);
  Press(box->Txt, Qt::Key_Return, "\r");
  EXPECT_EQ(w.links.KeyWizardState, KeyWizardStateOf::kClosed);
  EXPECT_EQ(w.sm.m.CurIdx, 3);  // 600000
  EXPECT_EQ(w.links.ActiveView, store::ActiveViewOf::kChart);
  Flush();
  EXPECT_FALSE(box);
}

// A window whose first digit opens the wizard, as the quote window's and the
// chart's keys do; the keys it gets itself are lost to the wizard.
class TypedIn final : public QWidget {
 public:
  explicit TypedIn(KeyWizardContext& ctx) : ctx_(ctx) {}
  int Lost = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9 && OpenKeyWizard(ctx_, e->key()) != nullptr) return;
    ++Lost;
  }

 private:
  KeyWizardContext& ctx_;
};

// The keys typed after the first, before the box has the focus, reach the
// window they were typed in: they go into the box in the order typed, Down
// and Enter among them, as if typed there.  No event is handled between the
// keys, so the box is not yet active.
TEST(FrmKeyWindow, KeysTypedBeforeTheBoxHasTheFocusGoIntoIt) {
  Wizard w;
  TypedIn typedIn(w.ctx);
  typedIn.show();
  typedIn.activateWindow();
  QApplication::processEvents();
  QTest::keyClick(&typedIn, Qt::Key_6);
  QPointer<FrmKey> box;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<FrmKey*>(t); k && k->isVisible()) box = k;
  ASSERT_TRUE(box);
  ASSERT_NE(QApplication::activeWindow(), box.data());
  for (Qt::Key key : {Qt::Key_0, Qt::Key_0, Qt::Key_0}) QTest::keyClick(&typedIn, key);
  EXPECT_EQ(box->Txt->text(), "6000");
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down}) QTest::keyClick(&typedIn, key);
  EXPECT_EQ(box->Lst->currentRow(), 1);
  QTest::keyClick(&typedIn, Qt::Key_Return);
  EXPECT_EQ(typedIn.Lost, 0);
  EXPECT_EQ(w.links.KeyWizardState, KeyWizardStateOf::kClosed);
  EXPECT_EQ(w.sm.m.CurCode, "600001");
  Flush();
  EXPECT_FALSE(box);
}

TEST(FrmKeyWindow, EscAndTheCloseBoxCloseWithoutActing) {
  Wizard w;
  QPointer<FrmKey> box = OpenKeyWizard(w.ctx, '3');
  ASSERT_TRUE(box);
  Press(box->Txt, Qt::Key_Escape, "\x1b");
  Flush();
  EXPECT_FALSE(box);
  EXPECT_EQ(w.links.KeyWizardState, KeyWizardStateOf::kClosed);
  EXPECT_TRUE(w.reportIds.empty());

  box = OpenKeyWizard(w.ctx, '3');
  ASSERT_TRUE(box);
  box->close();
  Flush();
  EXPECT_EQ(w.links.KeyWizardState, KeyWizardStateOf::kClosed);
  EXPECT_TRUE(w.reportIds.empty());
}

TEST(FrmKeyWindow, DoubleClickActsOnTheLine) {
  Wizard w;
  QPointer<FrmKey> box = OpenKeyWizard(w.ctx, '3');
  ASSERT_TRUE(box);
  box->Txt->setText("36");
  ASSERT_EQ(box->Lst->count(), 1);
  Q_EMIT box->Lst->itemDoubleClicked(box->Lst->item(0));
  EXPECT_EQ(w.reportIds, std::vector<int>{36});
  Flush();
  EXPECT_FALSE(box);
}

TEST(FrmKeyWindow, DoesNotOpenBeforeAWindowAllowsIt) {
  Wizard w;
  w.links.KeyWizardState = 0;
  EXPECT_EQ(OpenKeyWizard(w.ctx, '1'), nullptr);
  EXPECT_EQ(w.links.KeyWizardState, 0);
}

}  // namespace
}  // namespace frm_key_test
}  // namespace velmo::quotes
