#include "quotes/forms/frm_hq.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QMenu>
#include <QAction>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/forms/screen.h"
#include "platform/recv_driver.h"
#include "platform/twips.h"
#include "quotes/cell_renderer.h"
#include "quotes/column_format_file.h"
#include "quotes/display_list.h"
#include "quotes/forms/hq_front_view.h"
#include "quotes/forms/frm_color.h"
#include "quotes/index_strip.h"
#include "platform/dialogs.h"
#include <QPushButton>
#include <QTest>
#include "quotes/forms/open_menu_qt.h"
#include "quotes/block_files.h"
#include "quotes/caption.h"
#include "receive/quote_intake.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::quotes {
namespace frm_hq_test {
namespace {

// Counts what the receive loop asks of the window, then lets the window draw.
class CountingFront final : public HqFrontView {
 public:
  using HqFrontView::HqFrontView;
  std::vector<std::string> Calls;
  void hqonecls(int r) override { log("hqonecls", r), HqFrontView::hqonecls(r); }
  void hqonecls1(int r) override { log("hqonecls1", r), HqFrontView::hqonecls1(r); }
  void hqdspone(int r) override { log("hqdspone", r), HqFrontView::hqdspone(r); }
  void HqPicRefresh() override { Calls.push_back("Refresh"), HqFrontView::HqPicRefresh(); }
  void hqdisp() override { Calls.push_back("hqdisp"), HqFrontView::hqdisp(); }

 private:
  void log(const char* what, int r) { Calls.push_back(std::string(what) + "(" + std::to_string(r) + ")"); }
};

// Takes the received figures into the row, as the tick analysis does.
void MergeFigures(store::Market& m, int row, store::QuoteRec& rec) {
  store::QuoteRec& q = m.QuoteTable[row];
  q.Open = rec.Open;
  q.High = rec.High;
  q.Low = rec.Low;
  q.Last = rec.Last;
  q.Volume = rec.Volume;
  q.Amount = rec.Amount;
}

// A demo folder loaded into a quote window laid out on the screen.
struct Window {
  store::testing_support::TempRoot tmp;
  store::Market market;
  ViewState view;
  store::WindowState links;
  receive::ReceiveState receive;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  ChartHooks chart;
  std::unique_ptr<FrmHq> hq;
  receive::QuoteWindowDataReport loaded;

  Window() {
    demo::DemoOptions o;
    o.Securities = 300;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o));
    EXPECT_TRUE(st.ok()) << st.message();
    FrmHqEnv env{market, view, links, receive, indicators, rules, conditions, tmp.root(), chart, {}, {}};
    ConnectHqFmtHooks(env.settings, view, tmp.root());
    hq = std::make_unique<FrmHq>(env);
    loaded = hq->Form_Load();
    const QSize screen = ScreenSizeTwips();
    hq->ShowQuoteWindow(screen.width(), screen.height() - 400);
    QApplication::processEvents();
    hq->LayoutQuoteWindow();
    QApplication::processEvents();
  }
};

// The receive side of a window: quotes handed to ApplyQuoteRecord through
// `env` reach the window in front through `front`.
struct Intake {
  FakeRecvDriver driver;
  ManualClock clock;
  receive::ReceiveHooks hooks;
  const store::TradeHooks tradeHooks;
  receive::FrontViews views;
  receive::ReceiveEnv env;
  Intake(Window& w, receive::QuoteTableView& front)
      : views{.Windows = &w.links, .QuoteTable = &front},
        env{w.market, w.receive, driver, clock, w.tmp.root(), views, hooks, tradeHooks} {
    hooks.AnalyseTick = MergeFigures;
  }
};

store::QuoteRec Received(const store::QuoteRec& row, std::int32_t last) {
  store::QuoteRec r = row;
  r.Last = last;
  r.High = std::max(row.High, last);
  r.Low = row.Low > 0 ? std::min(row.Low, last) : last;
  r.Volume = row.Volume + 1000;
  r.Amount = row.Amount + 10000.0f;
  return r;
}

}  // namespace

