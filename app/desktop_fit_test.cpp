// The windows on a real X display, with and without a window manager, at the
// screen size --size=WxH gives (1024x768 unless given): the whole quote
// window, the keyboard wizard's box, the chart window and every window the
// menus open stand above the status strip, none of their insides under it.  The binary starts
// its own Xvfb (and openbox with --wm) and runs the workstation on it over
// the xcb platform, as a user's desktop would.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "app/workstation_app.h"
#include "app/x_display_test_main.h"
#include "app/x_window_tree.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms/qt_canvas.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/title_fit.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/index_strip.h"
#include "selection/forms/frm_sele.h"
#include "selection/forms/frm_talk.h"
#include "quotes/forms/frm_key.h"
#include "receive/forms/vm_mform.h"
#include "store/big_trade_file.h"
#include "store/quote_test_fixture.h"
#include "ticks/big_trades.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace desktop_fit_test {
namespace {

bool g_windowManager = false;

// Lets the window manager frame and place what was shown.
void Settle(int ms = 400) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(10000);
  }
}

QRect GlobalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

struct Desktop : ::testing::Test {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{20260102, 10.5 * 3600};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;

  void SetUp() override {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = 20260102;
    ASSERT_TRUE(demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o)).ok());
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    ASSERT_TRUE(app->Start());
    Settle();
    // On a loaded machine the window manager frames and places the quote
    // window well after the settle: until its frame is there and has stood
    // still a while, for up to 10 s.
    if (!g_windowManager) return;
    QWidget& hq = app->QuoteWindow();
    QElapsedTimer t, still;
    t.start();
    still.start();
    QRect last = hq.frameGeometry();
    while (t.elapsed() < 10000) {
      Settle(50);
      const bool framed = hq.windowHandle() != nullptr && hq.windowHandle()->frameMargins().top() > 0;
      if (hq.frameGeometry() != last || !framed) {
        last = hq.frameGeometry();
        still.restart();
      } else if (still.elapsed() >= 300) {
        break;
      }
    }
  }

  QRect Strip() { return app->StatusStrip().frameGeometry(); }
  // The screen above the strip while it shows.
  QRect Free() {
    QRect r = Screen();
    if (app->StatusStrip().isVisible()) r.setBottom(Strip().top() - 1);
    return r;
  }
  QRect Screen() { return QApplication::primaryScreen()->geometry(); }

  // The chart window shown, or null.
  static chart::frmKline* ShownChart() {
    chart::frmKline* k = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = dynamic_cast<chart::frmKline*>(w); c && c->isVisible()) k = c;
    return k;
  }
  // Enter on the quote table's selected row: its chart window.
  chart::frmKline* OpenChart() {
    Key(app->QuoteWindow().HqPic, Qt::Key_Return);
    Settle();
    chart::frmKline* k = ShownChart();
    // On a loaded machine the window manager frames it well after the settle.
    QElapsedTimer framing;
    framing.start();
    while (k != nullptr && g_windowManager && framing.elapsed() < 10000 &&
           !(k->windowHandle() != nullptr && k->windowHandle()->frameMargins().top() > 0))
      Settle(50);
    return k;
  }

  void Key(QWidget* to, int qtKey, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
  }

  // 字体调整 to `size` points, then 确认, in 系统颜色设定.
  void ChooseTableFontSize(int size) {
    quotes::FrmHq& hq = app->QuoteWindow();
    QAction* colours = nullptr;
    for (QAction* a : hq.findChildren<QAction*>())
      if (a->objectName() == QStringLiteral("MhqFmtBc")) colours = a;
    ASSERT_NE(colours, nullptr);
    const store::Settings& s = app->State().Market.Settings;
    colours->trigger();
    Settle(100);
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->findChild<QPushButton*>(QStringLiteral("SizeCmd"))) dialog = w;
    ASSERT_NE(dialog, nullptr);
    dialogs.AnswerChooseFont(FontChoice{s.TableFontName, static_cast<double>(size)});
    dialog->findChild<QPushButton*>(QStringLiteral("SizeCmd"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("OkCmd"))->click();
    Settle(100);
    ASSERT_EQ(s.TableFontSize, size);
  }

  // Nothing of `w`'s inside lies under the strip or off the screen.
  void ExpectClear(const QWidget& w, const char* what) {
    const QRect inside = GlobalRect(w);
    EXPECT_FALSE(inside.intersects(Strip())) << what << " inside " << inside.y() << "+" << inside.height()
                                             << " strip at " << Strip().y();
    EXPECT_TRUE(Screen().contains(w.frameGeometry())) << what;
  }
};

