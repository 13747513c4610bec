/*
 * Stands in for a chart's window and neighbours in tests. Changes the chart makes to its form
 * become text lines in the form's Log, while calls to the K-line view and the seams go to
 * ChartFixture's Calls, so the order between the two lists is not recorded. A test sets the stores
 * and flags, takes an environment from Env, runs chart code, and then compares the lists and the
 * stored values.
 */
#pragma once
// A chart's surroundings for tests: fresh state, seams and a K-line view that
// log what the chart asks of its neighbours and of its view, and a form that
// logs what the chart does to its controls, with fixed text measures (letters
// 8 pixels wide, lines 16 high, "银帆" as one line).
#include <map>
#include <string>
#include <vector>

#include "chart/chart_env.h"
#include "chart/chart_form.h"
#include "chart/kline_calls_test_fixture.h"

namespace velmo::chart::testing_support {

// Visibility is held twice, in the Visible map and in the flag of a control's box in Geo.
// SetVisible and ApplyGeometry keep the two in step; a test that writes Geo directly leaves
// IsVisible as it was.
class RecordingForm final : public ChartForm {
 public:
  std::vector<std::string> Log;
  ChartCommandState Shown;
  std::vector<std::string> Popup;
  std::map<Control, bool> Visible;
  std::map<Control, double> FontSize;
  std::map<Control, std::int32_t> Back;
  WindowPlace Placed;
  ChartGeometry Geo;
  float W = 1280, Hs = 980, Toolbar = 30, ScrollBar = 17;
  // Twips, not pixels: at 15 twips to the pixel this is a screen of 1280 by 1024, as wide as W.
  double ScreenW = 19200, ScreenH = 15360;

  void SetCaption(std::string_view text) override { Log.push_back("caption " + std::string(text)); }
  // As the window does, a placed control's box says whether it is shown.
  PaneBox* BoxOf(Control c) { return chart::BoxOf(Geo, c); }
  void SetVisible(Control c, bool shown) override {
    // A control without a box has only the map entry to tell whether it is shown.
    if (PaneBox* b = BoxOf(c)) b->Visible = shown;
    Visible[c] = shown;
    Log.push_back(std::string(shown ? "show " : "hide ") + std::string(ControlName(c)));
  }
  bool IsVisible(Control c) const override {
    // A control that was neither set nor laid out counts as hidden.
    const auto it = Visible.find(c);
    return it != Visible.end() && it->second;
  }
  void SetAutoRedraw(Control c, bool keep) override {
    Log.push_back("autoredraw " + std::string(ControlName(c)) + (keep ? " on" : " off"));
  }
  void SetBackColor(Control c, std::int32_t color) override {
    // The colour is kept in Back but left out of the log line, so a test on the log does not
    // depend on it.
    Back[c] = color;
    Log.push_back("back " + std::string(ControlName(c)));
  }
  void SetForeColor(Control c, std::int32_t) override { Log.push_back("fore " + std::string(ControlName(c))); }
  void SetFontName(Control c, std::string_view face) override {
    Log.push_back("font " + std::string(ControlName(c)) + " " + std::string(face));
  }
  void SetFontSize(Control c, double points) override {
    FontSize[c] = points;
    // The log line cuts the size to whole points, so 10.5 is logged as 10; FontSize keeps the
    // exact value.
    Log.push_back("size " + std::string(ControlName(c)) + " " + std::to_string(static_cast<int>(points)));
  }
  void SetFontBold(Control c, bool bold) override {
    Log.push_back("bold " + std::string(ControlName(c)) + (bold ? " on" : " off"));
  }
  void ShowCommandState(const ChartCommandState& state) override {
    Shown = state;
    Log.push_back("menus");
  }
  void FillIndicatorPopup(std::span<const std::string> captions) override {
    // Copied, since the span only borrows the caller's strings.
    Popup.assign(captions.begin(), captions.end());
    Log.push_back("popup " + std::to_string(captions.size()));
  }
  double ScreenWidthTwips() const override { return ScreenW; }
  double ScreenHeightTwips() const override { return ScreenH; }
  void PlaceWindow(const WindowPlace& place) override {
    Placed = place;
    Log.push_back("place");
  }
  float ScaleWidth() const override { return W; }
  float ScaleHeight() const override { return Hs; }
  float ControlWidth(Control c) const override {
    return c == Control::Toolb ? Toolbar : (c == Control::selVSc ? ScrollBar : 0.0f);
  }
  float TextWidth(Control c, std::string_view) const override {
    // The text itself does not count: the whole string measures 20 from 22 points up and 8 below,
    // and a control whose size was never set gets 8.
    const auto it = FontSize.find(c);
    return it != FontSize.end() && it->second >= 22 ? 20.0f : 8.0f;
  }
  float TextHeight(Control, std::string_view) const override { return 16; }
  const ChartGeometry& Geometry() const override { return Geo; }
  void ApplyGeometry(const ChartGeometry& g) override {
    // Geo must be replaced before the loop, because BoxOf looks in Geo. Controls with no box keep
    // their earlier entry, and no show or hide lines are logged, only the one for the layout.
    Geo = g;
    for (int i = 0; i < kControlCount; ++i)
      if (const PaneBox* b = BoxOf(static_cast<Control>(i))) Visible[static_cast<Control>(i)] = b->Visible;
    Log.push_back("layout");
  }

