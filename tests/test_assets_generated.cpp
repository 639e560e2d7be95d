// test_assets_generated.cpp — the generated kwo.dat: every entry decodes at the size and with
// the colour keys the scenes expect, and generating again gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "assets/archive.h"
#include "assets/decoders.h"
#include "assets/mem_stream.h"
#include "assets/picture_table.h"
#include "platform/display.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// A strict reading of one entry: unlike the show's decoders it refuses anything that does not
// follow the format exactly (runs crossing the palette, data left over, wrong header fields),
// which other PCX and TGA readers would trip over.
struct Decoded {
  std::string error;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, alpha 0 for opaque formats
  std::vector<uint8_t> indices;  // PCX only: the palette slot of each pixel
};

Decoded DecodePcx(const Bytes& b) {
  Decoded d;
  if (b.size() < 128 + 769) return d.error = "shorter than header and palette", d;
  if (b[0] != 10 || b[1] != 5 || b[2] != 1 || b[3] != 8 || b[65] != 1)
    return d.error = "header is not 8-bit, one-plane, RLE PCX version 5", d;
  d.width = int(Le16(b, 8)) - int(Le16(b, 4)) + 1;
  d.height = int(Le16(b, 10)) - int(Le16(b, 6)) + 1;
  const int bpl = int(Le16(b, 66));
  if (bpl % 2 != 0 || bpl < d.width) return d.error = "BytesPerLine odd or below the width", d;
  const size_t paletteAt = b.size() - 768;
  if (b[paletteAt - 1] != 0x0C) return d.error = "no 0x0C before the palette", d;
  size_t pos = 128;
  for (int y = 0; y < d.height; ++y) {
    int x = 0;
    while (x < bpl) {
      if (pos >= paletteAt - 1) return d.error = "pixel data runs into the palette", d;
      int count = 1, v = b[pos++];
      if (v >= 192) {
        count = v - 192;
        if (pos >= paletteAt - 1) return d.error = "run without its value", d;
        v = b[pos++];
      }
      if (count == 0 || x + count > bpl) return d.error = "empty run or run across a row end", d;
      for (; count > 0; --count, ++x)
        if (x < d.width) {
          d.pixels.push_back(b[paletteAt + 3 * v] << 16 | b[paletteAt + 3 * v + 1] << 8 | b[paletteAt + 3 * v + 2]);
          d.indices.push_back(uint8_t(v));
        }
    }
  }
  if (pos != paletteAt - 1) return d.error = "bytes left between pixel data and palette", d;
  return d;
}

Decoded DecodeTga(const Bytes& b, int bytesPerPixel) {
  Decoded d;
  if (b.size() < 18) return d.error = "shorter than the TGA header", d;
  if (b[1] != 0 || (b[2] != 2 && b[2] != 10) || b[16] != 8 * bytesPerPixel)
    return d.error = "not an uncompressed/RLE true-colour TGA of the right depth", d;
  if (b[17] & 0x20) return d.error = "rows stored top-down", d;
  d.width = int(Le16(b, 12));
  d.height = int(Le16(b, 14));
  const size_t total = size_t(d.width) * d.height;
  std::vector<uint32_t> fileOrder;
  size_t pos = 18 + b[0];
  auto pixel = [&]() -> uint32_t {
    uint32_t v = b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16;
    if (bytesPerPixel == 4) v |= uint32_t(b[pos + 3]) << 24;
    pos += bytesPerPixel;
    return v;
  };
  while (fileOrder.size() < total) {
    bool rle = b[2] == 10;
    size_t count = 1;
    bool run = false;
    if (rle) {
      if (pos >= b.size()) return d.error = "packet header past the end", d;
      count = (b[pos] & 0x7F) + 1u;
      run = b[pos++] & 0x80;
    }
    if (fileOrder.size() + count > total) return d.error = "packet past the last pixel", d;
    size_t need = (run ? 1 : count) * bytesPerPixel;
    if (pos + need > b.size()) return d.error = "pixel data past the end", d;
    if (run) fileOrder.insert(fileOrder.end(), count, pixel());
    else
      for (size_t i = 0; i < count; ++i) fileOrder.push_back(pixel());
  }
  if (pos != b.size()) return d.error = "bytes left after the pixels", d;
  d.pixels.resize(total);
  for (int y = 0; y < d.height; ++y)  // first stored row is the bottom one
    std::copy_n(fileOrder.begin() + long(size_t(d.height - 1 - y) * d.width), d.width,
                d.pixels.begin() + long(size_t(y) * d.width));
  return d;
}

