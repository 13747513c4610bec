/*
 * Holds the title and number picture of each quote table column kind, indexed by field code, and
 * builds the initial header titles from it. Column formats, in memory and in the format file,
 * refer to columns by these same codes.
 */
#include "quotes/column_catalogue.h"

namespace velmo::quotes {

// Position is the only link between an entry and its code. Inserting or reordering entries would
// change what already stored formats show, and the Field constants would no longer match. An entry
// too few still compiles: the last ones are then left with empty title and picture.
const std::array<FieldInfo, kFieldCodeCount> kFieldCatalogue = {
    FieldInfo{"证券名称", ""},  // 0
    FieldInfo{"昨收盘", "###0.00#"},  // 1
    FieldInfo{"今开盘", "###0.00#"},  // 2
    FieldInfo{"最新价", "0.00#"},  // 3
    FieldInfo{"涨 跌%", "##0.00%"},  // 4
    FieldInfo{"新交手", "#####0"},  // 5
    FieldInfo{"最高价", "###0.00#"},  // 6
    FieldInfo{"最低价", "###0.00#"},  // 7
    FieldInfo{"买价一", "###0.00#"},  // 8
    FieldInfo{"买手一", "#####0"},  // 9
    FieldInfo{"卖价一", "###0.00#"},  // 10
    FieldInfo{"卖手一", "#####0"},  // 11
    FieldInfo{"总交手", "#######0"},  // 12
    FieldInfo{"成交额", "#########0"},  // 13
    FieldInfo{"买价二", "###0.00#"},  // 14
    FieldInfo{"买手二", "#####0"},  // 15
    FieldInfo{"卖价二", "###0.00#"},  // 16
    FieldInfo{"卖手二", "#####0"},  // 17
    FieldInfo{"买价三", "###0.00#"},  // 18
    FieldInfo{"买手三", "#####0"},  // 19
    FieldInfo{"卖价三", "###0.00#"},  // 20
    FieldInfo{"卖手三", "#####0"},  // 21
    FieldInfo{"内盘", "#####0"},  // 22
    FieldInfo{"外盘", "######"},  // 23
    FieldInfo{"证券代码", "000000"},  // 24
    FieldInfo{"幅 度", "###0.00#"},  // 25
    FieldInfo{"换手率", "###0.00%"},  // 26
    FieldInfo{"昨量比", "###0.00"},  // 27
    FieldInfo{"５量比", "###0.00"},  // 28
    FieldInfo{"市盈率", "###0.00"},  // 29
    FieldInfo{"强度多空", "######0"},  // 30
    FieldInfo{"多量空量", "######0"},  // 31
    FieldInfo{"主力动向", "####0.00"},  // 32
    FieldInfo{"交易热度", "####0.00"},  // 33
    FieldInfo{"热门追踪", "###0.00"},  // 34
    FieldInfo{"序号", "###0"},  // 35
    FieldInfo{"震 幅%", "##0.00%"},  // 36
    FieldInfo{"分钟涨跌", "#0.00%"},  // 37
    FieldInfo{"流通股", "#####0"},  // 38
    FieldInfo{"流通市值", "######0.0"},  // 39
    FieldInfo{"股利", "#0.000"},  // 40
    FieldInfo{"每股净值", "#0.000"},  // 41
    FieldInfo{"股净率", "#0.000"},  // 42
    FieldInfo{"总股本", "######0"},  // 43
};

// Slot c starts with the title of field code c; slots from kFieldCodeCount on stay empty strings.
// kColumnSlots must be at least kFieldCodeCount, as the indexing is unchecked.
std::array<std::string, kColumnSlots> DefaultColumnTitles() {
  std::array<std::string, kColumnSlots> titles{};
  for (int c = 0; c < kFieldCodeCount; ++c)
    titles[static_cast<std::size_t>(c)] = std::string(kFieldCatalogue[static_cast<std::size_t>(c)].Title);
  return titles;
}

}  // namespace velmo::quotes
