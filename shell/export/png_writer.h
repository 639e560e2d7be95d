// png_writer.h — writes 0x00RRGGBB pixels as an 8-bit RGB PNG.
#pragma once
#include <cstdint>
#include <string>

// `fast` trades size for time (the fastest deflate level and one cheap row filter), for
// exports that write thousands of frames.
bool WritePng(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              uint32_t stridePixels, bool fast = false);
