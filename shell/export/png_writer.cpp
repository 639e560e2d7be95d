// png_writer.cpp — frames and contact sheets to PNG through libpng.
#include "shell/export/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

// Writes 0xRRGGBB pixels to a PNG file one row at a time, so only a single converted row is held
// in memory. The file is opened first, and a later failure can leave a partial one behind. The
// fast setting trades size for time.
bool WritePng(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              uint32_t stridePixels, bool fast) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // With no handlers given, libpng reports errors by jumping back here, where setjmp then returns
  // nonzero.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, fast ? 1 : 3);  // size matters less than time here
  // One fixed filter spares libpng from choosing among several for each row.
  if (fast) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(width) * 3);
  for (uint32_t y = 0; y < height; ++y) {
    // The stride is in pixels and may exceed the width.
    const uint32_t* src = pixels + size_t(y) * stridePixels;
    for (uint32_t x = 0; x < width; ++x) {
      row[3 * x] = png_byte(src[x] >> 16);
      row[3 * x + 1] = png_byte(src[x] >> 8);
      row[3 * x + 2] = png_byte(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes are flushed here, so a full disk may show only now.
  return std::fclose(f) == 0;
}
