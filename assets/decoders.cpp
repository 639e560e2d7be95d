// decoders.cpp — turns archive entries into surfaces: 8-bit PCX with a 256-colour palette at
// the end, 24-bit TGA and 32-bit TGA with alpha, plain or run-length coded.
#include "assets/decoders.h"

#include <algorithm>
#include <cstring>

#include "assets/archive.h"

namespace {

// Decodes one archive entry into a surface of 32-bit pixels. Each decoder takes a stream over the
// entry, reads the header at fixed offsets, creates and locks a surface of that size, then moves
// the cursor to the pixel data and writes row by row. The stream's cursor is the shared state:
// header reads move it, so a seek must come before the pixels. Reads past the entry give 0, which
// lets the loops finish on short data without checking each byte.
MemStream EntryStream(MemStream* archive, uint32_t entry) {
  if (!archive) return MemStream{0, 0, nullptr};
  return ArchiveEntry(archive, entry);
}

uint16_t ReadU16At(MemStream* s, int32_t offset) {
  MemStreamSeek(s, offset, 0);
  // Low byte first: 0x80 then 0x02 gives 640. Two separate statements fix the order of the reads,
  // which one expression would not.
  const uint8_t lo = MemStreamGetByte(s);
  const uint8_t hi = MemStreamGetByte(s);
  return uint16_t(lo | hi << 8);
}

uint8_t ReadU8At(MemStream* s, int32_t offset) {
  MemStreamSeek(s, offset, 0);
  return MemStreamGetByte(s);
}

// Creates the picture's surface; null with the reason when the device refuses it.
Surface* CreatePicture(DisplayDevice* device, uint32_t width, uint32_t height, const char** reason) {
  SurfaceRequest request;
  request.flags = SurfaceDescFlags::Caps | SurfaceDescFlags::Height | SurfaceDescFlags::Width;
  request.width = width;
  request.height = height;
  request.caps = SurfaceCaps::OffscreenPlain | SurfaceCaps::SystemMemory;
  Surface* surface = nullptr;
  if (Failed(DisplayCreateSurface(device, request, &surface))) {
    if (reason) *reason = "the display refused the picture's surface (size or memory)";
    return nullptr;
  }
  return surface;
}

// The header fields of a PCX: a maximum below the minimum gives a size the display refuses,
// as it should.
void PcxSize(MemStream* s, uint32_t* width, uint32_t* height) {
  const uint16_t xmin = ReadU16At(s, 4), ymin = ReadU16At(s, 6);
  const uint16_t xmax = ReadU16At(s, 8), ymax = ReadU16At(s, 10);
  *width = uint32_t(int32_t(xmax) - int32_t(xmin) + 1);
  *height = uint32_t(int32_t(ymax) - int32_t(ymin) + 1);
}

void TgaSize(MemStream* s, uint32_t* width, uint32_t* height) {
  *width = ReadU16At(s, 12);
  *height = ReadU16At(s, 14);
}

// True when every byte still to come lies past the entry's end (and so reads as 0).
bool Exhausted(const MemStream* s) { return s->Pos >= s->Size; }

}  // namespace

Surface* LoadPcxPicture(DisplayDevice* device, MemStream* archive, uint32_t entry, const char** reason) {
  MemStream s = EntryStream(archive, entry);
  const uint8_t encoding = ReadU8At(&s, 2);
  uint32_t width, height;
  PcxSize(&s, &width, &height);
  const uint16_t bytesPerLine = ReadU16At(&s, 66);
  Surface* surface = CreatePicture(device, width, height, reason);
  if (!surface) return nullptr;

  SurfaceDesc desc;
  uint8_t* bits = nullptr;
  if (Failed(SurfaceLock(surface, &desc, &bits))) return surface;

  uint8_t palette[768];
  // An entry shorter than 768 bytes puts the cursor before its start. MemStreamRead fills that
  // part with 0, so the whole palette is set either way.
  MemStreamSeek(&s, s.Size - 768, 0);
  MemStreamRead(palette, 768, &s);
  uint32_t colours[256];
  for (int v = 0; v < 256; ++v)
    colours[v] = uint32_t(palette[3 * v]) << 16 | uint32_t(palette[3 * v + 1]) << 8 | palette[3 * v + 2];
  MemStreamSeek(&s, 128, 0);

  for (uint32_t row = 0; row < height; ++row) {
    // The pitch is a distance in bytes, so it is applied before the cast to pixels.
    uint32_t* out = reinterpret_cast<uint32_t*>(bits + size_t(row) * desc.pitch);
    // Tested once per row, this spares a large picture with little data the byte-by-byte loop. A
    // row that runs out midway finishes below with the same result.
    if (Exhausted(&s)) {
      // Past the entry's end every code is a single pixel of index 0.
      std::fill_n(out, std::min<uint32_t>(bytesPerLine, width), colours[0]);
      continue;
    }
    uint32_t produced = 0;
    // The row's length in the data is bytesPerLine, which may differ from the width. A byte of 192
    // is a run of length 0 and adds nothing, but the loop still ends, because bytes past the entry
    // read as 0 and count as one pixel each.
    while (produced < bytesPerLine) {
      const uint8_t b = MemStreamGetByte(&s);
      uint32_t count = 1;
      uint8_t v = b;
      if (encoding != 0 && b >= 192) {
        count = b - 192u;
        v = MemStreamGetByte(&s);
      }
      // Pixels beyond the width are consumed but not stored; a run never spills into
      // the next row.
      const uint32_t end = std::min(produced + count, width);
      if (produced < end) std::fill(out + produced, out + end, colours[v]);
      produced += count;
    }
  }
  SurfaceUnlock(surface);
  return surface;
}

