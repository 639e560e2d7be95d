// test_assets.cpp — the memory stream, the picture archive and the PCX and TGA decoders, on
// small archives and pictures built here, including damaged ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "assets/decoders.h"
#include "assets/mem_stream.h"
#include "platform/headless/headless.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/headless_show.h"
#include "shell/sequencer.h"
#include "show/display.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
void Append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// ---------------------------------------------------------------- memory stream

TEST(MemStream, ReadCopiesOnlyWhatRemains) {
  const Bytes data = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE};
  MemStream s{10, 7, data.data()};
  uint8_t out[12];
  std::fill(std::begin(out), std::end(out), 0x55);
  MemStreamRead(out, 8, &s);
  EXPECT_EQ(out[0], 17);
  EXPECT_EQ(out[2], 19);
  EXPECT_EQ(out[3], 0x55);  // nothing beyond the range is copied
  EXPECT_EQ(s.Pos, 10);

  MemStream t{10, 0, data.data()};
  MemStreamRead(out, 10, &t);  // exactly to the end
  EXPECT_EQ(out[9], 19);
  EXPECT_EQ(t.Pos, 10);
  MemStreamRead(out, 4, &t);  // nothing left
  EXPECT_EQ(t.Pos, 10);
}

TEST(MemStream, SeekClampsAtTheEndOnly) {
  struct Case {
    int32_t startPos, offset;
    int8_t origin;
    int32_t want;
  };
  const Case cases[] = {
      {0, 4, 0, 4},      {0, 1200, 0, 1000}, {0, -3, 0, -3},     {500, 3, 1, 503},  {5, -7, 1, -2},
      {-2, -5, 1, -7},   {990, 20, 1, 1000}, {0, -768, 2, 232},  {0, 5, 2, 1000},   {0, -1000, 2, 0},
      {500, 4, 3, 500},  {500, 4, -1, 500},
  };
  const Bytes data(1000, 0);
  for (const Case& c : cases) {
    MemStream s{1000, c.startPos, data.data()};
    MemStreamSeek(&s, c.offset, c.origin);
    EXPECT_EQ(s.Pos, c.want) << "from " << c.startPos << " by " << c.offset << " origin " << int(c.origin);
    EXPECT_EQ(s.Size, 1000);
  }
}

TEST(MemStream, BytesOutsideTheRangeReadAsZero) {
  const Bytes data = {0xEE, 0xEE, 0xEE, 1, 2, 3, 0xEE, 0xEE};
  MemStream s{3, 2, data.data() + 3};
  EXPECT_EQ(MemStreamGetByte(&s), 3);
  EXPECT_EQ(MemStreamGetByte(&s), 0);  // at Size
  EXPECT_EQ(s.Pos, 4);
  EXPECT_EQ(MemStreamGetByte(&s), 0);
  s.Pos = -1;
  EXPECT_EQ(MemStreamGetByte(&s), 0);
  EXPECT_EQ(MemStreamGetByte(&s), 1);

  // A read that starts before the range gets zeros for the missing bytes.
  s.Pos = -3;
  uint8_t out[5] = {9, 9, 9, 9, 9};
  MemStreamRead(out, 5, &s);
  EXPECT_EQ(Bytes(out, out + 5), (Bytes{0, 0, 0, 1, 2}));
  EXPECT_EQ(s.Pos, 2);
}

// ---------------------------------------------------------------- archive layout

