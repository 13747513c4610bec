#pragma once
// The quote window's report menus, as data: 综合报道 (mhqZhtj) and 基础财务
// (MhqCf), whose items choose a report kind (and a span for the minute
// reports), and the four items of the market pop-up 市场类别设定 (MhqStock),
// which choose the market and run the report.  reports/forms builds the menus
// from these tables.
#include <string_view>

#include "quotes/view_state.h"
#include "reports/report_engine.h"

namespace velmo::reports {

struct ReportMenuItem {
  std::string_view Menu;     // "mhqZhtj" or "MhqCf"
  std::string_view Submenu;  // "" or the name of the submenu of kReportSubmenus that holds it
  std::string_view Name;
  std::string_view Caption;
  int Kind;     // ReportKind
  int Minutes;  // ReportMinutes; 0: left as it is
  bool Enabled;
  // A separator follows the item in its menu; on a submenu's last item, the
  // separator follows the submenu in the menu that holds it.
  bool SeparatorAfter;
};

inline constexpr ReportMenuItem kReportMenuItems[] = {
    {"mhqZhtj", "", "mhqBDzf", "涨幅报道", 1, 0, true, false},
    {"mhqZhtj", "", "mhqBDdf", "跌幅报道", 2, 0, true, false},
    {"mhqZhtj", "", "mhqBDzff", "震幅报道", 3, 0, true, false},
    {"mhqZhtj", "", "mhqBDlbxb", "量排行榜", 4, 0, true, false},
    {"mhqZhtj", "", "mhqBDzjl", "资金流向", 5, 0, true, true},
    {"mhqZhtj", "", "mhqBDzqd", "庄强度多", 6, 0, true, false},
    {"mhqZhtj", "", "mhqBDzqk", "庄强度空", 7, 0, true, false},
    {"mhqZhtj", "", "mhqBDmk", "卖盘多量(增)", 8, 0, true, false},
    {"mhqZhtj", "", "mhqBDmd", "买盘空量(减)", 9, 0, true, false},
    {"mhqZhtj", "", "mhqBDmdb", "外盘追踪", 10, 0, true, false},
    {"mhqZhtj", "", "mhqBDmkb", "内盘追踪", 11, 0, true, true},
    {"mhqZhtj", "", "mhqBDlbbd", "昨日量比报道", 12, 0, true, false},
    {"mhqZhtj", "", "mhqBDlbbd5", "５日量比报道", 21, 0, true, false},
    {"mhqZhtj", "mhqBDfzzd", "mhqBDfzzd5", "５分钟涨跌", 13, 5, true, false},
    {"mhqZhtj", "mhqBDfzzd", "mhqBDfzzd15", "１５分钟涨跌", 13, 15, true, false},
    {"mhqZhtj", "mhqBDfzzd", "mhqBDfzzd30", "３０分钟涨跌", 13, 30, true, false},
    {"mhqZhtj", "mhqBDfzzd", "mhqBDfzzd60", "６０分钟涨跌", 13, 60, true, false},
    {"mhqZhtj", "mhqBDlfbd", "mhqBDlfbd3", "３分钟放量", 14, 3, true, false},
    {"mhqZhtj", "mhqBDlfbd", "mhqBDlfbd5", "５分钟放量", 14, 5, true, false},
    {"mhqZhtj", "mhqBDlfbd", "mhqBDlfbd15", "１５分钟放量", 14, 15, true, false},
    {"mhqZhtj", "mhqBDlfbd", "mhqBDlfbd30", "３０分钟放量", 14, 30, true, false},
    // The 60-minute volume report, as the keyboard's pages 59 and 60 show it.
    {"mhqZhtj", "mhqBDlfbd", "mhqBDlfbd60", "６０分钟放量", 14, 60, true, true},
    {"mhqZhtj", "", "mhqBDzldx", "主力动向", 17, 0, true, false},
    {"mhqZhtj", "", "mhqBDjyrd", "交易势度", 18, 0, true, false},
    {"mhqZhtj", "", "mhqBDrmzz", "热门追踪", 19, 0, true, false},
    {"MhqCf", "", "mhqBDhuan", "换手率分析", 15, 0, true, false},
    {"MhqCf", "", "mhqBDsyl", "市盈率排序", 16, 0, true, false},
    {"MhqCf", "", "mhqBDltg", "流通股报道", 22, 0, true, false},
    {"MhqCf", "", "mhqBDltsz", "流通市值追踪", 23, 0, true, false},
    {"MhqCf", "", "mhqBDjzc", "每股净资产", 24, 0, false, false},
    {"MhqCf", "", "mhqBDjzcl", "市净率排序", 25, 0, false, false},
};

struct ReportMenuInfo {
  std::string_view Name;
  std::string_view Caption;
};
inline constexpr ReportMenuInfo kReportMenus[] = {{"mhqZhtj", "综合报道(&R)"}, {"MhqCf", "基础财务(&B)"}};
inline constexpr ReportMenuInfo kReportSubmenus[] = {{"mhqBDfzzd", "分钟涨跌"}, {"mhqBDlfbd", "量幅报道"}};

struct MarketItem {
  std::string_view Name;
  std::string_view Caption;
  int Market;  // ReportMarket
};
inline constexpr MarketItem kMarketItems[] = {
    {"MhqStockSha", "沪市A股报道", 1},
    {"MhqStockShb", "沪市B股报道", 2},
    {"MhqStockSza", "深市A股报道", 3},
    {"MhqStockSzb", "深市B股报道", 4},
};

// A report item chosen: ReportKind := its kind, and ReportMinutes := its
// span for the minute items.  The market pop-up follows; dismissing it runs
// nothing, but the kind stays chosen.
void ReportItem_Click(quotes::ViewState& v, ReportState& s, const ReportMenuItem& item);

// A market item chosen: ReportMarket := market, then zhtjProc.
void MarketItem_Click(ReportEnv& env, int market);

}  // namespace velmo::reports
