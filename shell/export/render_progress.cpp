// render_progress.cpp — the export's progress bar and its plain-log form.
#include "shell/export/render_progress.h"

#include <unistd.h>

#include <cstdio>

// Turns a frame count into a percentage, a rate and a time left on stderr. The clock starts at
// construction, where stderr is also tested for a terminal. Update limits its own output, by time
// or by tenths, so callers may call it at every frame.
RenderProgress::RenderProgress(bool enabled, uint64_t totalFrames)
    : enabled_(enabled), tty_(isatty(2)), total_(totalFrames ? totalFrames : 1),
      start_(std::chrono::steady_clock::now()) {}

void RenderProgress::Update(uint64_t frames, uint32_t entry, bool final, bool complete) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  int percent = complete ? 100 : int(frames * 100 / total_);
  // The count can reach or pass total_ before the recording has ended; only `complete` may show
  // 100.
  if (!complete && percent > 99) percent = 99;
  if (tty_) {
    if (!final && std::chrono::duration<double>(now - last_).count() < 0.2) return;
  } else {
    // Going from 29 % to 30 % moves the tenth from 2 to 3 and prints one line; below 10 % nothing
    // is printed.
    if (percent / 10 <= lastTenth_) return;
    lastTenth_ = percent / 10;
  }
  last_ = now;
  const double rate = seconds > 0 ? double(frames) / seconds : 0;
  const double left = !complete && rate > 0 && total_ > frames ? double(total_ - frames) / rate : 0;
  const int l = int(left + 0.5);
  if (tty_) {
    char bar[31];
    const int filled = percent * 30 / 100;
    for (int i = 0; i < 30; ++i) bar[i] = i < filled ? '#' : '.';
    bar[30] = 0;
    std::fprintf(stderr, "\r[%s] %3d%%  entry %3u  %6.1f fps  %d:%02d left ", bar, percent, entry, rate, l / 60,
                 l % 60);
    if (final) std::fputc('\n', stderr);
  } else {
    std::fprintf(stderr, "vexel: %3d%%  entry %u  frame %llu  %.1f fps  %d:%02d left\n", percent, entry,
                 static_cast<unsigned long long>(frames), rate, l / 60, l % 60);
  }
  std::fflush(stderr);
}
