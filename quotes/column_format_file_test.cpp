/*
 * Checks the column format file at three levels: the bytes of encode and decode, load and save
 * against a temporary root, and the settings hooks on a ViewState. Damage is made by patching,
 * cutting or extending encoded bytes, and the formats that come back are compared with the stored
 * ones or the load defaults. The offsets used follow from the layout, an 8 byte head and then 4
 * bytes per pair. Each test that touches the disk makes its own TempRoot.
 */
#include "quotes/column_format_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace column_format_file_test {
namespace {

using store::testing_support::TempRoot;

// Formats 0..3 with distinct contents: format k has `last + 1` slots holding
// field code (slot + k) % 44 and width slot + 1.
ColumnFormatSet Distinct(std::array<int, 4> last) {
  ColumnFormatSet f;
  for (int k = 0; k < 4; ++k) {
    ColumnFormat& c = f[static_cast<std::size_t>(k)];
    c.LastSlot = static_cast<std::int16_t>(last[static_cast<std::size_t>(k)]);
    for (int s = 0; s <= c.LastSlot; ++s) {
      // The shift by k makes the same slot differ between formats, so pairs read from a wrong
      // offset are noticed. Codes stay in 0..43, as decoding would otherwise replace the format.
      c.Fields[static_cast<std::size_t>(s)] = static_cast<std::int16_t>((s + k) % 44);
      c.Widths[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(s + 1);
    }
  }
  return f;
}

TEST(ColumnFormatFile, NoFileLoadsDefaultsAndSavesThemIn248Bytes) {
  TempRoot t;
  // Starts from something other than the defaults, so the load has to overwrite it to pass.
  ColumnFormatSet f = Distinct({3, 3, 3, 3});
  const HqFmtLoadReport r = LoadHqFmt(f, t.root());
  EXPECT_TRUE(r.status.ok());
  EXPECT_EQ(f, LoadDefaultColumnFormats());
  EXPECT_EQ(f[2].LastSlot, 17);

  ASSERT_TRUE(SaveHqFmt(f, t.root()).ok());
  Result<std::vector<std::byte>> bytes = ReadWholeFile(t.path("\\cfg\\XHQFMT.DAT"));
  ASSERT_TRUE(bytes.ok());
  ASSERT_EQ(bytes->size(), 248u);
  // The four last slots 13, 13, 17, 13 come first, low byte before high, then the pairs.
  const std::vector<std::uint8_t> head = {13, 0, 13, 0, 17, 0, 13, 0,
                                          0, 0, 8, 0,   // 格式１ slot 0: field 0, width 8
                                          1, 0, 6, 0};  // slot 1: field 1, width 6
  for (std::size_t i = 0; i < head.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::to_integer<std::uint8_t>((*bytes)[i]), head[i]);
  }
  // 格式２ starts after 14 pairs of 格式１: field 24 (证券代码), width 6.
  EXPECT_EQ(loadI16(*bytes, 8 + 14 * 4), 24);
  EXPECT_EQ(loadI16(*bytes, 8 + 14 * 4 + 2), 6);
}

// Only the second format's length varies. That moves the start of the third and fourth, so a wrong
// step over its pairs shows up in them. 38 is the highest index that fits the slots.
TEST(ColumnFormatFile, StoredIndexesFromZeroTo38RoundTripWithTheFormatsAfterThem) {
  struct Case {
    const char* name;
    int last2;  // 格式２'s last slot index
  };
  const Case cases[] = {{"one column", 0}, {"two columns", 1}, {"37: 38 columns", 37}, {"38: 39 columns", 38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    const ColumnFormatSet saved = Distinct({13, c.last2, 17, 5});
    ASSERT_TRUE(SaveHqFmt(saved, t.root()).ok());
    ColumnFormatSet loaded = Distinct({0, 0, 0, 0});
    const HqFmtLoadReport r = LoadHqFmt(loaded, t.root());
    EXPECT_EQ(r.FormatsRead, 4);
    EXPECT_TRUE(r.Defaulted.empty());
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(loaded[static_cast<std::size_t>(k)].LastSlot, saved[static_cast<std::size_t>(k)].LastSlot);
      // The file holds nothing past LastSlot, so only the slots up to it are compared.
      for (int s = 0; s <= saved[static_cast<std::size_t>(k)].LastSlot; ++s) {
        EXPECT_EQ(loaded[static_cast<std::size_t>(k)].Fields[static_cast<std::size_t>(s)],
                  saved[static_cast<std::size_t>(k)].Fields[static_cast<std::size_t>(s)]);
        EXPECT_EQ(loaded[static_cast<std::size_t>(k)].Widths[static_cast<std::size_t>(s)],
                  saved[static_cast<std::size_t>(k)].Widths[static_cast<std::size_t>(s)]);
      }
    }
  }
}

TEST(ColumnFormatFile, UnusableIndexOrFieldCodeGivesThatFormatItsLoadDefault) {
  const ColumnFormatSet defaults = LoadDefaultColumnFormats();
  // 14 + 14 + 18 + 6 pairs make 216 bytes. After the first format 152 are left, while index 39
  // asks for 160, so the oversized format uses up the rest and the two behind it find nothing.
  const ColumnFormatSet stored = Distinct({13, 13, 17, 5});
  struct Case {
    const char* name;
    std::int16_t last2;       // written over 格式２'s index; its pairs are dropped when negative
    bool laterFormatsRead;    // 格式３ and 自定义 still read as stored
  };
  const Case cases[] = {
      {"negative", -1, true},
      {"39", 39, false},     // more pairs than the rest of the file holds
      {"32767", 32767, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::byte> bytes = EncodeHqFmt(stored);
    // Byte 2 is the second format's entry in the head.
    storeI16(bytes, 2, c.last2);
    if (c.last2 < 0) {  // a writer of a negative index writes no pairs for it
      // The second format's 14 pairs start at byte 64. They are taken out because the decoder
      // steps over none for a negative index.
      const auto from = bytes.begin() + 8 + 14 * 4;
      bytes.erase(from, from + 14 * 4);
    }
    ColumnFormatSet f{};
    const HqFmtLoadReport r = DecodeHqFmt(bytes, f);
    EXPECT_EQ(f[0], stored[0]);
    EXPECT_EQ(f[1], defaults[1]);
    EXPECT_EQ(f[2] == stored[2], c.laterFormatsRead);
    EXPECT_EQ(f[3] == stored[3], c.laterFormatsRead);
    if (!c.laterFormatsRead) {
      EXPECT_EQ(f[2], defaults[2]);
    }
    EXPECT_FALSE(r.Defaulted.empty());
  }

  std::vector<std::byte> bytes = EncodeHqFmt(stored);
  // Byte 76 holds that slot's field code, and 44 is the first value out of range. The index itself
  // stays good, so the step to the next format is still right.
  storeI16(bytes, 8 + 14 * 4 + 4 * 3, 44);  // 格式２ slot 3: no such field code
  ColumnFormatSet f{};
  DecodeHqFmt(bytes, f);
  EXPECT_EQ(f[1], defaults[1]);
  EXPECT_EQ(f[2], stored[2]);  // the pairs after it are still found
  EXPECT_EQ(f[3], stored[3]);
}

TEST(ColumnFormatFile, TruncatedFileNeverCrashesAndEachFormatIsStoredOrDefault) {
  // 14, 1, 18 and 6 pairs, 164 bytes in all. The single pair in second place matters: were a cut
  // first format not to use up its leftover bytes, the second would find 4 of them and read a pair
  // that is not its own.
  const ColumnFormatSet stored = Distinct({13, 0, 17, 5});
  const ColumnFormatSet defaults = LoadDefaultColumnFormats();
  const std::vector<std::byte> full = EncodeHqFmt(stored);
  const std::size_t ends[] = {8 + 14 * 4, 8 + 15 * 4, 8 + 33 * 4, 8 + 39 * 4};  // after each format's pairs
  // The full length is included, so the last round must give back every stored format.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    ColumnFormatSet f{};
    DecodeHqFmt(std::span<const std::byte>(full.data(), len), f);
    for (std::size_t k = 0; k < 4; ++k) {
      // A format counts as stored only once its last pair is in; below 8 bytes there is no head
      // and all four are defaults.
      const bool whole = len >= ends[k];
      EXPECT_EQ(f[k], whole ? stored[k] : defaults[k]) << "format " << k;
    }
  }
}

TEST(ColumnFormatFile, SaveKeepsTheSurplusOfALongerFile) {
  TempRoot t;
  t.write("\\cfg\\XHQFMT.DAT", std::vector<std::byte>(300, std::byte{0xAB}));
  // Saved without a load and without `whole`, so the old bytes 248..299 must survive.
  ASSERT_TRUE(SaveHqFmt(LoadDefaultColumnFormats(), t.root()).ok());
  Result<std::vector<std::byte>> bytes = ReadWholeFile(t.path("\\cfg\\XHQFMT.DAT"));
  ASSERT_TRUE(bytes.ok());
  ASSERT_EQ(bytes->size(), 300u);
  EXPECT_EQ(loadI16(*bytes, 0), 13);
  for (std::size_t i = 248; i < 300; ++i) EXPECT_EQ((*bytes)[i], std::byte{0xAB}) << i;
  ColumnFormatSet f{};
  // The surplus has no effect on decoding, as the four indexes account for just the first 248
  // bytes.
  LoadHqFmt(f, t.root());
  EXPECT_EQ(f, LoadDefaultColumnFormats());
}

// Bytes behind the largest file of formats are told at the load and the
// save keeps none of them; the surplus within it stays.
TEST(ColumnFormatFile, BytesPastTheLargestFileAreToldAndNotWrittenBack) {
  TempRoot t;
  const std::size_t largest = kColumnFormatHeadSize + kColumnFormatCount * kFormatSlots * kColumnFormatPairSize;
  std::vector<std::byte> img = EncodeHqFmt(Distinct({38, 38, 38, 38}));
  ASSERT_EQ(img.size(), largest);
  // 632 bytes of valid formats, then 48005 that are over the cap.
  img.resize(largest + 48005, std::byte{0x5A});
  t.write(kColumnFormatFilePath, img);
  ColumnFormatSet f{};
  EXPECT_EQ(HqFmtLoadNotice(LoadHqFmt(f, t.root())),
            "\\cfg\\XHQFMT.DAT 末尾 48005 字节超出栏目格式的最大长度，不是本系统所写，未读入，保存时不再写入");
  EXPECT_EQ(f, Distinct({38, 38, 38, 38}));

  // Written with `whole` left false, so the 384 bytes from 248 up to 632 are still those of the
  // old full formats, while everything past 632 goes.
  ASSERT_TRUE(SaveHqFmt(LoadDefaultColumnFormats(), t.root()).ok());
  const auto after = t.read(kColumnFormatFilePath);
  ASSERT_EQ(after.size(), largest);
  const std::vector<std::byte> written = EncodeHqFmt(LoadDefaultColumnFormats());
  EXPECT_TRUE(std::equal(written.begin(), written.end(), after.begin()));
  EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(written.size()), after.end(),
                         img.begin() + static_cast<std::ptrdiff_t>(written.size())));
  // The leftover pairs lie within the cap, so they are not reported.
  EXPECT_EQ(HqFmtLoadNotice(LoadHqFmt(f, t.root())), "");
}

