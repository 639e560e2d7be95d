// dialog_compare.cpp — checks a screenshot of the start-up dialog's window against the dialog
// as it is drawn (DialogDraw) at 1x, as it opens: "Fullscreen" ticked, the focus on
// "You've been warned...". Used by the Xvfb test of the desktop program.
//
//   dialog_compare SHOT.xwd
//
// Every pixel must match. Exit 0 when they do; otherwise says how many differ and where.
#include <cstdio>
#include <vector>

#include "platform/dialog_draw.h"
#include "tests/tools/xwd_read.h"

int main(int argc, char** argv) {
  std::vector<uint8_t> xwd;
  std::vector<uint32_t> shot;
  int w = 0, h = 0;
  if (argc != 2 || !ReadFile(argv[1], &xwd) || !ReadXwd(xwd, &w, &h, &shot)) {
    std::fprintf(stderr, "usage: dialog_compare SHOT.xwd (a 32-bit TrueColor window dump)\n");
    return 2;
  }
  if (w != DialogWidth || h != DialogHeight) {
    std::printf("the window is %dx%d, the dialog %dx%d\n", w, h, DialogWidth, DialogHeight);
    return 1;
  }
  std::vector<uint32_t> drawn(size_t(DialogWidth) * DialogHeight);
  DialogDraw(drawn.data(), DialogWidth, true, DialogDefaultFocus);
  long differ = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shot[size_t(y) * w + x] != drawn[size_t(y) * w + x] && differ++ == 0) firstX = x, firstY = y;
  if (differ) std::printf("%ld pixels differ, the first at %d,%d\n", differ, firstX, firstY);
  else std::printf("the window shows the dialog as drawn\n");
  return differ ? 1 : 0;
}
