/*
 * Checks the tracker box from record to canvas. The first cases compare the full list of rows made
 * for a day, with row factor, colour index and text, for records on either side of each limit,
 * then the lookup of days without a record. The last one prints two rows on a recording canvas and
 * checks where they land.
 */
#include "ticks/panel_track.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "ticks/pak_test_fixture.h"

namespace velmo::ticks {
namespace panel_track_test {
namespace {

constexpr std::int32_t kDay = 20031127;

using testing_support::PakTableOf;

// The change goes into OuterMinusInner, which decides the position rows; it is independent of the
// strength, which decides the side and the mark.
store::PakRec Rec(std::int32_t strength, std::int32_t volume, std::int16_t rank, std::int32_t change,
                  std::int16_t big = 0) {
  store::PakRec r;
  r.Date = kDay;
  r.Volume = volume;
  r.Strength = strength;
  r.StrengthPlace = rank;
  r.OuterMinusInner = change;
  r.BigTradeCount = big;
  return r;
}

using Lines = std::vector<TrackLine>;

TEST(PanelTrackLines, TheDaysFiguresWithTheirColours) {
  // The mark depends on strength against volume: 0.0618 x 5,000,000 = 309,000 is more than
  // 250,000, so that row starts with a space instead of a star.
  struct Case {
    const char* name;
    store::PakRec rec;
    Lines lines;  // after the date line
  } cases[] = {
      {"strong long day with the mark",
       Rec(300000, 4000000, 5, 100, 3),
       {{2.0, 12, "多方强度"}, {3.2, 0, "第 5 位"}, {4.4, 12, "  特强  "}, {5.5, 12, "*3000手"},
        {7.0, 12, "当日增仓"}, {8.2, 5, "计1手"}, {9.4, 11, "大手笔3笔"}}},
      {"exactly 200000 never marked",
       Rec(200000, 1000, 40, 0),
       {{2.0, 12, "多方强度"}, {3.2, 0, "第 40 位"}, {4.4, 12, "  略强"}, {5.5, 12, " 2000手"},
        {7.0, 5, "当日平量"}, {8.2, 5, "仓量为0"}}},
      {"short side below the mark's share of volume",
       Rec(-250000, 5000000, 17, -150, 2),
       {{2.0, 10, "空方强度"}, {3.2, 0, "第 17 位"}, {4.4, 10, "  较空"}, {5.5, 10, " 2500手"},
        {7.0, 10, "当日减仓"}, {8.2, 5, "计1手"}}},
      {"rank 0 keeps the side's colour",
       Rec(-250001, 1000, 0, 99),
       {{5.5, 10, "*2500手"}, {7.0, 12, "当日增仓"}, {8.2, 5, "计0手"}}},
      {"zero strength in black", Rec(0, 1000, 3, -100), {{5.5, 0, " 0手"}, {7.0, 10, "当日减仓"}, {8.2, 5, "计1手"}}},
      {"strength rounds to hands", Rec(260, 1000, 99, 0), {{2.0, 12, "多方强度"}, {3.2, 0, "第 99 位"}, {4.4, 12, "  一般"},
                                                          {5.5, 12, " 3手"}, {7.0, 5, "当日平量"}, {8.2, 5, "仓量为0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each record gets a table of its own, because all of them carry the same date.
    const PanelTrackPicture pic = PanelTrackLines(PakTableOf({c.rec}), kDay);
    Lines want{{0.5, 0, "20031127"}};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(pic.Lines, want);
    EXPECT_TRUE(pic.Found);
  }
}

TEST(PanelTrackLines, ADayWithoutARecordOrAMinuteBarShowsNoData) {
  store::PakRec older = Rec(1, 1, 1, 1);
  older.Date = kDay - 1;
  // The older record comes first, as the backward walk needs ascending dates.
  const PakTable pak = PakTableOf({older, Rec(1, 1, 1, 1)});
  const Lines noData{{0.5, 0, "20031128"}, {3.0, 0, "无数据"}};
  EXPECT_EQ(PanelTrackLines(pak, kDay + 1).Lines, noData);
  // The number is smaller than both dates, so the walk passes every record and ends at 0.
  EXPECT_FALSE(PanelTrackLines(pak, 11270930).Found);  // MMDD x 10000 + hhmm
  EXPECT_FALSE(PanelTrackLines(PakTable{}, kDay).Found);
  EXPECT_EQ(PanelTrackRecord(pak, kDay - 1), 1);
  EXPECT_EQ(PanelTrackRecord(pak, kDay), 2);
}

TEST(PrintPanelTrack, LinesAtHalfACharacterInAndTheirRowFactors) {
  RecordingCanvas box(89, 169);
  PrintPanelTrack(box, {{{0.5, 0, "20031127"}, {3.0, 12, "无数据"}}, false, 0});
  // One clear and two prints; setting colour and position adds no entry of its own.
  ASSERT_EQ(box.ops().size(), 3u);
  EXPECT_EQ(box.ops()[0].kind, CanvasOpKind::Cls);
  EXPECT_EQ(box.ops()[1].x1, 7);  // "多" is 14 x 16
  EXPECT_EQ(box.ops()[1].y1, 8);
  // Row factor 3.0 times the height of 16.
  EXPECT_EQ(box.ops()[2].y1, 48);
  EXPECT_EQ(box.ops()[2].color, QBColor(12));
}

}  // namespace
}  // namespace panel_track_test
}  // namespace velmo::ticks
