// fuzz_picture.cpp — fuzz entry for one picture decoder (chosen at build time by
// VEXEL_FUZZ_DECODER: 0 PCX, 1 24-bit TGA, 2 32-bit TGA) on a single archive entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/decoders.h"
#include "assets/mem_stream.h"
#include "platform/headless/headless.h"
#include "shell/display.h"

#ifndef VEXEL_FUZZ_DECODER
#define VEXEL_FUZZ_DECODER 0
#endif

namespace {

HeadlessBackend& Backend() {
  static HeadlessBackend backend;
  return backend;
}

uint32_t Le16(const uint8_t* data, size_t size, size_t at) {
  return uint32_t(at < size ? data[at] : 0) | uint32_t(at + 1 < size ? data[at + 1] : 0) << 8;
}

// Pictures the display accepts but that take hundreds of megabytes: their decoding is the
// same loop as for a small one, and they would only slow the fuzzer down to a crawl. Sizes the
// display refuses still go through (they fail before anything is allocated).
bool HugeButAccepted(const uint8_t* data, size_t size) {
  uint64_t w, h;
  if (VEXEL_FUZZ_DECODER == 0) {
    w = uint64_t(int64_t(Le16(data, size, 8)) - int64_t(Le16(data, size, 4)) + 1);
    h = uint64_t(int64_t(Le16(data, size, 10)) - int64_t(Le16(data, size, 6)) + 1);
  } else {
    w = Le16(data, size, 12), h = Le16(data, size, 14);
  }
  return w <= SurfaceMaxDimension && h <= SurfaceMaxDimension && w * h > (1u << 22);
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24) || HugeButAccepted(data, size)) return 0;
  HeadlessBackend& backend = Backend();
  PlatformSetBackend(&backend);
  backend.errors.clear();
  PlatformResetQueue();

  // An archive of one entry holding exactly the input, in a block of its own so that a read
  // past the entry's end is a read past the block's end.
  std::vector<uint8_t> file(8 + size);
  PutLe32(file.data(), 1);
  PutLe32(file.data() + 4, uint32_t(size));
  if (size) std::memcpy(file.data() + 8, data, size);
  MemStream archive{int32_t(file.size()), 0, file.data()};

  if (Failed(DisplayDeviceCreate(&DirectDrawDevice))) std::abort();
  Surface* picture = nullptr;
  switch (VEXEL_FUZZ_DECODER) {
    case 0: picture = LoadPcxPicture(DirectDrawDevice, &archive, 0); break;
    case 1: picture = LoadTgaPicture(DirectDrawDevice, &archive, 0); break;
    default: picture = LoadTgaAlphaPicture(DirectDrawDevice, &archive, 0); break;
  }
  // Either a picture, or exactly one error box and the display shut down.
  if (picture) {
    if (!backend.errors.empty() || !DirectDrawDevice) std::abort();
  } else if (backend.errors.size() != 1 || DirectDrawDevice) {
    std::abort();
  }
  ShutdownDemo();
  if (archive.Pos != 0) std::abort();  // decoders read through their own stream
  return 0;
}
