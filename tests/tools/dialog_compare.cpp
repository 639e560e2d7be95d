// dialog_compare.cpp — checks a screenshot of the start-up dialog's window against the dialog
// as it is drawn (DialogDraw) at 1x, as it opens: "Fullscreen" ticked, the focus on
// "You've been warned...". Used by the Xvfb test of the desktop program, and for the page's
// test it writes that drawing as the canvas holds it.
//
//   dialog_compare SHOT.xwd      every pixel must match: exit 0 when they do; otherwise says
//                                how many differ and where
//   dialog_compare --rgba OUT    writes the drawing as DialogWidth x DialogHeight RGBA bytes
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialog_draw.h"
#include "tests/tools/xwd_read.h"

namespace {
std::vector<uint32_t> Drawn() {
  std::vector<uint32_t> px(size_t(DialogWidth) * DialogHeight);
  DialogDraw(px.data(), DialogWidth, true, DialogDefaultFocus);
  return px;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--rgba") {
    std::vector<uint8_t> rgba;
    for (uint32_t p : Drawn()) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    FILE* f = std::fopen(argv[2], "wb");
    const bool written = f && std::fwrite(rgba.data(), 1, rgba.size(), f) == rgba.size();
    if (f) std::fclose(f);
    return written ? 0 : 2;
  }
  std::vector<uint8_t> xwd;
  std::vector<uint32_t> shot;
  int w = 0, h = 0;
  if (argc != 2 || !ReadFile(argv[1], &xwd) || !ReadXwd(xwd, &w, &h, &shot)) {
    std::fprintf(stderr, "usage: dialog_compare SHOT.xwd (a 32-bit TrueColor window dump) | --rgba OUT\n");
    return 2;
  }
  if (w != DialogWidth || h != DialogHeight) {
    std::printf("the window is %dx%d, the dialog %dx%d\n", w, h, DialogWidth, DialogHeight);
    return 1;
  }
  const std::vector<uint32_t> drawn = Drawn();
  long differ = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shot[size_t(y) * w + x] != drawn[size_t(y) * w + x] && differ++ == 0) firstX = x, firstY = y;
  if (differ) std::printf("%ld pixels differ, the first at %d,%d\n", differ, firstX, firstY);
  else std::printf("the window shows the dialog as drawn\n");
  return differ ? 1 : 0;
}
