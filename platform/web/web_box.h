// web_box.h — the show's error box as the page draws it on the canvas: caption bar, error
// sign, the text and an OK button, centred over the picture.
#pragma once
#include <cstdint>

// Draws the box into pixels (width x height, 0x00RRGGBB, pitch = width).
void ErrorBoxDraw(uint32_t* pixels, int width, int height, const char* caption, const char* text);
// True when (x, y) lies on the OK button of the box drawn for text, grown to at least minSize
// pixels across and down (TargetAt).
bool ErrorBoxOkAt(int x, int y, int width, int height, const char* text, int minSize = 0);
