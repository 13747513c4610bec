/*
 * Writes dated news and notice files and two pick lists that mention securities from the demo
 * market. WriteDemoNewsFiles gets its dates from DemoNewsDates and its shares from FirstOf, builds
 * the lines in memory and passes them to WriteLines, file by file. WriteDemoPickLists also starts
 * from FirstOf but encodes code lists instead of text. Both stop at the first failed step and
 * return its status, with earlier files left as they are.
 */
#include "tools/demo_data/demo_news_days.h"

#include <chrono>
#include <string_view>

#include "platform/gbk.h"
#include "platform/record_file.h"
#include "reports/pick_result_file.h"
#include "store/quote_rec.h"

namespace velmo::demo {

namespace {

namespace MC = store::MarketCode;
using namespace std::chrono;

std::string NameOf(const DemoSecurity& s) {
  return GbkToUtf8Lossy(Trim(std::string_view(s.Quote.Name.data(), s.Quote.Name.size())));
}

// The first `count` securities of class `mc`.
std::vector<const DemoSecurity*> FirstOf(const DemoMarket& market, std::uint8_t mc, std::size_t count) {
  // The pointers lead into market.Securities, so they hold only while that vector lives unchanged.
  // A market with fewer matches gives a shorter list, which is why callers loop to size() and not
  // to the count they asked for.
  std::vector<const DemoSecurity*> out;
  for (const DemoSecurity& s : market.Securities)
    if (s.Quote.MarketCode == mc && out.size() < count) out.push_back(&s);
  return out;
}

std::string Mention(const DemoSecurity& s) { return NameOf(s) + "(" + store::CodeText(s.Quote.Code) + ")"; }

Status WriteLines(const DataRoot& root, const std::string& systemPath, const std::vector<std::string>& lines) {
  auto path = root.ResolveForWrite(systemPath);
  if (!path) return path.status();
  return WriteTextLines(*path, lines);
}

}  // namespace

std::vector<std::int32_t> DemoNewsDates(std::int32_t dataDate) {
  const year_month_day d{year{dataDate / 10000}, month{static_cast<unsigned>(dataDate / 100 % 100)},
                         day{static_cast<unsigned>(dataDate % 100)}};
  // An impossible date gives an empty list, and WriteDemoNewsFiles then writes nothing and still
  // returns Ok.
  if (!d.ok()) return {};
  std::vector<std::int32_t> dates;
  sys_days at{d};
  while (dates.size() < 3) {
    // Stepping back before the test keeps the data date itself out. From a Monday the loop skips
    // Sunday and Saturday, then collects Friday, Thursday and Wednesday, each put in front so the
    // result runs oldest first.
    at -= days{1};
    const weekday w{at};
    if (w == Saturday || w == Sunday) continue;
    const year_month_day y{at};
    dates.insert(dates.begin(), static_cast<int>(y.year()) * 10000 + static_cast<int>(static_cast<unsigned>(y.month())) * 100 +
                                    static_cast<int>(static_cast<unsigned>(y.day())));
  }
  return dates;
}

Status WriteDemoNewsFiles(const DataRoot& root, const DemoMarket& market) {
  const std::vector<std::int32_t> dates = DemoNewsDates(market.DataDate);
  const auto sh = FirstOf(market, MC::kShA, 6);
  const auto sz = FirstOf(market, MC::kSzA, 6);
  const auto growth = FirstOf(market, MC::kGrowth, 2);
  for (std::size_t k = 0; k < dates.size(); ++k) {
    const std::string date = std::to_string(dates[k]);
    std::vector<std::string> general = {
        "【综合财经】" + date,
        "央行公开市场操作平稳，资金面总体宽松。",
        "两市成交温和放大，沪深300指数小幅收涨。",
        "多家机构认为市场风格趋于均衡，关注业绩确定性。",
        "证监会提示：ST类个股风险较大，投资者应审慎参与。",
    };
    std::vector<std::string> shNotes = {"【上证公告】" + date};
    // Starting at k and moving by two makes neighbouring days name different shares: with six, day
    // 0 takes 0, 2, 4, day 1 takes 1, 3, 5 and day 2 takes 2, 4 again.
    for (std::size_t i = k; i < sh.size(); i += 2) {
      shNotes.push_back(Mention(*sh[i]) + "公告：董事会决议通过年度报告。");
      shNotes.push_back(Mention(*sh[i]) + "提示：股票简称变更为*st前请留意风险。");
    }
    std::vector<std::string> szNotes = {"【深证公告】" + date};
    for (std::size_t i = k; i < sz.size(); i += 2) szNotes.push_back(Mention(*sz[i]) + "公告：股东大会决议。");
    if (Status s = WriteLines(root, "\\news\\" + date, general); !s) return s;
    if (Status s = WriteLines(root, "\\news\\" + date + ".SHA", shNotes); !s) return s;
    if (Status s = WriteLines(root, "\\news\\" + date + ".szn", szNotes); !s) return s;
    if (k + 1 == dates.size() && !growth.empty()) {
      std::vector<std::string> ycn = {"【创业公告】" + date};
      for (const DemoSecurity* g : growth) ycn.push_back(Mention(*g) + "公告：限售股份上市流通。");
      if (Status s = WriteLines(root, "\\news\\" + date + ".YCN", ycn); !s) return s;
    }
  }
  return Status::Ok();
}

Status WriteDemoPickLists(const DataRoot& root, const DemoMarket& market) {
  std::vector<std::string> codes;
  std::vector<reports::PickEntryText> first, second;
  const auto sh = FirstOf(market, MC::kShA, 8);
  const auto sz = FirstOf(market, MC::kSzA, 8);
  codes.reserve(sh.size() + sz.size() + 1);
  for (const DemoSecurity* s : sh) codes.push_back(store::CodeText(s->Quote.Code));
  for (const DemoSecurity* s : sz) codes.push_back(store::CodeText(s->Quote.Code));
  codes.push_back("699999");  // a code the market does not have
  // Even positions fill the first list and odd ones the second, so no position lands in both.
  // Shenzhen codes sit behind the Shanghai ones, hence the sh.size() offset, which stays right
  // when fewer than eight were found.
  for (std::size_t i = 0; i < sh.size(); i += 2) first.push_back({codes[i], 0});
  for (std::size_t i = 0; i < sz.size(); i += 2) first.push_back({codes[sh.size() + i], 1});
  first.push_back({codes.back(), 0});
  for (std::size_t i = 1; i < sh.size(); i += 2) second.push_back({codes[i], 0});
  for (std::size_t i = 1; i < sz.size(); i += 2) second.push_back({codes[sh.size() + i], 1});
  for (const auto& [path, entries] : {std::pair{"\\cysltan1.158", &first}, std::pair{"\\lysltan1.158", &second}}) {
    auto p = root.ResolveForWrite(path);
    if (!p) return p.status();
    if (Status s = RewriteFile(*p, reports::EncodePickResultFile(market.DataDate, *entries)); !s) return s;
  }
  return Status::Ok();
}

}  // namespace velmo::demo
