/*
 * Drives the report menus the way a user would, on a real menu bar built around a small market.
 * Each Fixture sets up the menus, two prices and a popper that counts the market pop-ups and
 * answers them at once. A report item fixes what to rank, the market picked next runs it, and the
 * tests read the outcome from the view state and the report state. Keys and pointer take different
 * poppers, which one test tells apart with simulated input. The last test needs no Fixture and
 * checks only the pop-up helper used for keys.
 */
#include "reports/forms/report_menus_qt.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "quotes/quotes_test_fixture.h"

namespace velmo::reports {
namespace report_menus_qt_test {
namespace {

using quotes::testing_support::Shown;
using quotes::testing_support::SmallMarket;

// The menu's entries by object name, "-" a separator, "name>" a submenu.
QStringList Entries(const QWidget* menu) {
  QStringList names;
  // A submenu goes by the object name of its menuAction, not of the QMenu, so the fixture has to
  // name the actions.
  for (const QAction* a : menu->actions())
    names << (a->isSeparator() ? QString("-") : a->objectName() + (a->menu() ? ">" : ""));
  return names;
}

// The search is recursive, so an entry of a submenu, such as mhqBDfzzd30, is found from the top
// menu. A miss records a failure without ending the test; callers use the pointer at once, so they
// must pass a name that exists.
QAction* Item(const QMenu* menu, const QString& name) {
  for (QAction* a : menu->findChildren<QAction*>())
    if (a->objectName() == name) return a;
  ADD_FAILURE() << "no item " << name.toStdString();
  return nullptr;
}

// A menu bar 打开 格式 统计 with the hidden market menu under 打开; the market
// pop-up chooses `choice` or, when empty, is dismissed.
struct Fixture {
  SmallMarket sm{3, 2};
  quotes::ViewState v;
  ReportState state;
  quotes::QuoteViewHooks view;
  CombinedPageHooks combined;
  // Members are initialised in declaration order: bar must stay above the menus made from it, and
  // open above stock.
  QMenuBar bar;
  QMenu* open = bar.addMenu("打开");
  QMenu* fmt = bar.addMenu("格式");
  QMenu* coun = bar.addMenu("统计");
  QMenu* stock = open->addMenu("市场类别设定");
  QString choice;
  int popups = 0;
  CommandTable table;
  // Built from table, so table has to be declared first.
  CommandMenus bound{table};
  ReportMenusQt* menus;

