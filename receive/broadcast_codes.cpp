#include "receive/broadcast_codes.h"

#include <array>

#include "platform/gbk.h"
#include "platform/picture.h"
#include "store/quote_rec.h"

namespace velmo::receive {

namespace {

struct BroadcastCode {
  std::string_view broadcast;
  std::string_view exchange;
};

// In this order; "1A0004" and "1B0007" both give "000010", nothing gives "000009".
constexpr std::array<BroadcastCode, 18> kBroadcastCodes = {{
    {"1A0001", "000001"}, {"1A0002", "000002"}, {"1A0003", "000003"}, {"1A0004", "000010"},
    {"1B0001", "000004"}, {"1B0002", "000005"}, {"1B0004", "000006"}, {"1B0005", "000007"},
    {"1B0006", "000008"}, {"1B0007", "000010"}, {"1B0008", "000011"}, {"2A01", "399001"},
    {"2A02", "399002"},   {"2A03", "399003"},   {"2B07", "399305"},   {"2C01", "399106"},
    {"2C02", "399107"},   {"2C03", "399108"},
}};

namespace MC = store::MarketCode;

// Whether the text's leading number can lie in 399001..399999: its first
// significant digit must be a 3 (saves the full parse for nearly every code).
bool mayBeShenzhenIndex(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && (t[i] == '0' || t[i] == ' ' || t[i] == '\t')) ++i;
  return i < t.size() && t[i] == '3';
}

}  // namespace

std::int32_t CodeNumber(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty() || t.size() > 9) return 0;
  std::int32_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::int32_t MapBroadcastCode(std::string& codeText, std::uint8_t& classByte) {
  const std::uint8_t exchange = classByte;
  // Every broadcast code has a letter A, B or C second.
  if (codeText.size() >= 4 && codeText[1] >= 'A' && codeText[1] <= 'C') {
    for (const BroadcastCode& b : kBroadcastCodes) {
      if (codeText == b.broadcast) {
        codeText.assign(b.exchange);
        classByte = MC::kIndex;
        break;
      }
    }
  }
  // The Shenzhen index range counts on either channel.
  if (mayBeShenzhenIndex(codeText)) {
    const double leading = ParseLeadingNumber(codeText);
    if (leading > 399000 && leading < 400000) classByte = MC::kIndex;
  }

  const std::int32_t code = CodeNumber(codeText);
  if (classByte == MC::kIndex) return code;

  // Range tests in this order; a later one that holds wins.
  if (exchange == kExchangeSh) {
    if (code > 0 && code < 98) classByte = MC::kIndex;
    if (code > 100 && code < 500000) classByte = MC::kShOther;
    if (code >= 500000 && code < 700000) classByte = MC::kShA;
    if (code >= 900000 && code < 999999) classByte = MC::kShB;
  } else if (exchange == kExchangeSz) {
    if (code < 100000) classByte = MC::kSzA;
    if (code >= 100000 && code < 200000) classByte = MC::kSzOther;
    if (code >= 200000 && code < 300000) classByte = MC::kSzB;
    if (code >= 184000 && code < 190000) classByte = MC::kSzA;
    if (code >= 300000 && code < 390000) classByte = MC::kSzA;
    if (code > 398999 && code < 400000) classByte = MC::kIndex;
  }
  return code;
}

}  // namespace velmo::receive
