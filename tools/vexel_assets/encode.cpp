// encode.cpp — PCX (with colour reduction) and TGA encoders for the picture generator.
#include "tools/vexel_assets/encode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <dlfcn.h>
#include <libimagequant.h>

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

int Distance(uint32_t a, uint32_t b) {
  int dr = int(a >> 16 & 255) - int(b >> 16 & 255);
  int dg = int(a >> 8 & 255) - int(b >> 8 & 255);
  int db = int(a & 255) - int(b & 255);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// libimagequant may be built with OpenMP, and its k-means then adds up per-thread partial sums:
// the palette would depend on how many cores the machine has. One thread keeps the bytes the
// same everywhere. Looked up at run time so the tool itself needs no OpenMP.
void QuantiseOnOneThread() {
  static const bool pinned = [] {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
    return true;
  }();
  (void)pinned;
}

// Reduces a picture of more than `slots` colours with libimagequant, dithered where it helps.
// Key pixels go in as fully transparent, so they take no share of the opaque colours and spread
// no error into their neighbours; the caller's palette already holds the key when keyed. Fills
// `index` for every non-key pixel and appends the reduced colours to `palette`.
bool Quantise(const Canvas& c, int slots, std::vector<uint32_t>& palette, std::vector<uint8_t>& index) {
  QuantiseOnOneThread();
  const auto& px = c.Pixels();
  const bool keyed = c.Keyed();
  const uint32_t key = c.Key();
  bool anyKey = false;
  std::vector<uint8_t> rgba(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t p = px[i];
    if (keyed && p == key) {
      anyKey = true;  // stays 0, 0, 0, 0
      continue;
    }
    rgba[i * 4] = uint8_t(p >> 16), rgba[i * 4 + 1] = uint8_t(p >> 8), rgba[i * 4 + 2] = uint8_t(p);
    rgba[i * 4 + 3] = 255;
  }

  // The transparent entry, when there are key pixels, is one of liq's colours but none of ours.
  for (int ask = anyKey ? slots + 1 : slots; ask >= 2; --ask) {
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, ask);
    liq_set_speed(attr, 3);
    liq_set_quality(attr, 0, 100);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), c.Width(), c.Height(), 0.0);
    liq_result* result = nullptr;
    bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
    std::vector<uint8_t> mapped(px.size());
    std::vector<int> slotOf;
    if (ok) {
      liq_set_dithering_level(result, 1.0f);
      ok = liq_write_remapped_image(result, image, mapped.data(), mapped.size()) == LIQ_OK;
    }
    std::vector<uint32_t> colours;
    if (ok) {
      const liq_palette* pal = liq_get_palette(result);
      for (unsigned k = 0; k < pal->count; ++k) {
        const liq_color& e = pal->entries[k];
        if (e.a < 128) {
          slotOf.push_back(-1);
          continue;
        }
        uint32_t rgb = uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | e.b;
        if (keyed && rgb == key) rgb ^= 0x000100;  // never a second key entry
        slotOf.push_back(int(palette.size() + colours.size()));
        colours.push_back(rgb);
      }
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    if (!ok) return false;
    if (int(colours.size()) > slots) continue;  // liq kept a half-transparent blend: ask for fewer

    palette.insert(palette.end(), colours.begin(), colours.end());
    for (size_t i = 0; i < px.size(); ++i) {
      const uint32_t p = px[i];
      if (keyed && p == key) continue;
      int s = mapped[i] < slotOf.size() ? slotOf[mapped[i]] : -1;
      if (s < 0) {  // dithered onto the transparent entry: take the nearest real colour instead
        s = int(palette.size() - colours.size());
        for (size_t k = s; k < palette.size(); ++k)
          if (Distance(palette[k], p) < Distance(palette[size_t(s)], p)) s = int(k);
      }
      index[i] = uint8_t(s);
    }
    return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> EncodePcx(const Canvas& c) {
  const int w = c.Width(), h = c.Height();
  const auto& px = c.Pixels();
  const bool keyed = c.Keyed();
  const uint32_t key = c.Key();

  // Palette: slot 0 is the key when there is one; the picture's colours fill the rest.
  std::map<uint32_t, uint32_t> counts;
  const int slots = keyed ? 255 : 256;
  for (uint32_t p : px) {
    if (!(keyed && p == key)) ++counts[p];
    if (int(counts.size()) > slots) break;  // reduction needed; exact counts no longer matter
  }
  std::vector<uint32_t> palette;
  if (keyed) palette.push_back(key);
  std::vector<uint8_t> index(px.size(), 0);

  if (int(counts.size()) <= slots) {
    std::map<uint32_t, uint8_t> slotOf;
    for (auto& [rgb, n] : counts) {
      slotOf[rgb] = uint8_t(palette.size());
      palette.push_back(rgb);
    }
    for (size_t i = 0; i < px.size(); ++i)
      index[i] = (keyed && px[i] == key) ? 0 : slotOf[px[i]];
  } else if (!Quantise(c, slots, palette, index)) {
    // Only on allocation failure: the build must stop rather than ship a broken picture.
    std::fprintf(stderr, "vexel-assets: colour reduction failed for a %dx%d picture\n", w, h);
    std::abort();
  }
  palette.resize(256, 0);

  const int bytesPerLine = (w + 1) & ~1;
  std::vector<uint8_t> out(128, 0);
  out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 8;
  Put16(out, 8, w - 1);
  Put16(out, 10, h - 1);
  Put16(out, 12, 72);
  Put16(out, 14, 72);
  out[65] = 1;
  Put16(out, 66, bytesPerLine);
  Put16(out, 68, 1);  // colour palette
  std::vector<uint8_t> line(bytesPerLine);
  for (int y = 0; y < h; ++y) {
    std::copy_n(index.begin() + size_t(y) * w, w, line.begin());
    if (bytesPerLine > w) line[w] = line[w - 1];  // padding repeats the last pixel: cheaper runs
    for (int x = 0; x < bytesPerLine;) {
      int run = 1;
      while (x + run < bytesPerLine && run < 63 && line[x + run] == line[x]) ++run;
      if (run > 1 || line[x] >= 0xC0) out.push_back(uint8_t(0xC0 | run));
      out.push_back(line[x]);
      x += run;
    }
  }
  out.push_back(0x0C);
  for (uint32_t rgb : palette) {
    out.push_back(uint8_t(rgb >> 16));
    out.push_back(uint8_t(rgb >> 8));
    out.push_back(uint8_t(rgb));
  }
  return out;
}

std::vector<uint8_t> EncodeTga(const Canvas& c, bool withAlpha) {
  const int w = c.Width(), h = c.Height();
  const int n = withAlpha ? 4 : 3;
  std::vector<uint8_t> out(18, 0);
  out[2] = 10;
  Put16(out, 12, w);
  Put16(out, 14, h);
  out[16] = uint8_t(8 * n);
  out[17] = withAlpha ? 8 : 0;  // alpha bits; origin bottom-left
  auto pixel = [&](int x, int y) {
    uint32_t rgb = c.Pixels()[size_t(y) * w + x];
    return withAlpha ? (uint32_t(c.Alpha(x, y)) << 24 | rgb) : rgb;
  };
  auto put = [&](uint32_t v) {
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v >> 16));
    if (withAlpha) out.push_back(uint8_t(v >> 24));
  };
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w;) {
      int run = 1;
      while (x + run < w && run < 128 && pixel(x + run, y) == pixel(x, y)) ++run;
      if (run > 1) {
        out.push_back(uint8_t(0x80 | (run - 1)));
        put(pixel(x, y));
        x += run;
        continue;
      }
      // Raw packet up to the next pair of equal pixels.
      int len = 1;
      while (x + len < w && len < 128 && !(x + len + 1 < w && pixel(x + len, y) == pixel(x + len + 1, y))) ++len;
      out.push_back(uint8_t(len - 1));
      for (int i = 0; i < len; ++i) put(pixel(x + i, y));
      x += len;
    }
  }
  return out;
}
