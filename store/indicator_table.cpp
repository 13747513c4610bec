#include "store/indicator_table.h"

#include <string>

#include "platform/record_file.h"

namespace velmo::store {

namespace {

struct BuiltInUpgrade {
  int Entry;
  const char* Code;
  const char* Description;
  std::int16_t Rows[4];
};

// The built-in indicators that tables of older versions lack.
constexpr BuiltInUpgrade kUpgrades[] = {
    {26, "YLOL", "银帆通道指标", {-1, -1, -1, -1}},
    {27, "HMOL", "银帆黑马指标", {-1, -1, -1, -1}},
    {28, "YVRF", "银帆量能阶梯指标", {-1, -1, -1, -1}},
    {29, "YBVF", "银帆多空趋势指标", {-1, -1, -1, -1}},
    {30, "YNUM", "银帆量化指标", {-1, -1, -1, -1}},
    {31, "YDI", "银帆差异指标", {13, 34, 55, -1}},
    {32, "YTUN", "银帆主力换手指标", {25, 10, -1, 0}},  // row 3 is 0, not -1
    {33, "SWKD", "慢速KD指标", {9, 3, 3, 3}},
    {34, "FTKD", "快速KD指标", {9, 3, -1, -1}},
    {35, "YZQD", "银帆主力强度指标", {13, -1, -1, -1}},
    {36, "YYDS", "银帆异动跟踪指标", {9, 3, -1, -1}},
    {37, "YYCS", "银帆主力盈亏指标", {9, 3, -1, -1}},
};

void writeBuiltIn(IndicatorTable& t, int entry) {
  for (const auto& u : kUpgrades) {
    if (u.Entry != entry) continue;
    if (t.Entries.size() <= static_cast<std::size_t>(entry)) t.Entries.resize(entry + 1);
    IndicatorDef& d = t.Entries[static_cast<std::size_t>(entry)];
    d.Id = static_cast<std::int16_t>(entry);
    d.Kind = 1;
    d.Code = u.Code;
    d.Description = u.Description;
    for (int r = 0; r < kIndicatorParamRows; ++r) d.Params[r].fill(u.Rows[r]);
    d.BuiltIn = -1;
    return;
  }
}

void writeBuiltIns(IndicatorTable& t, int from, int to) {
  for (int e = from; e <= to; ++e) writeBuiltIn(t, e);
}

}  // namespace

void UpgradeIndicatorTable(IndicatorTable& t) {
  int& last = t.IndicatorLast;
  if (last == 25) {
    writeBuiltIns(t, 26, 29);
    last = 29;
  }
  if (last == 29) {
    writeBuiltIns(t, 30, 30);
    last = 30;
  }
  if (last == 30) {
    writeBuiltIns(t, 31, 32);
    last = 32;
  }
  // A table ending at 37 already holds 32..37 (it is what this step and the
  // next one make), so only 31 lacks entry 32 here.
  if (last == 31) {
    writeBuiltIns(t, 32, 32);
    last = 32;
  }
  if (last == 32) {
    writeBuiltIns(t, 33, 37);
    last = 37;
  }
  for (const auto& u : kUpgrades) {
    if (u.Entry > last || static_cast<std::size_t>(u.Entry) >= t.Entries.size()) continue;
    if (IndicatorEntryIsBlank(t.Entries[static_cast<std::size_t>(u.Entry)])) writeBuiltIn(t, u.Entry);
  }
}

bool IndicatorEntryIsBlank(const IndicatorDef& d) { return d.Code.empty() && d.Description.empty(); }

DefinitionLoadReport LoadIndicatorTable(IndicatorTable& t, const DataRoot& root) {
  std::vector<int> legacy;  // entries whose record still holds a clear-text password
  DefinitionLoadReport rep = detail::LoadDefinitionRecords<IndicatorDef, kIndicatorDefSize>(
      t.Entries, t.IndicatorLast, root, kIndicatorFilePath, caps::kIndicatorTable,
      [](std::span<const std::byte, kIndicatorDefSize> rec) { return decodeIndicatorDef(rec); },
      [&](int i, IndicatorDef& d, const IndicatorDef& earlier, DefinitionLoadReport& r) {
        if (IndicatorEntryIsBlank(d) && !IndicatorEntryIsBlank(earlier)) {
          ++r.RecordsRefused;  // a blank record never replaces a definition
          return;
        }
        const std::size_t rejectedBefore = r.Rejected.size();
        const std::size_t room = t.Entries.size();
        if (d.Id < 0 || static_cast<std::size_t>(d.Id) >= room) {
          r.Rejected.push_back(detail::RejectedField(i, "id", d.Id));
          d.Id = static_cast<std::int16_t>(i);
        }
        if (d.Placement > 3) {
          r.Rejected.push_back(detail::RejectedField(i, "placement", d.Placement));
          d.Placement = earlier.Placement;
        }
        if (d.Scale > 2) {
          r.Rejected.push_back(detail::RejectedField(i, "scale", d.Scale));
          d.Scale = earlier.Scale;
        }
        if (d.PasswordFlag != 0 && d.PasswordFlag != -1) {
          // No switch a save writes: taken as on, so whatever the field holds still guards it.
          r.Rejected.push_back(detail::RejectedField(i, "password flag", d.PasswordFlag));
          d.PasswordFlag = -1;
        }
        if (!IndicatorPasswordIsLegacy(d)) return;  // blank, or a hash: checked when it is used
        // Clear text of an older file is hashed now, and only that: bytes that
        // are no typed password, or any text in a record damaged otherwise,
        // are damage, never hashed (a damaged file would cost a full hash a
        // record on the way to the quote window).
        if (r.Rejected.size() == rejectedBefore && IndicatorPasswordIsPlainText(d)) {
          legacy.push_back(i);
          return;
        }
        ++r.PasswordsDamaged;
        if (d.PasswordFlag == -1) {
          ++r.RecordsRefused;  // protected by what cannot be checked: not taken
          ++r.PasswordRecordsRefused;
          return;
        }
        d.Password = kNoIndicatorPassword;  // it protected nothing
      });
  for (int i : legacy) MigrateIndicatorPassword(t.Entries[static_cast<std::size_t>(i)]);
  rep.PasswordsMigrated = static_cast<int>(legacy.size());
  if (!legacy.empty() && !rep.FoundDamage()) {
    // Only the password fields change; every other byte of the file stays.
    // A damaged file is not written in place: the save writes it whole.
    auto f = RecordFile::Open(root.Resolve(kIndicatorFilePath), kIndicatorDefSize, OpenMode::ReadWrite);
    if (!f) {
      if (rep.status.ok()) rep.status = f.status();
    } else {
      for (int i : legacy) {
        const auto& pw = t.Entries[static_cast<std::size_t>(i)].Password;
        Status s = f->WriteAt(static_cast<std::int64_t>(i) * kIndicatorDefSize + kIndicatorPasswordOffset + 1, pw);
        if (!s && rep.status.ok()) rep.status = s;
      }
    }
  }
  UpgradeIndicatorTable(t);
  t.SaveWhole = rep.FoundDamage();
  return rep;
}

Status SaveIndicatorTable(const IndicatorTable& t, const DataRoot& root) {
  return detail::SaveDefinitionRecords<IndicatorDef, kIndicatorDefSize>(
      t.Entries, t.IndicatorLast, root, kIndicatorFilePath, caps::kIndicatorTable, t.SaveWhole,
      [](const IndicatorDef& d, std::span<std::byte, kIndicatorDefSize> out) { encodeIndicatorDef(d, out); });
}

}  // namespace velmo::store