TEST_F(Desktop, TheQuoteWindowStandsWholeAboveTheStrip) {
  quotes::FrmHq& hq = app->QuoteWindow();
  if (g_windowManager) {
    ASSERT_GT(hq.frameGeometry().height(), hq.height()) << "no window manager framed the window";
  }
  EXPECT_EQ(hq.frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(hq.frameGeometry().width(), Screen().width());
  EXPECT_LE(hq.frameGeometry().bottom(), Strip().top());
  ExpectClear(hq, "quote window");
  // The index rows and their scroll bar end inside the window.
  const QRect inside = GlobalRect(hq);
  EXPECT_TRUE(inside.contains(GlobalRect(*hq.zsVSc))) << "index scroll bar";
}

// At every size the font dialog offers, 字体调整 then 确认 leaves an index
// strip whose columns keep apart: before each column's text (and before the
// scroll bar) every row leaves a clear gutter, so no value runs into the next
// (the name into the previous close, the amount into the volume, the arrow
// over the change's minus sign); and the tabs stand as high and wide as
// their labels' text.
TEST_F(Desktop, TheIndexStripAndTheTabsFitAtEverySizeTheFontDialogOffers) {
  quotes::FrmHq& hq = app->QuoteWindow();
  for (int size : QFontDatabase::standardSizes()) {
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(ChooseTableFontSize(size));

    const quotes::IndexStrip& strip = hq.Strip();
    ASSERT_TRUE(strip.Places.has_value());
    QtCanvas& c = hq.ZsPic->canvas();
    const QImage image = c.image();
    const QRgb back = image.pixel(image.width() - 1, image.height() - 1) & 0xFFFFFFu;
    const auto px = [&c](double v) { return c.ToPixels(v); };
    const int gutter = std::max(1, px(c.TextWidth("0")) / 4);
    // Each band: the header line, then the four rows.
    for (int band = 0; band < 1 + quotes::kIndexStripSlots; ++band) {
      const int top = band == 0 ? 0 : px(quotes::IndexStripRowTop(c, band - 1));
      const int bottom = band == 0 ? px(quotes::IndexStripRowTop(c, 0)) : top + px(quotes::IndexStripRowHeight(c));
      std::vector<int> starts;
      for (std::size_t i = 0; i < 12; ++i) starts.push_back(px(band == 0 ? strip.Places->Title[i] : strip.Places->Value[i]));
      starts.push_back(px(strip.TextRight));
      for (std::size_t i = 0; i < starts.size(); ++i)
        for (int x = starts[i] - gutter; x < starts[i]; ++x)
          for (int y = top; y < std::min(bottom, image.height()); ++y)
            if (x >= 0 && x < image.width() && (image.pixel(x, y) & 0xFFFFFFu) != back) {
              ADD_FAILURE() << "band " << band << ": text at x " << x << " runs into column " << i << " at "
                            << starts[i];
              x = starts[i];
              break;
            }
    }
    for (const QLabel* tab : hq.findChildren<QLabel*>()) {
      if (!tab->objectName().startsWith(QStringLiteral("Lab")) || !tab->isVisible()) continue;
      const QFontMetrics m(tab->font());
      EXPECT_GE(tab->height(), m.height()) << tab->objectName().toStdString();
      EXPECT_GE(tab->width(), m.horizontalAdvance(tab->text())) << tab->objectName().toStdString();
    }
  }
}

// The table shows a column whole or not at all: at the start's font and at
// every size the font dialog offers, no header label and no cell's text runs
// past the table's right edge, where the scroll bar stands (the amount, the
// last of the thirteen columns, ran past it at 1024x768); a column left out
// is reached with the horizontal scroll bar.
TEST_F(Desktop, EveryColumnOfTheQuoteTableShowsWholeOrNotAtAll) {
  quotes::FrmHq& hq = app->QuoteWindow();
  const store::Settings& s = app->State().Market.Settings;
  const auto expectWhole = [&hq, &s](const char* when) {
    const int edge = std::min(hq.VSc1->x(), hq.HqPic->mapFrom(&hq, QPoint(hq.width(), 0)).x());
    for (int slot = 0; slot <= s.LastColumn; ++slot) {
      const QLabel* l = hq.HqLab[static_cast<std::size_t>(slot)];
      if (l->isVisible()) {
        EXPECT_LE(l->geometry().right(), edge) << when << ": label " << slot << " past the edge";
      }
    }
    // The rows' text: nothing right of the edge but the table's back colour
    // and the selection bar.
    const QImage image = hq.HqPic->canvas().image();
    const QRgb back = ToQRgb(hq.HqPic->canvas().BackColor()) & 0xFFFFFFu, bar = ToQRgb(QBColor(1)) & 0xFFFFFFu;
    const int top = hq.HqLab[0]->geometry().bottom() + 1, bottom = std::min(hq.HSc1->y(), image.height());
    for (int y = top; y < bottom; ++y)
      for (int x = edge; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFFu;
        if (p != back && p != bar) {
          ADD_FAILURE() << when << ": text at " << x << "," << y << " past the edge at " << edge;
          return;
        }
      }
  };
  // Wide figures in every row: the amount at its ten digits.
  store::Market& m = app->State().Market;
  for (int i = 1; i <= m.QuoteCount; ++i) m.QuoteTable[i].Amount = 9.87654e9f;
  hq.hqdisp();
  expectWhole("start");
  ASSERT_LT(hq.HSc1->value(), hq.HSc1->maximum());
  hq.HSc1->setValue(hq.HSc1->maximum());
  Settle(100);
  EXPECT_TRUE(hq.HqLab[static_cast<std::size_t>(s.LastColumn)]->isVisible()) << "the last column scrolled into view";
  expectWhole("scrolled");
  hq.HSc1->setValue(hq.HSc1->minimum());
  for (int size : QFontDatabase::standardSizes()) {
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(ChooseTableFontSize(size));
    expectWhole("font");
  }
}

// Text pixels (neither `back` nor one of `also`) of `image` in the columns
// [x0, x1) and rows [y0, y1): the first one found, as "x,y", or "".
std::string TextIn(const QImage& image, int x0, int x1, int y0, int y1, QRgb back, std::vector<QRgb> also = {}) {
  for (int y = std::max(0, y0); y < std::min(y1, image.height()); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x) {
      const QRgb p = image.pixel(x, y) & 0xFFFFFFu;
      if (p != (back & 0xFFFFFFu) && std::find(also.begin(), also.end(), p) == also.end())
        return std::to_string(x) + "," + std::to_string(y);
    }
  return {};
}

// At the sizes of the font dialog, small to the largest, the quote table
// shows whole rows with the selected entry among them, and the chart's quote
// panel and side panel stand in the window with every text in its column:
// before the right column and the box's right edge a clear gutter in every
// text row (a size smaller where the table font would not fit), the last row
// of the panel inside its box.  Wide figures in every cell.
TEST_F(Desktop, AtEveryFontSizeTheTableAndTheChartsPanelsKeepTheirTextInTheirColumns) {
  quotes::FrmHq& hq = app->QuoteWindow();
  Workstation& ws = app->State();
  store::Market& m = ws.Market;
  for (int i = 1; i <= m.QuoteCount; ++i) {
    store::QuoteRec& q = m.QuoteTable[i];
    q.Amount = 9.87654e9f;
    q.Volume = 987654321;
    q.OuterVol = q.InnerVol = 987654321;
    q.CurVol = 99999;
    for (std::size_t l = 0; l < store::kBookLevels; ++l) q.BidVol[l] = q.AskVol[l] = 999999;
  }
  for (const int size : {6, 9, 12, 20, 36, 72}) {
    SCOPED_TRACE(size);
    // The bar on the page's last row, the page at the list's top.
    quotes::ViewState& v = ws.Quotes;
    for (int i = 0; i < 100 && v.ShownTop > 0; ++i) Key(hq.HqPic, Qt::Key_PageUp);
    for (int i = 0; i < 100 && v.SelectedRow < v.VisibleRows && v.SelectedRow < v.ShownCount; ++i)
      Key(hq.HqPic, Qt::Key_Down);
    ASSERT_EQ(v.ShownTop, 0);
    const int entry = v.ShownList[static_cast<std::size_t>(v.ShownTop + v.SelectedRow)];
    ASSERT_NO_FATAL_FAILURE(ChooseTableFontSize(size));

    // Nothing of the rows under the tab row, which would cut it.
    const QImage table = hq.HqPic->canvas().image();
    const QRgb tableBack = ToQRgb(hq.HqPic->canvas().BackColor()), bar = ToQRgb(QBColor(1)) & 0xFFFFFFu;
    EXPECT_EQ(TextIn(table, 0, hq.VSc1->x(), hq.HSc1->y(), table.height(), tableBack, {bar}), "")
        << "a row's text under the tabs";
    ASSERT_GE(v.SelectedRow, 1);
    EXPECT_LE(v.SelectedRow, v.VisibleRows) << "the selected row off the page";
    EXPECT_EQ(v.ShownList[static_cast<std::size_t>(v.ShownTop + v.SelectedRow)], entry) << "another entry selected";

    chart::frmKline* k = OpenChart();
    ASSERT_NE(k, nullptr);
    chart::ChartWindowHost& host = *const_cast<Wiring&>(app->Wires()).chartHost;
    // The day's trades of the current security, at their widest.
    store::TradeChain& t = m.Trades;
    if (t.CurTrades.size() < 60) t.CurTrades.resize(60);
    t.CurTradeCount = static_cast<int>(t.CurTrades.size());
    for (store::TradeRec& r : t.CurTrades) r = store::TradeRec{1459, 123456, 99999, {}, store::kSideBuy, 0};
    // Twice: the second drawing starts from the font the first one left.
    for (int twice = 0; twice < 2; ++twice) {
      host.Minute.DrawQuotePanel();
      host.Minute.DrawSidePanel();
    }
    for (QWidget* panel : {static_cast<QWidget*>(k->picD), static_cast<QWidget*>(k->picJ)}) {
      SCOPED_TRACE(panel == k->picD ? "quote panel" : "side panel");
      ASSERT_TRUE(panel->isVisible());
      ASSERT_GT(panel->width(), 0);
      const QRect inWindow(panel->mapTo(k, QPoint(0, 0)), panel->size());
      EXPECT_LE(inWindow.right(), k->width() - 1) << "past the window's right edge";
      if (panel == k->picD) {
        EXPECT_LE(inWindow.bottom(), k->height() - 1) << "past the window's bottom";
      }
    }
    QtCanvas& d = k->picD->canvas();
    const QImage quote = d.image();
    const QRgb back = ToQRgb(d.BackColor());
    const auto px = [&d](double v) { return d.ToPixels(v); };
    const int gutter = std::max(1, px(d.TextWidth("0")) / 4);
    const double P = d.TextHeight("金") * (ws.Receive.ScreenClass == 1 ? 1.02 : 1.2), L = P;
    const double th = d.TextHeight("金");
    const int W = quote.width(), right = px((d.ScaleWidth() - 4) / 2 + 2);
    for (int row = 1; row <= 18; ++row) {
      SCOPED_TRACE(row);
      const double y = row == 1 ? P + L : row == 2 ? 2 * P + L + 3 : row * P + L + 2;
      const int y0 = px(y), y1 = px(y + th);
      EXPECT_LE(y1, quote.height()) << "the row runs past the panel's bottom";
      EXPECT_EQ(TextIn(quote, W - 1 - gutter, W - 1, y0, y1, back), "") << "text at the panel's right edge";
      if (row == 1 || row >= 12) {
        EXPECT_EQ(TextIn(quote, right - gutter, right, y0, y1, back), "") << "into the right column";
      }
    }
    const QImage side = k->picJ->canvas().image();
    EXPECT_EQ(TextIn(side, side.width() - 1 - gutter, side.width() - 1, 1, side.height() - 1,
                     ToQRgb(k->picJ->canvas().BackColor())),
              "")
        << "a trade runs past the side panel's edge";
    if (std::getenv("VELMO_DESKTOP_PNG_DIR"))
      QApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(std::getenv("VELMO_DESKTOP_PNG_DIR")) +
                                                        "/font-" + QString::number(Screen().width()) + "-" +
                                                        QString::number(size) + ".png");
    k->close();
    Settle(100);
  }
}

