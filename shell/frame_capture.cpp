// frame_capture.cpp — the show run headless until the frame asked for, which is kept.
#include "shell/frame_capture.h"

#include "platform/headless/headless.h"
#include "shell/headless_show.h"
#include "shell/sequencer.h"
#include "show/show_state.h"

bool CaptureShowFrame(uint32_t entry, uint32_t ms, CapturedFrame* out) {
  HeadlessBackend backend(ExportClockStart);
  backend.keepFrame = false;  // the one frame asked for is copied below
  bool found = false;
  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    if (Show.TimelineIndex > entry) return false;  // that entry is over: no such frame
    if (Show.TimelineIndex != entry || Show.SceneElapsedMs < ms) return true;
    out->pixels.resize(size_t(s.width) * s.height);
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t x = 0; x < s.width; ++x) out->pixels[size_t(y) * s.width + x] = SurfaceRow(&s, y)[x] & 0xFFFFFF;
    out->entry = entry;
    out->t = Show.SceneElapsedMs;
    out->frame = Show.FrameCount;
    found = true;
    return false;
  };
  RunHeadlessShow(backend, show);
  return found;
}

std::string CapturedFrameLine(const CapturedFrame& frame) {
  return "entry=" + std::to_string(frame.entry) + " t=" + std::to_string(frame.t) +
         " frame=" + std::to_string(frame.frame);
}

std::string NoFrameMessage(uint32_t entry, uint32_t ms) {
  return "entry " + std::to_string(entry) + " shows no frame at t >= " + std::to_string(ms) + " ms";
}
