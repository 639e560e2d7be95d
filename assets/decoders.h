// decoders.h — archive entries to 32-bit surfaces: 8-bit PCX, 24-bit TGA, 32-bit TGA with alpha.
#pragma once
#include <cstdint>

#include "assets/mem_stream.h"
#include "platform/display.h"

Surface* LoadPcxPicture(DisplayDevice* device, MemStream* archive, uint32_t entry);
Surface* LoadTgaPicture(DisplayDevice* device, MemStream* archive, uint32_t entry);
Surface* LoadTgaAlphaPicture(DisplayDevice* device, MemStream* archive, uint32_t entry);