Bytes BuildArchive(const std::vector<Bytes>& entries) {
  Bytes b;
  Append32(b, uint32_t(entries.size()));
  uint32_t end = 0;
  for (const Bytes& e : entries) Append32(b, end += uint32_t(e.size()));
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

// An archive in memory followed by bytes that no decoder may ever read.
constexpr uint8_t Poison = 0xEE;
struct ArchiveInMemory {
  explicit ArchiveInMemory(const std::vector<Bytes>& entries) : bytes(BuildArchive(entries)) {
    size = int32_t(bytes.size());
    bytes.resize(bytes.size() + 4096, Poison);
    stream = MemStream{size, 0, bytes.data()};
  }
  Bytes bytes;
  int32_t size;
  MemStream stream;
};

TEST(Archive, EntriesAreCutByTheirEndOffsets) {
  ArchiveInMemory a({Bytes{1, 2, 3}, Bytes{}, Bytes{4, 5}, Bytes{6, 7, 8, 9}});
  struct Case {
    uint32_t entry;
    Bytes want;
  };
  const Case cases[] = {{0, {1, 2, 3}}, {1, {}}, {2, {4, 5}}, {3, {6, 7, 8, 9}}, {4, {}}, {0xFFFFFFFF, {}}};
  for (const Case& c : cases) {
    const MemStream e = ArchiveEntry(&a.stream, c.entry);
    EXPECT_EQ(e.Pos, 0);
    ASSERT_EQ(e.Size, int32_t(c.want.size())) << "entry " << c.entry;
    EXPECT_EQ(Bytes(e.Data, e.Data + e.Size), c.want) << "entry " << c.entry;
  }
  // Entry 0 begins at the first byte of the data area; the last ends at the end of the file.
  EXPECT_EQ(ArchiveEntry(&a.stream, 0).Data, a.bytes.data() + 4 + 4 * 4);
  const MemStream last = ArchiveEntry(&a.stream, 3);
  EXPECT_EQ(last.Data + last.Size, a.bytes.data() + a.size);
}

TEST(Archive, DamagedTablesNeverReachOutsideTheFile) {
  ArchiveInMemory a({Bytes(10, 1), Bytes(10, 2), Bytes(10, 3)});
  auto setWord = [&](int word, uint32_t v) {
    for (int i = 0; i < 4; ++i) a.bytes[size_t(word) * 4 + size_t(i)] = uint8_t(v >> (8 * i));
  };
  setWord(2, 25);          // entry 1 ends inside entry 2, entry 2 starts there
  setWord(3, 100000);      // entry 2 ends far past the file
  MemStream e1 = ArchiveEntry(&a.stream, 1), e2 = ArchiveEntry(&a.stream, 2);
  EXPECT_EQ(e1.Size, 15);
  EXPECT_EQ(e2.Data, a.bytes.data() + 16 + 25);
  EXPECT_EQ(e2.Size, 5);
  EXPECT_LE(e2.Data + e2.Size, a.bytes.data() + a.size);

  setWord(2, 0xFFFFFF00);  // entry 1 ends before it begins, entry 2 begins past the file
  e1 = ArchiveEntry(&a.stream, 1);
  e2 = ArchiveEntry(&a.stream, 2);
  EXPECT_LE(e1.Data + e1.Size, a.bytes.data() + a.size);
  EXPECT_EQ(e2.Size, 0);

  setWord(0, 0x40000000);  // a table far larger than the file
  EXPECT_EQ(ArchiveEntry(&a.stream, 0).Size, 0);
  EXPECT_EQ(ArchiveEntry(&a.stream, 5).Size, 0);
}

// ---------------------------------------------------------------- decoders

// A headless device to decode into, and a place to see error boxes.
class Decoding : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowReset();
    PlatformSetBackend(&backend);
    Show.FullscreenMode = 0;
    ASSERT_EQ(DisplayDeviceCreate(&Show.DirectDrawDevice), DD_OK);
  }
  void TearDown() override {
    ArchiveRelease(Show.AssetArchive), Show.AssetArchive = nullptr;
    ShutdownDemo();
    PlatformSetBackend(nullptr);
    PlatformResetQueue();
    DataDirectory.clear();
  }

  // Decodes entry 0 of an archive holding `entry` and then a run of poison bytes; the reason
  // of a failure lands in `reason`.
  Surface* Decode(PicFormat which, const Bytes& entry, uint32_t number = 0) {
    archives.push_back(std::make_unique<ArchiveInMemory>(std::vector<Bytes>{entry, Bytes(2000, Poison)}));
    reason = nullptr;
    return DecodePicture(which, Show.DirectDrawDevice, &archives.back()->stream, number, &reason);
  }
  const char* reason = nullptr;

  // Makes `entries` the show's loaded archive, as entry 0 would.
  void LoadArchive(const std::vector<Bytes>& entries) {
    const Bytes bytes = BuildArchive(entries);
    auto* data = new uint8_t[bytes.size()];  // the archive owns its bytes
    std::copy(bytes.begin(), bytes.end(), data);
    Show.AssetArchive = new MemStream{int32_t(bytes.size()), 0, data};
  }

  static std::vector<uint32_t> Row(const Surface* s, uint32_t y) {
    const uint32_t* r = SurfaceRow(s, y);
    return std::vector<uint32_t>(r, r + s->width);
  }
  // No byte of any pixel came from the poison that follows the entry.
  static void ExpectNoPoison(const Surface* s) {
    for (uint32_t y = 0; y < s->height; ++y)
      for (uint32_t x = 0; x < s->width; ++x) {
        const uint32_t p = SurfaceRow(s, y)[x];
        for (int b = 0; b < 4; ++b)
          ASSERT_NE((p >> (8 * b)) & 255, uint32_t(Poison)) << "read outside the entry at " << x << "," << y;
      }
  }

  HeadlessBackend backend;
  std::vector<std::unique_ptr<ArchiveInMemory>> archives;
};

