// render_progress.h — the export's progress on stderr: a bar on a terminal, a line every 10 %
// otherwise (a log keeps ten lines, not thousands of carriage returns).
#pragma once
#include <chrono>
#include <cstdint>

class RenderProgress {
 public:
  // totalFrames: what 100 % is. The bar stays at 99 % until the recording is complete.
  RenderProgress(bool enabled, uint64_t totalFrames);

  // final: the recording has ended, complete or not; the terminal's bar then gets its line end.
  void Update(uint64_t frames, uint32_t entry, bool final = false, bool complete = false);

 private:
  bool enabled_, tty_;
  uint64_t total_;
  std::chrono::steady_clock::time_point start_, last_{};
  int lastTenth_ = 0;
};