  Fixture() {
    open->setObjectName("Mhq_Open");
    open->menuAction()->setObjectName("Mhq_Open");
    fmt->menuAction()->setObjectName("MhqFmt");
    coun->menuAction()->setObjectName("MhqCoun");
    stock->menuAction()->setVisible(false);
    v.VisibleRows = 10;
    // szLast gets the higher price, so the expected order {szLast, szFirst} tells a ranked list
    // from one in row order.
    sm.m.QuoteTable[sm.szFirst].Last = 9000;
    sm.m.QuoteTable[sm.szFirst].Volume = 100;
    sm.m.QuoteTable[sm.szLast].Last = 11000;
    sm.m.QuoteTable[sm.szLast].Volume = 100;
    menus = new ReportMenusQt(&bar, coun->menuAction(), stock, bound, ReportEnv{v, sm.m, state, view, combined});
    menus->AddCommands(table, "reports");
    // Answering inside the call spares the tests a menu that waits for input.
    menus->SetPopper([this](QMenu* m) {
      ++popups;
      EXPECT_EQ(m, stock);
      if (!choice.isEmpty()) Item(m, choice)->trigger();
    });
  }
};

TEST(ReportMenusQt, TheMenusStandBeforeStatisticsWithTheirItemsSubmenusAndSeparators) {
  Fixture f;
  // The two report menus land ahead of MhqCoun because its action was handed to the constructor.
  EXPECT_EQ(Entries(&f.bar), (QStringList{"Mhq_Open>", "MhqFmt>", "mhqZhtj>", "MhqCf>", "MhqCoun>"}));
  EXPECT_EQ(Entries(f.menus->mhqZhtj()),
            (QStringList{"mhqBDzf", "mhqBDdf", "mhqBDzff", "mhqBDlbxb", "mhqBDzjl", "-", "mhqBDzqd", "mhqBDzqk",
                         "mhqBDmk", "mhqBDmd", "mhqBDmdb", "mhqBDmkb", "-", "mhqBDlbbd", "mhqBDlbbd5", "mhqBDfzzd>",
                         "mhqBDlfbd>", "-", "mhqBDzldx", "mhqBDjyrd", "mhqBDrmzz"}));
  EXPECT_EQ(Entries(Item(f.menus->mhqZhtj(), "mhqBDlfbd")->menu()),
            (QStringList{"mhqBDlfbd3", "mhqBDlfbd5", "mhqBDlfbd15", "mhqBDlfbd30", "mhqBDlfbd60"}));
  EXPECT_EQ(f.menus->mhqZhtj()->title(), "综合报道(&R)");
  EXPECT_EQ(f.menus->MhqCf()->title(), "基础财务(&B)");
  EXPECT_FALSE(Item(f.menus->MhqCf(), "mhqBDjzc")->isEnabled());
  EXPECT_FALSE(Item(f.menus->MhqCf(), "mhqBDjzcl")->isEnabled());
  EXPECT_EQ(Entries(f.stock), (QStringList{"MhqStockSha", "MhqStockShb", "MhqStockSza", "MhqStockSzb"}));
  EXPECT_EQ(Item(f.stock, "MhqStockSza")->text(), "深市A股报道");
  EXPECT_FALSE(f.stock->menuAction()->isVisible());
}

TEST(ReportMenusQt, AReportItemPopsUpTheMarketsAndTheMarketChosenRunsIt) {
  Fixture f;
  f.choice = "MhqStockSza";
  // The pop-up, the choice and the report all run inside trigger(), so the results can be read
  // right after it.
  Item(f.menus->mhqZhtj(), "mhqBDzf")->trigger();
  EXPECT_EQ(f.popups, 1);
  EXPECT_EQ(f.state.ReportMarket, 3);
  EXPECT_EQ(f.v.CaptionKind, 63);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{f.sm.szLast, f.sm.szFirst}));
}

TEST(ReportMenusQt, DismissingTheMarketsRunsNothingButKeepsTheKindAndSpan) {
  Fixture f;
  const std::vector<int> before = Shown(f.v);
  // Kind 13 and the 30 minutes come from the item itself, so they outlast the dismissal; the
  // market, the caption and the list change only once a market is chosen.
  Item(f.menus->mhqZhtj(), "mhqBDfzzd30")->trigger();
  EXPECT_EQ(f.popups, 1);
  EXPECT_EQ(f.v.ReportKind, 13);
  EXPECT_EQ(f.state.ReportMinutes, 30);
  EXPECT_EQ(f.state.ReportMarket, 0);
  EXPECT_EQ(f.v.CaptionKind, 0);
  EXPECT_EQ(Shown(f.v), before);
}

// Chosen by keys, the report item pops the markets up beside itself, where
// the user looks, wherever the pointer was left; clicked, at the pointer.
TEST(ReportMenusQt, AReportChosenByKeysPopsTheMarketsUpAtItsItemAndAClickedOneAtThePointer) {
  Fixture f;
  std::vector<QPoint> at;
  // Only records the place. The fixture's own popper stays installed, so popups goes on counting
  // the pointer's route alone.
  f.menus->SetKeyPopper([&](QMenu* m, QPoint p) {
    EXPECT_EQ(m, f.stock);
    at.push_back(p);
  });
  QMenu* z = f.menus->mhqZhtj();
  z->popup(QPoint(200, 150));
  QApplication::processEvents();
  // The first Down highlights mhqBDzf, the second mhqBDdf.
  QTest::keyClick(z, Qt::Key_Down);
  QTest::keyClick(z, Qt::Key_Down);
  ASSERT_EQ(z->activeAction(), Item(z, "mhqBDdf"));
  QTest::keyClick(z, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(f.popups, 0);
  EXPECT_EQ(at[0], z->mapToGlobal(z->actionGeometry(Item(z, "mhqBDdf")).topRight()));
  EXPECT_EQ(f.v.ReportKind, 2);

  z->popup(QPoint(200, 150));
  QApplication::processEvents();
  const QPoint item = z->actionGeometry(Item(z, "mhqBDzf")).center();
  // The move comes first, so that the menu has the item under the pointer highlighted when the
  // click arrives.
  QTest::mouseMove(z, item);
  QTest::mouseClick(z, Qt::LeftButton, {}, item);
  QApplication::processEvents();
  // The click went through the fixture's popper, and the key popper was not called again.
  EXPECT_EQ(f.popups, 1);
  EXPECT_EQ(at.size(), 1u);
}

// The pop-up shown for keys has its first usable entry highlighted, so the
// first Enter chooses it.
TEST(ReportMenusQt, APopupShownForKeysTakesEnterOnItsFirstEntry) {
  QMenu m;
  // A separator and a disabled entry stand ahead of first, so highlighting simply the topmost
  // action would fail the test.
  m.addSeparator();
  QAction* off = m.addAction("off");
  off->setEnabled(false);
  QAction* first = m.addAction("first");
  m.addAction("second");
  QAction* chosen = nullptr;
  QObject::connect(&m, &QMenu::triggered, &m, [&](QAction* a) { chosen = a; });
  // At 10 ms a tick, 500 ticks without a highlight give the menu about five seconds before Escape
  // closes it.
  int ticks = 0;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, &m, [&] {
    if (!m.isVisible()) return;
    if (m.activeAction() != nullptr) {
      QTest::keyClick(&m, Qt::Key_Return);
    } else if (++ticks > 500) {
      QTest::keyClick(&m, Qt::Key_Escape);  // never highlighted: give up
    }
  });
  // Must run before the menu opens: chosen is read straight after the pop-up call, so the key
  // press has to arrive while that call is still in progress.
  press.start(10);
  quotes::PopupAtWithFirstEntry(&m, QPoint(300, 200));
  EXPECT_EQ(chosen, first);
  EXPECT_EQ(m.pos(), QPoint(300, 200));
}

}  // namespace
}  // namespace report_menus_qt_test
}  // namespace velmo::reports
