// frame_capture.h — one frame of the show, found by running it headless on a virtual clock:
// what `vexel --frame` writes and what the browser page draws for ?frame.
#pragma once
#include <cstdint>
#include <vector>

struct CapturedFrame {
  std::vector<uint32_t> pixels;  // 640x480, 0x00RRGGBB (byte X cleared)
  uint32_t entry = 0, t = 0, frame = 0;
};

// Runs the show from its start with a tick every 15 ms and keeps the first frame that
// timeline entry `entry` presents with t >= ms. False when that entry shows no such frame.
bool CaptureShowFrame(uint32_t entry, uint32_t ms, CapturedFrame* out);
