// decoders.h — archive entries to 32-bit surfaces: 8-bit PCX, 24-bit TGA, 32-bit TGA with alpha.
//
// Each decoder reads one entry of an archive and creates its surface on the given device.
// Damaged data never reads outside the entry: missing bytes decode as 0. The one failure is a
// surface the device refuses (a size of 0, beyond its limits, or no memory): then the decoder
// gives null and a short reason, and leaves what to tell the user to its caller.
#pragma once
#include <cstdint>

#include "assets/mem_stream.h"
#include "assets/picture_table.h"
#include "platform/display.h"

Surface* LoadPcxPicture(DisplayDevice* device, MemStream* archive, uint32_t entry, const char** reason);
Surface* LoadTgaPicture(DisplayDevice* device, MemStream* archive, uint32_t entry, const char** reason);
Surface* LoadTgaAlphaPicture(DisplayDevice* device, MemStream* archive, uint32_t entry, const char** reason);

// The decoder of `format`.
Surface* DecodePicture(PicFormat format, DisplayDevice* device, MemStream* archive, uint32_t entry,
                       const char** reason);

// The size the header of entry `entry` announces, as its decoder of `format` reads it (no
// surface is made): lets a caller weigh a picture before decoding it.
void PictureHeaderSize(PicFormat format, MemStream* archive, uint32_t entry, uint32_t* width,
                       uint32_t* height);