class GeneratedArchive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    archive_ = ReadAll(fs::path(VEXEL_BINARY_DIR) / "kwo.dat");
    if (archive_.size() < 4) return;
    const uint32_t n = Le32(archive_, 0);
    if (4 + 4ull * n > archive_.size()) return;
    const size_t data = 4 + 4 * size_t(n);
    uint32_t begin = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t end = Le32(archive_, 4 + 4 * i);
      if (end < begin || data + end > archive_.size()) return entries_.clear();
      entries_.emplace_back(archive_.begin() + long(data + begin), archive_.begin() + long(data + end));
      begin = end;
    }
    trailing_ = archive_.size() - data - begin;
  }
  static Bytes archive_;
  static std::vector<Bytes> entries_;
  static size_t trailing_;
};
Bytes GeneratedArchive::archive_;
std::vector<Bytes> GeneratedArchive::entries_;
size_t GeneratedArchive::trailing_ = 0;

TEST(AssetCatalogue, CoversEveryEntryOnceWithTheDecodersTheScenesUse) {
  const std::set<int> tga24 = {14, 19, 35, 49, 68, 83, 103, 104, 115, 118}, tga32 = {15, 17, 18};
  for (int i = 0; i < kCatalogueSize; ++i) {
    const CatalogueEntry& e = kCatalogue[i];
    EXPECT_EQ(e.entry, i);
    PicFormat want = tga24.count(i) ? PicFormat::Tga24 : tga32.count(i) ? PicFormat::Tga32 : PicFormat::Pcx;
    EXPECT_EQ(e.format, want) << "entry " << i;
    EXPECT_GT(e.width, 0);
    EXPECT_GT(e.height, 0);
  }
  for (int tile : {62, 63, 64, 66}) {  // scrolled with unsigned remainders: powers of two only
    EXPECT_EQ(kCatalogue[tile].width & (kCatalogue[tile].width - 1), 0) << tile;
    EXPECT_EQ(kCatalogue[tile].height & (kCatalogue[tile].height - 1), 0) << tile;
  }
}

TEST_F(GeneratedArchive, HasAllEntriesBackToBack) {
  ASSERT_FALSE(archive_.empty()) << "no " << VEXEL_BINARY_DIR << "/kwo.dat: build the vexel_data target";
  ASSERT_EQ(Le32(archive_, 0), uint32_t(kCatalogueSize));
  ASSERT_EQ(entries_.size(), size_t(kCatalogueSize)) << "offset table out of order or out of the file";
  EXPECT_EQ(trailing_, 0u) << "the last entry must end at the end of the file";
}

TEST_F(GeneratedArchive, EveryEntryDecodesAtItsSizeWithItsKeys) {
  ASSERT_EQ(entries_.size(), size_t(kCatalogueSize));
  DisplayDevice* device = nullptr;
  ASSERT_EQ(DisplayDeviceCreate(&device), DD_OK);
  MemStream archive{int32_t(archive_.size()), 0, archive_.data()};
  for (const CatalogueEntry& e : kCatalogue) {
    SCOPED_TRACE("entry " + std::to_string(e.entry) + " (" + e.role + ")");
    const Bytes& b = entries_[e.entry];
    Decoded d = e.format == PicFormat::Pcx     ? DecodePcx(b)
                : e.format == PicFormat::Tga24 ? DecodeTga(b, 3)
                                               : DecodeTga(b, 4);
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.width, e.width);
    ASSERT_EQ(d.height, e.height);
    if (!e.loaded) continue;

    // The show's own decoder must see the same picture.
    Surface* s = DecodePicture(e.format, device, &archive, uint32_t(e.entry), nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(int(s->width), e.width);
    ASSERT_EQ(int(s->height), e.height);
    for (int y = 0; y < e.height; ++y)
      ASSERT_TRUE(std::equal(d.pixels.begin() + long(y) * e.width, d.pixels.begin() + long(y + 1) * e.width,
                             SurfaceRow(s, uint32_t(y))))
          << "row " << y << " differs from the show's decoder";
    DisplayReleaseSurface(s);

    size_t keyPixels = 0, alphaZero = 0, alphaFull = 0, alphaPartial = 0;
    for (uint32_t p : d.pixels) {
      keyPixels += (p & 0xFFFFFF) == e.key;
      uint32_t a = p >> 24;
      (a == 0 ? alphaZero : a == 255 ? alphaFull : alphaPartial)++;
    }
    if (e.keyed) {
      EXPECT_GT(keyPixels, 0u) << "keyed picture without any background in its key colour";
      if (e.format == PicFormat::Pcx) {
        // One palette slot is the key: a reduced colour landing on it would cut holes in the art.
        std::set<uint8_t> keySlots;
        for (size_t i = 0; i < d.pixels.size(); ++i)
          if ((d.pixels[i] & 0xFFFFFF) == e.key) keySlots.insert(d.indices[i]);
        EXPECT_EQ(keySlots.size(), 1u) << "the key colour sits in more than one used palette slot";
      }
      // Faint overlays are meant to be sparse; still, at least one pixel in a thousand shows.
      EXPECT_GE(d.pixels.size() - keyPixels, d.pixels.size() / 1000) << "keyed picture with nothing to show";
    }
    if (e.format == PicFormat::Tga32) {
      // Real alpha: opaque middle, transparent rim, and a soft edge between them.
      EXPECT_GT(alphaFull, 0u);
      EXPECT_GT(alphaZero, 0u);
      EXPECT_GT(alphaPartial, d.pixels.size() / 50);
    } else {
      EXPECT_EQ(alphaZero, d.pixels.size()) << "opaque formats carry no alpha";
    }
  }
  DisplayDeviceRelease(device);
}