// The start's load and the exit save through the view's hooks: a file of the
// load defaults with 48,005 random bytes behind it is told, and the save
// writes the four formats alone, none of the random bytes below the largest
// file of formats; the next start says nothing.
TEST(ColumnFormatFile, ADamagedFileIsSavedWholeThroughTheHooks) {
  TempRoot t;
  std::vector<std::byte> img = EncodeHqFmt(LoadDefaultColumnFormats());
  std::uint32_t noise = 99;
  for (int k = 0; k < 48005; ++k) {
    // A fixed start value gives the same bytes on every run, and the unsigned arithmetic wraps in
    // a defined way. The top byte is taken because the low bits of such a generator repeat after
    // short cycles.
    noise = noise * 1103515245u + 12345u;
    img.push_back(static_cast<std::byte>(noise >> 24));
  }
  t.write(kColumnFormatFilePath, img);
  ViewState v;
  store::SettingsHooks hooks;
  ConnectHqFmtHooks(hooks, v, t.root());
  // This call also sets v.ColumnFormatsSaveWhole. Without it the save would keep the noise between
  // bytes 248 and 632.
  EXPECT_NE(hooks.LoadHqFmt(), "");
  hooks.SaveHqFmt();
  EXPECT_EQ(t.read(kColumnFormatFilePath), EncodeHqFmt(LoadDefaultColumnFormats()));
  ViewState next;
  // Connecting again replaces both hooks, so the load below fills `next` and no longer v, as a new
  // start would.
  ConnectHqFmtHooks(hooks, next, t.root());
  EXPECT_EQ(hooks.LoadHqFmt(), "");
  EXPECT_EQ(next.ColumnFormats, LoadDefaultColumnFormats());
}