TEST_F(Desktop, TheKeyboardWizardShowsItsInputAndAllItsHitsAboveTheStrip) {
  Key(app->QuoteWindow().HqPic, Qt::Key_6, "6");
  Settle();
  quotes::FrmKey* key = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<quotes::FrmKey*>(w); k && k->isVisible()) key = k;
  ASSERT_NE(key, nullptr);
  ExpectClear(*key, "keyboard wizard");
  EXPECT_LE(key->frameGeometry().bottom(), Strip().top());
  EXPECT_LE(key->frameGeometry().right(), Screen().right()) << key->frameGeometry().x() << "," << key->frameGeometry().width() << " inside " << key->geometry().x() << "," << key->width();
  // The input line and the whole list are inside the box as designed.
  EXPECT_TRUE(key->rect().contains(key->Txt->geometry()));
  EXPECT_TRUE(key->rect().contains(key->Lst->geometry()));
  key->close();
}

TEST_F(Desktop, TheChartWindowStandsAboveTheStrip) {
  chart::frmKline* k = OpenChart();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->frameGeometry().topLeft(), QPoint(0, 0));
  // The title bar is on the screen: the inside stands below and right of the
  // frame's edges as the window manager drew them, not at the screen's corner
  // with the title bar above it.
  ASSERT_NE(k->windowHandle(), nullptr);
  const QMargins edges = k->windowHandle()->frameMargins();
  if (g_windowManager) {
    EXPECT_GT(edges.top(), 0) << "no title bar";
  }
  EXPECT_EQ(k->geometry().topLeft(), QPoint(edges.left(), edges.top()));
  ExpectClear(*k, "chart window");
  k->close();
}

