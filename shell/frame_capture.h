// frame_capture.h — one frame of the show, found by running it headless on a virtual clock:
// what `vexel --frame` writes and what the browser page draws for ?frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/export_stretch.h"

struct CapturedFrame {
  std::vector<uint32_t> pixels;  // 640x480, 0x00RRGGBB (byte X cleared)
  uint32_t entry = 0, t = 0, frame = 0;
};

// Runs the show from its start with a tick every 15 ms and keeps the first frame that
// timeline entry `entry` presents with t >= ms. False when that entry shows no such frame.
bool CaptureShowFrame(uint32_t entry, uint32_t ms, CapturedFrame* out);

// A moment asked for and, once the run has passed it, its frame.
struct FrameRequest {
  uint32_t entry = 0, ms = 0;
  bool found = false;
  CapturedFrame frame;
};
// CaptureShowFrame for several moments in one run of the show, in any order (a moment before
// one already asked for is found all the same); the run stops once every entry asked for is
// over. A replay per frame would cost a whole show's start each time.
void CaptureShowFrames(std::vector<FrameRequest>* requests);
// A request for each moment (--frame's list), in the order given.
std::vector<FrameRequest> FrameRequestsFor(const std::vector<ShowPoint>& moments);

// The line `vexel --frame` prints for a captured frame ("entry=E t=T frame=F"), and the message
// for an entry that shows no frame at t >= ms (without the program's name): the page's ?frame
// says the same, and the browser checks compare the two.
std::string CapturedFrameLine(const CapturedFrame& frame);
std::string NoFrameMessage(uint32_t entry, uint32_t ms);
