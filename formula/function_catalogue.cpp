/*
 * Turns a constant table of names, categories and help texts into the catalogue that lookups run
 * on, and answers questions about its entries. BuildFunctionCatalogue copies the rows into slots
 * and numbers them by position, and FindFunction maps a name to that number. The argument count
 * and call form of an entry aren't stored: both are cut out of the usage part of its help text, so
 * editing a help text can change how calls are checked. The functions share no mutable state; each
 * works on the table, entry or number passed to it.
 */
#include "formula/function_catalogue.h"

#include <algorithm>

namespace velmo::formula {
namespace {

// One source row. Surplus rows fail to compile, but a missing one would leave null pointers at the
// end of the array, which a std::string can't be assigned from, so the number of rows must equal
// kFunctionCount.
struct EntryDef {
  const char* Name;
  std::int16_t Category;
  // Read by code as well as shown: after "用法:" the name must take as many bytes as Name, and the
  // brackets and commas of the call must be ASCII.
  const char* Help;
};

// In slot order; the function number is the position + 1.
constexpr EntryDef kEntries[kFunctionCount] = {
    {"ABS", 5, "求参数X的绝对值。\r\n用法:ABS(X)返回X的绝对值\r\n例如：ABS(-88)返回88"},
    {"ACOS", 5, "求参数X的反余弦值。\r\n用法:ACOS(X)返回X的反余弦值"},
    {"ADVANCE", 3, "取得该周期上涨家数。仅对大盘有效\r\n用法:ADVANCE"},
    {"AMOUNT", 1, "取得该周期成交额。用法:AMOUNT,返回该周期的均价乘以成交量"},
    {"ASIN", 5, "求参数X的反正弦值。用法:ASIN(X)返回X的反正弦值"},
    {"ASKPRICE", 4, "取得委卖1--委卖3价格。用法:ASKPRICE(n), N取1 - 3"},
    {"ASKVOL", 4, "取得委卖1--委卖3的量,单位为手。用法:ASKVOL(n), N取1 - 3"},
    {"ATAN", 5, "求参数X的反正切值。用法:ATAN(X)返回X的反正切值"},
    {"AVEDEV", 5, "求平均绝对偏差。用法:AVEDEV(X,N),返回X在N周期内的平均绝对偏差,不足N周期时返回0"},
    {"BACKSET", 3,
     "将当前位置到若干周期前的数据设为1。用法:BACKSET(X,N),若X非0,则将当前位置到N周期前的数值设为1。\r\n"
     "例如：BACKSET(CLOSE>OPEN,2)若收阳则将该周期及前一周期数值设为1,否则为0"},
    {"BARSCOUNT", 3, "求总的周期数。用法:BARSCOUNT(X),返回第一个有效数据到当前的周期数"},
    {"BARSLAST", 3, "上一次条件成立到当前的周期数。用法:BARSLAST(X),返回上一次X不为0到现在的周期数,从未成立时返回0"},
    {"BARSSINCE", 3, "第一次条件成立到当前的周期数。用法:BARSSINCE(X),返回第一次X不为0到现在的周期数,从未成立时返回0"},
    {"BIDPRICE", 4, "取得委买1--委买3价格。用法:BIDPRICE(n), N取1 - 3"},
    {"BIDVOL", 4, "取得委买1--委买3的量,单位为手。用法:BIDVOL(n), N取1 - 3"},
    {"BUYVOL", 4, "取得主动性买单量。用法:BUYVOL,返回当日外盘的成交量,单位为股"},
    {"CAPITAL", 1, "流通盘大小。用法:CAPITAL，返回流通盘大小，单位为手。"},
    {"CLOSE", 1, "取得该周期收盘价。用法:CLOSE"},
    {"COS", 5, "求参数X的余弦值。用法:COS(X)返回X的余弦值,X以弧度计"},
    {"COUNT", 3, "统计满足条件的周期数。用法:COUNT(X,N),统计N周期中满足X条件的周期数,若N=0则从第一个有效值开始"},
    {"CROSS", 3, "两条线交叉。用法:CROSS(A,B),表示当A从下方向上穿过B时返回1,否则返回0"},
    {"DATE", 5,
     "取得该周期从1900以来的年月日。用法:Date,函数返回有效值范围为 (700101 - 1341231), 表示19700101 - 20341231"},
    {"DAY", 5, "取得该周期的日期。用法:DAY,函数返回有效值范围为(1-31)"},
    {"DECLINE", 2, "取得该周期下跌家数。仅对大盘有效。用法:DECLINE"},
    {"DEVSQ", 1, "求数据偏差平方和。用法:DEVSQ(X,N),返回X在N周期内的偏差平方和,不足N周期时返回0"},
    {"DMA", 1,
     "求动态移动平均。用法:DMA(X,A),求X的动态移动平均。\r\n"
     "算法: 若Y = dma(x, a),则 y = a * x + (1 - a) * y ',其中Y'表示上一周期Y值,A必须小于1。"},
    {"EMA", 1,
     "求指数平滑移动平均。用法:EMA(X,N),求X的N日指数平滑移动平均。\r\n"
     "算法：若Y=EMA(X,N),则Y=[2*X+(N-1)*Y']/(N+1),其中Y'表示上一周期Y值。"},
    {"EXP", 5, "求e的X次幂。用法:EXP(X)返回e的X次幂,X不小于700时返回0"},
    {"EXTDATA", 3, "取得扩展数据。用法:EXTDATA(N),N取1 - 11"},
    {"FORCAST", 5, "求线性回归预测值。用法:FORCAST(X,N),返回X在N周期内的线性回归在当前周期的预测值,不足N周期时返回0"},
    {"HHV", 5, "求最高值。用法:HHV(X,N),求N周期内X最高值,N=0则从第一个有效值开始。"},
    {"HHVBARS", 3, "求上一高点到当前的周期数。用法:HHVBARS(X,N),求N周期内X最高值到当前的周期数,N=0表示从第一个有效值开始统计"},
    {"HIGH", 1, "取得该周期最高价。用法:High"},
    {"HOUR", 4, "取得该周期的小时数。用法:HOUR,函数返回有效值范围为(0-23),日线及以上周期返回0"},
    {"IF", 1, "根据条件求不同的值。用法:IF(X,A,B),若X不为0则返回A,否则返回B"},
    {"INDEXA", 1, "取得大盘该周期的成交额。用法:INDEXA,返回同一日期大盘K线的均价乘以成交量"},
    {"INDEXADV", 1, "取得该周期大盘上涨家数。用法:INDEXADV"},
    {"INDEXC", 1, "取得大盘该周期的收盘价。用法:INDEXC"},
    {"INDEXDEC", 1, "取得该周期大盘下跌家数。用法:INDEXDEC"},
    {"INDEXH", 1, "取得大盘该周期的最高价。用法:INDEXH"},
    {"INDEXL", 1, "取得大盘该周期的最低价。用法:INDEXL"},
    {"INDEXO", 1, "取得大盘该周期的开盘价。用法:INDEXO"},
    {"INDEXV", 1, "取得大盘该周期的成交量。用法:INDEXV"},
    {"ISBUYORDER", 4, "判断最近一笔成交是否主动性买单。用法:ISBUYORDER,是主动性买单返回1,否则返回0"},
    {"ISDOWN", 3, "判断该周期是否收阴。用法:ISDOWN,当收盘价小于开盘价时返回1,否则返回0"},
    {"ISEQUAL", 3, "判断该周期是否平盘。用法:IsEqual,当收盘价等于开盘价时返回1,否则返回0"},
    {"ISUP", 3, "判断该周期是否收阳。用法:ISUP,当收盘价大于开盘价时返回1,否则返回0"},
    {"LLV", 1, "求最低值。用法:LLV(X,N),求N周期内X最低值,N=0则从第一个有效值开始。"},
    {"LLVBARS", 3, "求上一低点到当前的周期数。用法:LLVBARS(X,N),求N周期内X最低值到当前的周期数,N=0表示从第一个有效值开始统计"},
    {"LN", 5, "求自然对数。用法:LN(X)以e为底的对数,X不大于0时返回0"},
    {"LOG", 5, "求自然对数。用法:LOG(X)以e为底的对数,X不大于0时返回0"},
    {"LOW", 1, "取得该周期最低价。用法:LOW"},
    {"MA", 1, "求简单移动平均。用法:MA(X,N),求X的N日移动平均值,N为0时返回0"},
    {"MAX", 1, "求最大值。用法:MAX(A,B)返回A和B中的较大值"},
    {"MIN", 1, "求最小值。用法:MIN(A,B)返回A和B中的较小值"},
    {"MINUTE", 4, "取得该周期的分钟数。用法:MINUTE,函数返回有效值范围为(0-59),日线及以上周期返回0"},
    {"MOD", 5, "求模运算。用法:MOD(A,B)返回A对B求模,B为0时返回0"},
    {"MONTH", 5, "取得该周期的月份。用法:MONTH,函数返回有效值范围为(1-12)"},
    {"NOT", 5, "求按位取反的值。用法:NOT(X)返回X取整后按位取反的值,即-X-1"},
    {"OPEN", 1, "取得该周期开盘价。用法:OPEN"},
    {"PEAK", 3, "前M个ZIG转向波峰值。用法:PEAK(K,N,M),表示之字转向ZIG(K,N)的前M个波峰的数值,M必须大于等于1"},
    {"PEAKBARS", 3, "前M个ZIG转向波峰到当前的周期数。用法:PEAKBARS(K,N,M),表示之字转向ZIG(K,N)的前M个波峰到当前的周期数,M必须大于等于1"},
    {"POW", 5, "求幂。用法:POW(A,B)返回A的B次幂"},
    {"REF", 1, "引用若干周期前的数据。用法:REF(X,N),引用X在N个周期前的值"},
    {"REVERSE", 5, "求相反数。用法:REVERSE(X)返回-X"},
    {"SAR", 1, "抛物转向。用法:SAR(N,S,M),N为计算周期,S为步长%,M为极值%"},
    {"SARTURN", 3, "抛物转向点。用法:SARTURN(N,S,M),N为计算周期,S为步长%,M为极值%,向上转向返回1,向下转向返回-1,否则为0"},
    {"SELLVOL", 4, "取得主动性卖单量。用法:SELLVOL,返回当日内盘的成交量,单位为股"},
    {"SGN", 5, "求符号值。用法:SGN(X),X>0时返回1,X<0时返回-1,否则返回0"},
    {"SIN", 5, "求参数X的正弦值。用法:SIN(X)返回X的正弦值,X以弧度计"},
    {"SLOPE", 5, "求线性回归斜率。用法:SLOPE(X,N),返回X在N周期内的线性回归斜率,不足N周期时返回0"},
    {"SMA", 1, "求移动平均。用法:SMA(X,N,M),求X的N日移动平均,M为权重。"
               "算法：若Y=SMA(X,N,M),则Y=[M*X+(N-M)*Y']/N,其中Y'表示上一周期Y值,N必须大于M。"},
    {"SQRT", 5, "求平方根。用法:SQRT(X)返回X的平方根,X小于0时返回0"},
    {"STD", 5, "求估算标准差。用法:STD(X,N),返回X在N周期内的估算标准差,不足N周期时返回0"},
    {"STDP", 5, "求总体标准差。用法:STDP(X,N),返回X在N周期内的总体标准差,不足N周期时返回0"},
    {"SUM", 5, "求总和。用法:SUM(X,N),统计N周期中X的总和,N为0或1时返回当前值"},
    {"SUMBARS", 5, "求累加到指定值的周期数。用法:SUMBARS(X,A),将X向前累加直到大于等于A,返回所用的周期数,累加不到A时返回0"},
    {"TAN", 5, "求参数X的正切值。用法:TAN(X)返回X的正切值,X以弧度计"},
    {"TIME", 5, "取得该周期的时分。用法:TIME,返回hhmm形式的时间,日线及以上周期返回0"},
    {"TROUGH", 3, "前M个ZIG转向波谷值。用法:TROUGH(K,N,M),表示之字转向ZIG(K,N)的前M个波谷的数值,M必须大于等于1"},
    {"TROUGHBARS", 3, "前M个ZIG转向波谷到当前的周期数。用法:TROUGHBARS(K,N,M),表示之字转向ZIG(K,N)的前M个波谷到当前的周期数,M必须大于等于1"},
    {"VAR", 5, "求估算样本方差。用法:VAR(X,N),返回X在N周期内的估算样本方差,不足N周期时返回0"},
    {"VARP", 5, "求总体样本方差。用法:VARP(X,N),返回X在N周期内的总体样本方差,不足N周期时返回0"},
    {"VOL", 1, "取得该周期成交量。用法:VOL,单位为股"},
    {"VOLUNIT", 4, "每手股数。用法:VOLUNIT，返回每手股数，对于股票值为100，债券为10"},
    {"WEEK", 5, "取得该周期的星期数。用法:WEEK,有效值范围为(0-6)，0表示星期天"},
    {"YEAR", 5, "取得该周期的年份。用法:YEAR,函数返回有效值范围为(1970-2034)"},
    {"ZIG", 3, "之字转向。用法:ZIG(K,N),当价格变化量超过N%时转向,K表示0:开盘价,1:最高价,2:最低价,3:收盘价"},
};

}  // namespace

// A new row has to go in at the same position here and in the Fn enum, since every later number
// shifts by one. The static_assert in the header checks only that ZIG is the last number, so two
// names swapped in one of the lists would still compile.
FunctionCatalogueTable BuildFunctionCatalogue() {
  FunctionCatalogueTable t;
  for (int i = 0; i < kFunctionCount; ++i) {
    FunctionEntry& e = t.Slots[static_cast<std::size_t>(i)];
    e.Name = kEntries[i].Name;
    // Numbers start at 1, which leaves 0 free to mean "not found" and "empty slot".
    e.Number = static_cast<std::int16_t>(i + 1);
    e.Category = kEntries[i].Category;
    e.Help = kEntries[i].Help;
  }
  // FindFunction takes its range from this count; left at 0, it would look at slot 0 only and find
  // nothing but ABS.
  t.FunctionCount = kFunctionCount;
  return t;
}

// A linear scan with an exact, case-sensitive comparison: "ma" doesn't find MA. With 88 entries
// the scan covers slots 0..88, and the cap at kCatalogueSlots - 1 keeps the index inside the array
// for a larger count.
std::int16_t FindFunction(const FunctionCatalogueTable& cat, std::string_view key) {
  // Slots 0..FunctionCount: the one past the last entry is empty and never
  // matches a non-empty key.
  const int last = std::min<int>(cat.FunctionCount, kCatalogueSlots - 1);
  for (int i = 0; i <= last; ++i) {
    const FunctionEntry& e = cat.Slots[static_cast<std::size_t>(i)];
    // Without the test for an empty name, an empty key would match the blank slot 88.
    if (!e.Name.empty() && e.Name == key) return e.Number;
  }
  return 0;
}

namespace {

// The bracketed arguments of the entry's usage ("(X,N)" of "用法:MA(X,N)"),
// empty for a data name.  The usage writes the name as the help's own case
// may ("用法:Date"): the brackets right after it, whatever its case, are the
// call's.
std::string_view UsageArguments(const FunctionEntry& e) {
  // An empty slot has no help to search.
  if (e.Name.empty()) return {};
  constexpr std::string_view kUsage = "用法:";
  const std::string_view help = e.Help;
  // Offsets here are in bytes, not characters: the marker is 7 bytes long in UTF-8, three for each
  // Chinese character and one for the colon.
  const std::size_t usage = help.find(kUsage);
  if (usage == std::string_view::npos) return {};
  // Skips as many bytes as the name has without comparing them. For MA this lands on the "(" of
  // "MA(X,N)"; for DATE it lands on the comma after "Date", so the "(700101 - 1341231)" further on
  // isn't taken for arguments.
  const std::size_t open = usage + kUsage.size() + e.Name.size();
  // The length test comes first because some texts, such as CLOSE's, end right after the name,
  // which puts `open` at help.size().
  if (open >= help.size() || help[open] != '(') return {};
  // The first ")" ends the call, so PEAK gives "(K,N,M)" and not the later "ZIG(K,N)". Brackets
  // nested in a usage would be cut short.
  const std::size_t close = help.find(')', open);
  if (close == std::string_view::npos) return {};
  // The view includes both brackets and points into e.Help, so it's valid only while the entry
  // lives unchanged.
  return help.substr(open, close - open + 1);
}

}  // namespace

// Counts the commas between the brackets and adds one: "(X,A,B)" of IF has two, giving 3, and
// "(n)" of ASKPRICE has none, giving 1.
int FunctionArgumentCount(const FunctionEntry& e) {
  const std::string_view args = UsageArguments(e);
  // Without this return a data name would count as taking one argument.
  if (args.empty()) return 0;
  return 1 + static_cast<int>(std::count(args.begin(), args.end(), ','));
}

// Copies the view into a string of its own, so the result doesn't depend on the entry's lifetime.
std::string FunctionCallForm(const FunctionEntry& e) { return e.Name + std::string(UsageArguments(e)); }

// Depends on the number alone, so it needs no catalogue. Numbers outside the listed cases, 0
// included, give false.
bool IsRefusedFunction(std::int16_t number) {
  switch (number) {
    case Fn::ADVANCE:
    case Fn::DECLINE:
    case Fn::EXTDATA:
    case Fn::INDEXADV:
    case Fn::INDEXDEC:
      return true;
    default:
      return false;
  }
}

}  // namespace velmo::formula
