// fuzz_picture.cpp — fuzz entry for one picture decoder (chosen at build time by
// VEXEL_FUZZ_DECODER: 0 PCX, 1 24-bit TGA, 2 32-bit TGA) on a single archive entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/decoders.h"
#include "assets/mem_stream.h"
#include "fuzz/fuzz_limits.h"
#include "platform/headless/headless.h"

#ifndef VEXEL_FUZZ_DECODER
#define VEXEL_FUZZ_DECODER 0
#endif

namespace {

HeadlessBackend& Backend() {
  static HeadlessBackend backend;
  return backend;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  if (VEXEL_FUZZ_DECODER == 0 ? fuzzlimits::HugePcx(data, size) : fuzzlimits::HugeTga(data, size)) return 0;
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

  DisplayDevice* device = nullptr;
  if (Failed(DisplayDeviceCreate(&device))) std::abort();
  Surface* picture = nullptr;
  const char* reason = nullptr;
  switch (VEXEL_FUZZ_DECODER) {
    case 0: picture = LoadPcxPicture(device, &archive, 0, &reason); break;
    case 1: picture = LoadTgaPicture(device, &archive, 0, &reason); break;
    default: picture = LoadTgaAlphaPicture(device, &archive, 0, &reason); break;
  }
  // Either a picture, or null with a reason; a decoder never shows a box itself.
  if (!picture && !reason) std::abort();
  if (!backend.errors.empty()) std::abort();
  DisplayDeviceRelease(device);
  if (archive.Pos != 0) std::abort();  // decoders read through their own stream
  return 0;
}
