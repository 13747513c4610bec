/*
 * Drives the window through its public handlers and controls, with scripted dialogs and a callback
 * that records each mask shown. Every test builds its own Window, which is already loaded when the
 * test starts. The cases cover the filling of the lists, the conditions for a run and the
 * hand-over of its result, and closing by Escape.
 */
#include "selection/forms/frm_yj.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/events.h"
#include "store/bar_test_fixture.h"

namespace velmo::selection {
namespace frm_yj_test {
namespace {

// w is declared last and so destroyed first, while the dialogs and the engine it refers to still
// exist.
struct Window {
  store::testing_support::ThreeSecurities s;
  ScriptedDialogs dialogs;
  SelEngine engine{1};
  std::vector<quotes::SelResultMask> shown;
  std::unique_ptr<FrmYj> w;
  Window() {
    engine.Hexagrams.Patterns[1] = "111111";
    engine.Hexagrams.Patterns[2] = "000000";
    // Two items for 64 rows, which leaves the rest to the padding in Form_Load.
    std::vector<HexagramItem> items = {{"乾为天", "元亨利贞"}, {"坤为地", "厚德载物"}};
    w = std::make_unique<FrmYj>(FrmYjEnv{s.m, s.t.root(), dialogs, engine, items,
                                         [this](const quotes::SelResultMask& m, std::int32_t) { shown.push_back(m); }});
    w->Form_Load();
  }
  std::vector<std::string> Lines(QListWidget* l) const {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
  }
};

TEST(FrmYj, TheLoadAndTheLists) {
  Window f;
  FrmYj& w = *f.w;
  ASSERT_EQ(w.List1->count(), 64);
  EXPECT_EQ(f.Lines(w.List1)[0], "乾为天 =====> 元亨利贞");
  EXPECT_EQ(f.Lines(w.List1)[63], " =====> ");
  EXPECT_EQ(w.Combo1->count(), 14);
  EXPECT_EQ(w.Combo1->currentText(), QString::fromUtf8("日K线"));
  EXPECT_EQ(w.Combo2->currentText(), QString::fromUtf8("上证A股")) << "the design text";
  EXPECT_EQ(f.Lines(w.List3), (std::vector<std::string>{"上证A股基金", "深证A股基金"}));
  // A range chosen twice is listed once; a double-click takes it off.
  w.Combo2->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, so the handler is called by hand.
  w.Combo2_Click();
  w.Combo2_Click();
  EXPECT_EQ(f.Lines(w.List3), (std::vector<std::string>{"上证A股基金", "深证A股基金", "上证B股"}));
  w.List3->setCurrentRow(0);
  w.List3_DblClick();
  EXPECT_EQ(f.Lines(w.List3), (std::vector<std::string>{"深证A股基金", "上证B股"}));
  w.Combo1->setCurrentIndex(1);
  w.Combo1_Click();
  EXPECT_EQ(w.Period(), 1);
}

TEST(FrmYj, RunsNeedAHexagramAndTheDoubleClickShowsTheResult) {
  Window f;
  FrmYj& w = *f.w;
  // 600000 (row 2): a yin bar, five yang bars, and today's bar from its
  // quote, yang too.
  std::vector<store::BarRec> bars;
  // Only i = 0 closes below its open, 9.5 against 10; the rest close at 10.5. Five yang bars and
  // today's give the six 1s of "111111".
  for (int i = 0; i < 6; ++i)
    bars.push_back(store::testing_support::Candle(20031120 + i, 10.0f, 11.0f, 9.0f, i == 0 ? 9.5f : 10.5f, 1000));
  store::testing_support::WriteBars(f.s.t, "\\day\\sh\\600000.day", bars);
  w.CmdOK->click();
  w.CmdHis->click();
  EXPECT_TRUE(f.dialogs.prompts().empty()) << "no hexagram chosen: nothing";
  w.List1->setCurrentRow(0);
  // Month 13 makes this no date, so HistDateOfAnswer gives 0.
  f.dialogs.AnswerInputBox("20031301");
  w.CmdHis->click();
  EXPECT_EQ(w.HistDate(), 0) << "no date: nothing ran";
  f.dialogs.AnswerInputBox("20030115");
  w.CmdHis->click();
  EXPECT_EQ(w.HistDate(), 20030115);
  w.CmdOK->click();
  EXPECT_EQ(w.HistDate(), 0) << "开始选股 judges the latest bars again";
  // The same ranges, period 0, date 0 and pattern as the window's last run, so the masks must
  // agree.
  const SelRunResult want = f.engine.selectFb(f.s.m, f.s.t.root(), std::vector<std::string>{"上证A股基金", "深证A股基金"},
                                              0, 0, "111111");
  EXPECT_EQ(w.SelResultMask(), want.SelResultMask);
  ASSERT_GT(want.SelResultMask.size(), 2u);
  EXPECT_TRUE(want.SelResultMask[2]);
  ASSERT_EQ(w.List2->count(), static_cast<int>(want.List3.size()));
  w.show();
  // List2_DblClick needs a current item.
  w.List2->setCurrentRow(0);
  w.List2_DblClick();
  ASSERT_EQ(f.shown.size(), 1u);
  EXPECT_EQ(f.shown[0], want.SelResultMask);
  EXPECT_FALSE(w.isVisible());
}

TEST(FrmYj, EscClosesTheWindowAsItsExitButtonDoes) {
  Window f;
  f.w->show();
  f.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
  // Focus in a child control shows that Escape works from there, not just on the window itself.
  f.w->List1->setFocus();
  QTest::keyClick(f.w->List1, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.w->isVisible());
}

}  // namespace
}  // namespace frm_yj_test
}  // namespace velmo::selection
