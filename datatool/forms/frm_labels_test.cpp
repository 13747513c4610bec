// The store's headers come before Qt's: Qt defines "slots" as a macro.
#include "datatool/import6.h"
#include "datatool/test_folder.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "datatool/forms/frm.h"

namespace velmo::datatool {
namespace frm_labels_test {
namespace {

// Every status text stays inside its frame: a short one at the label's own
// place, a caption too long for the rest of the frame moved left whole, a
// file's path too long for the frame shortened in its middle, keeping the
// file's name, with the whole path as the label's tip.
TEST(FrmLabels, StatusTextsStayInsideTheirFrame) {
  testing::TestFolder folder;
  DataRoot root = folder.root();
  ScriptedDialogs dialogs;
  DataTool tool;
  Frm frm(root, dialogs, tool);
  frm.show();
  const std::string path = "/home/investor/数据/velmo-demo-folder/day/sh/600601.day";
  // A caption just too long for the room right of Label1's place, however
  // wide this machine's font draws it.
  const QRect frame = frm.Frame4->contentsRect();
  std::string caption = "正在进行盘口数据追加,请稍候";
  while (frm.Label1->fontMetrics().horizontalAdvance(QString::fromStdString(caption)) <=
         frame.right() - 4 - frm.Label1->x())
    caption += ".";
  struct Case {
    const char* name;
    QLabel* label;
    std::string text;
    bool atItsPlace, whole;
  } cases[] = {
      {"short caption", frm.Label1, "正在读入数据......", true, true},
      {"long caption", frm.Label1, caption, false, true},
      {"short code", frm.Label2, "600601", true, true},
      {"full path", frm.Label2, path, false, false},
      {"date", frm.Label3, "20261211", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint place = c.label->pos();
    frm.env().labels.SetLabel1("");
    frm.env().labels.SetLabel2("");
    frm.env().labels.SetLabel3("");
    const QPoint home = c.label->pos();
    (c.label == frm.Label1 ? frm.env().labels.SetLabel1
     : c.label == frm.Label2 ? frm.env().labels.SetLabel2
                             : frm.env().labels.SetLabel3)(c.text);
    const QRect inside = frm.Frame4->contentsRect();
    EXPECT_TRUE(inside.contains(c.label->geometry())) << c.label->geometry().x() << "+" << c.label->width();
    EXPECT_EQ(c.label->pos() == home, c.atItsPlace);
    EXPECT_EQ(c.label->y(), home.y());
    EXPECT_EQ(place, home);  // a long text earlier did not move the label for good
    const QString full = QString::fromStdString(c.text);
    EXPECT_EQ(c.label->text() == full, c.whole);
    if (!c.whole) {
      EXPECT_TRUE(c.label->text().endsWith("600601.day")) << c.label->text().toStdString();
      EXPECT_EQ(c.label->toolTip(), full);
    } else {
      EXPECT_TRUE(c.label->toolTip().isEmpty());
    }
  }
}

}  // namespace
}  // namespace frm_labels_test
}  // namespace velmo::datatool
