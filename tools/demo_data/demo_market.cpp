#include "tools/demo_data/demo_market.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <system_error>

#include "indicators/catalogue.h"
#include "platform/palette.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "tools/demo_data/demo_history.h"
#include "platform/rounding.h"
#include "receive/index_records.h"
#include "store/cond_catalog.h"
#include "store/definition_tables.h"
#include "store/finance_table.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/open_day_reset.h"
#include "store/pinyin_table.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/settings_file.h"
#include "store/stock_code_rec.h"
#include "tools/demo_data/demo_day_data.h"
#include "tools/demo_data/demo_ext4.h"
#include "tools/demo_data/demo_ext6.h"
#include "tools/demo_data/demo_hexagrams.h"
#include "tools/demo_data/demo_news.h"
#include "tools/demo_data/demo_news_days.h"
#include "tools/demo_data/demo_rng.h"
#include "tools/demo_data/demo_view_files.h"

namespace velmo::demo {

namespace MC = store::MarketCode;

const std::vector<DemoKind> kDemoKinds = {
    {"沪A股", MC::kShA, 1, 600000, 699999, 0.40},
    {"沪基金", MC::kShA, 1, 500001, 500999, 0.02},
    {"沪B股", MC::kShB, 1, 900901, 999998, 0.035},
    {"沪国债", MC::kShOther, 1, 10001, 19999, 0.04},
    {"沪转债", MC::kShOther, 1, 100001, 129999, 0.03},
    {"深A股", MC::kSzA, 2, 1, 999, 0.33},
    {"深基金", MC::kSzA, 2, 184688, 189999, 0.02},
    {"深B股", MC::kSzB, 2, 200001, 200999, 0.035},
    {"深债券", MC::kSzOther, 2, 100001, 179999, 0.03},
    {"创业板", MC::kGrowth, 2, 300001, 309999, 0.04},
};

namespace {

using Rng = DemoRng;

// Two-character words that make share names (place and brand words, then
// trade words); a name is one of each, four characters, eight GBK bytes.
constexpr std::array<std::string_view, 80> kNameHeads = {
    "华能", "东方", "中科", "申达", "金桥", "海通", "长江", "黄河", "天津", "北京", "上海", "广州", "深圳", "南京",
    "杭州", "苏州", "宁波", "厦门", "青岛", "大连", "沈阳", "武汉", "成都", "重庆", "西安", "昆明", "贵州", "湖南",
    "江西", "安徽", "福建", "山东", "河北", "山西", "吉林", "龙江", "新疆", "西藏", "青海", "宁夏", "广西", "海南",
    "中华", "华夏", "亚太", "东风", "长城", "泰山", "峨眉", "太湖", "西湖", "三峡", "金龙", "银河", "宝钢", "鞍钢",
    "华联", "联华", "新世", "复华", "永生", "凤凰", "飞乐", "爱建", "友谊", "百联", "强生", "宏达", "浦东", "外高",
    "陆家", "豫园", "光明", "梅林", "老凤", "隧道", "兰生", "开开", "大众", "龙头"};
constexpr std::array<std::string_view, 40> kNameTails = {
    "股份", "实业", "科技", "电力", "钢铁", "化工", "医药", "银行", "证券", "地产", "机电", "电子", "汽车", "纺织",
    "食品", "啤酒", "酒业", "水泥", "建设", "高速", "港口", "航空", "物流", "商业", "百货", "旅游", "传媒", "通信",
    "软件", "信息", "能源", "煤业", "石化", "有色", "黄金", "农业", "水务", "燃气", "环保", "控股"};
constexpr std::array<std::string_view, 40> kFundWords = {
    "金泰", "泰和", "安信", "汉盛", "裕阳", "普惠", "同益", "景宏", "裕隆", "兴华", "安顺", "金鑫", "汉兴", "开元",
    "普丰", "天元", "景福", "通乾", "裕元", "同智", "科讯", "兴和", "普润", "科瑞", "久嘉", "裕华", "同盛", "鸿阳",
    "景业", "天华", "汉鼎", "金盛", "兴安", "普华", "安久", "通宝", "银丰", "融鑫", "丰和", "隆元"};

// Index levels (points) of the built-in indices on the demo day.
double indexLevel(std::int32_t code, Rng& rng) {
  switch (code) {
    case 1: return 1500.0;
    case 2: return 1570.0;
    case 3: return 105.0;
    case 10: return 3300.0;
    case 11: return 1000.0;
    case 399001: return 3400.0;
    case 399002: return 3700.0;
    case 399003: return 1600.0;
    case 399106: return 380.0;
    case 399107: return 395.0;
    case 399108: return 210.0;
    case 399305: return 950.0;
    default: return code < 100000 ? rng.uniform(1200.0, 1900.0) : rng.uniform(500.0, 1300.0);
  }
}

// Codes: `count` distinct codes of the kind's range, drawn from its start so
// they lie close together as real code lists do; ascending.
std::vector<std::int32_t> drawCodes(const DemoKind& k, int count, Rng& rng) {
  std::vector<std::int32_t> codes;
  const std::int64_t size = static_cast<std::int64_t>(k.LastCode) - k.FirstCode + 1;
  const std::int64_t span = std::min<std::int64_t>(size, std::max<std::int64_t>(count + count / 2, count + 5));
  std::int64_t need = count;
  for (std::int64_t i = 0; i < span && need > 0; ++i) {
    if (static_cast<std::int64_t>(rng.next() % static_cast<std::uint64_t>(span - i)) < need) {
      codes.push_back(static_cast<std::int32_t>(k.FirstCode + i));
      --need;
    }
  }
  return codes;
}

// An index row holds what the receiver keeps of the feed's index packets,
// whose volume (lots) and amount (yuan) are floats: lots a float carries, and
// hundreds of yuan that a packet of them (times 100, as a float) gives back.
// A row the packets cannot carry read as a change at the feed's first repeat
// of it: an index trade of a lot up or down on a day nothing traded.
std::int32_t packetLots(double lots) { return RoundHalfEven(static_cast<double>(static_cast<float>(lots))); }
float packetAmount(double hundreds) {
  float a = static_cast<float>(hundreds);
  for (int k = 0; k < 8; ++k) {  // a float's step or two away at most
    const float yuan = static_cast<float>(static_cast<double>(a) * 100.0);
    const auto back = static_cast<float>(RoundHalfEvenDouble(static_cast<double>(yuan) / 100.0));
    if (back == a) break;
    a = back;
  }
  return a;
}

std::int32_t toTick(double yuan, std::int32_t tick) {
  const std::int32_t t = RoundHalfEven(yuan * 1000.0 / tick) * tick;
  return std::max(t, tick);
}

struct PriceModel {
  double low, high;    // previous close range, yuan
  std::int32_t tick;   // thousandths
  std::int32_t floatLo, floatHi;  // float shares, units of 10,000
  double turnoverLo, turnoverHi;  // day volume as a part of the float shares
};

PriceModel modelOf(const DemoKind& k) {
  switch (k.MarketCode) {
    case MC::kShB: return {0.2, 1.5, 1, 5000, 30000, 0.002, 0.02};
    case MC::kSzB: return {1.0, 10.0, 10, 5000, 30000, 0.002, 0.02};
    case MC::kShOther:
    case MC::kSzOther: return {95.0, 130.0, 10, 100, 2000, 0.001, 0.05};
    case MC::kGrowth: return {10.0, 60.0, 10, 2000, 8000, 0.01, 0.08};
    default: break;
  }
  if (k.FirstCode >= 180000 && k.FirstCode < 190000) return {0.8, 2.0, 1, 100000, 300000, 0.002, 0.02};
  if (k.FirstCode >= 500000 && k.FirstCode < 600000) return {0.8, 2.0, 1, 100000, 300000, 0.002, 0.02};
  return {3.0, 40.0, 10, 3000, 80000, 0.003, 0.04};
}

std::string nameOf(const DemoKind& k, std::int32_t code, int n, Rng& rng) {
  const auto word = [&](std::size_t size) { return static_cast<std::size_t>(rng.between(0, static_cast<std::int64_t>(size) - 1)); };
  const std::string head(kNameHeads[word(kNameHeads.size())]);
  switch (k.MarketCode) {
    case MC::kShB: return head + "B股";
    case MC::kSzB: return "深" + head + "B";
    case MC::kShOther:
    case MC::kSzOther: {
      // Shanghai: treasuries below 100000, convertibles above; Shenzhen: both.
      if (k.MarketCode == MC::kShOther ? code < 100000 : n % 2 == 1) {
        const std::string digits = store::CodeText(code).substr(2);
        return "国债" + digits;
      }
      return head + "转债";
    }
    default: break;
  }
  if ((k.FirstCode >= 500000 && k.FirstCode < 600000) || (k.FirstCode >= 180000 && k.FirstCode < 190000))
    return "基金" + std::string(kFundWords[static_cast<std::size_t>(n) % kFundWords.size()]);
  return std::string();  // shares: from the name pairs
}

// A closed day's quote around `prev` (thousandths) with its five-level book.
void fillQuote(store::QuoteRec& q, std::int32_t prev, std::int32_t tick, double floatShares, double turnover,
               Rng& rng, bool index) {
  const double limit = index ? 0.08 : 0.099;
  const auto clampMove = [&](double r) { return std::clamp(r, -limit, limit); };
  const double p = prev / 1000.0;
  const double last = p * (1.0 + clampMove(rng.normal() * 0.02));
  const double open = p * (1.0 + clampMove(rng.normal() * 0.008));
  const double high = std::min(std::max(open, last) * (1.0 + rng.uniform(0.0, 0.02)), p * (1.0 + limit));
  const double low = std::max(std::min(open, last) * (1.0 - rng.uniform(0.0, 0.02)), p * (1.0 - limit));
  q.PrevClose = prev;
  q.Open = toTick(open, tick);
  q.Last = toTick(last, tick);
  q.High = std::max({toTick(high, tick), q.Open, q.Last});
  q.Low = std::min({toTick(low, tick), q.Open, q.Last});
  q.LastDir = q.Last >= prev ? 1 : 2;

  double shares = floatShares * 10000.0 * turnover;
  if (index) shares = 0;  // the caller sums the section
  q.Volume = RoundHalfEven(shares / 100.0) * 100;
  const double avg = (q.High + q.Low + q.Last) / 3000.0;
  q.Amount = static_cast<float>(q.Volume * avg);
  q.InnerVol = RoundHalfEven(q.Volume * rng.uniform(0.35, 0.65) / 100.0) * 100;
  q.OuterVol = q.Volume - q.InnerVol;
  q.TickCount = static_cast<std::int16_t>(std::min<std::int64_t>(q.Volume / 2000 + rng.between(0, 50), 32767));
  q.CurVol = static_cast<std::int32_t>(rng.between(1, 50));
  // The tick analysis adds each rise of the day volume on an up-tick and takes
  // it off on a down-tick, so a day ends with a share of its volume on the
  // side of its move, as the panel records of the past days have it.
  const double side = q.Last > prev ? 1.0 : (q.Last < prev ? -1.0 : 0.0);
  q.Strength = RoundHalfEven(side * q.Volume * rng.uniform(0.01, 0.12));
  q.YestVolume = RoundHalfEven(q.Volume * rng.uniform(0.6, 1.4) / 100.0) * 100;
  q.AvgVolume5 = RoundHalfEven(q.Volume * rng.uniform(0.7, 1.3) / 100.0) * 100;
  if (index) return;
  const std::int32_t ask1 = q.Last + (rng.uniform() < 0.5 ? 0 : tick);
  const std::int32_t bid1 = ask1 - tick;
  for (int i = 0; i < store::kBookLevels; ++i) {
    const auto l = static_cast<std::size_t>(i);
    q.AskPrice[l] = ask1 + i * tick;
    q.BidPrice[l] = std::max(bid1 - i * tick, 0);
    q.AskVol[l] = static_cast<std::int32_t>(rng.between(1, 800));
    q.BidVol[l] = static_cast<std::int32_t>(rng.between(1, 800));
  }
}

}  // namespace

DemoMarket MakeDemoMarket(const DemoOptions& options) {
  DemoMarket market;
  market.DataDate = options.DataDate;
  market.Seed = options.Seed;
  market.DayYears = std::clamp(options.DayYears, 1, kDemoMaxYears);
  market.FiveMinuteDays = std::clamp(options.FiveMinuteDays, 0, kDemoMaxFiveMinuteDays);
  Rng rng(options.Seed);
  const int n = std::clamp(options.Securities, kDemoMinSecurities, kDemoMaxSecurities);

  // Counts per kind; what a range cannot hold, and what rounding leaves, goes
  // to the Shanghai A shares (kind 0), whose range holds any market.
  std::vector<int> counts(kDemoKinds.size(), 0);
  int given = 0;
  for (std::size_t i = 1; i < kDemoKinds.size(); ++i) {
    const DemoKind& k = kDemoKinds[i];
    counts[i] = std::min(static_cast<int>(n * k.Share), k.LastCode - k.FirstCode + 1);
    given += counts[i];
  }
  counts[0] = n - given;
  market.KindCounts = counts;

  // The shares' names: every pair of words once, in a shuffled order.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t h = 0; h < kNameHeads.size(); ++h)
    for (std::size_t t = 0; t < kNameTails.size(); ++t) pairs.emplace_back(h, t);
  for (std::size_t i = pairs.size() - 1; i > 0; --i)
    std::swap(pairs[i], pairs[static_cast<std::size_t>(rng.between(0, static_cast<std::int64_t>(i)))]);
  std::size_t nextPair = 0;

  // Indices first; their volume and amount are summed from their exchange.
  for (const store::BuiltinIndex& b : store::BuiltinIndexes) {
    DemoSecurity s;
    s.Quote.Code = b.Code;
    s.Quote.MarketCode = MC::kIndex;
    store::SetQuoteName(s.Quote, b.Name);
    s.Exchange = 3;
    fillQuote(s.Quote, toTick(indexLevel(b.Code, rng), 1), 1, 0, 0, rng, true);
    market.Securities.push_back(s);
  }

  std::vector<DemoSecurity> secs;
  for (std::size_t ki = 0; ki < kDemoKinds.size(); ++ki) {
    const DemoKind& k = kDemoKinds[ki];
    const PriceModel pm = modelOf(k);
    const std::vector<std::int32_t> codes = drawCodes(k, counts[ki], rng);
    int nth = 0;
    for (std::int32_t code : codes) {
      DemoSecurity s;
      s.Exchange = k.Exchange;
      store::QuoteRec& q = s.Quote;
      q.Code = code;
      q.MarketCode = k.MarketCode;
      std::string name = nameOf(k, code, nth++, rng);
      if (name.empty()) {
        const auto [h, t] = pairs[nextPair++ % pairs.size()];
        name = std::string(kNameHeads[h]) + std::string(kNameTails[t]);
      }
      store::SetQuoteName(q, name);
      const double floatShares = static_cast<double>(rng.between(pm.floatLo, pm.floatHi));
      fillQuote(q, toTick(rng.uniform(pm.low, pm.high), pm.tick), pm.tick, floatShares,
                rng.uniform(pm.turnoverLo, pm.turnoverHi), rng, false);
      const bool share = k.MarketCode == MC::kShA || k.MarketCode == MC::kSzA || k.MarketCode == MC::kShB ||
                         k.MarketCode == MC::kSzB || k.MarketCode == MC::kGrowth;
      const bool fund = name.rfind("基金", 0) == 0;
      if (share && !fund) {
        q.FloatShares = static_cast<std::int32_t>(floatShares);
        s.EarningsPerShare = static_cast<float>(RoundHalfEven(rng.uniform(-0.3, 0.9) * 1000.0) / 1000.0);
        s.NetAssetsPerShare = static_cast<float>(RoundHalfEven(rng.uniform(1.0, 6.0) * 100.0) / 100.0);
        q.Eps = RoundHalfEven(s.EarningsPerShare * 1000.0f);
      } else if (fund) {
        q.FloatShares = static_cast<std::int32_t>(floatShares);
        s.NetAssetsPerShare = static_cast<float>(RoundHalfEven(rng.uniform(0.9, 1.3) * 100.0) / 100.0);
      }
      secs.push_back(s);
    }
  }
  std::stable_sort(secs.begin(), secs.end(), [](const DemoSecurity& a, const DemoSecurity& b) {
    return a.Quote.MarketCode != b.Quote.MarketCode ? a.Quote.MarketCode < b.Quote.MarketCode
                                                    : a.Quote.Code < b.Quote.Code;
  });

  // Index rows: volume in lots and amount in hundreds of yuan of their
  // exchange; the composite takes it all, the others a part.
  for (DemoSecurity& idx : market.Securities) {
    const bool shanghai = idx.Quote.Code < 100000;
    double shares = 0, amount = 0;
    for (const DemoSecurity& s : secs)
      if ((s.Exchange == 1) == shanghai) {
        shares += s.Quote.Volume;
        amount += s.Quote.Amount;
      }
    const bool whole = idx.Quote.Code == 1 || idx.Quote.Code == 399106;
    const double part = whole ? 1.0 : rng.uniform(0.05, 0.6);
    idx.Quote.Volume = packetLots(shares * part / 100.0);
    idx.Quote.Amount = packetAmount(amount * part / 100.0);
    idx.Quote.InnerVol = idx.Quote.OuterVol = idx.Quote.Strength = 0;
  }
  market.Securities.insert(market.Securities.end(), secs.begin(), secs.end());
  if (options.SignalSecurity) {
    for (const DemoSecurity& s : secs) {
      if (DemoIsShare(s.Quote)) {
        market.SignalCode = s.Quote.Code;
        market.SignalMarket = s.Quote.MarketCode;
        break;
      }
    }
  }
  return market;
}

Status CheckDemoFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto st = std::filesystem::status(folder, ec);
  if (!std::filesystem::exists(st)) return Status::Ok();
  if (!std::filesystem::is_directory(st)) return Status::Error(folder.string() + " is not a folder");
  if (!std::filesystem::is_empty(folder, ec) || ec)
    return Status::Error(folder.string() + " is not empty; give a missing or empty folder");
  return Status::Ok();
}

