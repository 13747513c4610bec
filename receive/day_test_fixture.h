#pragma once
// Test helpers for the day-processing tests (header only): a recording
// progress box, a fake receive timer, an event pump that counts its passes,
// and a small market of the 39 built-in indices and a few securities in a
// fresh data folder, wired into a DayEnv.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "receive/day_job.h"
#include "receive/key_index.h"
#include "receive/market_rows_fixture.h"
#include "store/day_file.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive::testing_support {

using store::testing_support::TempRoot;

// Every call as text, in order: "SetTab(2)", "oLabItem=正在进行日K线处理",
// "Show", "Hide".  `Shown` says whether the box is up now.
class RecordingProgress final : public DayJobProgress {
 public:
  std::vector<std::string> Calls;
  bool Shown = false;
  // Called at every text, after it is logged: a look at the files mid-job.
  std::function<void(MsgLabel, std::string_view)> OnText;

  void SetTab(MsgTab tab) override { Calls.push_back("SetTab(" + std::to_string(static_cast<int>(tab)) + ")"); }
  void SetText(MsgLabel label, std::string_view text) override {
    Calls.push_back(std::string(name(label)) + "=" + std::string(text));
    if (OnText) OnText(label, text);
  }
  void Show() override {
    Shown = true;
    Calls.push_back("Show");
  }
  void Hide() override {
    Shown = false;
    Calls.push_back("Hide");
  }
  // The texts given to one label, in order.
  std::vector<std::string> TextsOf(MsgLabel label) const {
    const std::string prefix = std::string(name(label)) + "=";
    std::vector<std::string> out;
    for (const std::string& c : Calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
    return out;
  }

 private:
  static const char* name(MsgLabel l) {
    switch (l) {
      case MsgLabel::oLabItem: return "oLabItem";
      case MsgLabel::oLabCode: return "oLabCode";
      case MsgLabel::aLabCode: return "aLabCode";
      case MsgLabel::cLabItem: return "cLabItem";
      case MsgLabel::cLabCode: return "cLabCode";
      case MsgLabel::Label2: return "Label2";
      case MsgLabel::Label3: return "Label3";
    }
    return "?";
  }
};

// A receive timer with a log shared with the progress box's, so the order of
// stop, show, hide and start can be checked.
struct FakeTimer {
  bool Running = false;
  std::vector<std::string>* Log = nullptr;
  ReceiveTimerHooks Hooks;
  FakeTimer() {
    Hooks.Enabled = [this] { return Running; };
    Hooks.Stop = [this] {
      Running = false;
      if (Log) Log->push_back("Timer.Stop");
    };
    Hooks.Start = [this] {
      Running = true;
      if (Log) Log->push_back("Timer.Start");
    };
  }
};

// Installs an event pump that counts its passes and notes whether a day job
// held the JobRunning guard each time; removed again at the end.  The jobs'
// pace is a pass per security unless `interval` says otherwise.
struct CountingPump {
  int Passes = 0;
  int PassesInJob = 0;
  ScopedEventPace pace;
  explicit CountingPump(std::chrono::milliseconds interval = std::chrono::milliseconds(0)) : pace(interval) {
    SetEventPump([this] {
      ++Passes;
      if (JobRunning::Active()) ++PassesInJob;
    });
  }
  ~CountingPump() { SetEventPump({}); }
};

inline store::BarRec DayBar(std::int32_t date, std::int32_t volume, float close = 10.0f) {
  store::BarRec b;
  b.Date = date;
  b.Open = b.High = b.Low = b.Close = b.Average = close;
  b.Volume = volume;
  return b;
}

// Every file under `root` by its path from there, with its bytes: a folder
// compared whole before and after a step.
inline std::map<std::string, std::vector<std::byte>> FolderImage(const fs::path& root) {
  std::map<std::string, std::vector<std::byte>> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    auto d = ReadWholeFile(e.path());
    files[fs::relative(e.path(), root).generic_string()] = d ? *d : std::vector<std::byte>{};
  }
  return files;
}

class DayHarness {
 public:
  static constexpr std::int32_t kDay = 20261127;  // a Friday
  static constexpr std::int32_t kNextDay = 20261130;

  TempRoot temp;
  store::Market market;
  store::IndicatorTable indicators;
  KeyboardList keys;
  ManualClock clock{kNextDay, 9 * 3600.0 + 25 * 60 + 31.6};
  ScriptedDialogs dialogs;
  ScopedEventPace pace;  // progress for every security: the tests read each text
  RecordingProgress progress;
  FakeTimer timer;
  store::SnapshotHooks snapshotHooks;
  DayHooks hooks;
  int Redraws = 0;
  int CounterResets = 0;
  DayEnv env{market, indicators, keys, clock, temp.root(), dialogs, progress, timer.Hooks, snapshotHooks, hooks};

  int rowSh = 0, rowShB = 0, rowSzA = 0, rowSzB = 0, rowBond = 0, rowGrowth = 0;

  explicit DayHarness(int capacity = 80) {
    timer.Log = &progress.Calls;
    hooks.hqdisp = [this] {
      ++Redraws;
      progress.Calls.push_back("hqdisp");
    };
    hooks.ResetNewCodeCounter = [this] { ++CounterResets; };
    market.QuoteTable.Create(capacity);
    store::InitIndexTable(market);
    market.QuoteCount = store::kBuiltinIndexCount;
    rowSh = AddRow(600000, store::MarketCode::kShA, "浦发银行", 10000);
    rowShB = AddRow(900901, store::MarketCode::kShB, "云赛Ｂ股", 500);
    rowBond = AddRow(10107, store::MarketCode::kShOther, "国债", 100000);
    rowSzA = AddRow(1, store::MarketCode::kSzA, "平安银行", 12000);
    rowSzB = AddRow(200002, store::MarketCode::kSzB, "万科Ｂ", 5000);
    rowGrowth = AddRow(300001, store::MarketCode::kGrowth, "特锐德", 20000);
    market.SortedCount = market.QuoteCount;
    market.QuoteSpare = capacity - market.QuoteCount - 1;
    ResizeSideTables();
    store::SizeMinuteStore(market.Minutes, static_cast<std::int64_t>(market.QuoteCount) * store::kMinutesPerSlot);
    market.Today = market.DataDate = kDay;
    market.DayOpened = 0;
    market.DayClosed = 1;
  }

  int AddRow(std::int32_t code, std::uint8_t cls, std::string_view name, std::int32_t last) {
    return AddQuoteRow(market, code, cls, name, last);
  }

  void ResizeSideTables() { testing_support::ResizeSideTables(market); }

  store::QuoteRec& Row(int row) { return market.QuoteTable[row]; }

  std::string DayPath(const store::QuoteRec& q) const {
    return *store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code));
  }
  std::string MntPath(const store::QuoteRec& q) const {
    return *store::BarFilePath(store::BarFileKind::FiveMinute, q.MarketCode, store::CodeText(q.Code));
  }

  void WriteBars(const std::string& sys, const std::vector<store::BarRec>& bars) const {
    temp.write(sys, EncodeRecordImage(bars, store::encodeBarRec));
  }
  std::vector<store::BarRec> ReadBars(const std::string& sys) const {
    auto d = store::ReadBarFile(temp.path(sys));
    return d ? d->Records : std::vector<store::BarRec>{};
  }
};

}  // namespace velmo::receive::testing_support
