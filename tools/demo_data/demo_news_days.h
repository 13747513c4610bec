#pragma once
// Demo news files and picker lists, so the news browser, the news texts over
// the chart, the text search and the pickers' result items have something to
// show.
//
// News: the three trading days before the data date, each with the general
// news (\news\<date>), the Shanghai and Shenzhen notices (".SHA", ".szn": the
// receiving side's capitals and a name in small letters, both found) and,
// on the last of them, the growth-board notices (".YCN").  GBK lines naming
// securities of the demo market, a few with "ST" in either case.
//
// Picker lists: \cysltan1.158 (穿云3000 甲榜) with Shanghai and Shenzhen A
// shares and one code the market does not have (a blank row), and
// \lysltan1.158 (澜岳智选攻势名单), both dated the data date.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::demo {

// The dates of the demo news, oldest first: the three weekdays before
// `dataDate`.
std::vector<std::int32_t> DemoNewsDates(std::int32_t dataDate);

Status WriteDemoNewsFiles(const DataRoot& root, const DemoMarket& market);
Status WriteDemoPickLists(const DataRoot& root, const DemoMarket& market);

}  // namespace velmo::demo
