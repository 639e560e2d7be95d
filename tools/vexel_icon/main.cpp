// vexel-icon: writes the program's icon, as the window shows it, into PNG files for the
// desktop's icon theme (a build step; not installed).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/resources.h"

int main(int argc, char** argv) {
  if (argc < 3 || (argc - 1) % 2 != 0) {
    std::fprintf(stderr, "usage: vexel-icon SIZE OUT.png [SIZE OUT.png ...]   (SIZE 16 or 32)\n");
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const int size = std::atoi(argv[i]);
    const uint32_t* pixels = IconPixels(size);
    if (!pixels) {
      std::fprintf(stderr, "vexel-icon: there is no %s-pixel icon (16 or 32)\n", argv[i]);
      return 2;
    }
    // 0xAARRGGBB words, written out as R, G, B, A bytes.
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (size_t p = 0; p < size_t(size) * size; ++p) {
      rgba[4 * p + 0] = uint8_t(pixels[p] >> 16);
      rgba[4 * p + 1] = uint8_t(pixels[p] >> 8);
      rgba[4 * p + 2] = uint8_t(pixels[p]);
      rgba[4 * p + 3] = uint8_t(pixels[p] >> 24);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[i + 1], 0, rgba.data(), 0, nullptr)) {
      std::fprintf(stderr, "vexel-icon: cannot write %s: %s\n", argv[i + 1], image.message);
      return 1;
    }
  }
  return 0;
}
