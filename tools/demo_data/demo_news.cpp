/*
 * Derives report figures from demo quotes, words them as company texts and saves one file per
 * chosen security. WriteDemoCompanyTexts drives the rest: it picks securities kind by kind, asks
 * DemoCompanyTextPath for the place and DemoCompanyText for the lines, which in turn takes its
 * numbers from DemoFiguresOf. That last step depends on nothing but the security, so a caller can
 * compute the same figures again and compare them with what a reader finds in the file.
 */
#include "tools/demo_data/demo_news.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::demo {

namespace {

namespace MC = store::MarketCode;

bool hasFinanceUpdate(std::uint8_t mc) {
  return mc == MC::kShA || mc == MC::kShB || mc == MC::kSzA || mc == MC::kSzB || mc == MC::kGrowth;
}

// Decides by code alone, both ends included: 500001 is a fund, 500000 is not.
bool isFund(std::int32_t code) {
  return (code >= 500001 && code <= 599999) || (code >= 180001 && code <= 199999);
}

bool isBShare(std::uint8_t mc) { return mc == MC::kShB || mc == MC::kSzB; }

std::string nameOf(const DemoSecurity& s) {
  return GbkToUtf8Lossy(Trim(std::string_view(s.Quote.Name.data(), s.Quote.Name.size())));
}

// A figure as printed with `picture` and read back, so the stated figure and
// the printed text agree to the last digit.
float printed(float v, std::string_view picture) {
  return static_cast<float>(ParseLeadingNumber(FormatPictureSingle(v, picture)));
}

// Splits an eight-digit number 4-2-2; one of another length is returned as plain digits.
std::string date10(std::int32_t d) {
  const std::string t = std::to_string(d);
  return t.size() == 8 ? t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) : t;
}

}  // namespace

DemoCompanyFigures DemoFiguresOf(const DemoSecurity& s) {
  DemoCompanyFigures f;
  const std::int32_t code = s.Quote.Code;
  // A later report than the stock code table's: a little more float, earnings
  // and net assets moved by a few percent, the direction by the code.
  const double step = 1.0 + 0.01 * static_cast<double>(code % 7 + 1);
  // Code 600000 leaves 2 on division by 7, so step is 1.03. A float of 10000 becomes 10200, and
  // the total, taken from the raised float, 16320. The floor of 1 keeps a security without float
  // shares from stating zero.
  f.FloatShares = std::max<std::int32_t>(1, RoundHalfEven(static_cast<double>(s.Quote.FloatShares) * 1.02));
  f.TotalShares = isFund(code) ? 0 : RoundHalfEven(static_cast<double>(f.FloatShares) * 1.6);
  // Even codes are multiplied by the step and odd ones divided by it; net assets below are
  // multiplied for both.
  const float eps = static_cast<float>(code % 2 == 0 ? s.EarningsPerShare * step : s.EarningsPerShare / step);
  f.Eps = printed(eps, "0.000");
  f.Nav = printed(static_cast<float>(s.NetAssetsPerShare * step), "0.00");
  return f;
}

std::vector<std::string> DemoCompanyText(const DemoSecurity& s, std::int32_t dataDate) {
  const DemoCompanyFigures f = DemoFiguresOf(s);
  const std::string code = store::CodeText(s.Quote.Code);
  const std::string name = nameOf(s);
  const bool fund = isFund(s.Quote.Code);
  std::vector<std::string> l;
  l.push_back(name + "(" + code + ") 公司资料");
  l.push_back("报告日期: " + date10(dataDate));
  l.push_back(fund ? "【基金概况】" : "【股本结构】");
  if (fund) {
    l.push_back("基金总份额(万): " + std::to_string(f.FloatShares));
  } else {
    l.push_back("总股本(万股):  " + std::to_string(f.TotalShares));
    l.push_back(std::string(isBShare(s.Quote.MarketCode) ? "Ｂ股(万股): " : "流通A股(万股): ") +
                std::to_string(f.FloatShares));
  }
  l.push_back("【财务指标】");
  l.push_back("每股收益(元): " + FormatPictureSingle(f.Eps, "0.000"));
  l.push_back("每股净值(元): " + FormatPictureSingle(f.Nav, "0.00"));
  l.push_back("【公司简介】");
  l.push_back(name + "为演示数据中的" + (fund ? "基金" : "上市公司") + "，以下内容仅供演示。");
  // The rest of a company text: far more than the 41 lines the update reads.
  for (int i = 1; i <= 40; ++i)
    l.push_back("第" + std::to_string(i) + "条  公司公告摘要：本演示文本不含真实资料。");
  return l;
}

std::string DemoCompanyTextPath(const DemoSecurity& s) {
  return std::string(s.Quote.MarketCode >= 32 ? "\\news\\sz\\" : "\\news\\sh\\") + store::CodeText(s.Quote.Code) +
         ".txt";
}

Result<std::vector<DemoSecurity>> WriteDemoCompanyTexts(const DataRoot& root, const DemoMarket& market,
                                                        int perKind) {
  std::vector<DemoSecurity> written;
  // Counts per entry of kDemoKinds, so one plentiful kind cannot use up another's share.
  std::vector<int> taken(kDemoKinds.size(), 0);
  for (const DemoSecurity& s : market.Securities) {
    if (!hasFinanceUpdate(s.Quote.MarketCode)) continue;
    for (std::size_t k = 0; k < kDemoKinds.size(); ++k) {
      const DemoKind& kind = kDemoKinds[k];
      if (kind.MarketCode != s.Quote.MarketCode || s.Quote.Code < kind.FirstCode || s.Quote.Code > kind.LastCode)
        continue;
      // A full kind ends the search for this security rather than trying a later kind; the market
      // loop goes on, since other kinds may still have room.
      if (taken[k] >= perKind) break;
      auto path = root.ResolveForWrite(DemoCompanyTextPath(s));
      if (!path) return path.status();
      // A failure returns at once and leaves the files already written in place.
      if (Status st = WriteTextLines(*path, DemoCompanyText(s, market.DataDate)); !st) return st;
      ++taken[k];
      written.push_back(s);
      break;
    }
  }
  return written;
}

}  // namespace velmo::demo