// Palette index v is red v, green 255 - v, blue 3v.
uint32_t Colour(uint8_t v) { return uint32_t(v) << 16 | uint32_t(255 - v) << 8 | uint8_t(3 * v); }

Bytes Pcx(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax, uint16_t bytesPerLine, uint8_t encoding,
          const Bytes& codes, bool palette = true) {
  Bytes b(128, 0);
  b[0] = 10, b[1] = 5, b[2] = encoding, b[3] = 8, b[65] = 1;
  Put16(b, 4, xmin), Put16(b, 6, ymin), Put16(b, 8, xmax), Put16(b, 10, ymax), Put16(b, 66, bytesPerLine);
  b.insert(b.end(), codes.begin(), codes.end());
  if (palette) {
    b.push_back(12);
    for (int v = 0; v < 256; ++v) {
      const uint32_t c = Colour(uint8_t(v));
      b.push_back(uint8_t(c >> 16)), b.push_back(uint8_t(c >> 8)), b.push_back(uint8_t(c));
    }
  }
  return b;
}

std::vector<uint32_t> Colours(std::initializer_list<uint8_t> indices) {
  std::vector<uint32_t> v;
  for (uint8_t i : indices) v.push_back(Colour(i));
  return v;
}

TEST_F(Decoding, PcxRunsOfCountZeroAndSixtyThree) {
  // Row 0: one run of 63. Row 1: a run of 0 (no pixel), then a run of 63.
  Surface* s = Decode(PicFormat::Pcx, Pcx(0, 0, 62, 1, 63, 1, {0xFF, 9, 0xC0, 7, 0xFF, 5}));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->width, 63u);
  ASSERT_EQ(s->height, 2u);
  EXPECT_EQ(Row(s, 0), std::vector<uint32_t>(63, Colour(9)));
  EXPECT_EQ(Row(s, 1), std::vector<uint32_t>(63, Colour(5)));
}

TEST_F(Decoding, PcxOddWidthWithALongerLineStoresWidthPixelsOfEachRow) {
  // Width 12 - 10 + 1 = 3, BytesPerLine 4: each row consumes four codes and stores three.
  struct Case {
    uint8_t encoding;
    Bytes codes;
    std::vector<uint32_t> row0, row1;
  };
  const Case cases[] = {
      {1, {1, 2, 3, 4, 5, 6, 7, 8}, Colours({1, 2, 3}), Colours({5, 6, 7})},
      // Plain bytes: every byte is a pixel, also those of 192 and above.
      {0, {200, 201, 202, 203, 204, 205, 206, 207}, Colours({200, 201, 202}), Colours({204, 205, 206})},
  };
  for (const Case& c : cases) {
    Surface* s = Decode(PicFormat::Pcx, Pcx(10, 20, 12, 21, 4, c.encoding, c.codes));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width, 3u);
    ASSERT_EQ(s->height, 2u);
    EXPECT_EQ(Row(s, 0), c.row0) << "encoding " << int(c.encoding);
    EXPECT_EQ(Row(s, 1), c.row1) << "encoding " << int(c.encoding);
  }
}