  bool Logged(const std::string& line) const {
    for (const std::string& l : Log)
      if (l == line) return true;
    return false;
  }
  // Position of the first line equal to `line`, or -1.
  int IndexOf(const std::string& line) const {
    // A missing line gives -1, which is below every real position, so a test of order should also
    // check that both lines are there.
    for (std::size_t i = 0; i < Log.size(); ++i)
      if (Log[i] == line) return static_cast<int>(i);
    return -1;
  }
};

// A chart's state, its neighbours' logs and an environment over them.
struct ChartFixture {
  // The callbacks capture this, so a copied or moved fixture would still log into the first one;
  // use it where it was made.
  ChartFixture() {
    Kline.OnResetAtLoad = [this] { Calls.push_back("ResetAtLoad"); };
    Kline.OnDraw = [this] { Calls.push_back("DrawKlineWindow"); };
    Kline.OnShowSideList = [this] { Calls.push_back("ShowSideList"); };
    Seams.Store.LoadKline = [this] { Calls.push_back("LoadKline"); };
    Seams.Store.LoadMinuteLine = [this] { Calls.push_back("LoadMinuteLine"); };
    Seams.Minute.DrawMinuteChart = [this] { Calls.push_back("DrawMinuteChart"); };
    Seams.Quotes.hqdisp = [this] { Calls.push_back("hqdisp"); };
    Seams.Quotes.ShowQuoteWindow = [this](bool on) { Calls.push_back(on ? "ShowQuoteWindow" : "HideQuoteWindow"); };
    Seams.Receive.ShowTaskbarWindow = [this] { Calls.push_back("ShowTaskbarWindow"); };
    Seams.Receive.HideTaskbarWindow = [this] { Calls.push_back("HideTaskbarWindow"); };
    Seams.Receive.ShowStatusStrip = [this](bool on) { Calls.push_back(on ? "ShowStrip" : "HideStrip"); };
    Seams.Receive.StripHeight = [] { return 450.0; };
    Seams.Overlays.DayInfoLoaded = [this] { return DayInfoLoaded; };
    Seams.Overlays.CloseDayInfo = [this] {
      Calls.push_back("CloseDayInfo");
      // Closing clears the flag too, so the matching query answers false from then on; the two
      // closers below do the same.
      DayInfoLoaded = false;
    };
    Seams.Overlays.RegionStatsLoaded = [this] { return RegionStatsLoaded; };
    Seams.Overlays.CloseRegionStats = [this] {
      Calls.push_back("CloseRegionStats");
      RegionStatsLoaded = false;
    };
    Seams.Trades.BigTradeListLoaded = [this] { return BigTradeListLoaded; };
    Seams.Trades.CloseBigTradeList = [this] {
      Calls.push_back("CloseBigTradeList");
      BigTradeListLoaded = false;
      Chart.BigTradeListShown = 0;
    };
    Seams.Indicators.DrawIndicator = [this](int window, int id) {
      Calls.push_back("DrawIndicator " + std::to_string(window) + " " + std::to_string(id));
    };
    // IndicatorLast is inclusive and slot 0 is filled as well: slot 0 gets Id 0 and Code IND0,
    // slot 1 gets IND1.
    for (int i = 0; i <= Indicators.IndicatorLast; ++i) {
      Indicators.Entries[static_cast<std::size_t>(i)].Id = static_cast<std::int16_t>(i);
      Indicators.Entries[static_cast<std::size_t>(i)].Code = "IND" + std::to_string(i);
      Indicators.Entries[static_cast<std::size_t>(i)].Description = "指标说明文字" + std::to_string(i);
    }
  }

  // Tests change the fixture after taking an environment and read the results back from the
  // fixture, so the environment works on these members and must not outlive them.
  ChartEnv Env() { return ChartEnv{{Market, Indicators, Windows, Chart, Commands, ScreenClass, Seams}, Kline}; }

  store::Market Market;
  store::IndicatorTable Indicators;
  store::WindowState Windows;
  store::ChartState Chart;
  ChartCommandState Commands;
  int ScreenClass = 2;
  ChartSeams Seams;
  FakeKline Kline;
  std::vector<std::string> Calls;
  bool DayInfoLoaded = false;
  bool RegionStatsLoaded = false;
  bool BigTradeListLoaded = false;
};

}  // namespace velmo::chart::testing_support
