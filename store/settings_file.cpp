#include "store/settings_file.h"

#include <vector>

#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/winfont_file.h"
#include "store/winwt_file.h"

namespace velmo::store {

static_assert(caps::kSettingsFile.Bytes == kSettingsFileSize);

namespace {

// The market's values the file carries, with the tables' last indices when given.
SettingsValues valuesOf(Market& m, IndicatorTable* indicators, IndRuleTable* rules, CondCatalog* conditions) {
  SettingsValues v;
  v.S = &m.Settings;
  v.MarketSeconds = &m.MarketSeconds;
  v.LastMinuteTime = &m.LastMinuteTime;
  v.DataDate = &m.DataDate;
  v.DayOpened = &m.DayOpened;
  v.DayClosed = &m.DayClosed;
  v.SessionTimes = &m.SessionTimes;
  v.IndicatorLast = indicators ? &indicators->IndicatorLast : nullptr;
  v.IndRuleLast = rules ? &rules->IndRuleLast : nullptr;
  v.CondCatalogLast = conditions ? &conditions->CondCatalogLast : nullptr;
  return v;
}

SettingsLoadReport readFields(SettingsValues& b, std::uint8_t use, const DataRoot& root) {
  const fs::path file = root.Resolve(kSettingsFilePath);
  if (!FileExists(file)) return DecodeSettings({}, use, b);
  CapRead met;
  auto data = ReadWholeFile(file, caps::kSettingsFile, &met);
  if (!data) {
    SettingsLoadReport rep;
    rep.status = data.status();
    return rep;
  }
  SettingsLoadReport rep = DecodeSettings(*data, use, b);
  rep.FileSize = static_cast<std::int64_t>(data->size() + met.Beyond);
  rep.BytesBeyondCap = static_cast<std::int64_t>(met.Beyond);
  return rep;
}

// Patches the fields of `use` into the file's raw image and writes the image
// back whole (atomically).  The image is extended to `minSize` with zeros when
// shorter and never cut, but bytes behind the largest image a save writes are
// not its own and are not written back.  A file that exists but cannot be
// read is not touched.
Status writeFields(const SettingsValues& b, std::uint8_t use, std::size_t minSize, const DataRoot& root) {
  auto file = root.ResolveForWrite(kSettingsFilePath);
  if (!file) return file.status();
  std::vector<std::byte> img;
  if (FileExists(*file)) {
    auto data = ReadWholeFile(*file, caps::kSettingsFile);
    if (!data) return data.status();
    img = std::move(*data);
  }
  EncodeSettings(img, use, minSize, b);
  return RewriteFile(*file, img);
}

}  // namespace


SettingsLoadReport LoadSettings(Market& m, IndicatorTable& indicators, IndRuleTable& rules,
                                const DataRoot& root) {
  SettingsValues b = valuesOf(m, &indicators, &rules, nullptr);
  SettingsLoadReport rep = readFields(b, kUseLoad, root);
  CapRead font, order;
  LoadWinFontName(m.Settings, root, &font);
  LoadOrderCommand(m.Settings, root, &order);
  rep.WinFontBeyond = static_cast<std::int64_t>(font.Beyond);
  rep.WinWtBeyond = static_cast<std::int64_t>(order.Beyond);
  return rep;
}

SettingsLoadReport ReloadSettings(Market& m, IndicatorTable& indicators, IndRuleTable& rules,
                                  CondCatalog& conditions, const DataRoot& root,
                                  const SettingsHooks& hooks) {
  SettingsValues b = valuesOf(m, &indicators, &rules, &conditions);
  SettingsLoadReport rep = readFields(b, kUseReload, root);
  if (hooks.LoadHqFmt) rep.HqFmtNotice = hooks.LoadHqFmt();
  return rep;
}

Status SaveSettingsHead(const Market& m, const DataRoot& root) {
  // Read only: the writers only read through the values.
  SettingsValues b = valuesOf(const_cast<Market&>(m), nullptr, nullptr, nullptr);
  return writeFields(b, kUseHead, kSettingsHeadSize, root);
}

Status SaveAllSettings(const Market& m, const IndicatorTable& indicators, const IndRuleTable& rules,
                       const CondCatalog& conditions, const DataRoot& root,
                       const SettingsHooks& hooks) {
  // The writers only read through the binding.
  SettingsValues b = valuesOf(const_cast<Market&>(m), const_cast<IndicatorTable*>(&indicators),
                              const_cast<IndRuleTable*>(&rules), const_cast<CondCatalog*>(&conditions));
  b.TableMark = m.QuoteCount == m.SortedCount ? 101 : 118;
  std::string failed;
  Status first;
  auto step = [&](const char* what, Status s) {
    if (s) return;
    if (first.ok()) first = s;
    failed += failed.empty() ? "" : "；";
    failed += std::string(what) + "：" + s.message();
  };
  step("设置文件", writeFields(b, kUseAll, kSettingsFileSize, root));
  step("指标公式表", SaveIndicatorTable(indicators, root));
  step("指标规则表", SaveIndRuleTable(rules, root));
  step("选股条件目录", SaveCondCatalog(conditions, root));
  step("字体文件", SaveWinFont(m.Settings, root));
  if (hooks.SaveHqFmt) hooks.SaveHqFmt();
  if (first.ok()) return first;
  return Status::Error(failed);
}

}  // namespace velmo::store
