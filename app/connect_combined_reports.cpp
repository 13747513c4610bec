// The combined report window and its two fillers: the combined report pages
// 36..39 the report builder hands on, and the range statistics of the quote
// window's menu 统计, built behind the progress box Frminit.  A double-click
// in the window opens the chart on the item's security.
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QString>
#include <memory>

#include "app/wiring.h"
#include "platform/file_caps.h"
#include "quotes/forms/frm_hq.h"
#include "receive/forms/frm_init.h"
#include "reports/combined_pages.h"
#include "reports/forms/frm_zhbd.h"
#include "reports/forms/range_stat_menu_qt.h"
#include "reports/range_stat.h"
#include "reports/range_stat_file.h"

namespace velmo {

namespace {

// Frminit as the range statistics' build uses it: one box for the build,
// made when it opens and gone when it closes.
class FrminitProgress final : public reports::RangeStatProgress {
 public:
  void Open(std::string_view caption) override {
    box_ = std::make_unique<receive::Frminit>();
    box_->Label1->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    box_->Label1->adjustSize();
    box_->ShowLoading();
    box_->ProBar1->setRange(0, 100);
    box_->ProBar1->show();
    box_->ProBar1->setValue(1);
  }
  void SetValue(int percent) override {
    if (box_) box_->ProBar1->setValue(percent);
  }
  void Close() override {
    if (!box_) return;
    box_->ProBar1->hide();
    box_->Unload();
    box_.reset();
  }

 private:
  std::unique_ptr<receive::Frminit> box_;
};

struct CombinedReportParts {
  reports::ZhbdState z;
  quotes::ViewState work;  // the pages' work list
  FrminitProgress progress;
  std::unique_ptr<reports::ZhbdWindowQt> window;
};

void connectCombinedReports(Wiring& w) {
  w.startHooks.FilesPastCap.push_back([&root = w.svc.root] {
    const std::size_t beyond = caps::BytesPastCap(root.Resolve(reports::kRangeStatFile), caps::kRangeStats);
    return beyond > 0 ? std::vector<std::string>{caps::BeyondCapNotice(reports::kRangeStatFile, beyond, false)}
                      : std::vector<std::string>{};
  });
  if (!w.hq) return;
  CombinedReportParts& p = w.Keep(std::make_unique<CombinedReportParts>());
  p.window = std::make_unique<reports::ZhbdWindowQt>([&p, &w](int k, int selectedIndex) {
    reports::ZhbdOpenEnv env{w.ws.Quotes, w.ws.Market, w.ws.Windows, p.z, *p.window, w.chart};
    reports::ZhbdList_DblClick(env, k, selectedIndex);
  });
  w.combinedPages.BuildCombinedPage = [&p, &w](int id) {
    reports::CombinedPageEnv env{w.ws.Market, p.z, *p.window, p.work};
    reports::BuildCombinedPage(env, id);
  };
  auto* menu = new reports::RangeStatMenuQt(
      w.hq->MhqCoun, *w.hq->Menus,
      [&p, &w] {
        reports::RangeStatEnv env{w.ws.Market, w.svc.root, w.svc.dialogs, p.progress};
        reports::MhqCounSH_Click(env);
      },
      [&p, &w](int marketCode) {
        reports::RangeStatShowEnv env{w.ws.Market, w.svc.root, p.z, *p.window};
        reports::MhqCounShow_Click(env, w.svc.dialogs, marketCode);
      });
  menu->AddCommands(w.hq->Commands, "combined_reports");
}

const bool registered = RegisterConnectStep({"combined_reports", ConnectOrder::kNeighbours, connectCombinedReports});

}  // namespace
}  // namespace velmo