// The menu items of `bar`, submenus walked, in menu order, with their path.
void CollectItems(QMenu* menu, const QString& path, std::vector<std::pair<QString, QAction*>>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    const QString name = path + "/" + a->text();
    if (a->menu()) {
      CollectItems(a->menu(), name, out);
    } else {
      out.emplace_back(name, a);
    }
  }
}

// The quote window's report menus change what its table shows; its windows
// are under 系统, 打开, 格式 and 帮助.
std::vector<std::pair<QString, QAction*>> MenuItems(QMainWindow& w, bool quoteWindow) {
  static const QStringList kWindowMenus{"系统(&X)", "打开(&O)", "格式(&F)", "帮助(&H)"};
  std::vector<std::pair<QString, QAction*>> out;
  for (QAction* a : w.menuBar()->actions())
    if (a->menu() && (!quoteWindow || kWindowMenus.contains(a->text()))) CollectItems(a->menu(), a->text(), out);
  return out;
}

// Items that end the program, the day or the chart, or that write the
// day's files: no window of their own to measure.
bool Skipped(const QString& path) {
  static const char* const kSkip[] = {"退出", "关闭", "收盘", "开盘", "清除", "初始化", "盘后", "数据", "接收",
                                      "保存", "帮助文件", "系统帮助", "锁", "远程", "选股器"};
  for (const char* s : kSkip)
    if (path.contains(QString::fromUtf8(s))) return true;
  return false;
}

