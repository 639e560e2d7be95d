// test_render_edges.cpp — every primitive on rectangles that leave the screen or the surface, and
// on destinations smaller and larger than the screen: nothing is written outside the drawable
// part of the destination, and what is drawn there is what a 640x480 frame would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/render.h"

namespace {

constexpr uint32_t Guard = 0xDEADBEEFu;  // no pattern pixel and no blend result has byte X 0xDE

// A destination whose pixels lie inside a larger buffer: guard rows above and below, and
// padding after each row (the pitch is wider than the surface), all holding Guard.
class Guarded {
 public:
  static constexpr int GuardRows = 3, PadWords = 7;

  Guarded(uint32_t w, uint32_t h) : pitchWords_(w + PadWords), buffer_((h + 2 * GuardRows) * pitchWords_, Guard) {
    surface_.width = w;
    surface_.height = h;
    surface_.pitch = int32_t(pitchWords_ * 4);
    surface_.pixels = buffer_.data() + GuardRows * pitchWords_;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) At(int(x), int(y)) = Pattern(int(x), int(y));
  }
  Guarded(const Guarded&) = delete;

  Surface* surface() { return &surface_; }
  uint32_t& At(int x, int y) { return surface_.pixels[size_t(y) * pitchWords_ + size_t(x)]; }

  // Mid-range colours that every blend, tint and halving changes; byte X 0x11.
  static uint32_t Pattern(int x, int y) {
    const uint32_t red = 0x40 + uint32_t((x * 37 + y * 11) & 0x7F), blue = 0x40 + uint32_t((x ^ y) & 0x3F);
    return 0x11000000u | red << 16 | 0x60u << 8 | blue;
  }

  // Words of the buffer outside the surface's pixels that are not Guard any more.
  int BrokenGuards() const {
    int broken = 0;
    for (size_t i = 0; i < buffer_.size(); ++i) {
      const size_t row = i / pitchWords_, col = i % pitchWords_;
      const bool pixel = row >= GuardRows && row < GuardRows + surface_.height && col < surface_.width;
      if (!pixel && buffer_[i] != Guard) ++broken;
    }
    return broken;
  }

 private:
  size_t pitchWords_;
  std::vector<uint32_t> buffer_;
  Surface surface_;
};