TEST_F(Decoding, PcxRunCrossingTheRowEndDoesNotCarryOver) {
  Surface* s = Decode(PicFormat::Pcx, Pcx(0, 0, 3, 1, 4, 1, {1, 0xC5, 2, 3, 3, 3, 3}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Row(s, 0), Colours({1, 2, 2, 2}));
  EXPECT_EQ(Row(s, 1), Colours({3, 3, 3, 3}));
}

TEST_F(Decoding, PcxColumnsBeyondAShortLineStayAsCreated) {
  Surface* s = Decode(PicFormat::Pcx, Pcx(0, 0, 3, 1, 2, 1, {1, 2, 3, 4}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{Colour(1), Colour(2), 0, 0}));
  EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{Colour(3), Colour(4), 0, 0}));
}

Bytes Tga(uint8_t type, uint16_t w, uint16_t h, int bpp, const Bytes& id, const Bytes& data) {
  Bytes b(18, 0);
  b[0] = uint8_t(id.size()), b[2] = type, b[16] = uint8_t(bpp), b[17] = bpp == 32 ? 8 : 0;
  Put16(b, 12, w), Put16(b, 14, h);
  b.insert(b.end(), id.begin(), id.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST_F(Decoding, TgaPixelsStartAfterTheImageId) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6};  // blue, green, red in file order
  for (const Bytes& id : {Bytes{}, Bytes(5, 0x77)}) {
    for (uint8_t type : {2, 3}) {  // any type but 10 is plain
      Surface* s = Decode(PicFormat::Tga24, Tga(type, 2, 1, 24, id, pixels));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0x030201, 0x060504})) << "id " << id.size();
    }
  }
}

TEST_F(Decoding, TgaFirstStoredRowIsTheBottomRow) {
  Bytes data;
  for (int i = 0; i < 3; ++i) data.insert(data.end(), {0, 0, 255});  // red
  for (int i = 0; i < 3; ++i) data.insert(data.end(), {0, 255, 0});  // green
  Surface* plain = Decode(PicFormat::Tga24, Tga(2, 3, 2, 24, {}, data));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Row(plain, 1), std::vector<uint32_t>(3, 0xFF0000));
  EXPECT_EQ(Row(plain, 0), std::vector<uint32_t>(3, 0x00FF00));

  Surface* coded = Decode(PicFormat::Tga24, Tga(10, 3, 2, 24, {}, {0x82, 0, 0, 255, 0x82, 0, 255, 0}));
  ASSERT_NE(coded, nullptr);
  EXPECT_EQ(Row(coded, 1), std::vector<uint32_t>(3, 0xFF0000));
  EXPECT_EQ(Row(coded, 0), std::vector<uint32_t>(3, 0x00FF00));
}

TEST_F(Decoding, TgaRunPacketsOfOneAndOneHundredTwentyEight) {
  // h = 128: one pixel; h = 255: 128 pixels; together exactly one 129-pixel row.
  Surface* s = Decode(PicFormat::Tga24, Tga(10, 129, 1, 24, {}, {0x80, 10, 20, 30, 0xFF, 40, 50, 60}));
  ASSERT_NE(s, nullptr);
  std::vector<uint32_t> want(129, 0x3C3228);
  want[0] = 0x1E140A;
  EXPECT_EQ(Row(s, 0), want);
}

