#include "datatool/big_trade_text.h"

#include <unordered_map>

#include "datatool/tool_env.h"
#include "platform/file_caps.h"
#include "platform/data_root.h"
#include "platform/events.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"
#include "store/big_trade_file.h"
#include "store/quote_rec.h"

namespace velmo::datatool {

namespace {

// The name field: exactly 8 bytes, cut at a whole character, blank-padded.
// Control bytes (a stray CR or LF would split the line) become blanks.
std::string NameField(std::string_view gbk) {
  std::string clean(gbk);
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  std::string out = GbkCut(clean, 8);
  out.resize(8, ' ');
  return out;
}

// A code text is a number when, blanks aside, it is an optional sign and at
// least one digit, nothing else.
bool ParseCode(std::string_view text, std::int32_t& code) {
  std::string_view t = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i >= t.size()) return false;
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  code = static_cast<std::int32_t>(negative ? -v : v);  // at most 6 digits: fits
  return true;
}

// The decimal digits of v >= 0, at least `width` of them (zeros in front).
void appendDigits(std::string& s, std::int64_t v, int width) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int i = n; i < width; ++i) s += '0';
  while (n > 0) s += buf[--n];
}

}  // namespace

// The figures of a trade (never negative) are written straight; the number
// pictures give the same text, and serve any other value.
void AppendBigTradeLine(std::string& s, const BigTradeLine& line) {
  s += NameField(line.nameGbk);
  s += ' ';
  if (line.time >= 0) {
    appendDigits(s, line.time, 4);
    s += ' ';
  } else {
    s += FormatPicture(line.time, "0000 ");
  }
  if (line.code >= 0) {
    appendDigits(s, line.code, 6);
    s += ' ';
  } else {
    s += FormatPicture(line.code, "000000 ");
  }
  if (line.price >= 0) {
    // Thousandths to hundredths, a half away from zero, as the picture rounds.
    const std::int64_t cents = (static_cast<std::int64_t>(line.price) + 5) / 10;
    appendDigits(s, cents / 100, 1);
    s += '.';
    appendDigits(s, cents % 100, 2);
  } else {
    s += FormatPicture(static_cast<double>(line.price) / 1000.0, "##0.00");
  }
  s += static_cast<char>(line.mark == kBigTradeMarkUp ? kBigTradeMarkUp : kBigTradeMarkDown);
  s += ' ';
  if (line.volume > 0)
    appendDigits(s, line.volume, 1);
  else
    s += FormatPicture(line.volume, "#######");
  s += "\r\n";
}

std::string FormatBigTradeLine(const BigTradeLine& line) {
  std::string s;
  AppendBigTradeLine(s, line);
  return s;
}

ParsedBigTradeText ParseBigTradeText(std::string_view bytes, const BigTradeClassRule& rule) {
  ParsedBigTradeText out;
  // A line is at least 30 bytes in practice; the table grows as needed.
  out.trades.reserve(bytes.size() / 30 + 1);
  std::size_t q = 0;
  while (q < bytes.size()) {
    const std::size_t lf = bytes.find('\n', q);
    if (lf == std::string_view::npos) {
      out.unterminatedTail = true;
      break;
    }
    const std::string_view line = bytes.substr(q, lf - q);
    q = lf + 1;
    auto drop = [&] { ++out.droppedLines; };
    if (line.size() <= kBigTradeLineFixedPart) {
      drop();
      continue;
    }
    // k: characters from byte 21 up to the first blank met after at least four.
    std::size_t k = 0;
    bool blank = false;
    for (std::size_t p = kBigTradeLineFixedPart; p < line.size() && k < 8; ++p) {
      if (line[p] == ' ' && k >= 4) {
        blank = true;
        break;
      }
      ++k;
    }
    if (!blank || k >= 8) {
      drop();
      continue;
    }
    ParsedBigTrade t;
    if (!ParseCode(line.substr(14, 6), t.code)) {
      drop();
      continue;
    }
    t.time = RoundHalfEven16(ParseLeadingNumber(line.substr(9, 4)));
    // A time that is no time of day (0960, 2500) would go into the day's
    // big-trade file and its windows as it stands: the line is not read.
    if (t.time < 0 || t.time / 100 > 23 || t.time % 100 > 59) {
      drop();
      continue;
    }
    t.price = static_cast<float>(ParseLeadingNumber(line.substr(kBigTradeLineFixedPart, k - 1)));
    t.mark = static_cast<std::uint8_t>(line[kBigTradeLineFixedPart + k - 1]);
    std::string_view vol = line.substr(kBigTradeLineFixedPart + k + 1);
    if (auto cr = vol.find('\r'); cr != std::string_view::npos) vol = vol.substr(0, cr);
    t.volume = RoundHalfEven(ParseLeadingNumber(vol));
    t.marketCode = rule ? rule(t.code, t.price) : 0;
    if (t.marketCode == 0) {
      drop();
      continue;
    }
    out.trades.push_back(t);
  }
  return out;
}