Status WriteDemoFolder(const std::filesystem::path& folder, const DemoMarket& market, DemoWriteReport* report) {
  if (Status s = CheckDemoFolder(folder); !s) return s;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Status::Error("cannot create " + folder.string() + ": " + ec.message());
  const DataRoot root(folder);

  // The stock code table, in the data supply's order (the snapshot's).
  std::vector<std::byte> codes(market.Securities.size() * store::kStockCodeRecSize);
  for (std::size_t i = 0; i < market.Securities.size(); ++i) {
    const DemoSecurity& s = market.Securities[i];
    store::StockCodeRec r;
    const std::string text = store::CodeText(s.Quote.Code);
    std::copy(text.begin(), text.end(), r.CodeText.begin());
    // The unread bytes carry the name, as the data supply's files do.
    for (std::size_t b = 0; b < r.Unread.size(); ++b)
      r.Unread[b] = b < store::kQuoteNameSize ? static_cast<std::byte>(s.Quote.Name[b]) : std::byte{' '};
    r.EarningsPerShare = s.EarningsPerShare;
    r.FloatShares = s.Quote.FloatShares;
    r.NetAssetsPerShare = s.NetAssetsPerShare;
    r.Exchange = s.Exchange;
    store::encodeStockCodeRec(
        r, std::span<std::byte>(codes).subspan(i * store::kStockCodeRecSize).first<store::kStockCodeRecSize>());
  }
  auto codePath = root.ResolveForWrite(store::kStockCodeFilePath);
  if (!codePath) return codePath.status();
  if (Status s = RewriteFile(*codePath, codes); !s) return s;

  // The quote table as after a close of day, sorted into its sections; the
  // day's data is written for it, and the snapshot writer saves it (with the
  // state file) at the end of the trade save.
  store::Market m;
  const int rows = static_cast<int>(market.Securities.size());
  m.QuoteTable.Create(rows + store::kSpareAfterSnapshot + 1);
  for (int row = 1; row <= rows; ++row) m.QuoteTable[row] = market.Securities[static_cast<std::size_t>(row - 1)].Quote;
  m.QuoteCount = m.SortedCount = rows;
  m.QuoteSpare = store::kSpareAfterSnapshot;
  m.IndexCount = store::kBuiltinIndexCount;
  store::SortQuoteTable(m);
  for (int row = 1; row <= rows; ++row) m.QuoteTable[row].Slot = static_cast<std::int16_t>(row);
  store::RebuildCodeIndex(m);
  // The breadth of each index's section as the day's last index records left
  // it in the rows, so the counts show before a feed runs.
  {
    receive::ReceiveState breadth;
    for (int row = 1; row <= rows; ++row)
      if (m.QuoteTable[row].MarketCode == MC::kIndex) receive::StoreIndexBreadth(m, breadth, m.QuoteTable[row]);
  }
  m.DataDate = market.DataDate;
  m.DayOpened = 0;
  m.SnapshotRenewPending = true;
  for (int row = 1; row <= rows; ++row) {
    const store::QuoteRec& q = m.QuoteTable[row];
    const store::QuoteRec& want = market.Securities[static_cast<std::size_t>(row - 1)].Quote;
    if (q.Code != want.Code || q.MarketCode != want.MarketCode)
      return Status::Error("the market is not in the order of the open-of-day sort");
  }
  DemoWriteReport counts;
  if (Status s = WriteDemoDayData(m, root, market, counts); !s) return s;
  if (report) *report = counts;
  // Once more, to check that every row went in.
  const store::SnapshotSaveReport rep = store::SaveQuoteSnapshot(m, root, m.Trades.TradeSeq, m.Trades.TradeFlushed);
  if (!rep.snapshot) return rep.snapshot;
  if (!rep.stateFile) return rep.stateFile;
  if (rep.written != rows) return Status::Error("the snapshot writer skipped " + std::to_string(rows - rep.written) + " rows");
  // The settings head: the market clock stopped at 15:00 of the data date,
  // the day closed (so the minute chart shows the whole day, the 5-minute
  // bars come from the files alone, and the next trading day opens itself).
  m.MarketSeconds = 15.0f * 3600.0f;
  m.LastMinuteTime = 1500;
  m.DayClosed = 1;
  // The columns as a user leaves them once the table reads well (the first
  // of the demo's column formats).  The definition tables go with the
  // settings file as every exit writes them: the built-in indicators and
  // the rule list made from them.
  std::array<std::int16_t, store::kColumnSlots>& width = m.Settings.ColumnWidth;
  for (int field = 1; field < store::kColumnFieldCodes; ++field) width[static_cast<std::size_t>(field)] = 6;
  ApplyDemoTableWidths(m.Settings);
  // The chart's colours as a user sets them once: rising bars light red,
  // falling ones light cyan, scales and grids dark red, on black.
  m.Settings.ColorTable.YangColor = velmo::RGB(255, 0, 0);
  m.Settings.ColorTable.YinColor = velmo::RGB(0, 255, 255);
  m.Settings.ColorTable.ScaleColor = velmo::RGB(128, 0, 0);
  // The quote panels' captions in light cyan, as the colour dialog's scheme has them.
  m.Settings.ColorTable.MarkColor = velmo::RGB(0, 255, 255);
  ApplyDemoAverageLines(m.Settings);
  ApplyDemoPeriodCycle(m.Settings);
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  // The built-in indicators and the rule list built from them, as any exit
  // of the workstation saves them: a folder whose settings hold an empty rule
  // list would show no buy/sell marks.
  store::PrepareDefinitionTables(indicators, rules, conditions, indicators::EngineDefinitionHooks());
  if (Status s = store::SaveAllSettings(m, indicators, rules, conditions, root, {}); !s) return s;

  // The pinyin-initial table the keyboard index takes name initials from.
  if (Status s = store::WritePinyinInitialTable(root); !s) return s;
  // The keyboard index and the column formats a workstation would have written.
  if (Status s = WriteDemoViewFiles(m, root); !s) return s;
  // The hexagram table the chart's hexagram panel reads.
  if (Status s = WriteDemoHexagramTable(root); !s) return s;

  // The other quote system's files of the day, for the data tool's imports;
  // the 6-digit set last, so the big-trade text of the day is its own.
  std::vector<store::QuoteRec> quotes(static_cast<std::size_t>(rows));
  for (int row = 1; row <= rows; ++row) quotes[static_cast<std::size_t>(row - 1)] = m.QuoteTable[row];
  if (Status s = WriteDemoExt4Files(root, quotes, market.DataDate); !s) return s;
  if (Status s = WriteDemoExt6Files(root, quotes, market.DataDate); !s) return s;

  // F10 company texts of a few securities of every kind, for the financial
  // update from company texts.
  if (auto texts = WriteDemoCompanyTexts(root, market); !texts) return texts.status();
  // News of the days before and the pickers' result lists.
  if (Status s = WriteDemoNewsFiles(root, market); !s) return s;
  if (Status s = WriteDemoPickLists(root, market); !s) return s;
  return Status::Ok();
}

}  // namespace velmo::demo
