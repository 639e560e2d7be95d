// recording_render.cpp — the recording stand-in for every rendering primitive.
#include "tests/support/recording_render.h"

#include <cstdio>

#include "render/render.h"
#include "scenes/scene.h"

namespace {
// Stands in for the renderer: each primitive draws nothing and turns its arguments into one line
// of text, which Log appends to a single list shared by the whole program. Surfaces are named from
// what Show holds at the moment of the call, so releasing a picture later does not alter its line.
// Lines keep call order and pile up until RecordingClear, so a test clears the list just before
// the scene call it checks.
std::vector<std::string> Calls;

// Lower case without padding: 0 gives 0x0. The longest result, 0xffffffff, takes 11 bytes with its
// terminator.
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%x", v);
  return b;
}

// Expects arguments already turned into text. The comma fold runs add from left to right, so the
// text keeps argument order: Back, 0, 0, Work, 128 under BlitFaded become
// BlitFaded(Back,0,0,Work,128).
template <typename... Args>
void Log(const char* op, const Args&... args) {
  std::string line = std::string(op) + "(";
  bool first = true;
  auto add = [&](const std::string& s) {
    if (!first) line += ",";
    line += s;
    first = false;
  };
  (add(args), ...);
  Calls.push_back(line + ")");
}

std::string N(int32_t v) { return std::to_string(v); }
std::string S(const Surface* s) { return RecordedSurfaceName(s); }
}  // namespace

std::vector<std::string>& RecordedCalls() { return Calls; }
void RecordingClear() { Calls.clear(); }

std::string RecordedSurfaceName(const Surface* s) {
  // Null has to be tested first: an unset buffer or an empty picture slot is null too and would
  // match below, giving Work or P0.
  if (!s) return "null";
  if (s == Show.WorkBuffer) return "Work";
  if (s == Show.BackBuffer) return "Back";
  for (int i = 0; i < PictureCount; ++i)
    if (Show.Pictures[i] == s) return "P" + std::to_string(i);
  // Two unnamed surfaces of equal size get the same text, so the log cannot tell them apart.
  return std::to_string(s->width) + "x" + std::to_string(s->height);
}

// ClipBlitRects is the real one (render/clip.cpp): pure arithmetic, nothing drawn.

HResult BlitScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh) {
  // The result is DD_OK whatever the arguments, so a scene cannot be taken down a failure path
  // through this call.
  Log("BlitScaled", S(dst), N(dx), N(dy), N(dw), N(dh), S(src), N(sx), N(sy), N(sw), N(sh));
  return DD_OK;
}
HResult BlitKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src, int32_t sx,
                  int32_t sy, int32_t sw, int32_t sh, uint32_t key) {
  Log("BlitKeyed", S(dst), N(dx), N(dy), N(dw), N(dh), S(src), N(sx), N(sy), N(sw), N(sh), Hex(key));
  return DD_OK;
}
void TileSurface(Surface* dst, int32_t x, int32_t y, Surface* src) { Log("TileSurface", S(dst), N(x), N(y), S(src)); }
void ClearSurface(Surface* s) { Log("ClearSurface", S(s)); }
// The last two coordinates are edges, not a size: 0,420,640,480 is a bar 60 rows high, while
// TintRect logs width and height.
void FillRect(Surface* s, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) {
  Log("FillRect", S(s), N(l), N(t), N(r), N(b), Hex(c));
}
void BlendAlpha(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t a) {
  Log("BlendAlpha", S(dst), N(x), N(y), S(src), N(a));
}
void BlendAlphaKeyed(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t a, uint32_t key) {
  Log("BlendAlphaKeyed", S(dst), N(x), N(y), S(src), N(a), Hex(key));
}
void BlendAlphaScaled(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src, int32_t sx,
                      int32_t sy, int32_t sw, int32_t sh, int32_t a) {
  Log("BlendAlphaScaled", S(dst), N(dx), N(dy), N(dw), N(dh), S(src), N(sx), N(sy), N(sw), N(sh), N(a));
}
void BlendAlphaScaledKeyed(Surface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Surface* src, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh, int32_t a, uint32_t key) {
  Log("BlendAlphaScaledKeyed", S(dst), N(dx), N(dy), N(dw), N(dh), S(src), N(sx), N(sy), N(sw), N(sh), N(a),
      Hex(key));
}
void BlendSourceAlpha(Surface* dst, int32_t x, int32_t y, Surface* src) {
  Log("BlendSourceAlpha", S(dst), N(x), N(y), S(src));
}
void BlitFaded(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t level) {
  Log("BlitFaded", S(dst), N(x), N(y), S(src), N(level));
}
void TintRect(Surface* s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t amount, uint32_t colour) {
  Log("TintRect", S(s), N(x), N(y), N(w), N(h), N(amount), Hex(colour));
}
void DarkenScanlines(Surface* s, int32_t x, int32_t y, int32_t w, int32_t h) {
  Log("DarkenScanlines", S(s), N(x), N(y), N(w), N(h));
}