TEST(ColumnFormatFile, HooksLoadAndSaveTheViewsFormats) {
  TempRoot t;
  ViewState v;
  store::SettingsHooks hooks;
  ConnectHqFmtHooks(hooks, v, t.root());
  v.ColumnFormats[3].LastSlot = 2;
  v.ColumnFormats[3].Fields[2] = 30;
  hooks.SaveHqFmt();
  // Puts the defaults back in memory, so the changed slot can come only from the file.
  v.ColumnFormats = LoadDefaultColumnFormats();
  hooks.LoadHqFmt();
  EXPECT_EQ(v.ColumnFormats[3].LastSlot, 2);
  EXPECT_EQ(v.ColumnFormats[3].Fields[2], 30);
  EXPECT_EQ(v.ColumnFormats[0], LoadDefaultColumnFormats()[0]);
}

TEST(ColumnFormatFile, AZeroFilledOrShortFileGivesTheDefaultsAndSaysSo) {
  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
    std::string notice;  // its start
  } cases[] = {
      {"zero-filled", std::vector<std::byte>(248), "\\cfg\\XHQFMT.DAT 中 4 个栏目格式有误，已用默认格式：格式１: 全为零字节"},
      {"cut inside the head", std::vector<std::byte>(5, std::byte{1}), "\\cfg\\XHQFMT.DAT 中 4 个栏目格式有误"},
  };
  // The zero-filled file has the length of a normal default file, so its content alone gives it
  // away. The other has 5 bytes where the head needs 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::testing_support::TempRoot t;
    t.write(kColumnFormatFilePath, c.bytes);
    ColumnFormatSet formats{};
    const std::string notice = HqFmtLoadNotice(LoadHqFmt(formats, t.root()));
    // rfind from position 0 matches only at the start, so the notice may go on after the expected
    // text.
    EXPECT_EQ(notice.rfind(c.notice, 0), 0u) << notice;
    EXPECT_EQ(formats, LoadDefaultColumnFormats());
  }
  // A clean load says nothing.
  store::testing_support::TempRoot t;
  ASSERT_TRUE(SaveHqFmt(LoadDefaultColumnFormats(), t.root()).ok());
  ColumnFormatSet formats{};
  EXPECT_EQ(HqFmtLoadNotice(LoadHqFmt(formats, t.root())), "");
}

}  // namespace
}  // namespace column_format_file_test
}  // namespace velmo::quotes