TEST(FrmHq, LoadsTheDemoFolderAndShowsTheShanghaiSection) {
  Window w;
  EXPECT_GT(w.loaded.QuoteRows, 300);
  EXPECT_EQ(w.links.QuoteWindowShown, 1);
  EXPECT_EQ(w.links.ActiveView, 1);
  EXPECT_EQ(w.view.ListKind, ListKind::kShA);
  EXPECT_EQ(w.hq->windowTitle().toStdString(), DefaultCaption());

  const RowRange rows = SectionRows(w.market, ListKind::kShA);
  ASSERT_GT(rows.Count(), 0);
  EXPECT_EQ(w.view.ShownCount, rows.Count());
  ASSERT_GT(w.view.VisibleRows, 10);
  EXPECT_EQ(w.hq->VSc1->isVisible(), w.view.ShownCount > w.view.VisibleRows);
  HqFrontView front(*w.hq);
  for (int r = 1; r <= std::min(w.view.VisibleRows, w.view.ShownCount); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(front.ShownListRow(front.ShownTop() + r), rows.First + r - 1);
    // The name cell of the row is the table row's name.
    const Cell name = Onedsphq(w.market, w.view, r, 0);
    EXPECT_EQ(name.Text.substr(0, store::QuoteName(w.market.QuoteTable[rows.First + r - 1]).size()),
              store::QuoteName(w.market.QuoteTable[rows.First + r - 1]));
  }
  // The header and the tabs are laid out left to right without overlap.
  const QLabel* name = w.hq->HqLab[0];
  EXPECT_TRUE(name->isVisible());
  EXPECT_EQ(name->text().toStdString(), "证券名称");
  for (int s = w.market.Settings.FirstColumn; s <= w.market.Settings.LastColumn; ++s)
    EXPECT_GE(w.hq->HqLab[static_cast<std::size_t>(s)]->x(), w.hq->HqLab[0]->geometry().right()) << s;
  for (std::size_t i = 1; i < w.hq->LabSec.size(); ++i)
    EXPECT_GT(w.hq->LabSec[i]->x(), w.hq->LabSec[i - 1]->x());
  EXPECT_GE(w.hq->HSc1->x(), w.hq->LabSec[7]->geometry().right());
  EXPECT_EQ(w.hq->ZsPic->geometry().bottom() + 1, w.hq->centralWidget()->height());
  EXPECT_EQ(w.hq->Strip().IndexStripRows[0], 1);  // 000001

  // VELMO_FRMHQ_PNG=<file>.png keeps a picture of the window as loaded and
  // one after the tab 格式1 (<file>-fmt1.png), to look at.
  if (const char* png = std::getenv("VELMO_FRMHQ_PNG")) {
    const QString path = QString::fromUtf8(png);
    EXPECT_TRUE(w.hq->grab().save(path));
    w.hq->LabFmt_Click(0);
    QString fmt1 = path;
    fmt1.replace(QStringLiteral(".png"), QStringLiteral("-fmt1.png"));
    EXPECT_TRUE(w.hq->grab().save(fmt1));
  }
}

// 自选右键功能 → 自选股㈡ shows list 2 under a caption that names it, and
// 自选股㈠ then names list 1.
TEST(FrmHq, AnOwnListChosenFromTheMenuNamesItselfInTheCaption) {
  Window w;
  const std::vector<BlockEntry> two = {EntryOfQuote(w.market.QuoteTable[SectionRows(w.market, ListKind::kShA).First + 1], 0)};
  ASSERT_TRUE(WriteBlockEntries(w.tmp.root(), "\\blk\\blkSlt1.158", two).ok());
  ReportHooks reports;
  auto* open = new OpenMenuQt(w.hq->Mhq_Open, *w.hq->Menus, w.view, w.market, w.tmp.root(), w.hq->ViewHooks, reports);
  open->AddCommands(w.hq->Commands, "quotes");
  auto item = [&](const char* name) {
    QAction* a = nullptr;
    for (QAction* x : w.hq->findChildren<QAction*>())
      if (x->objectName() == QString::fromUtf8(name)) a = x;
    EXPECT_NE(a, nullptr) << name;
    return a;
  };
  ASSERT_EQ(w.hq->windowTitle().toStdString(), DefaultCaption());
  item("MhqSlt2")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(w.view.ShownCount, 1);
  EXPECT_EQ(w.hq->windowTitle().toStdString(), std::string(kCaptionPrefix) + "自选股㈡]");
  item("MhqSlt1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(w.hq->windowTitle().toStdString(), std::string(kCaptionPrefix) + "自选股㈠]");
}

