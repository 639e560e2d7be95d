// resources.h — the start-up dialog's bitmap (resource 121) and the program icon (resource 102).
#pragma once
#include <cstdint>

// The dialog picture: 182x150 pixels as the dialog shows it, 0x00RRGGBB, row by row, drawn
// from a 16-colour palette. The pixels live for the whole program.
const uint32_t* DialogBitmapPixels(int* width, int* height);

// The icon at `size` 32 or 16 (any other size gives null): size*size pixels 0xAARRGGBB,
// alpha 0 around the emblem, 16 colours.
const uint32_t* IconPixels(int size);
