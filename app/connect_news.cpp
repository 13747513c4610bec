// News and overview: the market overview panel of the quote window
// (市场概况, Ins), the outside pickers' result lists, the F10 and news texts
// over the chart (F10, toolbar button 11, the keyboard wizard's news
// entries, the news browser), the news browser FrmF10 and the text search
// FrmSrh of the window registry, and the scroll keys of the text over the
// chart.
#include <algorithm>
#include <memory>
#include <vector>

#include <QPointer>
#include <QTextEdit>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "quotes/forms/frm_hq.h"
#include "reports/forms/frm_f10.h"
#include "reports/forms/frm_srh.h"
#include "reports/forms/news_text_box.h"
#include "reports/market_overview.h"
#include "reports/news_files.h"
#include "reports/pick_result_file.h"

namespace velmo {
namespace {

struct NewsParts {
  explicit NewsParts(Wiring& wiring) : w(wiring) {}
  ~NewsParts() {
    delete browser.data();
    delete search.data();
  }
  NewsParts(const NewsParts&) = delete;
  NewsParts& operator=(const NewsParts&) = delete;

  Wiring& w;
  QPointer<reports::FrmF10> browser;
  QPointer<reports::FrmSrh> search;

  chart::frmKline* Chart() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  void InsProc() {
    if (!w.hq) return;
    Canvas& c = w.hq->ShowOverviewPanel();
    const double strip = c.FromPixels(w.hq->PicIns1->height());
    reports::PrintOverview(c, reports::OverviewLines(reports::SumOverview(w.ws.Quotes, w.ws.Market)),
                           c.ScaleHeight() - strip);
    w.hq->PicIns->Refresh();
    overviewOf = ListNow();
  }

  // The list the overview sums: its kind (which decides whether funds count)
  // and its rows in order.
  struct OverviewList {
    int Kind = 0;
    std::vector<std::int16_t> Rows;
    bool operator==(const OverviewList&) const = default;
  };
  OverviewList overviewOf;

  OverviewList ListNow() const {
    const quotes::ViewState& v = w.ws.Quotes;
    const std::ptrdiff_t n = v.ShownList.empty() ? 0 : std::clamp<std::ptrdiff_t>(v.ShownCount, 0, std::ssize(v.ShownList) - 1);
    return {v.ListKind, n > 0 ? std::vector<std::int16_t>(v.ShownList.begin() + 1, v.ShownList.begin() + 1 + n)
                              : std::vector<std::int16_t>{}};
  }

  // After the table is drawn: an overview on show sums the list the table now
  // shows, not the one it was asked for.
  void FollowList() {
    if (!w.hq || !w.hq->PicIns->isVisible()) return;
    if (!(ListNow() == overviewOf)) InsProc();
  }

  void ShowPickResult(int list) {
    if (!w.hq) return;
    reports::PickEnv env{w.ws.Quotes, w.ws.Market, w.ws.Windows, w.svc.root, w.hq->ViewHooks,
                         [this] { w.chart.Close(); }};
    (void)reports::ShowPickResult(env, list);
  }

  // The text over the chart: the box placed by the K-line panes, whichever
  // view the chart shows.
  void ShowText(const std::optional<reports::TextView>& view) {
    chart::frmKline* f = Chart();
    if (!f || !f->F10Txt || !f->picK || !f->Picscale) return;
    reports::ShowTextOverChart(*f->F10Txt, f->picK->geometry(), f->Picscale->geometry(), view, w.ws.Chart.TextViewOn);
  }

  void ShowF10Text() {
    const store::Market& m = w.ws.Market;
    const store::ChartState& c = w.ws.Chart;
    ShowText(reports::LoadF10Text(w.svc.root, w.svc.dialogs, m.CurMarket, m.CurCode, w.ws.Startup.F10ColorScheme,
                                  c.SideListOn, c.WideViewOn));
  }

  void ShowNewsFile(const std::string& name) {
    ShowText(reports::LoadNewsText(w.svc.root, w.svc.dialogs, name, w.ws.Startup.F10ColorScheme));
  }

  void OpenBrowser() {
    if (browser) browser->close();
    browser = new reports::FrmF10(w.svc.root, w.ws.Startup.F10ColorScheme,
                                  [this](const std::string& name) { ShowNewsFile(name); });
    browser->Form_Load(w.ws.Windows.NewsCategory);
    // Opened by a key (Enter on its menu item, the keyboard wizard's entry):
    // the keys typed on at once are the browser's.
    ShowInFront(*browser);
  }

  void OpenSearch() {
    // A window closed during its search goes once the search has unwound.
    if (!search || search->Closing()) {
      search = new reports::FrmSrh(w.ws.Market, w.svc.root, w.svc.dialogs);
      // No place of its own: over the window whose help menu opened it.
      CentreOverOwner(*search);
    }
    ShowInFront(*search);
  }
};

void connectNews(Wiring& w) {
  NewsParts& p = w.Keep(std::make_unique<NewsParts>(w));
  w.reports.InsProc = [&p] { p.InsProc(); };
  if (w.hq) {
    w.hq->ViewHooks.hqdisp = [&p, before = w.hq->ViewHooks.hqdisp] {
      before();
      p.FollowList();
    };
  }
  w.reports.ShowPickResult = [&p](int list) { p.ShowPickResult(list); };
  w.reports.ShowF10Text = [&p] { p.ShowF10Text(); };
  w.reports.ShowNewsFile = [&p](const std::string& name) { p.ShowNewsFile(name); };
  w.reports.HasNewsFile = [&w](const std::string& name) {
    return reports::ReadShownText(w.svc.root, reports::NewsFilePath(name)).has_value();
  };
  w.chartSeams.Windows.ShowF10Text = [&p] { p.ShowF10Text(); };
  w.chartSeams.Windows.ShowPickResult = [&p](int list) { p.ShowPickResult(list); };
  w.windows.Add("FrmF10", "reports", [&p] { p.OpenBrowser(); });
  w.windows.Add("FrmSrh", "reports", [&p] { p.OpenSearch(); });
}

// While a text covers the chart, the keys the chart leaves alone then
// (PgUp, PgDn, Up, Down, Left, Right) scroll it.  Asked before the chart's own
// key row, which takes those keys and does nothing with them.
void connectNewsKeys(Wiring& w) {
  if (!w.chartHost) return;
  w.chartHost->Keys.Add("reports", [&w](int keyCode, int shift) {
    chart::frmKline* f = w.chartHost->Window();
    return reports::ScrollTextOverChart(f ? f->F10Txt : nullptr, keyCode, shift, w.ws.Chart.TextViewOn);
  });
}

const bool registered = RegisterConnectStep({"news", ConnectOrder::kNeighbours, connectNews});
// After the chart's key row (ConnectOrder::kNeighbours + 1).
const bool keys = RegisterConnectStep({"news", ConnectOrder::kNeighbours + 2, connectNewsKeys});

}  // namespace
}  // namespace velmo
