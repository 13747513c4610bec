#pragma once
// Test helpers for the receive tests (header only): a small market built in
// code in a fresh data folder, a fake driver, a manual clock, a front window
// that records what is redrawn, and status-strip and tick-analysis recorders.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/recv_driver.h"
#include "receive/index_records.h"
#include "receive/market_rows_fixture.h"
#include "receive/packet_codec.h"
#include "receive/receive_hooks.h"
#include "receive/receive_state.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive::testing_support {

using store::testing_support::TempRoot;

// Every window at once: records every redraw as text ("hqdspone(3)") and
// answers the queries from its public fields.  ShownList is 1-based (entry 0
// unused).
class RecordingView final : public QuoteTableView, public ChartView, public DetailView, public MultiStockView {
 public:
  std::vector<int> ShownList{0};
  int Top = 0, Visible = 0, Selected = 0;
  std::array<int, 4> Strip{};
  bool Chip = false, SideOn = false;
  int SideRows = 0;
  std::vector<std::string> Calls;

  int VisibleRows() const override { return Visible; }
  int ShownTop() const override { return Top; }
  int ShownCount() const override { return static_cast<int>(ShownList.size()) - 1; }
  int ShownListRow(int pos) const override {
    return pos >= 1 && pos < static_cast<int>(ShownList.size()) ? ShownList[static_cast<std::size_t>(pos)] : 0;
  }
  int SelectedRow() const override { return Selected; }
  void hqonecls(int r) override { log("hqonecls", r); }
  void hqonecls1(int r) override { log("hqonecls1", r); }
  void hqdspone(int r) override { log("hqdspone", r); }
  void HqPicRefresh() override { log("HqPic.Refresh"); }
  void hqalldsp() override { log("hqalldsp"); }
  void hqdisp() override { log("hqdisp"); }
  int IndexStripRow(int j) const override { return j >= 0 && j < 4 ? Strip[static_cast<std::size_t>(j)] : 0; }
  void ZsOneDsp(int j) override { log("ZsOneDsp", j); }
  bool ChipDistributionChecked() const override { return Chip; }
  void DrawQuotePanel() override { log("DrawQuotePanel"); }
  void UpdateMinuteChart() override { log("UpdateMinuteChart"); }
  void RefreshKline() override { log("RefreshKline"); }
  bool SideListOn() const override { return SideOn; }
  int SideListRows() const override { return SideRows; }
  void UpdateSideListRow(int r) override { log("UpdateSideListRow", r); }
  void DyDspmx() override { log("DyDspmx"); }
  void DyDspbybo() override { log("DyDspbybo"); }
  void CalcBybo() override { log("CalcBybo"); }
  void byboSumLabel() override { log("byboSumLabel"); }
  void ByboSumDsp() override { log("ByboSumDsp"); }
  void newdgDynaP(int k) override { log("newdgDynaP", k); }
  void dgDspNewHq(int k) override { log("dgDspNewHq", k); }
  // The chart's and the multi-stock view's.
  void CatchUp() override { log("CatchUp"); }

 private:
  void log(const char* what, int arg) {
    std::string call = what;
    call += '(';
    call += std::to_string(arg);
    call += ')';
    Calls.push_back(std::move(call));
  }
  void log(const char* what) { Calls.emplace_back(what); }
};

struct StatusLine {
  int Pane = 0;
  std::vector<std::pair<int, std::string>> Segments;  // colour, text
  std::string Text() const {
    std::string t;
    for (const auto& s : Segments) t += s.second;
    return t;
  }
};

inline std::string Gbk(std::string_view utf8) { return Utf8ToGbkLossy(utf8); }

inline std::array<char, 8> GbkName(std::string_view utf8) {
  store::QuoteRec r;
  store::SetQuoteName(r, utf8);
  return r.Name;
}

// A market of the 39 built-in indices and three securities (rows 40, 41, 42)
// in a table of `capacity` rows, in a fresh data folder; Tuesday 2026-01-06, 10:00.
class Harness {
 public:
  static constexpr std::int32_t kTuesday = 20260106;
  static constexpr std::int32_t kSaturday = 20260110;

  TempRoot temp;
  store::Market market;
  ReceiveState state;
  FakeRecvDriver driver;
  ManualClock clock{kTuesday, 10 * 3600.0};
  RecordingView view;
  // ActiveView and MinuteChartFlag of the windows in front.
  store::WindowState windows;
  FrontViews views{&windows, &view, &view, &view, &view};
  ReceiveHooks hooks;
  store::TradeHooks tradeHooks;
  std::vector<StatusLine> status;
  std::vector<std::pair<int, store::QuoteRec>> analysed;  // AnalyseTick calls: row, record
  ReceiveEnv env{market, state, driver, clock, temp.root(), views, hooks, tradeHooks};