struct SurfaceDeleter {
  void operator()(Surface* s) const { SurfaceRelease(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

// Sources: bright colours; every seventh pixel is the key 0x0000FF00; byte X runs through 0, 128, 255.
constexpr uint32_t Key = 0x0000FF00u;
SurfacePtr Source(uint32_t w, uint32_t h) {
  SurfacePtr s(SurfaceCreate(w, h));
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t i = y * w + x;
      const uint32_t alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255;
      SurfaceRow(s.get(), y)[x] = i % 7 == 3 ? Key : alpha << 24 | 0xE00000u | (i * 5 & 0xFF) << 8 | 0x20u;
    }
  return s;
}

// Where a caller asks a primitive to draw.
struct Placement {
  const char* what;
  int32_t x, y, w, h;
};
const Placement Placements[] = {
    {"straddling the bottom-left corner", -8, 479, 16, 2},
    {"the screen's second-last row", 0, 478, 640, 1},
    {"over the top-left corner", -20, -20, 50, 50},
    {"inside the screen", 30, 40, 100, 70},
    {"over the bottom-right corner", 630, 470, 40, 40},
    {"left of the screen", -1000, 5, 10, 10},
    {"below the screen", 10, 600, 30, 30},
    {"larger than the screen", -5, -7, 700, 500},
};

// An operation draws a placement's rectangle; scaled ones stretch a source half its size.
struct Operation {
  const char* name;
  bool scaled;  // clipping a stretch to a smaller destination samples the source anew
  std::function<void(Surface* dst, const Placement& p)> run;
  bool wholeScreen = false;  // draws over the whole screen, wherever the placement says
};

std::vector<Operation> Operations() {
  auto whole = [](const Placement& p) { return Source(uint32_t(p.w), uint32_t(p.h)); };
  auto half = [](const Placement& p) { return Source(uint32_t(p.w / 2 + 1), uint32_t(p.h / 2 + 1)); };
  return {
      {"BlendAlpha", false, [=](Surface* d, const Placement& p) { BlendAlpha(d, p.x, p.y, whole(p).get(), 100); }},
      {"BlendAlphaKeyed", false,
       [=](Surface* d, const Placement& p) { BlendAlphaKeyed(d, p.x, p.y, whole(p).get(), 180, Key); }},
      {"BlendSourceAlpha", false, [=](Surface* d, const Placement& p) { BlendSourceAlpha(d, p.x, p.y, whole(p).get()); }},
      {"BlitFaded", false, [=](Surface* d, const Placement& p) { BlitFaded(d, p.x, p.y, whole(p).get(), 128); }},
      {"BlendAlpha with an alpha beyond a byte", false,
       [=](Surface* d, const Placement& p) { BlendAlpha(d, p.x, p.y, whole(p).get(), 300); }},
      {"BlendAlphaScaled", true,
       [=](Surface* d, const Placement& p) { BlendAlphaScaled(d, p.x, p.y, p.w, p.h, half(p).get(), 0, 0, 0, 0, 90); }},
      {"BlendAlphaScaledKeyed", true,
       [=](Surface* d, const Placement& p) {
         BlendAlphaScaledKeyed(d, p.x, p.y, p.w, p.h, half(p).get(), 0, 0, 0, 0, 200, Key);
       }},
      {"BlitScaled", true,
       [=](Surface* d, const Placement& p) { BlitScaled(d, p.x, p.y, p.w, p.h, half(p).get(), 0, 0, 0, 0); }},
      {"BlitKeyed", true,
       [=](Surface* d, const Placement& p) { BlitKeyed(d, p.x, p.y, p.w, p.h, half(p).get(), 0, 0, 0, 0, Key); }},
      {"TileSurface", false, [=](Surface* d, const Placement& p) { TileSurface(d, p.x, p.y, Source(9, 5).get()); }, true},
      {"TintRect", false, [](Surface* d, const Placement& p) { TintRect(d, p.x, p.y, p.w, p.h, 128, 0xFFFFFF); }},
      {"TintRect with an amount beyond a byte", false,
       [](Surface* d, const Placement& p) { TintRect(d, p.x, p.y, p.w, p.h, -40, 0x123456); }},
      {"DarkenScanlines", false, [](Surface* d, const Placement& p) { DarkenScanlines(d, p.x, p.y, p.w, p.h); }},
  };
}

struct Size {
  uint32_t w, h;
};

// Each operation at each placement on each destination, against the same call on a 640x480
// frame: within the drawable part (the screen cut to the destination) the destination shows
// the frame's pixels; outside it, and outside the surface's buffer, nothing has changed. A
// stretch cut short by a small destination samples its source afresh, so there it is held only
// to staying inside.
TEST(RenderEdges, PrimitivesWriteOnlyInsideTheScreenAndTheirDestination) {
  const Size sizes[] = {{64, 64}, {1, 1}, {700, 500}, {640, 480}, {200, 479}};
  for (const Operation& op : Operations()) {
    for (const Placement& p : Placements) {
      Guarded frame(640, 480);
      op.run(frame.surface(), p);
      ASSERT_EQ(frame.BrokenGuards(), 0) << op.name << ", " << p.what << ", on the frame";
      for (const Size& size : sizes) {
        SCOPED_TRACE(std::string(op.name) + ", " + p.what + ", on " + std::to_string(size.w) + "x" +
                     std::to_string(size.h));
        Guarded dst(size.w, size.h);
        op.run(dst.surface(), p);
        EXPECT_EQ(dst.BrokenGuards(), 0);
        const int drawW = int(std::min(size.w, 640u)), drawH = int(std::min(size.h, 480u));
        const bool sameAsFrame = !op.scaled || (drawW == 640 && drawH == 480);
        // DarkenScanlines may reach three rows below its rectangle, to the end of its last group.
        const int64_t right = int64_t(p.x) + p.w, bottom = int64_t(p.y) + p.h + 3;
        int wrong = 0;
        for (int y = 0; y < int(size.h); ++y)
          for (int x = 0; x < int(size.w); ++x) {
            const bool drawable = x < drawW && y < drawH;
            const bool asked = op.wholeScreen || (x >= p.x && x < right && y >= p.y && y < bottom);
            uint32_t want = Guarded::Pattern(x, y);
            if (drawable && sameAsFrame) want = frame.At(x, y);
            if (!drawable || !asked || sameAsFrame) wrong += dst.At(x, y) != want;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

// The calls that used to write outside the surface, and that they still draw what they should.
TEST(RenderEdges, RectanglesAtTheBottomEdgeDrawTheirVisiblePartOnly) {
  Guarded s(640, 480);
  DarkenScanlines(s.surface(), 0, 478, 640, 1);  // its group of four rows reaches rows 479 and 480
  EXPECT_EQ(s.BrokenGuards(), 0);
  EXPECT_EQ(s.At(5, 478), Guarded::Pattern(5, 478));
  const uint32_t before = Guarded::Pattern(5, 479);
  EXPECT_EQ(s.At(5, 479), (before & 0xFF000000u) | ((before >> 1) & 0x7F7F7F));

  Guarded t(640, 480);
  TintRect(t.surface(), -8, 479, 16, 2, 255, 0xFFFFFF);
  EXPECT_EQ(t.BrokenGuards(), 0);
  EXPECT_EQ(t.At(0, 479) & 0xFFFFFF, 0xFEFEFEu);
  EXPECT_EQ(t.At(7, 479) & 0xFFFFFF, 0xFEFEFEu);
  EXPECT_EQ(t.At(8, 479), Guarded::Pattern(8, 479));
  EXPECT_EQ(t.At(0, 478), Guarded::Pattern(0, 478));

  // A whole-screen source onto a 64x64 surface: the surface is covered, nothing beyond it.
  Guarded small(64, 64);
  SurfacePtr src(SurfaceCreate(640, 480));
  for (uint32_t y = 0; y < 480; ++y) std::fill_n(SurfaceRow(src.get(), y), 640, 0x00FF0000u);
  BlendAlpha(small.surface(), 0, 0, src.get(), 255);
  EXPECT_EQ(small.BrokenGuards(), 0);
  EXPECT_EQ((small.At(63, 63) >> 16) & 255, 254u);
  EXPECT_EQ((small.At(0, 0) >> 16) & 255, 254u);
}

}  // namespace
