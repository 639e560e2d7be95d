// offline.cpp — renders a song into a WAV file as fast as the machine allows, block by block
// through the same rendering routine the mixing thread uses (render.cpp).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "music/sound.h"
#include "platform/wave.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

void Le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void WriteHeader(FILE* f, int rate, uint32_t dataBytes) {
  uint8_t h[44] = {};
  std::memcpy(h, "RIFF", 4);
  Le32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Le32(h + 16, 16);
  h[20] = 1;  // PCM
  h[22] = 2;  // stereo
  Le32(h + 24, uint32_t(rate));
  Le32(h + 28, uint32_t(rate) * 4);
  h[32] = 4;
  h[34] = 16;
  std::memcpy(h + 36, "data", 4);
  Le32(h + 40, dataBytes);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
}

}  // namespace

namespace {

// The WAV's data as it is rendered; the size field of a RIFF file ends the song at 4 GiB.
struct WavTarget {
  FILE* out;
  uint64_t bytes = 0;
  bool tooLong = false;
  bool writeFailed = false;
};

bool WriteWavFrames(const int16_t* frames, size_t count, void* context) {
  WavTarget* target = static_cast<WavTarget*>(context);
  if (target->bytes + uint64_t(count) * 4 > 0xFFFFFFD0ull) {
    target->tooLong = true;
    return false;
  }
  target->bytes += uint64_t(count) * 4;
  target->writeFailed = std::fwrite(frames, 4, count, target->out) != count;
  return !target->writeFailed;
}

}  // namespace

int XmRenderWav(const XmPlayerOptions& options, Song* song) {
  if (options.seconds >= 0 && uint64_t(std::llround(options.seconds * options.rate)) * 4 > 0xFFFFFFD0ull) {
    std::fprintf(stderr, "vexel-xm: %.0f seconds do not fit in a WAV file\n", options.seconds);
    return 2;
  }
  FILE* out = std::fopen(options.wavPath.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.wavPath.c_str(), std::strerror(errno));
    return 1;
  }
  WriteHeader(out, options.rate, 0);

  const auto start = std::chrono::steady_clock::now();
  WavTarget target{out};
  uint64_t written = 0;
  const bool rendered = XmRenderOffline(options, song, WriteWavFrames, &target, &written);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  WriteHeader(out, options.rate, uint32_t(written * 4));
  const bool closed = std::fclose(out) == 0;
  if (!rendered && !target.tooLong && !target.writeFailed) return 1;  // no sound output; said already
  if (target.tooLong) {
    std::fprintf(stderr, "vexel-xm: the song does not fit in a WAV file; %s holds its first %.0f s\n",
                 options.wavPath.c_str(), double(written) / options.rate);
    return 1;
  }
  if (!closed || target.writeFailed) {
    std::fprintf(stderr, "vexel-xm: writing %s failed\n", options.wavPath.c_str());
    return 1;
  }
  const double seconds = double(written) / options.rate;
  std::fprintf(stderr, "vexel-xm: %.1f s rendered in %.2f s (%.0fx real time) into %s\n", seconds, took,
               took > 0 ? seconds / took : 0.0, options.wavPath.c_str());
  return 0;
}
