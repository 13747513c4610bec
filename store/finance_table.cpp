#include "store/finance_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/file_caps.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::store {

static_assert(caps::kStockCodes.Bytes == kFinanceTableMaxEntries * kStockCodeRecSize);
static_assert(caps::kFinanceCache.Bytes == kFinanceTableMaxEntries * kFinanceRecSize);

namespace {

// Val-like code of a text: 0 when it is not a number.
std::int32_t codeFromText(std::string_view text) { return RoundHalfEven(ParseLeadingNumber(text)); }

// A Single figure scaled and rounded into a 16-bit field; 0 when it does not fit.
std::int16_t scaledTo16(float figure, float scale) {
  const float v = figure * scale;  // in Single, as the figures are kept
  const double r = RoundHalfEvenDouble(static_cast<double>(v));
  if (!(r >= -32768.0 && r <= 32767.0)) return 0;  // also NaN
  return static_cast<std::int16_t>(r);
}

int room(const Market& m) { return static_cast<int>(m.FinanceTable.size()) - 1; }

}  // namespace

std::uint8_t MarketCodeFromExchange(int exchange, std::int32_t code) {
  const auto in = [code](std::int32_t lo, std::int32_t hi) { return code >= lo && code <= hi; };
  if (exchange == 1) {
    if (in(0, 199999) || in(200001, 299999)) return MarketCode::kShOther;
    if (in(500001, 699999)) return MarketCode::kShA;
    if (in(900001, 999998)) return MarketCode::kShB;
  } else if (exchange == 2) {
    if (in(0, 999) || in(4001, 5998)) return MarketCode::kSzA;
    if (in(1001, 1999)) return MarketCode::kSzOther;
    if (in(2001, 2999)) return MarketCode::kSzB;
  } else if (exchange > 2) {
    return MarketCode::kIndex;
  }
  return 0;
}

FinanceRec FinanceFromStockCode(const StockCodeRec& rec) {
  FinanceRec f;
  f.Code = codeFromText(std::string_view(rec.CodeText.data(), rec.CodeText.size()));
  f.MarketCode = MarketCodeFromExchange(rec.Exchange, f.Code);
  f.Eps = scaledTo16(rec.EarningsPerShare, 1000.0f);
  f.Nav = scaledTo16(rec.NetAssetsPerShare, 100.0f);
  f.FloatShares = rec.FloatShares;
  f.TotalShares = 0;
  return f;
}