// 字体调整 from 8 to 16 points: the index strip grows with the font (as far
// as its columns fit on the screen) and still holds its four rows, and the
// table above it ends where the strip begins.
TEST(FrmHq, TheIndexStripHoldsItsFourRowsAfterTheFontGrows) {
  Window w;
  ScriptedDialogs dialogs;
  ColorDialogHooks hooks;
  hooks.colorset = [&] { w.hq->colorset(); };
  FrmColor color(w.view, w.market.Settings, w.hq->ViewHooks, hooks, dialogs);
  const auto choose = [&](int size) {
    color.ShowFromMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&color));
    dialogs.AnswerChooseFont(FontChoice{w.market.Settings.TableFontName, static_cast<double>(size)});
    QTest::mouseClick(color.findChild<QPushButton*>("SizeCmd"), Qt::LeftButton);
    QTest::mouseClick(color.findChild<QPushButton*>("OkCmd"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(w.market.Settings.TableFontSize, size);
  };
  choose(8);
  const int before = w.hq->ZsPic->height();
  choose(16);
  EXPECT_GT(w.hq->ZsPic->height(), before);
  const Canvas& zs = w.hq->ZsPic->canvas();
  EXPECT_LE(IndexStripRowTop(zs, 3) + IndexStripRowHeight(zs), zs.ScaleHeight());
  EXPECT_EQ(w.hq->HqPic->geometry().bottom() + 1, w.hq->ZsPic->y());
}

TEST(FrmHq, EscClosesTheMarketOverviewAsItsCloseButtonDoes) {
  Window w;
  FrmHq& hq = *w.hq;
  int closes = 0;
  std::vector<int> keys;
  hq.Hooks.PicCmd_Click = [&] { ++closes; };
  hq.Hooks.KeyDown = [&](int code, int) { keys.push_back(code); };
  hq.show();
  hq.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&hq));
  hq.ShowOverviewPanel();
  ASSERT_TRUE(hq.PicIns->isVisible());
  // The table keeps the focus while the overview shows.
  QTest::keyClick(hq.HqPic, Qt::Key_Escape);
  EXPECT_FALSE(hq.PicIns->isVisible());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(keys.empty()) << "the key closed the overview and went no further";
  // With the overview closed Esc is the table's key again.
  QTest::keyClick(hq.HqPic, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(keys, std::vector<int>{27});
}

