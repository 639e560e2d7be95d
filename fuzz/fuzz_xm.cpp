// fuzz_xm.cpp — fuzz entry for the XM loader: any bytes as a song file, then a few seconds of
// the song rendered block by block through the same routine the mixing thread uses.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "music/file_layer.h"
#include "music/sound.h"
#include "music/xm.h"
#include "platform/wave.h"

namespace {

// The input is the only file there is; reads past its end give what is left, as fread does.
struct MemoryFile {
  const uint8_t* data;
  size_t size;
  size_t pos;
};
MemoryFile Input;
bool InputOpen = false;

void* Open(const char*) {
  if (InputOpen) return nullptr;
  InputOpen = true;
  Input.pos = 0;
  return &Input;
}
int Close(void*) {
  InputOpen = false;
  return 0;
}
int Read(void* buffer, int size, void* handle) {
  auto* f = static_cast<MemoryFile*>(handle);
  if (size <= 0 || f->pos >= f->size) return 0;
  const size_t n = size_t(size) < f->size - f->pos ? size_t(size) : f->size - f->pos;
  std::memcpy(buffer, f->data + f->pos, n);
  f->pos += n;
  return int(n);
}
int Seek(void* handle, int offset, int origin) {
  auto* f = static_cast<MemoryFile*>(handle);
  const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(f->pos) : -1;
  if (base < 0 || base + offset < 0) return -1;
  f->pos = size_t(base + offset);  // past the end is allowed, as with fseek
  return 0;
}
int Tell(void* handle) { return int(static_cast<MemoryFile*>(handle)->pos); }

// Three seconds at 44100 Hz: enough rows for effects, envelopes and loops to come round.
constexpr int RenderMs = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input = MemoryFile{data, size, 0};
  SoundSetFileCallbacks(Open, Close, Read, Seek, Tell);
  WaveUseNullDevice();
  SoundUseThread(false);

  Song* song = SongLoad("fuzz.xm", nullptr);
  if (InputOpen) std::abort();  // the loader must close what it opened
  if (!song) {
    // A refused file always says why.
    if (XmLoadError()[0] == '\0') std::abort();
    return 0;
  }
  if (!SoundInit(44100, 0)) std::abort();
  SongPlay(song);
  const int blocks = RenderMs / 20;
  for (int k = 0; k < blocks; ++k) {
    SoundRenderBlock(k % BlockCount);
    // A pattern loop back to row 0 reports row -1 until the next row begins.
    const int order = SongGetOrder(song), row = SongGetRow(song);
    if (order < 0 || order > 255 || row < -1 || row > 255) std::abort();
  }
  SongStop(song);
  SongFree(song);
  SoundClose();
  return 0;
}
