// frame_export.cpp — runs the show headless on a virtual clock and keeps chosen frames.
#include "shell/export/frame_export.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pixel_canvas.h"
#include "shell/frame_capture.h"
#include "shell/headless_show.h"
#include "shell/export/png_writer.h"
#include "shell/sequencer.h"

// Runs the show without a screen and saves moments of it as PNG files. Single frames are all
// captured in one run and written afterwards, while the contact sheet shrinks frames as they are
// presented and writes one picture at the end. A moment that was not found is reported and skipped
// with status 2, but a failed write stops at once with status 1.
int ExportFrame(const Options& options) {
  std::vector<FrameRequest> requests = FrameRequestsFor(options.frames);
  CaptureShowFrames(&requests);
  int code = 0;
  for (const FrameRequest& r : requests) {
    if (!r.found) {
      std::fprintf(stderr, "vexel: %s\n", NoFrameMessage(r.entry, r.ms).c_str());
      code = 2;
      continue;
    }
    const std::string path = requests.size() == 1 ? options.out : FramePath(options.out, r.entry, r.ms);
    if (!WritePng(path, r.frame.pixels.data(), 640, 480, 640)) {
      std::fprintf(stderr, "vexel: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", CapturedFrameLine(r.frame).c_str());
  }
  return code;
}

std::string FramePath(const std::string& out, uint32_t entry, uint32_t ms) {
  const size_t slash = out.find_last_of("/\\");
  const size_t dot = out.rfind('.');
  // A dot counts as the extension only after the last slash: a/b.png with 3 and 1500 gives
  // a/b-3-1500.png, while out.d/still gives out.d/still-3-1500.
  const size_t stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : out.size();
  return out.substr(0, stem) + "-" + std::to_string(entry) + "-" + std::to_string(ms) + out.substr(stem);
}

namespace {
constexpr int ThumbW = 160, ThumbH = 120, LabelH = 12, Columns = 8;

}  // namespace

int ExportContactSheet(const Options& options) {
  std::vector<int> entries;
  for (int i = 0; i < TimelineLength; ++i)
    if (IsTimedScene(i)) entries.push_back(i);
  // Rounds up, so 17 entries take (17 + 7) / 8 = 3 rows.
  const int rows = int(entries.size() + Columns - 1) / Columns;
  const int width = Columns * ThumbW, cellH = ThumbH + LabelH, height = rows * cellH;
  // This grey stays visible in the label strips and in unused cells of the last row.
  std::vector<uint32_t> sheet(size_t(width) * height, 0x202020);
  PixelCanvas labels{sheet.data(), width, height, width};

  size_t next = 0;
  HeadlessBackend backend(ExportClockStart);
  backend.keepFrame = false;  // thumbnails are taken from the frames as they are presented
  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    if (next >= entries.size()) return false;
    const int e = entries[next];
    // Takes the first frame at or past half the duration, such as 2500 ms of 5000. Entries are
    // taken strictly in order, so one that never matches holds back those after it.
    if (Show.TimelineIndex != uint32_t(e) || Show.SceneElapsedMs < uint32_t(Timeline[e].DurationMs) / 2) return true;
    // The eleventh thumbnail (next = 10) lands in column 2, row 1, at 320, 132.
    const int cx = int(next % Columns) * ThumbW, cy = int(next / Columns) * cellH;
    // Each thumbnail pixel is the mean of a 4x4 block of the frame.
    for (int y = 0; y < ThumbH; ++y)
      for (int x = 0; x < ThumbW; ++x) {
        uint32_t r = 0, g = 0, b = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) {
            const uint32_t p = SurfaceRow(&s, uint32_t(4 * y + dy))[4 * x + dx];
            r += (p >> 16) & 255, g += (p >> 8) & 255, b += p & 255;
          }
        // Sixteen samples of at most 255 sum to 4080, so each mean fits its 8 bits again.
        sheet[size_t(cy + y) * width + cx + x] = (r / 16) << 16 | (g / 16) << 8 | (b / 16);
      }
    char label[16];
    std::snprintf(label, sizeof label, "%d", e);
    labels.Text(cx + 3, cy + ThumbH + 3, label, 0xFFFFFF);
    ++next;
    return next < entries.size();
  };
  RunHeadlessShow(backend, show);
  // An incomplete sheet is still written, but the exit status is then 1.
  if (next < entries.size())
    std::fprintf(stderr, "vexel: the show ended before entry %d; the sheet is incomplete\n", entries[next]);
  if (!WritePng(options.out, sheet.data(), uint32_t(width), uint32_t(height), uint32_t(width))) {
    std::fprintf(stderr, "vexel: cannot write %s\n", options.out.c_str());
    return 1;
  }
  return next < entries.size() ? 1 : 0;
}