TEST(FrmHq, AReceivedQuoteRedrawsExactlyItsOwnRow) {
  Window w;
  CountingFront front(*w.hq);
  Intake feed(w, front);
  receive::ReceiveEnv& env = feed.env;

  // A security on row 3 of the page, then the selected row 1.
  const struct {
    int pageRow;
    std::vector<std::string> calls;
  } cases[] = {
      {3, {"hqonecls(3)", "hqdspone(3)", "Refresh"}},
      {1, {"hqonecls1(1)", "hqdspone(1)", "Refresh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageRow);
    front.Calls.clear();
    const int row = w.view.ShownList[static_cast<std::size_t>(w.view.ShownTop + c.pageRow)];
    store::QuoteRec rec = Received(w.market.QuoteTable[row], w.market.QuoteTable[row].PrevClose + 120);
    std::uint8_t cls = rec.MarketCode;
    EXPECT_EQ(receive::ApplyQuoteRecord(env, rec, cls), receive::IntakeResult::Changed);
    EXPECT_EQ(front.Calls, c.calls);
    EXPECT_EQ(w.market.QuoteTable[row].Last, rec.Last);
  }

  // A security off the page redraws nothing.
  front.Calls.clear();
  const int off = w.view.ShownList[static_cast<std::size_t>(w.view.ShownCount)];
  ASSERT_GT(w.view.ShownCount, w.view.VisibleRows);
  store::QuoteRec rec = Received(w.market.QuoteTable[off], w.market.QuoteTable[off].PrevClose - 50);
  std::uint8_t cls = rec.MarketCode;
  receive::ApplyQuoteRecord(env, rec, cls);
  EXPECT_TRUE(front.Calls.empty());

  // While the chart is in front the table is left alone.
  w.links.ActiveView = store::ActiveViewOf::kChart;
  const int first = w.view.ShownList[1];
  rec = Received(w.market.QuoteTable[first], w.market.QuoteTable[first].PrevClose + 10);
  cls = rec.MarketCode;
  receive::ApplyQuoteRecord(env, rec, cls);
  EXPECT_TRUE(front.Calls.empty());
}

TEST(FrmHq, TwoRowsSharingACodeAreToldApartByTheirMarket) {
  Window w;
  const int index = receive::FindQuoteRow(w.market, 1, store::MarketCode::kIndex);
  ASSERT_GT(index, 0);
  // The first Shenzhen A share becomes 000001 (the demo draws other codes).
  const RowRange sz = SectionRows(w.market, store::MarketCode::kSzA);
  ASSERT_GT(sz.Count(), 0);
  const int share = sz.First;
  w.market.QuoteTable[share].Code = 1;
  store::RebuildCodeIndex(w.market);
  ASSERT_EQ(receive::FindQuoteRow(w.market, 1, store::MarketCode::kSzA), share);
  // A list holding both, as a report or an own list may.
  RecreateShownList(w.view, w.market.QuoteCount);
  w.view.ShownList[1] = static_cast<std::int16_t>(index);
  w.view.ShownList[2] = static_cast<std::int16_t>(share);
  w.view.ShownCount = 2;
  w.view.SelectedRow = 1;
  w.hq->hqdisp();

  CountingFront front(*w.hq);
  Intake feed(w, front);
  receive::ReceiveEnv& env = feed.env;
  store::QuoteRec rec = Received(w.market.QuoteTable[share], w.market.QuoteTable[share].PrevClose + 70);
  std::uint8_t cls = store::MarketCode::kSzA;
  receive::ApplyQuoteRecord(env, rec, cls);
  EXPECT_EQ(front.Calls, (std::vector<std::string>{"hqonecls(2)", "hqdspone(2)", "Refresh"}));

  // The band of row 2 now shows the new price; row 1's band is as it was.
  const QImage before = w.hq->HqPic->canvas().image().copy();
  rec = Received(w.market.QuoteTable[share], w.market.QuoteTable[share].Last + 500);
  receive::ApplyQuoteRecord(env, rec, cls);
  const QImage after = w.hq->HqPic->canvas().image();
  QuotePageEnv pe = w.hq->PageEnv();
  const RowGeometry g = PageRowGeometry(pe);
  auto bandChanged = [&](int r) {
    for (int y = TwipsToPixels(g.TextTop(r)); y <= TwipsToPixels(g.BandBottom(r)); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (before.pixel(x, y) != after.pixel(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(bandChanged(2));
  EXPECT_FALSE(bandChanged(1));
}

TEST(FrmHq, MinimisingClosesTheChartAndHidesTheStrip) {
  Window w;
  int closed = 0;
  std::vector<bool> strip;
  w.chart.Close = [&] { ++closed; };
  w.hq->Hooks.ShowStatusStrip = [&](bool shown) { strip.push_back(shown); };
  w.links.ChartWindowShown = 1;
  w.hq->showMinimized();
  w.hq->Form_Resize();  // the platform may or may not report the state change itself
  EXPECT_EQ(w.links.QuoteWindowShown, 0);
  EXPECT_EQ(w.links.ChartWindowShown, 0);
  EXPECT_EQ(closed, 1);
  w.hq->showNormal();
  w.hq->Form_Resize();
  EXPECT_EQ(w.links.QuoteWindowShown, 1);
  EXPECT_EQ(strip, (std::vector<bool>{false, true}));
}

TEST(FrmHq, TheIndexStripScrollsByItsScrollBar) {
  Window w;
  w.hq->zsVSc->setValue(1);
  EXPECT_EQ(w.hq->Strip().IndexStripPage, 1);
  EXPECT_EQ(w.hq->Strip().IndexStripRows, (std::array<int, 4>{1, 2, 3, 4}));
}

}  // namespace frm_hq_test
}  // namespace velmo::quotes
