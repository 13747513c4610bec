// The buy/sell indication dialog over the running chart: opened by 买卖指示
// or button 23, left by 确认, 放弃 or 取消指示, with the menu mark and button
// 23 following IndicationSwitch each time.  VELMO_INDICATION_PNG_DIR=<folder>
// keeps pictures of the dialog (a rule without levels, one with), of the
// chart after each way out and of its analysis menu, to look at.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/chart_session_test_fixture.h"
#include "app/indication_test_fixture.h"
#include "chart/forms/frm_kline.h"

namespace velmo {
namespace indication_dialog_test {
namespace {

using Session = testing_support::ChartSession;

constexpr const char* kPictures = "VELMO_INDICATION_PNG_DIR";

void KeepWidget(QWidget& w, const std::string& name) {
  if (const char* dir = std::getenv(kPictures)) {
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

// The menu that holds 买卖指示, opened beside the chart and kept as a picture.
void KeepMenu(chart::frmKline& k, const std::string& name) {
  if (std::getenv(kPictures) == nullptr) return;
  QAction* a = k.ActionNamed("Kmenu_BuySelInd");
  for (QObject* o : a ? a->associatedObjects() : QList<QObject*>{}) {
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      menu->popup(k.mapToGlobal(QPoint(60, 40)));
      KeepWidget(*menu, name);
      menu->hide();
      return;
    }
  }
}

TEST(IndicationDialog, EachWayOutLeavesTheMarkAndButton23WithTheSwitch) {
  const struct {
    const char* name;
    bool byButton;
    const char* exit;  // OkCmd, EscCmd, CanCmd, or the close box
    const char* picture;
    std::int16_t wantSwitch;
    std::int16_t wantP1;  // of the KDJ rule, edited to 14 in the dialog
  } cases[] = {
      {"确认 from the menu", false, "OkCmd", "confirm", -1, 14},
      {"确认 from button 23", true, "OkCmd", "", -1, 14},
      {"放弃 from the menu", false, "EscCmd", "abandon", 0, 9},
      {"the close box is 放弃", true, "", "", 0, 9},
      {"取消指示 from button 23", true, "CanCmd", "cancel", 0, 9},
      {"取消指示 from the menu", false, "CanCmd", "", 0, 9},
  };
  Session run;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  Workstation& ws = run.ws();
  int kdj = -1;
  for (int i = 0; i <= ws.IndRules.IndRuleLast; ++i)
    if (ws.IndRules.Entries[static_cast<std::size_t>(i)].Id == 1) kdj = i;
  ASSERT_GE(kdj, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws.IndRules.Entries[static_cast<std::size_t>(kdj)].Params[0] = 9;
    // The marks off, as a click on the lit item leaves them.
    if (ws.Chart.IndicationSwitch == -1) k->Hooks.MenuClick("Kmenu_BuySelInd");
    ASSERT_EQ(ws.Chart.IndicationSwitch, 0);
    ASSERT_FALSE(k->Button(23)->isChecked());
    if (c.byButton)
      k->Button(23)->click();
    else
      k->Hooks.MenuClick("Kmenu_BuySelInd");
    QApplication::processEvents();
    analysis::FrmInd* ind = testing_support::IndicationDialog();
    ASSERT_NE(ind, nullptr);
    if (c.picture == std::string("confirm")) {
      ASSERT_TRUE(testing_support::ChooseRule(*ind, "MACD"));
      KeepWidget(*ind, "01-dialog-macd");
    }
    ASSERT_TRUE(testing_support::ChooseRule(*ind, "KDJ"));
    ASSERT_TRUE(ind->Text[0]->isVisibleTo(ind));
    ind->Text[0]->selectAll();
    ind->Text[0]->insert("14");  // typed: textEdited
    if (c.picture == std::string("confirm")) KeepWidget(*ind, "02-dialog-kdj");
    EXPECT_EQ(ws.IndRules.Entries[static_cast<std::size_t>(kdj)].Params[0], 9);  // not before 确认
    if (c.exit[0] == '\0')
      ind->close();
    else
      ind->findChild<QPushButton*>(c.exit)->click();
    QApplication::processEvents();
    EXPECT_EQ(testing_support::IndicationDialog(), nullptr);
    EXPECT_EQ(ws.Chart.IndicationSwitch, c.wantSwitch);
    EXPECT_EQ(ws.IndRules.Entries[static_cast<std::size_t>(kdj)].Params[0], c.wantP1);
    if (c.wantSwitch == -1) {
      EXPECT_EQ(ws.Chart.IndicationRuleNo, kdj);
    }
    EXPECT_EQ(ws.ChartCommands.Checked("Kmenu_BuySelInd"), c.wantSwitch == -1);
    EXPECT_EQ(k->Button(23)->isChecked(), c.wantSwitch == -1);
    EXPECT_EQ(k->ActionNamed("Kmenu_BuySelInd")->isChecked(), c.wantSwitch == -1);
    if (c.picture[0] != '\0') {
      KeepWidget(*k, std::string("03-chart-after-") + c.picture);
      KeepMenu(*k, std::string("04-menu-after-") + c.picture);
    }
  }
  k->close();
}

}  // namespace
}  // namespace indication_dialog_test
}  // namespace velmo
