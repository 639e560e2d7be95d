// png_writer_zlib.cpp — the PNG writer where libpng is not at hand (the Windows build): the
// chunks written here, the pixels deflated by zlib. It lays the file out as libpng does with
// the settings of png_writer.cpp (one row filter, its deflate level and strategy, 8 KiB IDAT
// chunks), so a fast export's frames come out byte for byte as on Linux.
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "shell/export/png_writer.h"

namespace {

constexpr size_t IdatChunkBytes = 8192;  // libpng's default compression buffer

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

bool WriteChunk(std::FILE* f, const char* type, const uint8_t* data, size_t size) {
  std::vector<uint8_t> head;
  PutBE32(head, uint32_t(size));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size) crc = crc32(crc, data, uInt(size));
  std::vector<uint8_t> tail;
  PutBE32(tail, uint32_t(crc));
  return std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fwrite(tail.data(), 1, 4, f) == 4;
}

// Each row gets the Sub filter: every byte less the same colour's byte one pixel to the left.
void FilterSub(const uint8_t* row, size_t bytes, uint8_t* out) {
  out[0] = 1;
  for (size_t i = 0; i < bytes; ++i) out[1 + i] = uint8_t(row[i] - (i >= 3 ? row[i - 3] : 0));
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              uint32_t stridePixels, bool fast) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE32(ihdr, width);
  PutBE32(ihdr, height);
  for (uint8_t b : {8, 2, 0, 0, 0}) ihdr.push_back(b);  // 8-bit RGB, deflate, filtered, no interlace
  bool ok = std::fwrite(Signature, 1, 8, f) == 8 && WriteChunk(f, "IHDR", ihdr.data(), ihdr.size());

  z_stream z{};
  // Filtered rows deflate best with Z_FILTERED, which is also what libpng picks for them.
  ok = ok && deflateInit2(&z, fast ? 1 : 3, Z_DEFLATED, 15, 8, Z_FILTERED) == Z_OK;
  std::vector<uint8_t> rgb(size_t(width) * 3), filtered(rgb.size() + 1), out(IdatChunkBytes);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  auto drain = [&](int flush) {
    for (;;) {
      const int r = deflate(&z, flush);
      if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return false;
      if (z.avail_out == 0) {
        if (!WriteChunk(f, "IDAT", out.data(), out.size())) return false;
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
      }
      if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) return true;
    }
  };
  for (uint32_t y = 0; ok && y < height; ++y) {
    const uint32_t* src = pixels + size_t(y) * stridePixels;
    for (uint32_t x = 0; x < width; ++x) {
      rgb[3 * x] = uint8_t(src[x] >> 16);
      rgb[3 * x + 1] = uint8_t(src[x] >> 8);
      rgb[3 * x + 2] = uint8_t(src[x]);
    }
    FilterSub(rgb.data(), rgb.size(), filtered.data());
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    ok = drain(Z_NO_FLUSH);
  }
  ok = ok && drain(Z_FINISH);
  const size_t left = out.size() - z.avail_out;
  ok = ok && (left == 0 || WriteChunk(f, "IDAT", out.data(), left));
  deflateEnd(&z);
  ok = ok && WriteChunk(f, "IEND", nullptr, 0);
  return std::fclose(f) == 0 && ok;
}