// The flight draws picture 28 keyed over picture 29, which starts at x = 118, and never clears
// the band: left of 118 the object's earlier frames stay wherever picture 28 is key-coloured.
// The object (40x40, top-left at px, py with py = (px - 320)^2 / 2000 + 280 on screen, band at
// y = 60) must pass mostly through key there, or its trail is never seen.
TEST_F(GeneratedArchive, FlightForegroundOpensOntoTheObjectsPathLeftOfTheBand) {
  ASSERT_EQ(entries_.size(), size_t(kCatalogueSize));
  const CatalogueEntry& e = kCatalogue[28];
  Decoded d = DecodePcx(entries_[28]);
  ASSERT_EQ(d.error, "");
  size_t onPath = 0, keyed = 0;
  for (int px = 0; px < 118; px += 4) {
    const int top = (px - 320) * (px - 320) / 2000 + 280 - 60;
    for (int y = top; y < top + 40; ++y)
      for (int x = px; x < std::min(px + 40, 118); ++x) {
        ++onPath;
        keyed += (d.pixels[size_t(y) * e.width + x] & 0xFFFFFF) == e.key;
      }
  }
  EXPECT_GT(keyed, onPath * 3 / 4) << "the foreground hides the flight's trail";
}

// Runs vexel-assets with `args`; returns its exit status (-1 when it did not exit normally).
int RunTool(const std::string& args) {
  const fs::path tool = fs::path(VEXEL_BINARY_DIR) / "tools" / "vexel_assets" / "vexel-assets";
  const std::string cmd = "\"" + tool.string() + "\" " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path ScratchDir(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("vexel_assets_") + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST_F(GeneratedArchive, GeneratingAgainGivesTheSameBytes) {
  ASSERT_FALSE(archive_.empty());
  const fs::path out = ScratchDir("generate");
  ASSERT_EQ(RunTool("generate --out \"" + out.string() + "\""), 0);
  Bytes again = ReadAll(out / "kwo.dat");
  fs::remove_all(out);
  EXPECT_TRUE(again == archive_) << "a second run wrote different bytes";
}

TEST_F(GeneratedArchive, UnpackThenPackRestoresTheArchive) {
  ASSERT_FALSE(archive_.empty());
  const fs::path dir = ScratchDir("unpack");
  const std::string dat = (fs::path(VEXEL_BINARY_DIR) / "kwo.dat").string();
  ASSERT_EQ(RunTool("unpack \"" + dat + "\" \"" + (dir / "entries").string() + "\""), 0);
  EXPECT_TRUE(fs::exists(dir / "entries" / "000.pcx"));
  EXPECT_TRUE(fs::exists(dir / "entries" / "015.tga"));
  ASSERT_EQ(RunTool("pack \"" + (dir / "entries").string() + "\" \"" + (dir / "again.dat").string() + "\""), 0);
  EXPECT_TRUE(ReadAll(dir / "again.dat") == archive_);

  // A gap in the numbering cannot be packed: the archive is indexed by entry number.
  fs::remove(dir / "entries" / "046.pcx");
  EXPECT_EQ(RunTool("pack \"" + (dir / "entries").string() + "\" \"" + (dir / "gap.dat").string() + "\""), 1);
  fs::remove_all(dir);
}

TEST(AssetTool, RejectsDamagedArchivesAndBadOptions) {
  const fs::path dir = ScratchDir("damaged");
  const struct {
    const char* what;
    Bytes bytes;
  } damaged[] = {
      {"shorter than the count", {1, 0}},
      {"count larger than the file", {0xFF, 0xFF, 0, 0, 8, 0, 0, 0}},
      {"offsets going backwards", {2, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4}},
      {"last offset past the end", {1, 0, 0, 0, 9, 0, 0, 0, 1, 2}},
      {"bytes after the last entry", {1, 0, 0, 0, 1, 0, 0, 0, 1, 2}},
  };
  for (const auto& d : damaged) {
    const fs::path file = dir / "bad.dat";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(d.bytes.data()), long(d.bytes.size()));
    EXPECT_EQ(RunTool("list \"" + file.string() + "\""), 1) << d.what;
    // The show judges an archive by the same rule.
    EXPECT_FALSE(ArchiveTableValid(d.bytes.data(), d.bytes.size(), 0, nullptr)) << d.what;
  }
  EXPECT_EQ(RunTool("list \"" + (dir / "missing.dat").string() + "\""), 1);
  EXPECT_EQ(RunTool(""), 2);
  EXPECT_EQ(RunTool("frobnicate"), 2);
  EXPECT_EQ(RunTool("generate"), 2);
  EXPECT_EQ(RunTool("unpack only-one-argument"), 2);
  fs::remove_all(dir);
}

}  // namespace
