// canvas.h — an RGB(A) drawing surface for building pictures, aware of the picture's colour key.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
  constexpr uint32_t Packed() const { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }
};

constexpr Rgb RgbOf(uint32_t packed) {
  return Rgb{uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed)};
}
Rgb Mix(Rgb a, Rgb b, int t256);  // a + (b - a) * t / 256, t clamped to 0..256

// Deterministic pseudo-random numbers for texture (the same sequence on every run and machine).
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Below(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }
};

// Smooth value noise in 0..255, periodic in x with `period` cells when period > 0.
int ValueNoise(int x, int y, int cell, uint32_t seed, int periodX = 0, int periodY = 0);

class Canvas {
 public:
  Canvas(int width, int height, bool keyed = false, uint32_t key = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Keyed() const { return keyed_; }
  uint32_t Key() const { return key_; }

  // Art colours never land exactly on the key: a colour equal to it is nudged by one step.
  Rgb Safe(Rgb c) const;
  void Plot(int x, int y, Rgb c);
  void Blend(int x, int y, Rgb c, int alpha256);  // mix c over the pixel; key pixels take c plainly
  Rgb Get(int x, int y) const { return RgbOf(pixels_[size_t(y) * width_ + x]); }
  bool IsKey(int x, int y) const { return keyed_ && pixels_[size_t(y) * width_ + x] == key_; }
  void ClearToKey();  // the whole picture becomes transparent background

  void Fill(Rgb c) { FillRect(0, 0, width_, height_, c); }
  void FillRect(int x0, int y0, int x1, int y1, Rgb c);              // right/bottom exclusive
  void KeyRect(int x0, int y0, int x1, int y1);                      // set to the key colour
  void KeyEllipse(int cx, int cy, int rx, int ry);                   // a see-through hole
  void VerticalGradient(int y0, int y1, Rgb top, Rgb bottom);        // full width
  void Disc(int cx, int cy, int radius, Rgb c);
  void Ellipse(int cx, int cy, int rx, int ry, Rgb c);
  void Ring(int cx, int cy, int radius, int thickness, Rgb c);
  void Line(int x0, int y0, int x1, int y1, int thickness, Rgb c);
  void Frame(int x0, int y0, int x1, int y1, int thickness, Rgb c);  // rectangle outline
  void Polygon(const std::vector<std::pair<int, int>>& pts, Rgb c);

  // Lettering in the built-in font, `scale` pixels per font dot; returns the text's width.
  int Text(int x, int y, std::string_view text, int scale, Rgb c);
  void TextShadowed(int x, int y, std::string_view text, int scale, Rgb c, Rgb shadow);
  void TextCentred(int cx, int cy, std::string_view text, int scale, Rgb c, Rgb shadow);
  static int TextWidth(std::string_view text, int scale);

  // Per-pixel alpha (used by 32-bit TGA pictures); 255 everywhere until set.
  void SetAlpha(int x, int y, uint8_t a);
  uint8_t Alpha(int x, int y) const { return alpha_[size_t(y) * width_ + x]; }

  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  int width_, height_;
  bool keyed_;
  uint32_t key_;
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> alpha_;
};
