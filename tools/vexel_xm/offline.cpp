// offline.cpp — renders a song into a WAV file as fast as the machine allows, block by block
// through the same rendering routine the mixing thread uses.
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

int XmRenderWav(const XmPlayerOptions& options, Song* song) {
  const uint64_t total = uint64_t(std::llround(options.seconds * options.rate));
  if (total * 4 > 0xFFFFFFD0ull) {
    std::fprintf(stderr, "vexel-xm: %.0f seconds do not fit in a WAV file\n", options.seconds);
    return 2;
  }
  FILE* out = std::fopen(options.wavPath.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.wavPath.c_str(), std::strerror(errno));
    return 1;
  }
  // No device plays here: the null device stands in and this loop does the thread's work.
  WaveUseNullDevice();
  SoundUseThread(false);
  if (!SoundInit(options.rate, 0)) {
    std::fprintf(stderr, "vexel-xm: cannot open sound output at %d Hz\n", options.rate);
    std::fclose(out);
    return 1;
  }
  SongPlay(song);
  WriteHeader(out, options.rate, 0);

  const auto start = std::chrono::steady_clock::now();
  uint64_t written = 0;
  int block = 0;
  while (written < total) {
    SoundRenderBlock(block);
    const uint64_t n = std::min<uint64_t>(uint64_t(BlockFrames), total - written);
    std::fwrite(WaveBuffer + size_t(block) * size_t(BlockFrames) * 2, 4, size_t(n), out);
    written += n;
    block = block + 1 == BlockCount ? 0 : block + 1;
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  SongStop(song);
  SoundClose();
  WriteHeader(out, options.rate, uint32_t(written * 4));
  const bool ok = std::fclose(out) == 0;
  if (!ok) {
    std::fprintf(stderr, "vexel-xm: writing %s failed\n", options.wavPath.c_str());
    return 1;
  }
  std::fprintf(stderr, "vexel-xm: %.1f s rendered in %.2f s (%.0fx real time) into %s\n", options.seconds, took,
               took > 0 ? options.seconds / took : 0.0, options.wavPath.c_str());
  return 0;
}