namespace {

// The pixel size comes from the caller, not from the header; a wrong one shifts every pixel after
// the first.
Surface* LoadTga(DisplayDevice* device, MemStream* archive, uint32_t entry, int bytesPerPixel,
                 const char** reason) {
  MemStream s = EntryStream(archive, entry);
  const uint8_t idLength = ReadU8At(&s, 0);
  const uint8_t imageType = ReadU8At(&s, 2);
  uint32_t width, height;
  TgaSize(&s, &width, &height);
  Surface* surface = CreatePicture(device, width, height, reason);
  if (!surface) return nullptr;
  SurfaceDesc desc;
  uint8_t* bits = nullptr;
  if (Failed(SurfaceLock(surface, &desc, &bits))) return surface;
  // The pixels follow the 18-byte header and an ID field of variable length: an idLength of 10
  // puts them at offset 28.
  MemStreamSeek(&s, 18 + idLength, 0);

  auto readPixel = [&]() -> uint32_t {
    // Declarators in one declaration are evaluated left to right, so the bytes are taken as blue,
    // green, red. Moving the calls into the return expression would lose that order.
    const uint32_t b = MemStreamGetByte(&s), g = MemStreamGetByte(&s), r = MemStreamGetByte(&s);
    const uint32_t x = bytesPerPixel == 4 ? MemStreamGetByte(&s) : 0;
    return x << 24 | r << 16 | g << 8 | b;
  };
  // Rows are stored from the bottom of the picture up.
  const uint64_t total = uint64_t(width) * height;
  uint64_t stored = 0;
  auto store = [&](uint32_t pixel) {
    // In a picture 4 wide and 3 high, pixel 5 goes to row 3 - 1 - 1 = 1, column 1. A width of 0
    // never reaches this division, since total is then 0.
    const uint32_t row = height - 1 - uint32_t(stored / width), col = uint32_t(stored % width);
    reinterpret_cast<uint32_t*>(bits + size_t(row) * desc.pitch)[col] = pixel;
    ++stored;
  };
  auto fillRest = [&]() {
    while (stored < total) store(0);
  };

  if (imageType == 10) {
    while (stored < total) {
      // Zero filling gives what decoding would: a header byte of 0 is followed by one pixel of 0.
      // The surface must be unlocked on this way out too.
      if (Exhausted(&s)) return fillRest(), SurfaceUnlock(surface), surface;
      const uint8_t h = MemStreamGetByte(&s);
      // A header of 130 repeats one pixel 3 times; a header of 2 is followed by 3 separate pixels.
      // Packets may cross row ends, and the test against total stops one that runs past the last
      // pixel.
      if (h >= 128) {
        const uint32_t pixel = readPixel();
        for (uint32_t k = 0; k < uint32_t(h - 128) + 1 && stored < total; ++k) store(pixel);
      } else {
        for (uint32_t k = 0; k < uint32_t(h) + 1 && stored < total; ++k) store(readPixel());
      }
    }
  } else {
    while (stored < total) {
      if (Exhausted(&s)) return fillRest(), SurfaceUnlock(surface), surface;
      store(readPixel());
    }
  }
  SurfaceUnlock(surface);
  return surface;
}

}  // namespace

Surface* LoadTgaPicture(DisplayDevice* device, MemStream* archive, uint32_t entry, const char** reason) {
  return LoadTga(device, archive, entry, 3, reason);
}

Surface* LoadTgaAlphaPicture(DisplayDevice* device, MemStream* archive, uint32_t entry, const char** reason) {
  return LoadTga(device, archive, entry, 4, reason);
}

Surface* DecodePicture(PicFormat format, DisplayDevice* device, MemStream* archive, uint32_t entry,
                       const char** reason) {
  switch (format) {
    case PicFormat::Pcx: return LoadPcxPicture(device, archive, entry, reason);
    case PicFormat::Tga24: return LoadTgaPicture(device, archive, entry, reason);
    case PicFormat::Tga32: return LoadTgaAlphaPicture(device, archive, entry, reason);
  }
  // Reached only by a value outside the enumerators; *reason is then left as it was.
  return nullptr;
}

void PictureHeaderSize(PicFormat format, MemStream* archive, uint32_t entry, uint32_t* width,
                       uint32_t* height) {
  // With a null archive or an empty entry the fields read as 0, which gives 1 by 1 for PCX and 0
  // by 0 for TGA.
  MemStream s = EntryStream(archive, entry);
  if (format == PicFormat::Pcx) PcxSize(&s, width, height);
  else TgaSize(&s, width, height);
}
