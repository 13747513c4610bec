/*
 * Turns a formula's parameters and text into the bytes of its file and back, and reads and writes
 * that file under the data root. The encoder converts the text to GBK before it measures it,
 * because the stored length counts GBK characters. Reading and writing both take their path from
 * FormulaFilePath, so an unusable code is refused before any file is opened.
 */
#include "formula/formula_file.h"

#include <algorithm>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"

namespace velmo::formula {

namespace {

// Directly behind the four parameter records: 4 * 11 = 44. The int32 here ends at 48, where the
// text begins.
constexpr std::size_t kLengthOffset = 44;

bool OpensDoubleByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// Bytes of `gbk` that its first `chars` characters take (all when fewer).
std::size_t BytesOfChars(std::string_view gbk, std::int64_t chars) {
  std::size_t at = 0;
  for (std::int64_t n = 0; n < chars && at < gbk.size(); ++n) {
    at += OpensDoubleByte(static_cast<std::uint8_t>(gbk[at])) ? 2 : 1;
  }
  // A lead byte standing last in the data still counts as two and carries `at` one past the end;
  // the min brings it back.
  return std::min(at, gbk.size());
}

// Must step exactly as BytesOfChars does, since the writer counts with this one and the reader
// cuts with the other.
std::int32_t CharsOf(std::string_view gbk) {
  std::int32_t n = 0;
  for (std::size_t at = 0; at < gbk.size(); ++n) {
    at += OpensDoubleByte(static_cast<std::uint8_t>(gbk[at])) ? 2 : 1;
  }
  return n;
}

std::string_view AsChars(std::span<const std::byte> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace

std::int32_t FormulaTextLength(std::string_view utf8) { return CharsOf(Utf8ToGbkLossy(utf8)); }

std::vector<std::byte> encodeFormulaFile(const FormulaFile& f) {
  const std::string text = Utf8ToGbkLossy(f.Text);
  std::vector<std::byte> out(kFormulaTextOffset + text.size());
  Bytes b(out);
  for (int i = 0; i < kFormulaParams; ++i) {
    const FormulaParam& p = f.Params[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i) * kFormulaParamSize;
    StoreGbkField(b.subspan(at, kFormulaParamNameBytes), p.Name);
    // Offsets run from the record's start: for the second parameter (at = 11) the three numbers
    // land at 16, 18 and 20.
    storeI16(b, at + 5, p.Min);
    storeI16(b, at + 7, p.Max);
    storeI16(b, at + 9, p.Default);
  }
  storeI32(b, kLengthOffset, CharsOf(text));
  std::copy(text.begin(), text.end(), reinterpret_cast<char*>(out.data()) + kFormulaTextOffset);
  return out;
}

FormulaFile decodeFormulaFile(std::span<const std::byte> bytes) {
  FormulaFile f;
  for (int i = 0; i < kFormulaParams; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kFormulaParamSize;
    // A record cut short keeps its defaults, and those behind it lie further out still. With 30
    // bytes, two records (22 bytes) are read and the third, which needs 33, is not.
    if (at + kFormulaParamSize > bytes.size()) break;
    FormulaParam& p = f.Params[static_cast<std::size_t>(i)];
    p.Name = LoadGbkField(bytes.subspan(at, kFormulaParamNameBytes));
    p.Min = loadI16(bytes, at + 5);
    p.Max = loadI16(bytes, at + 7);
    p.Default = loadI16(bytes, at + 9);
  }
  if (bytes.size() < kFormulaTextOffset) return f;
  const std::int32_t length = std::max<std::int32_t>(loadI32(bytes, kLengthOffset), 0);
  const std::string_view rest = AsChars(bytes.subspan(kFormulaTextOffset));
  f.Text = GbkToUtf8Lossy(rest.substr(0, BytesOfChars(rest, length)));
  return f;
}

bool IsFormulaNameUsable(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Unsigned, so that the bytes of a Chinese name, 0x80 and up, do not turn negative and fall
    // under the control character test.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    if (std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool FitsGbkBytes(std::string_view text, std::size_t bytes) {
  const Result<std::string> gbk = Utf8ToGbk(text);
  return gbk && gbk->size() <= bytes;
}

std::optional<std::filesystem::path> FormulaFilePath(const DataRoot& root, std::string_view code) {
  const std::string_view name = Trim(code);
  // The two dot names contain no forbidden character, so they need a test of their own.
  if (!IsFormulaNameUsable(name) || name == "." || name == "..") return std::nullopt;
  return root.Resolve("\\cfg\\Para\\FN" + std::string(name) + ".DAT");
}

Result<FormulaFile> ReadFormulaFile(const DataRoot& root, std::string_view code) {
  const auto path = FormulaFilePath(root, code);
  if (!path) return Status::Error("公式名称不能作文件名");
  auto bytes = ReadWholeFile(*path, caps::kFormulaFile);
  if (!bytes) return bytes.status();
  return decodeFormulaFile(*bytes);
}

Status WriteFormulaFile(const DataRoot& root, std::string_view code, const FormulaFile& f) {
  const auto path = FormulaFilePath(root, code);
  if (!path) return Status::Error("公式名称不能作文件名");
  auto folder = root.ResolveFolder("\\cfg\\Para");
  if (!folder) return folder.status();
  const std::vector<std::byte> bytes = encodeFormulaFile(f);
  // Resolved again: the folder may only now exist under the spelling given.
  const auto target = FormulaFilePath(root, code);
  // The same code gave a path above, so `target` holds one here.
  return RewriteFileKeepingTail(*target, bytes, caps::kFormulaFile);
}

}  // namespace velmo::formula
