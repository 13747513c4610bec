/*
 * Drives a real FrmF10 over a temporary news folder and checks the listed names, the files handed
 * on and the colour scheme. Browser owns the folder, the scheme variable and the `shown` record
 * that the callback fills. Clicks and key events are delivered synchronously, so results can be
 * checked on the next line; only the window's deletion has to be flushed by hand.
 */
#include "reports/forms/frm_f10.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "store/quote_test_fixture.h"

namespace velmo::reports {
namespace frm_f10_test {
namespace {

using store::testing_support::TempRoot;

QStringList Listed(const FrmF10& f) {
  QStringList names;
  for (int i = 0; i < f.File1->count(); ++i) names << f.File1->item(i)->text();
  return names;
}

struct Browser {
  TempRoot t;
  std::int16_t scheme = 0;
  std::vector<std::string> shown;
  QPointer<FrmF10> f;
  Browser() {
    // The later date is written first, so the expected order must come from sorting, and the
    // lower-case .szn has to match the pattern *.SZN.
    for (const char* n : {"\\news\\20240315", "\\news\\20240314", "\\news\\20240315.SHA", "\\news\\20240315.szn",
                          "\\news\\20240314.YCN"})
      t.write(n, std::vector<std::byte>(1, std::byte{'x'}));
    f = new FrmF10(t.root(), scheme, [this](const std::string& n) { shown.push_back(n); });
  }
  // The QPointer is null once the window has deleted itself, and deleting null does nothing.
  // Otherwise the window goes here, before the members it refers to.
  ~Browser() { delete f.data(); }
};

TEST(FrmF10, EachCategoryListsItsFilesOldestFirst) {
  Browser b;
  b.f->Form_Load(0);
  EXPECT_EQ(b.f->windowTitle(), "信息浏览");
  EXPECT_EQ(Listed(*b.f), (QStringList{"20240314", "20240315"}));
  b.f->Command2->click();
  EXPECT_EQ(Listed(*b.f), (QStringList{"20240315.SHA"}));
  b.f->Command3->click();
  EXPECT_EQ(Listed(*b.f), (QStringList{"20240315.szn"}));
  b.f->Command4->click();
  EXPECT_EQ(Listed(*b.f), (QStringList{"20240314.YCN"}));
  b.f->Command1->click();
  EXPECT_EQ(Listed(*b.f), (QStringList{"20240314", "20240315"}));
  b.f->Form_Load(2);
  EXPECT_EQ(b.f->Pattern(), "*.SZN");
}

TEST(FrmF10, ShowingWithNoSelectionTakesTheFirstFileAndClosesTheBrowser) {
  Browser b;
  b.f->Form_Load(0);
  b.f->show();
  b.f->File1_DblClick();  // a double click needs a selected file
  EXPECT_TRUE(b.shown.empty());
  b.f->Command5->click();
  EXPECT_EQ(b.shown, (std::vector<std::string>{"20240314"}));
  EXPECT_FALSE(b.f->isVisible());
  // No event loop runs in the test, so the deletion queued by closing is carried out explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(b.f);
}

TEST(FrmF10, EnterShowsTheSelectedFileAndAnEmptyListStaysOpen) {
  Browser b;
  b.f->Form_Load(3);
  b.f->show();
  // Replaces the list of category 3, so the selected row 0 is the .SHA file.
  b.f->Command2->click();
  b.f->File1->setCurrentRow(0);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(b.f->File1, &enter);
  EXPECT_EQ(b.shown, (std::vector<std::string>{"20240315.SHA"}));

  Browser e;
  // No file has this extension, so the list is empty and Command5_Click returns before closing.
  e.f->SetPattern("*.XYZ");
  e.f->show();
  e.f->Command5->click();
  EXPECT_TRUE(e.shown.empty());
  EXPECT_TRUE(e.f->isVisible());
}

TEST(FrmF10, TheColourOptionsSetTheSchemeAtOnce) {
  Browser b;
  // Option3 comes first because the scheme starts at 0, where a click on Option1 would show no
  // change.
  b.f->Option3->click();
  EXPECT_EQ(b.scheme, 2);
  b.f->Option2->click();
  EXPECT_EQ(b.scheme, 1);
  b.f->Option1->click();
  EXPECT_EQ(b.scheme, 0);
}

}  // namespace
}  // namespace frm_f10_test
}  // namespace velmo::reports
