// fuzz_xm.cpp — fuzz entry for the XM loader: any bytes as a song file, then a few seconds of
// the song rendered block by block through the same routine the mixing thread uses.
#include <cstdint>
#include <cstdlib>

#include "music/file_layer.h"
#include "music/sound.h"
#include "music/xm.h"
#include "platform/wave.h"

namespace {

// Three seconds at 44100 Hz: enough rows for effects, envelopes and loops to come round.
constexpr int RenderMs = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is the only file there is.
  SoundUseMemoryFile("fuzz.xm", data, size);
  WaveUseNullDevice();
  SoundUseThread(false);

  Song* song = SongLoad("fuzz.xm", nullptr);
  if (SoundMemoryFilesOpen() != 0) std::abort();  // the loader must close what it opened
  if (!song) {
    // A refused file always says why.
    if (XmLoadError()[0] == '\0') std::abort();
    return 0;
  }
  if (!SoundInit(44100, 0)) std::abort();
  SongPlay(song);
  const int blocks = RenderMs / 20;
  for (int k = 0; k < blocks; ++k) {
    SoundRenderBlock(k % SoundPlayer().blockCount);
    // A pattern loop back to row 0 reports row -1 until the next row begins.
    const int order = SongGetOrder(song), row = SongGetRow(song);
    if (order < 0 || order > 255 || row < -1 || row > 255) std::abort();
  }
  SongStop(song);
  SongFree(song);
  SoundClose();
  return 0;
}
