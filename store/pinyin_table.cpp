/*
 * Turns the pinyin-initial file into a lookup array and can also generate that file. Loading cuts
 * the bytes into whole records and hands them to PinyinTable, which spreads them over one slot per
 * 16-bit code. Building walks the first-level GB2312 codes in ascending order, moving from letter
 * to letter at converted boundary characters, and the writer encodes the result with the same
 * record codec that loading decodes.
 */
#include "store/pinyin_table.h"

#include <utility>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"

namespace velmo::store {

namespace {

// The first character of each initial in the pinyin order of GB2312's first
// level (no pinyin starts with I, U or V).
struct LetterStart {
  char Letter;
  std::string_view First;  // UTF-8
};
// Must stay in ascending GBK order: the builder only ever moves forward through these entries.
constexpr std::array<LetterStart, 23> kLetterStarts = {{
    {'A', "啊"}, {'B', "芭"}, {'C', "擦"}, {'D', "搭"}, {'E', "蛾"}, {'F', "发"}, {'G', "噶"}, {'H', "哈"},
    {'J', "击"}, {'K', "喀"}, {'L', "垃"}, {'M', "妈"}, {'N', "拿"}, {'O', "哦"}, {'P', "啪"}, {'Q', "期"},
    {'R', "然"}, {'S', "撒"}, {'T', "塌"}, {'W', "挖"}, {'X', "昔"}, {'Y', "压"}, {'Z', "匝"},
}};

constexpr int kLevel1First = 0xB0A1;
constexpr int kLevel1Last = 0xD7F9;  // 座, the last character of the first level

// Code of a character as lead * 256 + trail, or -1 when it is not one
// double-byte GBK character.
int gbkCodeOf(std::string_view utf8) {
  auto g = Utf8ToGbk(utf8);
  if (!g || g->size() != 2) return -1;
  // The casts come before the shift because char may be signed: a lead byte of 0xB0 would
  // otherwise become negative and spoil the combined code.
  return static_cast<std::uint8_t>((*g)[0]) << 8 | static_cast<std::uint8_t>((*g)[1]);
}

}  // namespace

void encodePinyinRec(const PinyinRec& r, std::span<std::byte, kPinyinRecSize> out) {
  storeI16(out, 0, r.Code);
  storeU8(out, 2, static_cast<std::uint8_t>(r.Letter));
}

PinyinRec decodePinyinRec(std::span<const std::byte, kPinyinRecSize> in) {
  return PinyinRec{loadI16(in, 0), static_cast<char>(loadU8(in, 2))};
}

PinyinTable::PinyinTable(std::span<const PinyinRec> records) : count_(records.size()) {
  if (records.empty()) return;
  // Allocated only when there are records; Find takes an empty vector to mean that no code is
  // known.
  letters_.assign(65536, 0);
  for (const PinyinRec& r : records) {
    // Codes are negative as int16, so they are made unsigned to serve as an index: 0xB0A1 is
    // -20319 as stored and slot 45217 here.
    char& slot = letters_[static_cast<std::uint16_t>(r.Code)];
    if (slot == 0) slot = r.Letter;
  }
}

PinyinTable LoadPinyinTable(const DataRoot& root, PinyinLoadReport* report) {
  PinyinLoadReport rep;
  CapRead met;
  auto bytes = ReadWholeFile(root.Resolve(kPinyinTablePath), caps::kPinyinTable, &met);
  if (!bytes) {
    rep.status = bytes.status();
    if (report) *report = std::move(rep);
    return PinyinTable();
  }
  const std::span<const std::byte> b(*bytes);
  // Integer division drops the part record: 8 bytes give 2 records and 2 skipped bytes.
  const std::size_t whole = b.size() / kPinyinRecSize;
  std::vector<PinyinRec> recs;
  recs.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i)
    recs.push_back(decodePinyinRec(b.subspan(i * kPinyinRecSize).first<kPinyinRecSize>()));
  rep.Records = static_cast<std::int64_t>(whole);
  rep.SkippedBytes = static_cast<std::int64_t>(b.size() - whole * kPinyinRecSize);
  rep.BytesBeyondCap = static_cast<std::int64_t>(met.Beyond);
  if (report) *report = std::move(rep);
  return PinyinTable(recs);
}

std::vector<PinyinRec> BuildPinyinInitialRecords() {
  std::array<int, kLetterStarts.size()> starts{};
  for (std::size_t i = 0; i < kLetterStarts.size(); ++i) starts[i] = gbkCodeOf(kLetterStarts[i].First);

  std::vector<PinyinRec> out;
  // 39 full rows of 94 characters plus 89 in row D7 make 3755; two alphabets of 26 add 52.
  out.reserve(3755 + 52);
  std::size_t letter = 0;
  for (int lead = kLevel1First >> 8; lead <= kLevel1Last >> 8; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      // Codes rise through both loops, so the letter index never has to go back. It moves on when
      // the code reaches the next letter's first character, and that character already gets the
      // new letter.
      const int code = lead << 8 | trail;
      if (code > kLevel1Last) break;
      while (letter + 1 < starts.size() && starts[letter + 1] > 0 && code >= starts[letter + 1]) ++letter;
      if (starts[letter] < 0 || code < starts[letter]) continue;  // a bound iconv could not give
      out.push_back({PinyinCode(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)),
                     kLetterStarts[letter].Letter});
    }
  }
  // Full-width Latin letters: row A3, Ａ..Ｚ at C1..DA and ａ..ｚ at E1..FA.
  for (int k = 0; k < 26; ++k) {
    // Both widths' cases map to the capital: k = 25 enters A3DA and A3FA, each with 'Z'.
    const char upper = static_cast<char>('A' + k);
    out.push_back({PinyinCode(0xA3, static_cast<std::uint8_t>(0xC1 + k)), upper});
    out.push_back({PinyinCode(0xA3, static_cast<std::uint8_t>(0xE1 + k)), upper});
  }
  return out;
}

Status WritePinyinInitialTable(const DataRoot& root) {
  const std::vector<PinyinRec> recs = BuildPinyinInitialRecords();
  std::vector<std::byte> image(recs.size() * kPinyinRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encodePinyinRec(recs[i], std::span(image).subspan(i * kPinyinRecSize).first<kPinyinRecSize>());
  auto path = root.ResolveForWrite(kPinyinTablePath);
  // Returns before anything is written, so a path that cannot be resolved leaves an existing table
  // as it was.
  if (!path) return path.status();
  return RewriteFile(*path, image);
}

}  // namespace velmo::store
