#include "platform/picture.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmo {

namespace {

bool isDigitChar(char c) { return c == '0' || c == '#'; }

// Decimal text of |v| rounded to `decimals` places, halves away from zero.
// Returns the integer digits and the decimal digits separately.
void roundedDigits(double v, int decimals, std::string& intPart, std::string& fracPart) {
  // %.*f rounds half to even on the binary value; adding a tiny relative nudge
  // makes exact decimal halves (0.125 -> 0.13) go away from zero, as the
  // number pictures require.
  double a = std::fabs(v);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 3, a);
  // Decide the rounding from the longer text, which carries the true digits.
  std::string s(buf);
  auto dot = s.find('.');
  std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
  std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  // Keep `decimals` digits; look at the rest to round half away from zero.
  std::string keep = ip + fp.substr(0, decimals);
  std::string rest = fp.substr(decimals);
  bool up = false;
  if (!rest.empty()) {
    if (rest[0] > '5') up = true;
    else if (rest[0] == '5') up = true;  // a half or more: away from zero
  }
  // The 3 extra digits can hide a value like 0.12499999: check with the exact
  // binary value when the text sits at ...5000.
  if (!rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos) {
    double scaled = a * std::pow(10.0, decimals);
    double frac = scaled - std::floor(scaled);
    // Within a few ulps of one half counts as a half (the value was typed or
    // computed as a decimal half).
    up = frac >= 0.5 - 1e-9;
  }
  if (up) {
    int i = static_cast<int>(keep.size()) - 1;
    while (i >= 0) {
      if (keep[i] == '9') {
        keep[i] = '0';
        --i;
      } else {
        ++keep[i];
        break;
      }
    }
    if (i < 0) keep.insert(keep.begin(), '1');
  }
  intPart = keep.substr(0, keep.size() - decimals);
  fracPart = keep.substr(keep.size() - decimals);
  // Strip leading zeros of the integer part (kept by the picture's '0's later).
  std::size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

}  // namespace

std::string FormatPicture(double value, std::string_view pic) {
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = value > 0 ? 1e300 : -1e300;
  // The picture's digit run: from the first to the last '0'/'#'/'.'.
  std::size_t first = std::string_view::npos, last = 0;
  for (std::size_t i = 0; i < pic.size(); ++i) {
    if (isDigitChar(pic[i]) || pic[i] == '.') {
      if (first == std::string_view::npos) first = i;
      last = i;
    }
  }
  const bool percent = pic.find('%') != std::string_view::npos;
  if (percent) value *= 100.0;
  if (first == std::string_view::npos) {
    // No digits at all: the picture is printed as literal text.
    return std::string(pic);
  }
  std::string_view prefix = pic.substr(0, first);
  std::string_view body = pic.substr(first, last - first + 1);
  std::string_view suffix = pic.substr(last + 1);

  auto dot = body.find('.');
  std::string_view ipic = dot == std::string_view::npos ? body : body.substr(0, dot);
  std::string_view fpic = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
  int intZeros = 0;  // '0's in the integer part, from the first one rightwards
  {
    auto z = ipic.find('0');
    if (z != std::string_view::npos)
      for (std::size_t i = z; i < ipic.size(); ++i)
        if (isDigitChar(ipic[i])) ++intZeros;
  }
  int decimals = 0, fracZeros = 0;
  for (std::size_t i = 0; i < fpic.size(); ++i) {
    if (isDigitChar(fpic[i])) {
      ++decimals;
      if (fpic[i] == '0') fracZeros = decimals;  // '0's force digits up to here
    }
  }

  std::string ip, fp;
  roundedDigits(value, decimals, ip, fp);
  // Trailing zeros of the decimals are dropped down to the last forced digit.
  int keepFrac = decimals;
  while (keepFrac > fracZeros && fp[keepFrac - 1] == '0') --keepFrac;
  fp.resize(keepFrac);
  const bool isZero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;
  while (static_cast<int>(ip.size()) < intZeros) ip.insert(ip.begin(), '0');

  std::string out(prefix);
  if (value < 0 && !isZero) out += '-';
  out += ip;
  // As VB prints them, a picture with a point always shows it ("0.##" gives "3.").
  if (dot != std::string_view::npos) {
    out += '.';
    out += fp;
  }
  // Literal characters inside the digit run (other than digits and the point)
  // are rare; they are printed after the number so nothing is lost.
  for (char c : body)
    if (!isDigitChar(c) && c != '.') out += c;
  out += suffix;
  return out;
}

std::string FormatPictureSingle(float value, std::string_view pic) {
  if (!std::isfinite(value)) return FormatPicture(static_cast<double>(value), pic);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  if (res.ec != std::errc()) return FormatPicture(static_cast<double>(value), pic);
  *res.ptr = '\0';
  return FormatPicture(std::strtod(buf, nullptr), pic);
}

double ParseLeadingNumber(std::string_view t) {
  // The number's characters, blanks inside it dropped, gathered on the stack
  // (a longer run goes to the heap) and read by from_chars: no locale, no
  // allocation for the usual short figure.
  constexpr std::size_t kOnStack = 128;
  char small[kOnStack];
  std::string big;
  std::size_t n = 0;
  auto put = [&](char c) {
    if (n < kOnStack) {
      small[n++] = c;
      return;
    }
    if (big.empty()) big.assign(small, kOnStack);
    big.push_back(c);
    ++n;
  };
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  bool digits = false, dot = false;
  while (i < t.size()) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      put(c);
    } else if (c == '.' && !dot) {
      dot = true;
      put(c);
    } else if (c == ' ' || c == '\t') {
      // VB's Val skips blanks inside the number too ("1 2" is 12).
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    std::size_t expStart = j;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const std::size_t digitsAt = j;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (j > digitsAt) {
      put('e');
      for (std::size_t k = expStart; k < j; ++k) put(t[k]);
    }
  }
  const char* first = big.empty() ? small : big.data();
  double v = 0;
  const auto r = std::from_chars(first, first + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond a double: as strtod, infinity or (for a tiny figure) zero.
    const std::string text(first, n);
    v = std::strtod(text.c_str(), nullptr);
  }
  return negative ? -v : v;
}

}  // namespace velmo
