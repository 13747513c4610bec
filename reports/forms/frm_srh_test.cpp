/*
 * Drives the search window over a small market with three Shanghai F10 texts, both by calling the
 * handlers directly and by real clicks and keys. A search runs wholly inside sCmd_Click, so its
 * hits, count line and result text can be checked as soon as that call returns. The tests that
 * need something to happen mid-search put it in the yield function, which the window calls before
 * each file.
 */
#include "reports/forms/frm_srh.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::reports {
namespace frm_srh_test {
namespace {

using store::testing_support::TempRoot;

// Rows 3..5 Shanghai A 600000..600002, each with an F10 text holding "ST".
struct SearchWindow {
  quotes::testing_support::SmallMarket s{3, 0};
  TempRoot t;
  ScriptedDialogs dialogs;
  QPointer<FrmSrh> f;
  SearchWindow() {
    s.m.DataDate = 20240315;
    for (const char* code : {"600000", "600001", "600002"}) {
      const std::string text = std::string(code) + " ST\r\n";
      t.write(std::string("\\news\\sh\\") + code + ".txt",
              std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                                     reinterpret_cast<const std::byte*>(text.data()) + text.size()));
    }
    f = new FrmSrh(s.m, t.root(), dialogs);
    // An empty yield keeps the event loop out of the search, so nothing but the test itself acts
    // on the window between two files.
    f->SetYield([] {});
  }
  // The form keeps references to the market, the root and the dialogs, so it is deleted in the
  // destructor's body, before those members go. A test may already have let the window go; the
  // QPointer is then null and the delete does nothing.
  ~SearchWindow() { delete f.data(); }
};

TEST(FrmSrh, OpensOnTheF10TextsAndTheNewsOptionProposesJanuaryFirst) {
  SearchWindow w;
  EXPECT_EQ(w.f->windowTitle(), "信息搜索");
  EXPECT_TRUE(w.f->Option1->isChecked());
  EXPECT_EQ(w.f->Scope(), 1);
  EXPECT_FALSE(w.f->rqTxt->isEnabled());
  EXPECT_FALSE(w.f->Label2->isEnabled());
  w.f->Option2_Click();
  EXPECT_EQ(w.f->Scope(), 2);
  EXPECT_TRUE(w.f->rqTxt->isEnabled());
  // The proposal is the first day of the data date's year: DataDate 20240315 gives 20240101.
  EXPECT_EQ(w.f->rqTxt->text(), "20240101");
  // Going back to the F10 option only disables the box. Its text stays even when it is no real
  // date, since the date is not checked here.
  w.f->rqTxt->setText("20231301");
  w.f->Option1_Click();
  EXPECT_FALSE(w.f->rqTxt->isEnabled());
  EXPECT_EQ(w.f->rqTxt->text(), "20231301");  // kept
}

// As a user drives it: the news option by a click, then a click in the date
// box and a date typed over the proposed one; Esc in the search box closes.
TEST(FrmSrh, ATypedStartDateReplacesTheProposedOneAndEscCloses) {
  SearchWindow w;
  w.f->show();
  QApplication::setActiveWindow(w.f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.f));
  QTest::mouseClick(w.f->Option2, Qt::LeftButton, {}, QPoint(6, w.f->Option2->height() / 2));
  ASSERT_EQ(w.f->rqTxt->text(), "20240101");
  QTest::mouseClick(w.f->rqTxt, Qt::LeftButton, {}, QPoint(w.f->rqTxt->width() - 4, w.f->rqTxt->height() / 2));
  QCoreApplication::processEvents();
  // The field must end up with just these eight digits, so the typing has to replace the proposed
  // 20240101 instead of being inserted into it.
  QTest::keyClicks(w.f->rqTxt, "20240301");
  EXPECT_EQ(w.f->rqTxt->text(), "20240301");
  w.f->sTxt->setFocus();
  QTest::keyClick(w.f->sTxt, Qt::Key_Escape);
  QCoreApplication::processEvents();
  // Both outcomes count as closed: the window may be hidden with its deletion still pending, or
  // already deleted, in which case the QPointer is null.
  EXPECT_TRUE(w.f.isNull() || !w.f->isVisible());
}