  int rowSh = 0, rowSzA = 0, rowSzB = 0;  // 600000, 000001 (shares the index's number), 200002

  // `capacity`: the table's highest row; QuoteSpare is set as a load sets it
  // (highest row = SortedCount + QuoteSpare + 1), so appends stop five rows
  // before the end.
  explicit Harness(int capacity = 60) {
    market.QuoteTable.Create(capacity);
    store::InitIndexTable(market);
    market.QuoteCount = store::kBuiltinIndexCount;
    rowSh = AddRow(600000, store::MarketCode::kShA, "浦发银行", 10000);
    rowSzA = AddRow(1, store::MarketCode::kSzA, "平安银行", 12000);
    rowSzB = AddRow(200002, store::MarketCode::kSzB, "万科B", 5000);
    market.SortedCount = market.QuoteCount;
    store::RebuildCodeIndex(market);
    market.QuoteSpare = capacity - market.QuoteCount - 1;
    ResizeSideTables();
    store::SizeMinuteStore(market.Minutes, static_cast<std::int64_t>(market.QuoteCount) * store::kMinutesPerSlot);
    market.Today = market.DataDate = kTuesday;
    market.DayOpened = 1;
    market.DayClosed = 0;
    market.ClockTime = 1000;
    InitRecvBuffer(state);
    hooks.PrintStatus = [this](int pane, std::span<const StatusSegment> segs) {
      StatusLine l;
      l.Pane = pane;
      for (const StatusSegment& s : segs) l.Segments.emplace_back(s.Color, std::string(s.Text));
      status.push_back(l);
    };
    hooks.AnalyseTick = [this](store::Market&, int row, store::QuoteRec& rec) { analysed.emplace_back(row, rec); };
  }

  // A quoted security appended to the sorted rows (before the counts are set).
  int AddRow(std::int32_t code, std::uint8_t cls, std::string_view name, std::int32_t last) {
    return AddQuoteRow(market, code, cls, name, last);
  }

  void ResizeSideTables() { testing_support::ResizeSideTables(market); }

  store::QuoteRec& Row(int row) { return market.QuoteTable[row]; }

  // Status lines printed on one pane, oldest first.
  std::vector<StatusLine> On(int pane) const {
    std::vector<StatusLine> out;
    for (const StatusLine& l : status)
      if (l.Pane == pane) out.push_back(l);
    return out;
  }

  void Queue(const std::array<std::byte, kPacketSize>& p) { driver.Queue(p); }
};

// Packet builders.
inline std::array<std::byte, kPacketSize> Bytes(const QuotePacket& p) {
  std::array<std::byte, kPacketSize> b{};
  encodeQuotePacket(p, b);
  return b;
}
inline std::array<std::byte, kPacketSize> Bytes(const MinutePacket& p) {
  std::array<std::byte, kPacketSize> b{};
  encodeMinutePacket(p, b);
  return b;
}
inline std::array<std::byte, kPacketSize> Bytes(const DayLinePacket& p) {
  std::array<std::byte, kPacketSize> b{};
  encodeDayLinePacket(p, b);
  return b;
}
inline std::array<std::byte, kPacketSize> Bytes(const FileNotice& n) {
  std::array<std::byte, kPacketSize> b{};
  encodeFileNotice(n, b);
  return b;
}

// A quote packet around `last` yuan: open last, high last + 0.2, low last -
// 0.3, previous close last - 0.1, a book of 0.01 steps.
inline QuotePacket Quote(std::uint8_t type, std::string_view code, float last, float volumeLots = 1000.0f,
                         float amount = 1.0e6f, std::string_view nameUtf8 = "") {
  QuotePacket p;
  p.Type = type;
  p.PrevClose = last - 0.1f;
  p.Open = last;
  p.High = last + 0.2f;
  p.Low = last - 0.3f;
  p.Last = last;
  for (std::size_t i = 0; i < 5; ++i) {
    p.BidPrice[i] = last - 0.01f * static_cast<float>(i + 1);
    p.AskPrice[i] = last + 0.01f * static_cast<float>(i + 1);
    p.BidVol[i] = 10.0f + static_cast<float>(i);
    p.AskVol[i] = 20.0f + static_cast<float>(i);
  }
  p.Volume = volumeLots;
  p.Amount = amount;
  p.CodeText = CodeField(code);
  if (!nameUtf8.empty()) p.Name = NameFieldGbk(Gbk(nameUtf8));
  return p;
}

}  // namespace velmo::receive::testing_support
