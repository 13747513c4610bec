/*
 * Turns the panel record of one day into coloured text rows, sizes the box for them and prints
 * them. PanelTrackLines finds the record through PanelTrackRecord and makes the rows;
 * PanelTrackBoxSize measures them and PrintPanelTrack draws them, both in units of one full-width
 * character. Nothing is kept between calls.
 */
#include "ticks/panel_track.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/twips.h"

namespace velmo::ticks {

namespace {

// Indices for QBColor; a row stores the index and PrintPanelTrack turns it into a colour.
constexpr int kBlack = 0, kMagenta = 5, kGreen = 10, kCyan = 11, kRed = 12;

// StrengthGrade must give 0 to 3, since its result indexes both arrays unchecked.
const char* trackGrade(int rank, bool longSide) {
  static constexpr const char* kLong[] = {"  特强  ", "  较强", "  略强", "  一般"};
  static constexpr const char* kShort[] = {"  特空", "  较空", "  略空", "  一般"};
  const int g = StrengthGrade(rank);
  return longSide ? kLong[g] : kShort[g];
}

}  // namespace

int PanelTrackRecord(const PakTable& pak, std::int32_t day) {
  // Stopping at the first older date relies on entries in ascending date order.
  for (int n = pak.PakCount; n >= 1; --n) {
    const std::int32_t d = pak.Entry(n).Date;
    if (d == day) return n;
    if (d < day) break;
  }
  return 0;
}

PanelTrackPicture PanelTrackLines(const PakTable& pak, std::int32_t day) {
  PanelTrackPicture pic;
  pic.Lines.push_back({0.5, kBlack, FormatPicture(day, "00000000")});
  const int n = PanelTrackRecord(pak, day);
  if (n == 0) {
    pic.Lines.push_back({3.0, kBlack, "无数据"});
    return pic;
  }
  pic.Found = true;
  const store::PakRec& r = pak.Entry(n);
  // Widened to 64 bits so that the smallest 32-bit value still has an absolute value.
  const std::int64_t s = r.Strength;
  int colour = kBlack;
  // Zero strength stays black and gets no side, rank or grade row, even with a rank; a rank below
  // 1 drops those rows but keeps the colour.
  if (s != 0) {
    colour = s >= 1 ? kRed : kGreen;
    if (r.StrengthPlace >= 1) {
      pic.Lines.push_back({2.0, colour, s >= 1 ? "多方强度" : "空方强度"});
      pic.Lines.push_back({3.2, kBlack, "第 " + std::to_string(r.StrengthPlace) + " 位"});
      pic.Lines.push_back({4.4, colour, trackGrade(r.StrengthPlace, s >= 1)});
    }
  }
  const double magnitude = static_cast<double>(std::llabs(s));
  // Both limits must be exceeded: at a volume of 4,000,000 the second is 247,200, so 300,000 is
  // marked.
  const bool mark = magnitude > 200000.0 && 0.0618 * static_cast<double>(r.Volume) < magnitude;
  std::string strength = mark ? "*" : " ";
  strength += FormatPicture(magnitude / 100.0, "######0");
  strength += "手";
  pic.Lines.push_back({5.5, colour, std::move(strength)});
  const std::int64_t v = r.OuterMinusInner;
  if (v > 0) pic.Lines.push_back({7.0, kRed, "当日增仓"});
  else if (v < 0) pic.Lines.push_back({7.0, kGreen, "当日减仓"});
  else pic.Lines.push_back({7.0, kMagenta, "当日平量"});
  // The division cuts off, so a change of 99 shares prints 0 lots, while no change at all has its
  // own text.
  pic.Lines.push_back({8.2, kMagenta, v == 0 ? std::string("仓量为0") : "计" + std::to_string(std::llabs(v) / 100) + "手"});
  pic.BigTradeCount = r.BigTradeCount;
  if (r.BigTradeCount >= kTrackBigTrades)
    pic.Lines.push_back({9.4, kCyan, "大手笔" + std::to_string(r.BigTradeCount) + "笔"});
  return pic;
}

TrackBoxSize PanelTrackBoxSize(const Canvas& box, const PanelTrackPicture& picture) {
  const double w = box.TextWidth("多"), h = box.TextHeight("多");
  // The row of the big-trade line, the last any day prints.
  double lastRow = 9.4;
  double widest = 0;
  // Samples of long figures keep the width steady from day to day; the loop below still widens it
  // for a longer row.
  for (const char* t : {"00000000", "多方强度", "第 9999 位", "*9999999手", "计9999999手", "大手笔999笔"})
    widest = std::max(widest, box.TextWidth(t));
  for (const TrackLine& line : picture.Lines) {
    widest = std::max(widest, box.TextWidth(line.Text));
    lastRow = std::max(lastRow, line.K);
  }
  TrackBoxSize s;
  s.Width = std::max(TwipsToPixels(1335), static_cast<int>(std::ceil(w / 2 + widest + w / 2)));
  // A row starts at its factor and is one character high, which leaves half a character below it:
  // at h = 16, 10.9 x 16 = 174.4 gives 175.
  s.Height = std::max(TwipsToPixels(2535), static_cast<int>(std::ceil((lastRow + 1.5) * h)));
  return s;
}

void PrintPanelTrack(Canvas& box, const PanelTrackPicture& picture) {
  box.Cls();
  const double w = box.TextWidth("多"), h = box.TextHeight("多");
  for (const TrackLine& line : picture.Lines) {
    box.SetForeColor(QBColor(line.QbColor));
    box.SetCurrentX(w / 2);
    box.SetCurrentY(line.K * h);
    box.Print(line.Text);
  }
}

}  // namespace velmo::ticks
