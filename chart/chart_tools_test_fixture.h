/*
 * Gives the tool commands fake surroundings and records what they do, so a test can run one and
 * compare the text it left behind. The form's menu and window calls, the overlay rows and the
 * neighbour callbacks append to one Calls list, which makes their order relative to each other
 * checkable. Texts, places and shown parts are kept as state in the form and leave no log entry.
 * The path is to build ToolsFixture, set fields of View, St or Market, pass Env() to a command,
 * then read CallsSince or the form Tf.
 */
#pragma once
// The toolbar's, the overlay menu's and the panels' surroundings for tests:
// the chart fixture, a K-line view with 300 bars of which 201..300 show, the
// painters and the neighbours logging their calls into one list, and a
// panel form that keeps the texts, the shown parts and the places.
#include <map>
#include <string>
#include <vector>

#include "chart/chart_avg_lines.h"
#include "chart/chart_test_fixture.h"
#include "chart/chart_tools.h"
#include "platform/recording_canvas.h"

namespace velmo::chart::testing_support {

// Only PopupMenu, CloseWindow and ClearF10Text write to the log. The other setters overwrite a
// field or a map entry, so a test sees the last value but not how often it was set, and
// SetListFont drops its arguments.
class RecordingToolsForm final : public ToolsForm {
 public:
  // Not owned. While it is null, Note drops its message, so the form also works without a fixture.
  std::vector<std::string>* Log = nullptr;
  std::map<ToolPart, bool> Shown;
  std::map<ToolPart, std::string> Texts;
  std::map<ToolPart, PaneBox> Places;
  ToolPart Focused = ToolPart::CmdOX;
  PaneBox PicOX, Roll{0, 0, 300, 200, false};
  RecordingCanvas Canvas{400, 300};
  std::string LabRoll, RollCaption, Labfb;