// The condition-set window opens at the top of the screen, centred across
// it, in both modes: its title bar on the screen, where a window manager
// leaves the window where it was asked to stand.
TEST_F(Desktop, TheConditionSetWindowStandsCentredAtTheTopOfTheScreen) {
  chart::frmKline* k = OpenChart();
  ASSERT_NE(k, nullptr);
  for (const auto& item : MenuItems(*k, false))
    if (item.first.endsWith(QString::fromUtf8("/智能选股"))) item.second->trigger();
  Settle(g_windowManager ? 500 : 150);
  selection::FrmSele* sele = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<selection::FrmSele*>(w); f && f->isVisible()) sele = f;
  ASSERT_NE(sele, nullptr);
  for (QPushButton* open : {sele->Command3, sele->Command4}) {
    if (!open->isEnabled()) continue;
    open->click();
    selection::FrmTalk* talk = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = dynamic_cast<selection::FrmTalk*>(w); t && t->isVisible()) talk = t;
    ASSERT_NE(talk, nullptr);
    // Until the window manager has framed it and it has come to rest.
    std::optional<QRect> x, last;
    QElapsedTimer framing;
    framing.start();
    int still = 0;
    while (framing.elapsed() < 5000 && still < 10) {
      Settle(50);
      x = testing_support::XFrameOf(talk->winId());
      still = x && last && *x == *last && (!g_windowManager || (talk->windowHandle() && talk->windowHandle()->frameMargins().top() > 0)) ? still + 1 : 0;
      last = x;
    }
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(x->y(), 0) << talk->windowTitle().toStdString();
    EXPECT_NEAR(x->x(), (Screen().width() - x->width()) / 2, 1) << talk->windowTitle().toStdString();
    talk->close();
    Settle(50);
  }
  sele->close();
}