FinanceLoadReport LoadFinanceTable(Market& m, const DataRoot& root) {
  FinanceLoadReport rep;
  FileBytes codes, cache;
  // Each file to its cap, the largest a table of kFinanceTableMaxEntries
  // makes: what lies past it is told, never read (a file of 500 MiB would
  // otherwise cost its size in memory at every start).
  CapRead codesMet, cacheMet;
  (void)ReadWholeFileInto(root.Resolve(kStockCodeFilePath), codes, caps::kStockCodes, &codesMet);
  const bool cacheRead =
      static_cast<bool>(ReadWholeFileInto(root.Resolve(kFinanceCachePath), cache, caps::kFinanceCache, &cacheMet));
  rep.stockCodeBytesBeyondCap = static_cast<std::int64_t>(codesMet.Beyond);
  rep.cacheBytesBeyondCap = static_cast<std::int64_t>(cacheMet.Beyond);

  // Only whole records are read: a part record at the end is skipped.
  const std::size_t nCodes = codes.size() / kStockCodeRecSize;
  const std::size_t nCache = cache.size() / kFinanceRecSize;
  rep.stockCodeRecords = static_cast<int>(std::min<std::size_t>(nCodes, 0x7fffffff));
  rep.cacheRecords = static_cast<int>(std::min<std::size_t>(nCache, 0x7fffffff));
  rep.stockCodeTailBytes = static_cast<int>(codes.size() % kStockCodeRecSize);
  rep.shortTailBytes = static_cast<int>(codes.size() % kStockCodeRecSize + cache.size() % kFinanceRecSize);

  // Room for every entry of either file and for every row the quote table can
  // hold, so nothing read is dropped (and later saved without it).
  const std::size_t want = std::max({nCodes, nCache, static_cast<std::size_t>(std::max(m.QuoteTable.HighestRow(), 0)),
                                     static_cast<std::size_t>(std::max(m.SortedCount, 0))});
  const int fits = static_cast<int>(std::min<std::size_t>(want, kFinanceTableMaxEntries));
  m.FinanceTable.assign(static_cast<std::size_t>(fits) + 1, FinanceRec{});
  m.FinanceCount = 0;

  const int keptCodes = static_cast<int>(std::min<std::size_t>(nCodes, static_cast<std::size_t>(fits)));
  for (int i = 1; i <= keptCodes; ++i) {
    const auto rec = std::span<const std::byte>(codes)
                         .subspan(static_cast<std::size_t>(i - 1) * kStockCodeRecSize)
                         .first<kStockCodeRecSize>();
    m.FinanceTable[static_cast<std::size_t>(i)] = FinanceFromStockCode(decodeStockCodeRec(rec));
  }
  m.FinanceCount = keptCodes;
  rep.beyondRoom += rep.stockCodeRecords - keptCodes;

  if (!cacheRead) return rep;
  const int read = static_cast<int>(std::min<std::size_t>(nCache, static_cast<std::size_t>(fits)));
  for (int i = 1; i <= read; ++i) {
    const auto rec = std::span<const std::byte>(cache)
                         .subspan(static_cast<std::size_t>(i - 1) * kFinanceRecSize)
                         .first<kFinanceRecSize>();
    m.FinanceTable[static_cast<std::size_t>(i)] = decodeFinanceRec(rec);
  }
  rep.beyondRoom += rep.cacheRecords - read;
  if (nCache > 0) {
    // Entries above keep the stock code table's values but are no longer counted.
    m.FinanceCount = read;
    rep.cacheUsed = true;
  }
  return rep;
}

int AppendFinanceRec(Market& m, const FinanceRec& rec) {
  if (m.FinanceTable.empty()) m.FinanceTable.resize(1);  // entry 0, unused
  const int count = std::clamp(m.FinanceCount, 0, room(m));
  if (count >= kFinanceTableMaxEntries) return 0;
  const auto at = static_cast<std::size_t>(count) + 1;
  if (at >= m.FinanceTable.size()) m.FinanceTable.resize(at + 1);
  m.FinanceTable[at] = rec;
  m.FinanceCount = count + 1;
  return m.FinanceCount;
}

Status SaveFinanceTable(const Market& m, const DataRoot& root) {
  auto path = root.ResolveForWrite(kFinanceCachePath);
  if (!path) return path.status();
  const int count = std::clamp(m.FinanceCount, 0, std::max(room(m), 0));
  std::vector<std::byte> data(static_cast<std::size_t>(count) * kFinanceRecSize);
  for (int i = 1; i <= count; ++i)
    encodeFinanceRec(m.FinanceTable[static_cast<std::size_t>(i)],
                     std::span<std::byte>(data).subspan(static_cast<std::size_t>(i - 1) * kFinanceRecSize)
                         .first<kFinanceRecSize>());
  return RewriteFile(*path, data);
}

void FindFinanceRec(Market& m, std::string_view codeText, std::uint8_t marketCode) {
  const std::int32_t code = codeFromText(codeText);
  const int last = std::min(m.FinanceCount, room(m));
  for (int i = 1; i <= last; ++i) {
    const FinanceRec& f = m.FinanceTable[static_cast<std::size_t>(i)];
    if (f.MarketCode == marketCode && f.Code == code) {
      m.CurFinance = f;
      return;
    }
  }
  m.CurFinance = FinanceRec{};
  m.CurFinance.Code = code;
  m.CurFinance.MarketCode = marketCode;
}

}  // namespace velmo::store
