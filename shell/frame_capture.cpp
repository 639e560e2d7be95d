// frame_capture.cpp — the show run headless until the frame asked for, which is kept.
#include "shell/frame_capture.h"

#include <utility>

#include "platform/headless/headless.h"
#include "shell/headless_show.h"
#include "shell/sequencer.h"
#include "show/show_state.h"

// Replays the show headless and copies out the presented frames that match a list of requests. The
// single-frame call wraps its moment in a list of one, so both forms share the matching done in
// the onFrame callback. That callback fills the requests in place and ends the run through its
// return value; `out` is written only when a frame was found.
bool CaptureShowFrame(uint32_t entry, uint32_t ms, CapturedFrame* out) {
  std::vector<FrameRequest> one(1);
  one[0].entry = entry, one[0].ms = ms;
  CaptureShowFrames(&one);
  if (one[0].found) *out = std::move(one[0].frame);
  return one[0].found;
}

void CaptureShowFrames(std::vector<FrameRequest>* requests) {
  HeadlessBackend backend(ExportClockStart);
  backend.keepFrame = false;  // the frames asked for are copied below
  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    // Worked out afresh at every frame: it stays false once each request is found or its entry is
    // over, and that ends the run. An empty list stops at the first frame.
    bool waiting = false;
    for (FrameRequest& r : *requests) {
      if (r.found || Show.TimelineIndex > r.entry) continue;  // taken, or that entry is over
      // With ms = 1000 and frames at 990 and 1005, the first is passed over and the second kept.
      if (Show.TimelineIndex != r.entry || Show.SceneElapsedMs < r.ms) {
        waiting = true;
        continue;
      }
      CapturedFrame& out = r.frame;
      out.pixels.resize(size_t(s.width) * s.height);
      for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) out.pixels[size_t(y) * s.width + x] = SurfaceRow(&s, y)[x] & 0xFFFFFF;
      out.entry = r.entry;
      out.t = Show.SceneElapsedMs;
      out.frame = Show.FrameCount;
      r.found = true;
    }
    return waiting;
  };
  RunHeadlessShow(backend, show);
}

// Request i belongs to moment i, duplicates included, so results can be matched by index.
std::vector<FrameRequest> FrameRequestsFor(const std::vector<ShowPoint>& moments) {
  std::vector<FrameRequest> requests(moments.size());
  for (size_t i = 0; i < moments.size(); ++i) requests[i].entry = moments[i].entry, requests[i].ms = moments[i].ms;
  return requests;
}

std::string CapturedFrameLine(const CapturedFrame& frame) {
  return "entry=" + std::to_string(frame.entry) + " t=" + std::to_string(frame.t) +
         " frame=" + std::to_string(frame.frame);
}

std::string NoFrameMessage(uint32_t entry, uint32_t ms) {
  return "entry " + std::to_string(entry) + " shows no frame at t >= " + std::to_string(ms) + " ms";
}