TEST_F(Decoding, TgaPacketsContinueIntoTheNextRowAndStopAtTheTop) {
  // A raw packet of three pixels fills the bottom row and starts the top one.
  Surface* s = Decode(PicFormat::Tga24, Tga(10, 2, 2, 24, {}, {0x02, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0x80, 4, 0, 0}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{3, 4}));

  // A run longer than the picture is cut at its end; the next packet is never read.
  Surface* cut = Decode(PicFormat::Tga24, Tga(10, 2, 1, 24, {}, {0x85, 9, 9, 9, 0x80, 1, 1, 1}));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(Row(cut, 0), (std::vector<uint32_t>{0x090909, 0x090909}));
}

TEST_F(Decoding, AlphaIsKeptOnlyByTheThirtyTwoBitDecoder) {
  Surface* alpha = Decode(PicFormat::Tga32, Tga(2, 3, 1, 32, {}, {1, 2, 3, 0x80, 4, 5, 6, 0, 7, 8, 9, 0xFF}));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(Row(alpha, 0), (std::vector<uint32_t>{0x80030201, 0x00060504, 0xFF090807}));

  Surface* coded = Decode(PicFormat::Tga32, Tga(10, 2, 1, 32, {}, {0x81, 1, 2, 3, 0x40}));
  ASSERT_NE(coded, nullptr);
  EXPECT_EQ(Row(coded, 0), (std::vector<uint32_t>{0x40030201, 0x40030201}));

  Surface* plain = Decode(PicFormat::Tga24, Tga(2, 2, 1, 24, {}, {1, 2, 3, 4, 5, 6}));
  ASSERT_NE(plain, nullptr);
  for (uint32_t p : Row(plain, 0)) EXPECT_EQ(p >> 24, 0u);
  Surface* pcx = Decode(PicFormat::Pcx, Pcx(0, 0, 1, 0, 2, 1, {255, 0xFF}));  // index 255 is 0xFF00FD
  ASSERT_NE(pcx, nullptr);
  for (uint32_t p : Row(pcx, 0)) EXPECT_EQ(p >> 24, 0u);
}

