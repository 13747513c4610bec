/*
 * Checks the hexagram table from raw record bytes up to the painted panel. Bytes, Record and File
 * build input in memory, with Record going through the encoder, so the golden-bytes test is the
 * one that pins the layout independently. The loading tests then vary file length and content, the
 * pattern tests use small hand-made bar arrays, and the panel test records canvas operations and
 * compares them.
 */
#include "analysis/classic/hexagram_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/classic/classic_panels.h"
#include "platform/gbk.h"
#include "platform/recording_canvas.h"

namespace velmo::analysis {
namespace hexagram_table_test {
namespace {

std::vector<std::byte> Bytes(std::string_view s) {
  std::vector<std::byte> b(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[i] = static_cast<std::byte>(s[i]);
  return b;
}

// Reserved stays zero here, so tests that need other bytes there fill a HexagramRec themselves.
std::array<std::byte, kHexagramRecSize> Record(std::string_view pattern, std::string_view name, std::string_view text) {
  HexagramRec r{.Pattern = std::string(pattern), .Name = std::string(name), .Text = std::string(text)};
  std::array<std::byte, kHexagramRecSize> out{};
  encodeHexagramRec(r, out);
  return out;
}

// `n` records, entry i with pattern of i's low six bits and name "名<i>".
std::vector<std::byte> File(int n) {
  std::vector<std::byte> f;
  for (int i = 1; i <= n; ++i) {
    std::string pattern;
    // The highest bit comes first, so entry 5 gets "000101". Entry 64 has none of its low six bits
    // set and gets "000000".
    for (int bit = 5; bit >= 0; --bit) pattern += ((i >> bit) & 1) ? '1' : '0';
    const auto rec = Record(pattern, "卦" + std::to_string(i), "第" + std::to_string(i) + "条");
    f.insert(f.end(), rec.begin(), rec.end());
  }
  return f;
}

TEST(HexagramRec, GoldenBytesBothWays) {
  HexagramRec r{.Pattern = "101101", .Name = "大有", .Text = "火在天上"};
  r.Reserved[0] = std::byte{0x41};
  r.Reserved[9] = std::byte{0xFF};
  std::array<std::byte, kHexagramRecSize> out{};
  encodeHexagramRec(r, out);
  // The expected bytes are assembled from the field offsets rather than by the encoder; a mistake
  // made alike in both directions would pass a pure round trip.
  std::vector<std::byte> want = Bytes("101101");
  const std::vector<std::byte> name = Bytes(Utf8ToGbkLossy("大有")), text = Bytes(Utf8ToGbkLossy("火在天上"));
  want.insert(want.end(), name.begin(), name.end());
  // The two characters of the name take 4 bytes at offset 6, and growing to 14 supplies the 4 NULs
  // of padding. The resize to 64 does the same for the text.
  want.resize(14, std::byte{0});
  want.insert(want.end(), text.begin(), text.end());
  want.resize(64, std::byte{0});
  // The first and last reserved bytes, at offsets 64 and 73, are set to distinct values so that a
  // shift or a short copy shows up.
  want.push_back(std::byte{0x41});
  want.resize(73, std::byte{0});
  want.push_back(std::byte{0xFF});
  EXPECT_EQ(std::vector<std::byte>(out.begin(), out.end()), want);
  EXPECT_EQ(decodeHexagramRec(out), r);
}

TEST(HexagramRec, HalfCharacterAtAFieldsEndIsDroppedAndNulsInTheTextAreBlanks) {
  std::array<std::byte, kHexagramRecSize> in{};
  const std::string name = Utf8ToGbkLossy("乾坤天") + "A\xC0";  // 7 bytes whole, the 8th a lone lead
  std::copy_n(Bytes(name).begin(), 8, in.begin() + 6);
  const std::string text = "ab" + std::string(1, '\0') + Utf8ToGbkLossy("天");
  std::copy_n(Bytes(text).begin(), text.size(), in.begin() + 14);
  // The text field covers offsets 14 to 63. The NULs between its characters and this byte are read
  // as blanks, and they are trimmed only because the lone lead is dropped first.
  in[63] = std::byte{0xB0};  // the text's last byte: a lone lead
  std::copy_n(Bytes("111000").begin(), 6, in.begin());
  const HexagramRec r = decodeHexagramRec(in);
  EXPECT_EQ(r.Pattern, "111000");
  EXPECT_EQ(r.Name, "乾坤天A");
  EXPECT_EQ(r.Text, "ab 天");
}

TEST(HexagramRec, NamesAreCutAtAWholeCharacterOnWrite) {
  // Five characters need 10 bytes and the field has 8, so exactly four fit.
  const auto rec = Record("000000", "一二三四五", "");
  EXPECT_EQ(decodeHexagramRec(rec).Name, "一二三四");
}

TEST(HexagramTable, RecordsByFileLength) {
  struct Case {
    const char* name;
    std::size_t bytes;
    int count;
  };
  // Each case is a prefix of this one file. Its 70 records are more than the table takes, so the
  // last case reaches the limit of 64.
  const std::vector<std::byte> full = File(70);
  const Case cases[] = {
      {"empty", 0, 0},          {"under half a record", 20, 0},      {"exactly half: to even (0)", 37, 0},
      {"just over half", 38, 1}, {"two records", 148, 2},            {"2.5 records: to even", 185, 2},
      {"a partial third", 200, 3}, {"64 records", 64 * 74, 64},     {"more than the cap", 70 * 74, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HexagramTable t;
    EXPECT_EQ(LoadHexagramTable(std::span(full).first(c.bytes), t), c.count);
    EXPECT_EQ(t.Count, c.count);
    EXPECT_EQ(t.Entries[0], HexagramRec{});
    if (c.count > 0) {
      EXPECT_EQ(t.Entries[1].Name, "卦1");
    }
    if (c.count < 64) {
      // The entry just after the last one read must be untouched, which shows that a dropped
      // fraction of a record is not decoded.
      EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.count + 1)], HexagramRec{});
    }
  }
}

TEST(HexagramTable, APartialLastRecordReadsZeroForItsMissingBytes) {
  std::vector<std::byte> f = File(2);
  // 114 bytes are 1.54 records and round to 2. The second record keeps its pattern, its name and
  // 26 text bytes, enough for the 5 bytes of its short text, so only padding and reserved bytes
  // are missing.
  f.resize(74 + 40);  // the second record cut inside its text
  HexagramTable t;
  ASSERT_EQ(LoadHexagramTable(f, t), 2);
  EXPECT_EQ(t.Entries[2].Name, "卦2");
  EXPECT_EQ(t.Entries[2].Text, "第2条");
  EXPECT_EQ(t.Entries[2].Reserved, (std::array<std::byte, 10>{}));
}

TEST(HexagramTable, AnyLengthOrByteLoadsWithoutFault) {
  const std::vector<std::byte> good = File(3);
  // Runs through every length from 0 to 222 bytes, so a record is cut at each possible offset.
  for (std::size_t len = 0; len <= good.size(); ++len) {
    std::vector<std::byte> f(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    // 0xFF lies just above the lead range and is taken as a single byte. A step of 7 does not
    // divide 74, so the damage falls at different offsets in each record.
    for (std::size_t at = 0; at < f.size(); at += 7) f[at] = std::byte{0xFF};  // no GBK character
    HexagramTable t;
    const int n = LoadHexagramTable(f, t);
    EXPECT_EQ(n, t.Count);
    EXPECT_LE(n, 3);
  }
}

TEST(HexagramTable, AMissingFileLeavesTheTableEmpty) {
  const auto dir = std::filesystem::temp_directory_path() / "velmo_hexagram_missing";
  // Files left by an interrupted run would make the missing-file case find something.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  HexagramTable t;
  // A stale count shows that a failed load resets the table rather than leaving it as it was.
  t.Count = 5;
  EXPECT_EQ(LoadHexagramTable(DataRoot(dir), t), 0);
  EXPECT_EQ(t.Count, 0);
  const std::vector<std::byte> f = File(3);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the load below opens it.
  std::ofstream(dir / "VMYJFB.CFG", std::ios::binary).write(reinterpret_cast<const char*>(f.data()), 3 * 74);
  EXPECT_EQ(LoadHexagramTable(DataRoot(dir), t), 3);  // found without regard to case
  std::filesystem::remove_all(dir);
}

store::BarRec Bar(float open, float close) {
  store::BarRec b;
  b.Date = 20240105;
  b.Open = open;
  b.Close = close;
  return b;
}

TEST(HexagramPattern, OldestFirstAndPositionsBeforeBarOneAreYang) {
  // Bars 1..4: yin, flat (yang), yin, yang.
  const std::vector<store::BarRec> bars = {{}, Bar(10, 9), Bar(10, 10), Bar(10, 9.5f), Bar(10, 11)};
  // Turns the array into a string so that a failure prints readable patterns.
  const auto p = [&](int at) {
    const auto a = HexagramPattern(bars, at);
    return std::string(a.begin(), a.end());
  };
  EXPECT_EQ(p(3), "111010");  // bars -2..0 yang, then yin, flat, yin
  EXPECT_EQ(p(4), "110101");
  EXPECT_EQ(p(1), "111110");
  EXPECT_EQ(p(6), "010111");  // past the bars: the zero bar, yang
}

TEST(HexagramTable, TheLowestEntryOfAPatternIsFound) {
  HexagramTable t;
  // The higher entry is filled first, so the result depends on the index and not on the order of
  // filling. Count stays 0, which the search does not mind.
  t.Entries[7].Pattern = "111010";
  t.Entries[7].Name = "七";
  t.Entries[3].Pattern = "111010";
  t.Entries[3].Name = "三";
  EXPECT_EQ(FindHexagram(t, "111010"), 3);
  EXPECT_EQ(FindHexagram(t, "000000"), 0);
  EXPECT_EQ(FindHexagram(t, ""), 0);  // empty entries match nothing
}

TEST(HexagramPanel, SixLinesNameAndTwoTextLines) {
  HexagramTable t;
  // The text has 26 characters: two lines of 12 are shown and the last two fall away.
  t.Entries[5] = {.Pattern = "111010", .Name = "坎上", .Text = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳"};
  const std::vector<store::BarRec> bars = {{}, Bar(10, 9), Bar(10, 10), Bar(10, 9.5f)};
  const HexagramPanelView v = HexagramPanelOf(t, bars, 3);
  EXPECT_EQ(v.Entry, 5);
  EXPECT_EQ(HexagramDateCaption(v), "日期：20240105");
  EXPECT_EQ(v.Line1, "一二三四五六七八九十甲乙");
  EXPECT_EQ(v.Line2, "丙丁戊己庚辛壬癸子丑寅卯");  // characters past 24 are not shown
  RecordingCanvas c(340, 200);
  PaintHexagramPanel(c, v);
  const auto& ops = c.ops();
  // Top line bar 3 (yin: two halves), then bar 2 (flat: yang), bar 1 (yin).
  ASSERT_GE(ops.size(), 5u);
  // The boxes are compared from index 1 on, because clearing the canvas comes before them.
  EXPECT_EQ(ops[1], (CanvasOp{.kind = CanvasOpKind::FilledBox, .x1 = 10, .y1 = 20, .x2 = 50, .y2 = 24, .color = QBColor(14)}));
  EXPECT_EQ(ops[2], (CanvasOp{.kind = CanvasOpKind::FilledBox, .x1 = 60, .y1 = 20, .x2 = 100, .y2 = 24, .color = QBColor(14)}));
  EXPECT_EQ(ops[3], (CanvasOp{.kind = CanvasOpKind::FilledBox, .x1 = 10, .y1 = 30, .x2 = 100, .y2 = 34, .color = QBColor(14)}));
  ASSERT_EQ(ops.back().kind, CanvasOpKind::Print);
  EXPECT_EQ(ops.back().text, v.Line2);
  EXPECT_EQ(ops.back().x1, 120);
  EXPECT_EQ(ops.back().y1, 60);

  // No entry: the lines alone.
  const HexagramPanelView none = HexagramPanelOf(HexagramTable{}, bars, 3);
  // Without this the Print operations of the first painting would fail the loop below.
  c.clear();
  PaintHexagramPanel(c, none);
  for (const CanvasOp& op : c.ops()) EXPECT_NE(op.kind, CanvasOpKind::Print);
}

}  // namespace
}  // namespace hexagram_table_test
}  // namespace velmo::analysis