// Every window a menu item of the chart or the quote window opens is wholly
// on the screen, above the strip, and wide enough for its caption.  Each is
// closed before the next item.  With VELMO_DESKTOP_PNG_DIR set, the screen
// is saved there with each window.
TEST_F(Desktop, EveryWindowTheMenusOpenStandsOnTheScreenAboveTheStrip) {
  // Today's big trades, so that the day's big-trade list has some to show.
  store::Market& m = app->State().Market;
  chart::frmKline* k = OpenChart();
  ASSERT_NE(k, nullptr);
  store::LoadBigTradeIndex(m, tmp.root());
  const ticks::BigTradeEnv env{tmp.root(), {}, {}};
  for (int i = 0; i < 3; ++i) ticks::RecordBigTrade(m, m.CurIdx, 30000 + i, 10000, env);
  const char* shots = std::getenv("VELMO_DESKTOP_PNG_DIR");
  int measured = 0;
  for (int side = 0; side < 2; ++side) {
    std::vector<QString> paths;
    for (const auto& item : MenuItems(side == 0 ? static_cast<QMainWindow&>(*k) : app->QuoteWindow(), side == 1))
      paths.push_back(item.first);
    for (const QString& path : paths) {
      if (Skipped(path)) continue;
      std::set<QWidget*> before;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
      if (side == 0) {
        k = ShownChart();
        if (k == nullptr) {
          k = OpenChart();
          ASSERT_NE(k, nullptr) << path.toStdString();
        }
      }
      // The item as its window holds it now: a window opened again, or a
      // menu rebuilt, has items of its own.
      QAction* action = nullptr;
      for (const auto& item : MenuItems(side == 0 ? static_cast<QMainWindow&>(*k) : app->QuoteWindow(), side == 1))
        if (item.first == path) action = item.second;
      if (action == nullptr || !action->isEnabled() || action->isCheckable()) continue;
      action->trigger();
      // An item's window is shown by its handler, or at the latest by the
      // events the handler posted: a few turns of the event loop, no fixed
      // wait (two thirds of the items open none); the window manager's
      // framing and placing of what opened is waited for below.
      for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
      // Held by guarded pointers: a window may go while the others are
      // measured (one an item opens and closes by itself).
      std::vector<QPointer<QWidget>> opened;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || before.contains(w) || w == &app->StatusStrip() || !w->isWindow()) continue;
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        opened.emplace_back(w);
      }
      for (const QPointer<QWidget>& alive : opened) {
        if (alive.isNull() || !alive->isVisible()) continue;
        QWidget* w = alive.data();
        // The frame as the window manager draws it around the inside (the
        // widget's own frame rectangle can lag behind a reparenting).
        const auto frame = [w] {
          return w->windowHandle() ? w->geometry().marginsAdded(w->windowHandle()->frameMargins())
                                   : w->frameGeometry();
        };
        // Until the window has come to rest on the screen, framed by the
        // window manager when there is one (or a while has passed).
        QElapsedTimer framing;
        framing.start();
        const auto xFrameFree = [this, w] {
          const std::optional<QRect> x = testing_support::XFrameOf(w->winId());
          return x && Free().contains(*x);
        };
        while (framing.elapsed() < 5000 && alive &&
               ((g_windowManager && (w->windowHandle() == nullptr || w->windowHandle()->frameMargins().top() <= 0)) ||
                !Free().contains(frame()) || !xFrameFree()))
          Settle(50);
        if (alive.isNull() || !alive->isVisible()) continue;
        ++measured;
        const std::string what = path.toStdString() + " → " + w->windowTitle().toStdString();
        const QRect f = frame();
        EXPECT_TRUE(Free().contains(f)) << what << " frame " << f.x() << "," << f.y() << " " << f.width() << "x"
                                        << f.height() << " free to " << Free().bottom();
        // The frame as the X server holds it, too.
        const std::optional<QRect> x = testing_support::XFrameOf(w->winId());
        ASSERT_TRUE(x.has_value()) << what;
        EXPECT_TRUE(Free().contains(*x)) << what << " X frame " << x->x() << "," << x->y() << " " << x->width()
                                         << "x" << x->height() << " free to " << Free().bottom();
        if (g_windowManager) {
          EXPECT_GE(f.width(), TitleRoomPixels(w->windowTitle()))
              << what << " caption cut; inside " << w->width() << "x" << w->height() << " at " << w->x() << ","
              << w->y();
        }
        if (shots) {
          QString name = path;
          name.replace('/', '_');
          QApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shots) + "/" +
                                                            QString::number(Screen().width()) + "-" + name + ".png");
        }
        w->close();
      }
      Settle(50);
    }
  }
  EXPECT_GT(measured, 10);
}

}  // namespace
}  // namespace desktop_fit_test
}  // namespace velmo

int main(int argc, char** argv) {
  using velmo::desktop_fit_test::g_windowManager;
  std::string screen = "1024x768";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wm") == 0) g_windowManager = true;
    if (std::strncmp(argv[i], "--size=", 7) == 0) screen = argv[i] + 7;
  }
  return velmo::testing_support::RunTestsOnXDisplay(argc, argv, screen + "x24", g_windowManager);
}
