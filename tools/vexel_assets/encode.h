// encode.h — writes canvases as the PCX and TGA files the show's decoders read.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/vexel_assets/canvas.h"

// 8-bit RLE PCX with a 256-colour palette at the end. Pictures of more than 256 colours are
// reduced with libimagequant (dithered where gradients need it); the key colour, when the canvas
// has one, keeps an exact palette slot of its own (slot 0) and no other pixel is mapped to it.
std::vector<uint8_t> EncodePcx(const Canvas& c);

// Run-length coded TGA (image type 10), rows bottom-up: 24-bit BGR, or 32-bit BGRA with the
// canvas alpha as the fourth byte.
std::vector<uint8_t> EncodeTga(const Canvas& c, bool withAlpha);