TEST(FrmSrh, ASearchAppendsItsHitsAndEndsWithTheCount) {
  SearchWindow w;
  // Small letters and outer blanks still find "ST": the search trims its text and ignores case.
  w.f->sTxt->setText(" st ");
  w.f->sCmd_Click();
  EXPECT_EQ(w.f->Run().Hits, 3);
  EXPECT_EQ(w.f->pTxt->text(), "共有3条内容");
  // Each hit is one block: an empty line, the file name, the matching line, an empty line. The
  // blocks are appended as they stand, which gives three line breaks between two hits.
  EXPECT_EQ(w.f->dspTxt->toPlainText(), "\n600000.txt\n600000 ST\n\n\n600001.txt\n600001 ST\n\n\n600002.txt\n600002 ST\n\n");
  // An empty search text does nothing: the last result stays.
  w.f->sTxt->setText("   ");
  w.f->sCmd_Click();
  EXPECT_EQ(w.f->Run().Hits, 3);
}

TEST(FrmSrh, AnImpossibleStartDateIsRefusedAndTheResultStaysEmpty) {
  SearchWindow w;
  w.f->sTxt->setText("ST");
  // A good search first fills the result box, so its being empty at the end shows that old hits
  // were cleared.
  w.f->sCmd_Click();
  w.f->Option2_Click();
  // Month 13 makes the date impossible although it has eight digits.
  w.f->rqTxt->setText("20241301");
  w.f->sCmd_Click();
  ASSERT_EQ(w.dialogs.prompts().size(), 1u);
  EXPECT_EQ(w.dialogs.prompts()[0], (DialogPrompt{DialogKind::MsgBox, "开始日期不正确", "Velmo"}));
  EXPECT_TRUE(w.f->dspTxt->toPlainText().isEmpty());
  EXPECT_TRUE(w.f->sCmd->isEnabled());
}

TEST(FrmSrh, WhileASearchRunsItCannotStartAgainAndTheStopEndsItWithTheCountSoFar) {
  SearchWindow w;
  int turns = 0;
  w.f->SetYield([&] {
    ++turns;
    EXPECT_FALSE(w.f->sCmd->isEnabled());
    if (turns == 2) {
      // The count of 1 below also proves this refusal: turn 1 comes before the first file and turn
      // 2 before the second, so the stop leaves just the first file's hit.
      w.f->sCmd_Click();  // refused: nothing starts anew
      w.f->Command1->click();
    }
  });
  w.f->sTxt->setText("ST");
  w.f->sCmd_Click();
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(w.f->Run().Hits, 1);
  EXPECT_EQ(w.f->pTxt->text(), "共有1条内容");
  EXPECT_TRUE(w.f->sCmd->isEnabled());
}

TEST(FrmSrh, ClosingTheWindowDuringASearchStopsItAndTheWindowGoesAfterwards) {
  SearchWindow w;
  w.f->show();
  int turns = 0;
  w.f->SetYield([&] {
    // The close comes in the first turn, before the first file is looked into, hence no hits and
    // no second turn.
    if (++turns == 1) w.f->close();
  });
  w.f->sTxt->setText("ST");
  w.f->sCmd_Click();
  EXPECT_EQ(turns, 1);
  // The window must outlive the click handler still running in it, so it is hidden and marked as
  // closing but still there.
  ASSERT_TRUE(w.f);
  EXPECT_TRUE(w.f->Closing());
  EXPECT_FALSE(w.f->isVisible());
  EXPECT_EQ(w.f->Run().Hits, 0);
  // The deletion is a posted event. Delivering it here by hand is what empties the QPointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.f);
}

}  // namespace
}  // namespace frm_srh_test
}  // namespace velmo::reports
