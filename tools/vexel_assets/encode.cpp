// encode.cpp — PCX (with colour reduction) and TGA encoders for the picture generator.
#include "tools/vexel_assets/encode.h"

#include <algorithm>
#include <map>

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

struct Bucket {
  uint32_t rgb;
  uint32_t count;
  int Channel(int ch) const { return int(rgb >> (16 - 8 * ch)) & 255; }
};

// Median cut over the colour histogram: split the box with the widest channel span (weighted by
// its pixel count) at the pixel median, until `want` boxes; each box gives its mean colour.
std::vector<uint32_t> MedianCut(std::vector<Bucket> hist, int want) {
  struct Box {
    size_t begin, end;
    int widestChannel = 0, span = 0;
    uint64_t pixels = 0;
  };
  auto measure = [&](Box& b) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    b.pixels = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
      for (int ch = 0; ch < 3; ++ch) {
        lo[ch] = std::min(lo[ch], hist[i].Channel(ch));
        hi[ch] = std::max(hi[ch], hist[i].Channel(ch));
      }
      b.pixels += hist[i].count;
    }
    b.span = -1;
    for (int ch = 0; ch < 3; ++ch)
      if (hi[ch] - lo[ch] > b.span) b.span = hi[ch] - lo[ch], b.widestChannel = ch;
  };
  std::vector<Box> boxes{{0, hist.size()}};
  measure(boxes[0]);
  while (int(boxes.size()) < want) {
    int best = -1;
    uint64_t bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      // Span matters more than population, so thin gradients still get their share of entries.
      uint64_t score = uint64_t(boxes[i].span) * boxes[i].span * (1 + boxes[i].pixels / 64);
      if (best < 0 || score > bestScore) best = int(i), bestScore = score;
    }
    if (best < 0) break;
    Box b = boxes[best];
    int ch = b.widestChannel;
    std::stable_sort(hist.begin() + b.begin, hist.begin() + b.end,
                     [ch](const Bucket& x, const Bucket& y) { return x.Channel(ch) < y.Channel(ch); });
    uint64_t half = b.pixels / 2, acc = 0;
    size_t cut = b.begin;
    while (cut < b.end - 1 && acc + hist[cut].count <= half) acc += hist[cut++].count;
    if (cut == b.begin) cut = b.begin + 1;
    Box left{b.begin, cut}, right{cut, b.end};
    measure(left);
    measure(right);
    boxes[best] = left;
    boxes.push_back(right);
  }
  std::vector<uint32_t> palette;
  for (const Box& b : boxes) {
    uint64_t sum[3] = {0, 0, 0}, n = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += uint64_t(hist[i].Channel(ch)) * hist[i].count;
      n += hist[i].count;
    }
    uint32_t rgb = 0;
    for (int ch = 0; ch < 3; ++ch) rgb = (rgb << 8) | uint32_t((sum[ch] + n / 2) / n);
    palette.push_back(rgb);
  }
  return palette;
}

int Distance(uint32_t a, uint32_t b) {
  int dr = int(a >> 16 & 255) - int(b >> 16 & 255);
  int dg = int(a >> 8 & 255) - int(b >> 8 & 255);
  int db = int(a & 255) - int(b & 255);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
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
  } else {
    // Too many colours: reduce to 6 bits a channel for the histogram, cut, then map each cell.
    auto cell = [](uint32_t p) { return ((p >> 18 & 63) << 12) | ((p >> 10 & 63) << 6) | (p >> 2 & 63); };
    std::vector<uint64_t> sums(size_t(1) << 18 << 2, 0);  // r, g, b, count per cell
    for (uint32_t p : px) {
      if (keyed && p == key) continue;
      uint64_t* s = &sums[size_t(cell(p)) * 4];
      s[0] += p >> 16 & 255, s[1] += p >> 8 & 255, s[2] += p & 255, s[3] += 1;
    }
    std::vector<Bucket> hist;
    for (size_t i = 0; i < (size_t(1) << 18); ++i) {
      const uint64_t* s = &sums[i * 4];
      if (s[3] == 0) continue;
      uint32_t rgb = uint32_t((s[0] / s[3]) << 16 | (s[1] / s[3]) << 8 | (s[2] / s[3]));
      hist.push_back({rgb, uint32_t(s[3])});
    }
    for (uint32_t rgb : MedianCut(hist, slots)) {
      if (keyed && rgb == key) rgb ^= 0x000100;  // never a second key entry
      palette.push_back(rgb);
    }
    std::vector<int16_t> cellSlot(size_t(1) << 18, -1);
    for (size_t i = 0; i < px.size(); ++i) {
      uint32_t p = px[i];
      if (keyed && p == key) continue;
      int16_t& s = cellSlot[cell(p)];
      if (s < 0) {
        int best = keyed ? 1 : 0;
        for (int k = best; k < int(palette.size()); ++k)
          if (Distance(palette[k], p) < Distance(palette[best], p)) best = k;
        s = int16_t(best);
      }
      index[i] = uint8_t(s);
    }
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
