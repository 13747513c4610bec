/*
 * Builds the 64 hexagrams by pairing each of eight trigrams as upper with each as lower, then
 * writes them as fixed-size records. The pair picks a number from a grid, and that number picks
 * both the name and the table entry, so the constant tables must keep matching orders. The writer
 * builds the table afresh on each call, encodes it in memory and replaces the file last.
 */
#include "tools/demo_data/demo_hexagrams.h"

#include <array>
#include <string>
#include <vector>

#include "platform/record_file.h"

namespace velmo::demo {

namespace {

// The eight trigrams by their lines, bottom line first ('1' yang).
struct Trigram {
  const char* Lines;
  const char* Name;
  const char* Image;
};
constexpr Trigram kTrigrams[] = {
    {"111", "乾", "天"}, {"100", "震", "雷"}, {"010", "坎", "水"}, {"001", "艮", "山"},
    {"000", "坤", "地"}, {"011", "巽", "风"}, {"101", "离", "火"}, {"110", "兑", "泽"},
};
// The hexagram's number by upper trigram (row) and lower trigram (column),
// both in the order of kTrigrams.
constexpr int kNumber[8][8] = {
    {1, 25, 6, 33, 12, 44, 13, 10},  {34, 51, 40, 62, 16, 32, 55, 54}, {5, 3, 29, 39, 8, 48, 63, 60},
    {26, 27, 4, 52, 23, 18, 22, 41}, {11, 24, 7, 15, 2, 46, 36, 19},   {9, 42, 59, 53, 20, 57, 37, 61},
    {14, 21, 64, 56, 35, 50, 30, 38}, {43, 17, 47, 31, 45, 28, 49, 58},
};
// In number order from 1, so hexagram n is at n - 1; a name out of place would label another
// pattern.
constexpr const char* kNames[] = {
    "乾", "坤", "屯", "蒙", "需", "讼", "师", "比", "小畜", "履", "泰", "否", "同人", "大有", "谦", "豫",
    "随", "蛊", "临", "观", "噬嗑", "贲", "剥", "复", "无妄", "大畜", "颐", "大过", "坎", "离", "咸", "恒",
    "遁", "大壮", "晋", "明夷", "家人", "睽", "蹇", "解", "损", "益", "夬", "姤", "萃", "升", "困", "井",
    "革", "鼎", "震", "艮", "渐", "归妹", "丰", "旅", "巽", "兑", "涣", "节", "中孚", "小过", "既济", "未济",
};
constexpr const char* kCount[] = {"零", "一", "二", "三", "四", "五", "六"};

}  // namespace

analysis::HexagramTable DemoHexagramTable() {
  analysis::HexagramTable t;
  for (int upper = 0; upper < 8; ++upper) {
    for (int lower = 0; lower < 8; ++lower) {
      const Trigram& u = kTrigrams[upper];
      const Trigram& l = kTrigrams[lower];
      const int n = kNumber[upper][lower];
      analysis::HexagramRec& r = t.Entries[static_cast<std::size_t>(n)];
      // Lower trigram first, since lines run from the bottom up: upper 坎 (row 2) over lower 离
      // (column 6) gives number 63 and "101" + "010" = "101010".
      r.Pattern = std::string(l.Lines) + u.Lines;
      r.Name = kNames[n - 1];
      int yang = 0;
      for (char c : r.Pattern) yang += c == '1';
      // Twelve characters a line on the panel: the trigrams, then the lines.
      r.Text = std::string("上卦") + u.Name + "为" + u.Image + "，下卦" + l.Name + "为" + l.Image + "。阳爻" +
               kCount[yang] + "，阴爻" + kCount[6 - yang] + "。";
    }
  }
  t.Count = analysis::kHexagramEntries;
  return t;
}

Status WriteDemoHexagramTable(const DataRoot& root) {
  const analysis::HexagramTable t = DemoHexagramTable();
  std::vector<std::byte> file(analysis::kHexagramEntries * analysis::kHexagramRecSize);
  for (int i = 1; i <= analysis::kHexagramEntries; ++i) {
    // Entries count from 1 but the file has no slot for 0: hexagram 1 is at offset 0, hexagram 64
    // in the last record.
    const std::size_t at = static_cast<std::size_t>(i - 1) * analysis::kHexagramRecSize;
    analysis::encodeHexagramRec(t.Entries[static_cast<std::size_t>(i)],
                                std::span<std::byte, analysis::kHexagramRecSize>(file.data() + at,
                                                                                  analysis::kHexagramRecSize));
  }
  // A path that can't be resolved returns its status here, before any file is touched.
  Result<fs::path> path = root.ResolveForWrite(analysis::kHexagramFilePath);
  if (!path) return path.status();
  return RewriteFile(*path, file);
}

}  // namespace velmo::demo
