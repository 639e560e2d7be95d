// xwd_read.h — reading the Xvfb tests' files: a whole file, and an X window dump (`xwd`) of a
// 24/32-bit TrueColor visual as 0x00RRGGBB pixels.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

inline bool ReadFile(const char* path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

inline uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// An X window dump of a 24/32-bit TrueColor visual as 0x00RRGGBB.
inline bool ReadXwd(const std::vector<uint8_t>& d, int* w, int* h, std::vector<uint32_t>* px) {
  if (d.size() < 100) return false;
  const uint32_t headerSize = Be32(&d[0]), width = Be32(&d[16]), height = Be32(&d[20]);
  const uint32_t byteOrder = Be32(&d[28]), bpp = Be32(&d[44]), bpl = Be32(&d[48]), ncolors = Be32(&d[76]);
  const uint32_t redMask = Be32(&d[56]), greenMask = Be32(&d[60]), blueMask = Be32(&d[64]);
  if (bpp != 32 || redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF) return false;
  const size_t start = size_t(headerSize) + size_t(ncolors) * 12;
  if (d.size() < start + size_t(bpl) * height || bpl < width * 4) return false;
  *w = int(width), *h = int(height);
  px->resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &d[start + size_t(y) * bpl + x * 4];
      const uint32_t v = byteOrder == 0 ? (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                                        : Be32(p);
      (*px)[size_t(y) * width + x] = v & 0xFFFFFF;
    }
  return true;
}
