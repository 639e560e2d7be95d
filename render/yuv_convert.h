// yuv_convert.h — the show's frames as the planar YUV video encoders take (BT.601, limited
// range, as ffmpeg converts RGB by default), so that the export hands ffmpeg frames it encodes
// as they are instead of converting them on its one filtering thread.
#pragma once
#include <cstdint>

// 0xXXRRGGBB pixels, rows `pitch` pixels apart, w x h (even for 4:2:0) into planes of w x h
// (Y) and w/2 x h/2 (4:2:0: U and V of each 2x2 block's mean colour) or w x h (4:4:4).
void ConvertToYuv420(const uint32_t* pixels, int w, int h, int pitch, uint8_t* y, uint8_t* u, uint8_t* v);
void ConvertToYuv444(const uint32_t* pixels, int w, int h, int pitch, uint8_t* y, uint8_t* u, uint8_t* v);