  void Note(const std::string& s) {
    if (Log) Log->push_back(s);
  }
  void PopupMenu(std::string_view menu) override { Note("popup " + std::string(menu)); }
  void CloseWindow() override { Note("close window"); }
  void ClearF10Text() override { Note("clear F10"); }
  void ShowPart(ToolPart p, bool shown) override { Shown[p] = shown; }
  void SetText(ToolPart p, const std::string& text) override { Texts[p] = text; }
  std::string Text(ToolPart p) const override {
    const auto it = Texts.find(p);
    // A part whose text was never set reads as empty, the same as one set to an empty text.
    return it == Texts.end() ? std::string() : it->second;
  }
  void Focus(ToolPart p) override { Focused = p; }
  PaneBox PartBox(ToolPart p) const override {
    // CmdOX reports this fixed box whatever PlacePart stored for it. Other parts return the left
    // and top they were given with zeros for the size, or a default box if never placed.
    if (p == ToolPart::CmdOX) return PaneBox{0, 0, 40, 20, true};
    const auto it = Places.find(p);
    return it == Places.end() ? PaneBox{} : it->second;
  }
  void PlacePart(ToolPart p, float left, float top) override { Places[p] = PaneBox{left, top, 0, 0, true}; }
  void PlacePicOX(const PaneBox& box) override { PicOX = box; }
  // The return type is qualified because the member Canvas hides the type's name inside this
  // class. The result is never null, so this form does not exercise a command's path for a missing
  // canvas.
  velmo::Canvas* PicOXCanvas() override { return &Canvas; }
  PaneBox FrmeRollBox() const override { return Roll; }
  void PlaceFrmeRoll(float left, float top) override {
    // Only the position changes; the 300 and 200 stay, so FrmeRollBox then returns the new place
    // with the old size.
    Roll.Left = left;
    Roll.Top = top;
  }
  void SetFrmeRoll(std::string_view caption, double) override { RollCaption = caption; }
  void SetLabRoll(const std::string& caption) override { LabRoll = caption; }
  void SetListFont(double, bool) override {}
  void SetLabfb(std::string_view caption, double, std::int32_t, std::int32_t) override { Labfb = caption; }
  bool IsShown(ToolPart p) const {
    // False for a hidden part and also for one never touched; look in Shown itself to tell them
    // apart.
    const auto it = Shown.find(p);
    return it != Shown.end() && it->second;
  }
};

// The callbacks capture this and Tf holds the address of Calls, so the fixture has to stay where
// it was built: a copy's callbacks would go on logging into the original.
struct ToolsFixture : ChartFixture {
  // Every window the toolbar and menus open, each logging its opening.
  WindowRegistry Registry;
  ToolsFixture() {
    // Bars count from 1, so 301 slots give the indexes 1 to 300 and slot 0 keeps its default
    // values.
    Market.Kline.Bars.resize(301);
    // Dates rise from 20030001 to 20030300. They are distinct and tell the bar (bar 250 has
    // 20030250), but many are not calendar days.
    for (int i = 1; i <= 300; ++i) Market.Kline.Bars[static_cast<std::size_t>(i)].Date = 20030000 + i;
    Market.Kline.BarCount = 300;
    Market.Kline.RangeLow = 8.5f;
    // The range starts well above bar 1, so a bar number cannot pass for a place in the window:
    // bar 201 is place 1.
    View.VisibleRange = {201, 300};
    Tf.Log = &Calls;
    // The text is copied into the returned closure, because the parameter is gone by the time the
    // callback runs.
    auto log = [this](std::string s) { return [this, s] { Calls.push_back(s); }; };
    Kline.Surfaces = [](KlineSurfaces&) { return true; };
    Kline.Overlays.Add(PriceAverageRow(
        [this](const OverlayFrame&, int n, std::int16_t, std::int16_t, std::int16_t days, std::int32_t) {
          Calls.push_back("price avg " + std::to_string(n) + " days " + std::to_string(days));
        }));
    Kline.Overlays.Add(VolumeAverageRow(
        [this](const OverlayFrame&, int n, std::int16_t, std::int16_t, std::int16_t days, std::int32_t) {
          Calls.push_back("vol avg " + std::to_string(n) + " days " + std::to_string(days));
        }));
    // Every overlay place has a row that logs what it was handed.
    auto range = [](const OverlayFrame& f) {
      return " " + std::to_string(f.View.VisibleRange.FirstBar) + ".." + std::to_string(f.View.VisibleRange.LastBar);
    };
    auto bar = [](const OverlayFrame& f) { return " " + std::to_string(f.Bar); };
    auto none = [](const OverlayFrame&) { return std::string(); };
    // Each function returns the text after the name, with its own leading space: "DrawMainLifeLine
    // 201..300", "DrawFloatChips 250", or the bare name for none.
    const std::pair<std::string_view, std::function<std::string(const OverlayFrame&)>> rows[] = {
        {"DrawMainLifeLine", range},
        {"DrawPriceVolumeBands", none},
        {"DrawHexagramPanel", bar},
        {"DrawNClock", [](const OverlayFrame& f) { return " " + std::to_string(f.Chart.NClockDays); }},
        {"DrawVolumeAccumulation", none},
        {"DrawFloatChips", bar},
        {"DrawTradeChips", bar},
        {"DrawDivergenceOverlay", none},
        {"DrawBollOverlay", none},
        {"DrawBasisLine", none},
        {"DrawChannelOverlay", none},
        {"DrawDarkHorseLine", none},
        {"DrawSarOverlay", none},
    };
    // Must keep the order of rows, since the loop below pairs the two arrays by index; a new
    // overlay goes into both at the same position.
    const std::string_view places[] = {kOverlayMainLifeLine, kOverlayPriceVolumeBands, kOverlayHexagramPanel,
                                       kOverlayNClock,       kOverlayVolumeAccumulation, kOverlayFloatChips,
                                       kOverlayTradeChips,   kOverlayDivergence,       kOverlayBoll,
                                       kOverlayBasisLine,    kOverlayChannel,          kOverlayDarkHorseLine,
                                       kOverlaySar};
    for (std::size_t i = 0; i < std::size(places); ++i) {
      Kline.Overlays.Add(OverlayRow(places[i], [this, name = std::string(rows[i].first), text = rows[i].second](
                                                   const OverlayFrame& f) { Calls.push_back(name + text(f)); }));
    }
    for (int kind = 1; kind <= 6; ++kind) {
      Kline.Overlays.Add(OverlayRow(BrandLineOverlay(kind), [this, kind, range](const OverlayFrame& f) {
        Calls.push_back("DrawBrandLine " + std::to_string(kind) + range(f));
      }));
    }
    Tools.PaintOXChart = [this](float base, float box, std::int16_t rev) {
      // std::to_string prints a float with six decimals, so base 8.5, box 0.25 and reversal 3 are
      // logged as "PaintOXChart 8.500000 0.250000 3".
      Calls.push_back("PaintOXChart " + std::to_string(base) + " " + std::to_string(box) + " " + std::to_string(rev));
    };
    Tools.SpiralForecast = log("SpiralForecast");
    Tools.InqCaption = log("InqCaption");
    auto glyphs = [this](std::string s) {
      return [this, s](std::int16_t a, std::int16_t b, int mode) {
        Calls.push_back(s + " " + std::to_string(a) + ".." + std::to_string(b) + " " + std::to_string(mode));
      };
    };
    Tools.DrawBottomSignals = glyphs("DrawBottomSignals");
    Tools.DrawRiskWarnings = glyphs("DrawRiskWarnings");
    // CursorBar is read when the line is drawn, not when the callback is set up, so the log shows
    // the bar selected at that moment.
    Tools.DrawCursorLine = [this] { Calls.push_back("DrawCursorLine " + std::to_string(View.CursorBar)); };
    Tools.CalcBottomSignals = log("CalcBottomSignals");
    Tools.CalcRiskWarning = log("CalcRiskWarning");
    Tools.ShowAvgSet = log("ShowAvgSet");
    Seams.Minute.DrawQuotePanel = log("DrawQuotePanel");
    Seams.Minute.DrawMinuteChart = log("DrawMinuteChart");
    Seams.Minute.DrawMinutePriceVolume = log("DrawMinutePriceVolume");
    Seams.Overlays.ShowIndicationDialog = log("ShowIndicationDialog");
    Seams.Store.AdjustRights = [this](std::uint8_t mode) {
      Calls.push_back("AdjustRights " + std::to_string(mode));
      // Leaves a trace in the data as well as in the log: a factor of 1 becomes 0.5 after one call
      // and 0.25 after two.
      Market.Kline.RightsFactor *= 0.5f;
    };
    Seams.Trades.ShowBigTradeList = [this](std::int32_t d) { Calls.push_back("ShowBigTradeList " + std::to_string(d)); };
    Seams.Trades.ShowDetails = [this](int v) { Calls.push_back("ShowDetails " + std::to_string(v)); };
    Seams.Trades.ShowPanelAnalysis = [this](int m) { Calls.push_back("ShowPanelAnalysis " + std::to_string(m)); };
    for (const char* form : {"FrmDgpk", "FrmSele", "FrmF10", "FrmTarn", "FrmMag1", "FrmYj", "FrmSrh"})
      Registry.Add(form, "test", [this, form] { Calls.push_back("open " + std::string(form)); });
    Seams.Windows.Registry = &Registry;
    Seams.Windows.ShowF10Text = log("ShowF10Text");
  }

  // The result refers to this fixture's own members, so later changes to them show through it, and
  // it must not outlive the fixture.
  ToolsEnv Env() { return ToolsEnv{ChartFixture::Env(), View, Kline, St, Tools}; }
  // Calls logged after position `from`.
  std::vector<std::string> CallsSince(std::size_t from) const {
    // The position is a size of Calls noted earlier and must not exceed the present one. With 5
    // calls logged, position 3 returns the last two.
    return std::vector<std::string>(Calls.begin() + static_cast<std::ptrdiff_t>(from), Calls.end());
  }

  // The chart's K-line view over the fixture's state, its panes always there
  // (none drawn on), every overlay place with a logging row; the tools draw
  // through it, while the chart's own calls reach the base's logging fake.
  KlineView Kline{ChartFixture::Env()};
  // Has to be declared after Kline: members are initialised in order of declaration, and this
  // reference binds to the state inside it.
  KlineViewState& View = Kline.State;
  ToolsState St;
  ToolSeams Tools;
  RecordingForm F;
  RecordingToolsForm Tf;
};

}  // namespace velmo::chart::testing_support