std::string BigTradeTextPath(std::int32_t date) {
  return "\\day\\" + FormatPicture(date, "00000000") + ".jsb";
}

Result<BigTradeTextRead> ReadBigTradeText(const DataRoot& root, std::int32_t date, const BigTradeClassRule& rule) {
  BigTradeTextRead r;
  const fs::path path = root.Resolve(BigTradeTextPath(date));
  if (!FileExists(path)) return r;
  auto bytes = ReadWholeFile(path, caps::kImportText);
  if (!bytes) return bytes.status();
  r.exists = true;
  const auto& b = bytes.value();
  r.parsed = ParseBigTradeText(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), rule);
  return r;
}

}  // namespace velmo::datatool

namespace velmo::datatool {

Status BigTradesToText(const DataRoot& root, std::int32_t date, std::span<const store::QuoteRec> rows,
                       const ToolLabels& labels) {
  std::string text;
  // The first row of every security, and its name once.
  std::unordered_map<std::int64_t, const store::QuoteRec*> rowOf;
  for (const store::QuoteRec& r : rows) rowOf.try_emplace(static_cast<std::int64_t>(r.Code) * 256 + r.MarketCode, &r);
  EventPace pace;
  BigTradeLine line;
  const fs::path dsb = root.Resolve(store::BigTradeFilePath(date));
  if (FileExists(dsb)) {
    auto bytes = ReadWholeFile(dsb, caps::kBigTradeFile);
    if (!bytes) return bytes.status();
    const std::vector<std::byte>& b = bytes.value();
    if (b.size() >= store::kBigTradeHeaderSize) {
      const store::BigTradeHeader h =
          store::decodeBigTradeHeader(std::span<const std::byte, store::kBigTradeHeaderSize>(b.data(), store::kBigTradeHeaderSize));
      auto recordAt = [&](std::int64_t off, store::BigTradeRec& out) {
        if (off < 0 || off + static_cast<std::int64_t>(store::kBigTradeRecSize) > static_cast<std::int64_t>(b.size()))
          return false;
        out = store::decodeBigTradeRec(
            std::span<const std::byte, store::kBigTradeRecSize>(b.data() + off, store::kBigTradeRecSize));
        return true;
      };
      for (std::int32_t i = 1; i <= h.EntryCount; ++i) {
        const std::int64_t at = store::BigTradeEntryOffset(i);
        if (at + static_cast<std::int64_t>(store::kBigTradeIdxRecSize) > static_cast<std::int64_t>(b.size())) break;
        const store::BigTradeIdxRec e = store::decodeBigTradeIdxRec(
            std::span<const std::byte, store::kBigTradeIdxRecSize>(b.data() + at, store::kBigTradeIdxRecSize));
        const auto found = rowOf.find(static_cast<std::int64_t>(e.Code) * 256 + e.Market);
        if (found == rowOf.end()) continue;
        const store::QuoteRec* row = found->second;
        if (pace.Due()) {
          labels.SetLabel2(store::CodeText(e.Code));
          DoEvents();
        }
        line.nameGbk.assign(row->Name.data(), row->Name.size());
        line.code = e.Code;
        std::int32_t r = e.Last;
        for (std::int32_t n = 0; n < e.Count && r >= 0; ++n) {
          store::BigTradeRec rec;
          if (!recordAt(store::BigTradeRecordOffset(h.BigTradeBase, r), rec)) break;
          line.time = rec.Time;
          line.price = rec.Price;
          line.mark = rec.Mark;
          line.volume = rec.Volume;
          AppendBigTradeLine(text, line);
          // A chain runs strictly backwards; a link to the record itself or
          // to a newer one would repeat records.
          if (rec.Previous < 0 || rec.Previous >= r) break;
          r = rec.Previous;
        }
      }
    }
  }
  return RewriteSystemFile(root, BigTradeTextPath(date),
                           std::as_bytes(std::span<const char>(text.data(), text.size())));
}

}  // namespace velmo::datatool
