#pragma once
// Test fixture of the append, cut and maintenance commands: a fresh data
// folder with a small market in its quote snapshot, scripted dialogs, the
// labels and stop-button calls recorded, and builders for day, 5-minute and
// panel files.  Header only, included by the tests alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatool/security_files.h"
#include "datatool/test_folder.h"
#include "datatool/tool_env.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "store/bar_rec.h"
#include "store/day_file.h"
#include "store/pak_rec.h"
#include "store/quote_snapshot.h"

namespace velmo::datatool::testing {

inline store::BarRec Bar(std::int32_t date, float price = 10.0f, std::int32_t volume = 1000, std::uint8_t reserved = 0) {
  return {date, price, price + 0.5f, price - 0.5f, price + 0.25f, price + 0.1f, volume, reserved};
}

inline store::PakRec Pak(std::int32_t date, std::int32_t seed = 0) {
  store::PakRec p;
  p.Date = date;
  p.Volume = 100000 + seed;
  p.Strength = -300 - seed;
  p.OuterMinusInner = 2000 + seed;
  p.TickCount = 400 + seed;
  p.AmountPerTrade = 25000 + seed;
  p.StrengthPlace = static_cast<std::int16_t>(7 + seed);
  p.BigTradeCount = static_cast<std::int16_t>(3 + seed);
  p.BigTradeVol = 60000 + seed;
  return p;
}

class ToolFixture : public ::testing::Test {
 protected:
  // The market: the 39 built-in indices, then 600601 (17), 000001 (33) and
  // 900901 (18).
  ToolFixture() { WriteSnapshot(DefaultMarket()); }
  ~ToolFixture() override { SetEventPump(nullptr); }

  static std::vector<store::QuoteRec> DefaultMarket() {
    return Market({Security(600601, 17, "浦发银行", 1), Security(1, 33, "平安银行", 2), Security(900901, 18, "云赛B股", 3)});
  }
  void WriteSnapshot(const std::vector<store::QuoteRec>& recs) { folder.Write(store::kSnapshotPath, SnapshotBytes(recs)); }

  std::string BarPath(store::BarFileKind kind, std::uint8_t market, std::int32_t code) const {
    return *ToolBarFilePath(kind, market, code);
  }
  void WriteBars(store::BarFileKind kind, std::uint8_t market, std::int32_t code, const std::vector<store::BarRec>& bars) {
    auto p = root.ResolveForWrite(BarPath(kind, market, code));
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(store::WriteBarFile(p.value(), bars).ok());
  }
  std::vector<store::BarRec> Bars(store::BarFileKind kind, std::uint8_t market, std::int32_t code) const {
    auto d = store::ReadBarFile(root.Resolve(BarPath(kind, market, code)));
    return d ? d->Records : std::vector<store::BarRec>{};
  }
  void WriteDay(std::uint8_t market, std::int32_t code, const std::vector<store::BarRec>& bars) {
    WriteBars(store::BarFileKind::Day, market, code, bars);
  }
  std::vector<store::BarRec> Day(std::uint8_t market, std::int32_t code) const {
    return Bars(store::BarFileKind::Day, market, code);
  }
  void WritePakFile(std::int32_t code, const std::vector<store::PakRec>& recs) {
    auto p = root.ResolveForWrite(*ToolPakFilePath(code));
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(store::WritePakFile(p.value(), recs).ok());
  }
  std::vector<store::PakRec> PakFile(std::int32_t code) const {
    auto d = store::ReadPakFile(root.Resolve(*ToolPakFilePath(code)));
    return d ? d->Records : std::vector<store::PakRec>{};
  }
  // Sets StopFlag as the stop button would, at the `n`-th turn of the event loop.
  void StopAtEvent(int n) {
    SetEventPump([this, n, calls = 0]() mutable {
      if (++calls == n) tool.StopFlag = 1;
    });
  }

  // The commands' labels and event loop run for every item here, so a test
  // sees each text; the program's pace is tested on its own.
  ScopedEventPace pace;
  TestFolder folder;
  DataRoot root = folder.root();
  ScriptedDialogs dialogs;
  DataTool tool;
  std::vector<std::string> label1, label2, label3;
  std::vector<bool> dataCnel;  // ShowDataCnel calls
  ToolEnv env{root, dialogs, tool,
              ToolLabels{[this](std::string_view t) { label1.emplace_back(t); },
                         [this](std::string_view t) { label2.emplace_back(t); },
                         [this](std::string_view t) { label3.emplace_back(t); }},
              [this](bool on) { dataCnel.push_back(on); }};
};

}  // namespace velmo::datatool::testing