TEST_F(Decoding, TruncatedEntriesAreReadAsFarAsTheyGoAndNoFurther) {
  // Headers cut short, pixel data cut short, palettes missing: each entry is followed by
  // poison bytes that must not show up in any picture.
  Bytes pcxHeaderOnly = Pcx(0, 0, 7, 3, 8, 1, {}, false);
  pcxHeaderOnly.resize(70);
  Bytes pcxNoPalette = Pcx(0, 0, 7, 3, 8, 1, {0xC8, 5, 0xC8, 6}, false);
  Bytes pcxShortPalette = Pcx(0, 0, 7, 3, 8, 1, {0xC8, 5}, true);
  pcxShortPalette.resize(pcxShortPalette.size() - 400);
  Bytes tgaShort = Tga(10, 4, 4, 24, {}, {0x83, 1, 2, 3, 0x05, 4});
  Bytes tgaAlphaShort = Tga(2, 4, 4, 32, {}, {1, 2, 3, 4, 5, 6});
  Bytes tgaHeaderOnly = Tga(2, 3, 3, 24, {}, {});
  tgaHeaderOnly.resize(15);  // the high byte of the height is missing and reads as 0

  struct Case {
    const char* what;
    PicFormat decoder;
    const Bytes* entry;
    uint32_t w, h;
  };
  const Case cases[] = {
      {"pcx header only", PicFormat::Pcx, &pcxHeaderOnly, 8, 4},
      {"pcx without palette", PicFormat::Pcx, &pcxNoPalette, 8, 4},
      {"pcx with a short palette", PicFormat::Pcx, &pcxShortPalette, 8, 4},
      {"tga cut in its packets", PicFormat::Tga24, &tgaShort, 4, 4},
      {"32-bit tga cut in its pixels", PicFormat::Tga32, &tgaAlphaShort, 4, 4},
      {"tga cut in its height", PicFormat::Tga24, &tgaHeaderOnly, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface* s = Decode(c.decoder, *c.entry);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
    ExpectNoPoison(s);
  }
  EXPECT_TRUE(backend.errors.empty());

  // What is there is decoded: the bottom row of the short TGA starts with its run.
  Surface* s = Decode(PicFormat::Tga24, tgaShort);
  EXPECT_EQ(Row(s, 3), (std::vector<uint32_t>{0x030201, 0x030201, 0x030201, 0x030201}));
  // The missing bytes read as zeros: a raw packet of 6 whose first pixel is cut short.
  EXPECT_EQ(SurfaceRow(s, 2)[0], 0x000004u);
}

TEST_F(Decoding, EntryNumbersOutsideTheTableDecodeNothingFromOutside) {
  // The archive holds entries 0 and 1; an entry outside the table is empty. Its PCX header
  // reads as zeros: a 1 x 1 picture of palette colour 0 (itself zero).
  for (uint32_t entry : {2u, 3u, 1000u, 0xFFFFFFFFu}) {
    Surface* s = Decode(PicFormat::Pcx, Pcx(0, 0, 3, 3, 4, 1, Bytes(16, 7)), entry);
    ASSERT_NE(s, nullptr) << entry;
    EXPECT_EQ(s->width, 1u);
    EXPECT_EQ(s->height, 1u);
    EXPECT_EQ(SurfaceRow(s, 0)[0], 0u);
  }
  // An empty TGA has a zero width, which no surface can have: the failure path of creation.
  EXPECT_EQ(Decode(PicFormat::Tga32, Tga(2, 2, 2, 32, {}, Bytes(16, 7)), 2), nullptr);
  EXPECT_NE(reason, nullptr);
  // Decoders report; the box is their caller's to show.
  EXPECT_TRUE(backend.errors.empty());
}

TEST_F(Decoding, HugeOrImpossibleSizesGiveNullAndAReason) {
  struct Case {
    const char* what;
    PicFormat decoder;
    Bytes entry;
  };
  const std::vector<Case> cases = {
      {"pcx 65536 x 65536", PicFormat::Pcx, Pcx(0, 0, 65535, 65535, 65535, 1, Bytes(64, 1))},
      {"pcx maximum below minimum", PicFormat::Pcx, Pcx(100, 0, 10, 0, 4, 1, Bytes(64, 1))},
      {"pcx 20000 x 1", PicFormat::Pcx, Pcx(0, 0, 19999, 0, 20000, 1, Bytes(64, 1))},
      {"tga 65535 x 65535", PicFormat::Tga24, Tga(10, 65535, 65535, 24, {}, {0xFF, 1, 2, 3})},
      {"tga 16384 x 16384 with alpha", PicFormat::Tga32, Tga(2, 16384, 16384, 32, {}, {1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.decoder, c.entry), nullptr);
    EXPECT_NE(reason, nullptr);
  }
  EXPECT_TRUE(backend.errors.empty());
  EXPECT_NE(Show.DirectDrawDevice, nullptr);  // nothing was shut down on the caller's behalf
}

// ---------------------------------------------------------------- set-up and tear-down steps

TEST_F(Decoding, AFailedDecodeStopsItsSetUpStepWithOneBox) {
  LoadArchive({Pcx(0, 0, 1, 1, 2, 1, {1, 2, 3, 4}), Pcx(0, 0, 65535, 65535, 2, 1, {}),
               Pcx(0, 0, 1, 1, 2, 1, {1, 2, 3, 4})});
  Show.SceneDurationMs = uint32_t(SelfEnding);
  const int act[] = {0, 1, 2};
  SetupPictures(act);
  EXPECT_EQ(backend.errors, std::vector<std::string>{"Zorvek !: Memory sucked out by evil grobbles !"});
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
  // The device took picture 0 with it, and picture 2 was never decoded.
  EXPECT_EQ(Show.Pictures[0], nullptr);
  EXPECT_EQ(Show.Pictures[1], nullptr);
  EXPECT_EQ(Show.Pictures[2], nullptr);
}

TEST_F(Decoding, SetUpTakesEachDecoderFromThePictureTable) {
  // Pictures 13, 14 and 15 are a PCX, a 24-bit TGA and a 32-bit TGA in the table; each entry
  // here is only readable as what the table says it is.
  std::vector<Bytes> entries(16);
  entries[13] = Pcx(0, 0, 1, 0, 2, 1, {1, 2});
  entries[14] = Tga(2, 1, 1, 24, {}, {1, 2, 3});
  entries[15] = Tga(2, 1, 1, 32, {}, {1, 2, 3, 4});
  ASSERT_EQ(kCatalogue[13].format, PicFormat::Pcx);
  ASSERT_EQ(kCatalogue[14].format, PicFormat::Tga24);
  ASSERT_EQ(kCatalogue[15].format, PicFormat::Tga32);
  LoadArchive(entries);

  Show.SceneDurationMs = uint32_t(SelfEnding);
  const int act[] = {13, 14, 15};
  SetupPictures(act);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  ASSERT_NE(Show.Pictures[13], nullptr);
  ASSERT_NE(Show.Pictures[14], nullptr);
  ASSERT_NE(Show.Pictures[15], nullptr);
  EXPECT_EQ(Show.Pictures[13]->width, 2u);
  EXPECT_EQ(SurfaceRow(Show.Pictures[13], 0)[1], Colour(2));
  EXPECT_EQ(SurfaceRow(Show.Pictures[14], 0)[0], 0x00030201u);
  EXPECT_EQ(SurfaceRow(Show.Pictures[15], 0)[0], 0x04030201u);  // alpha kept: the 32-bit decoder

  DisplayReleaseSurface(Show.Pictures[14]);
  Show.Pictures[14] = nullptr;
  Show.SceneDurationMs = uint32_t(SelfEnding);
  const int released[] = {13, 14, 15, 16};
  TeardownPictures(released);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  EXPECT_EQ(Show.Pictures[13], nullptr);
  EXPECT_EQ(Show.Pictures[15], nullptr);
  EXPECT_TRUE(backend.errors.empty());
}

TEST_F(Decoding, PicturesTogetherStayWithinTheMemoryCap) {
  // Damaged headers that each pass for a picture the display would make (6000 x 6000, about
  // 137 MiB) but that together pass the cap: the second one ends the act with the box.
  const Bytes big = Pcx(0, 0, 5999, 5999, 6000, 1, {});
  ASSERT_LE(uint64_t(6000) * 6000 * 4, PictureMemoryCap);
  ASSERT_GT(uint64_t(6000) * 6000 * 4 * 2, PictureMemoryCap);
  LoadArchive(std::vector<Bytes>(12, big));
  Show.SceneDurationMs = uint32_t(SelfEnding);
  const int act[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  uint32_t created = 0;
  SetupPictures(act);
  for (int n : act) created += Show.Pictures[n] != nullptr;
  EXPECT_EQ(created, 0u);  // the shutdown took the first one with the device
  EXPECT_EQ(backend.errors, std::vector<std::string>{"Zorvek !: Memory sucked out by evil grobbles !"});
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
}

// ---------------------------------------------------------------- entries 0 and 107

class ArchiveFile : public Decoding {
 protected:
  void SetUp() override {
    Decoding::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("vexel_assets_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    DataDirectory = dir.string();
    Show.BackBuffer = SurfaceCreate(640, 480);
    for (uint32_t y = 0; y < 480; ++y) std::fill_n(SurfaceRow(Show.BackBuffer, y), 640, 0x123456u);
  }
  void TearDown() override {
    SurfaceRelease(Show.BackBuffer);
    Show.BackBuffer = nullptr;
    Decoding::TearDown();
    std::filesystem::remove_all(dir);
  }
  void Write(const Bytes& b) {
    std::ofstream f(dir / "kwo.dat", std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  std::filesystem::path dir;
};

// An archive with every picture of the show, each a few bytes.
Bytes FullArchive() {
  std::vector<Bytes> entries(PictureCount, Bytes{1, 2, 3});
  entries[1] = Bytes(1000, 9);
  return BuildArchive(entries);
}

TEST_F(ArchiveFile, EntryZeroLoadsTheWholeFileAndEntry107FreesIt) {
  const Bytes file = FullArchive();
  Write(file);
  Surface* back = Show.BackBuffer;
  Show.SceneDurationMs = uint32_t(SelfEnding);
  Scene000();
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  ASSERT_NE(Show.AssetArchive, nullptr);
  EXPECT_EQ(Show.AssetArchive->Size, int32_t(file.size()));
  EXPECT_EQ(Show.AssetArchive->Pos, 0);
  EXPECT_EQ(Bytes(Show.AssetArchive->Data, Show.AssetArchive->Data + Show.AssetArchive->Size), file);
  EXPECT_EQ(SurfaceRow(back, 0)[0], 0u);  // its frame is black
  EXPECT_EQ(SurfaceRow(back, 479)[639], 0u);
  EXPECT_TRUE(backend.errors.empty());

  Show.SceneDurationMs = uint32_t(SelfEnding);
  Scene107();
  EXPECT_EQ(Show.AssetArchive, nullptr);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
}

TEST_F(ArchiveFile, AMissingOrDamagedFileGivesOneBoxAndEndsTheShow) {
  Bytes truncated = FullArchive();
  truncated.resize(truncated.size() - 1);
  Bytes hugeTable = FullArchive();
  hugeTable[3] = 0x10;  // 2^28 entries
  auto setEnd = [](Bytes b, int entry, uint32_t end) {
    for (int i = 0; i < 4; ++i) b[size_t(4 + 4 * entry + i)] = uint8_t(end >> (8 * i));
    return b;
  };
  Bytes trailing = FullArchive();
  trailing.push_back(0);
  struct Case {
    const char* what;
    bool write;
    Bytes file;
    bool damaged;  // read, but its table does not hold (as vexel-assets list would say)
  };
  const std::vector<Case> cases = {
      {"missing", false, {}, false},
      {"empty", true, {}, true},
      {"truncated", true, truncated, true},
      {"entries past the end", true, setEnd(FullArchive(), PictureCount - 1, 100000), true},
      {"entry ends out of order", true, setEnd(FullArchive(), 5, 2), true},
      {"too few entries", true, BuildArchive(std::vector<Bytes>(PictureCount - 1, Bytes{1})), true},
      {"bytes after the last entry", true, trailing, true},
      {"table larger than the file", true, hugeTable, true},
      {"no entries", true, Bytes{0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "kwo.dat");
    if (c.write) Write(c.file);
    backend.errors.clear();
    PlatformResetQueue();
    if (!Show.DirectDrawDevice) {
      ASSERT_EQ(DisplayDeviceCreate(&Show.DirectDrawDevice), DD_OK);
    }
    Show.SceneDurationMs = uint32_t(SelfEnding);
    Scene000();
    EXPECT_EQ(Show.AssetArchive, nullptr);
    EXPECT_EQ(Show.SceneDurationMs, 0u);
    ASSERT_EQ(backend.errors.size(), 1u);
    EXPECT_EQ(backend.errors[0].rfind("Zorvek !: ", 0), 0u) << backend.errors[0];
    EXPECT_NE(backend.errors[0].find("kwo.dat"), std::string::npos) << backend.errors[0];
    EXPECT_EQ(backend.errors[0].find("damaged") != std::string::npos, c.damaged) << backend.errors[0];
    EXPECT_EQ(Show.DirectDrawDevice, nullptr);
    // No window here, so the quit message itself ends the message loop.
    Message m;
    ASSERT_TRUE(PeekMessage(&m));
    EXPECT_EQ(m.message, uint32_t(WM_QUIT));
  }
}

}  // namespace
