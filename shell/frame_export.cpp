// frame_export.cpp — runs the show headless on a virtual clock and keeps chosen frames.
#include "shell/frame_export.h"

#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "resources/font5x7.h"
#include "shell/headless_show.h"
#include "shell/png_writer.h"
#include "shell/sequencer.h"

// Writes PNGs from headless replays of the show: one chosen frame, or a contact sheet with a
// thumbnail per timed timeline entry. Both exports hand RunHeadlessShow an onFrame callback that
// examines the presented surface, returns true to go on or false to stop, and leaves its result in
// captured locals. The PNG is written after the run. The return value is 0 for success, 1 for a
// failed write or an incomplete sheet, and 2 when the chosen entry shows no matching frame.
int ExportFrame(const Options& options) {
  HeadlessBackend backend(ExportClockStart);
  std::vector<uint32_t> frame;
  uint32_t gotT = 0, gotFrame = 0;
  bool found = false;
  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    if (Show.TimelineIndex > options.frameEntry) return false;  // the entry is over: no such frame
    if (Show.TimelineIndex > options.frameEntry) return false;  // that entry is over: no such frame
    // Too early, so the show runs on. The first frame at or past frameMs is taken, so gotT may be
    // later than the time asked for.
    if (Show.TimelineIndex != options.frameEntry || Show.SceneElapsedMs < options.frameMs) return true;
    frame.resize(size_t(s.width) * s.height);
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t x = 0; x < s.width; ++x) frame[size_t(y) * s.width + x] = SurfaceRow(&s, y)[x] & 0xFFFFFF;
    gotT = Show.SceneElapsedMs;
    gotFrame = Show.FrameCount;
    found = true;
    return false;
  };
  RunHeadlessShow(backend, show);
  if (!found) {
    std::fprintf(stderr, "vexel: entry %u shows no frame at t >= %u ms\n", options.frameEntry, options.frameMs);
    return 2;
  }
  if (!WritePng(options.out, frame.data(), 640, 480, 640)) {
    std::fprintf(stderr, "vexel: cannot write %s\n", options.out.c_str());
    return 1;
  }
  std::printf("entry=%u t=%u frame=%u\n", options.frameEntry, gotT, gotFrame);
  return 0;
}

namespace {
constexpr int ThumbW = 160, ThumbH = 120, LabelH = 12, Columns = 8;

// Nothing is clipped here: the caller must keep the whole text inside img.
void DrawText(std::vector<uint32_t>& img, int stride, int x, int y, const char* text, uint32_t colour) {
  for (; *text; ++text, x += kFontAdvance) {
    const uint8_t* rows = FontGlyph(*text);
    // A character without a glyph still takes up its width, as the loop header advances x.
    if (!rows) continue;
    for (int r = 0; r < kFontHeight; ++r)
      for (int c = 0; c < kFontWidth; ++c)
        if (rows[r] & (0x10 >> c)) img[size_t(y + r) * stride + x + c] = colour;
  }
}
}  // namespace

int ExportContactSheet(const Options& options) {
  std::vector<int> entries;
  for (int i = 0; i < TimelineLength; ++i)
    if (Timeline[i].Scene && Timeline[i].DurationMs != SelfEnding) entries.push_back(i);
  // Rounds up: 17 entries give (17 + 7) / 8 = 3 rows.
  const int rows = int(entries.size() + Columns - 1) / Columns;
  const int width = Columns * ThumbW, cellH = ThumbH + LabelH, height = rows * cellH;
  std::vector<uint32_t> sheet(size_t(width) * height, 0x202020);

  size_t next = 0;
  HeadlessBackend backend(ExportClockStart);
  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    if (next >= entries.size()) return false;
    const int e = entries[next];
    // Entries are taken in timeline order, each at its first frame at or past half its duration.
    // One that presents no such frame holds `next` in place, and the cells from it on keep the
    // background colour.
    if (Show.TimelineIndex != uint32_t(e) || Show.SceneElapsedMs < uint32_t(Timeline[e].DurationMs) / 2) return true;
    // With next = 10 the cell is column 2, row 1: cx = 320, cy = 132.
    const int cx = int(next % Columns) * ThumbW, cy = int(next / Columns) * cellH;
    // Each thumbnail pixel is the mean of a 4x4 block of the frame.
    for (int y = 0; y < ThumbH; ++y)
      for (int x = 0; x < ThumbW; ++x) {
        // A channel sums to at most 16 * 255 = 4080, and dividing by 16 brings it back into a
        // byte.
        uint32_t r = 0, g = 0, b = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) {
            const uint32_t p = SurfaceRow(&s, uint32_t(4 * y + dy))[4 * x + dx];
            r += (p >> 16) & 255, g += (p >> 8) & 255, b += p & 255;
          }
        sheet[size_t(cy + y) * width + cx + x] = (r / 16) << 16 | (g / 16) << 8 | (b / 16);
      }
    char label[16];
    std::snprintf(label, sizeof label, "%d", e);
    DrawText(sheet, width, cx + 3, cy + ThumbH + 3, label, 0xFFFFFF);
    ++next;
    return next < entries.size();
  };
  RunHeadlessShow(backend, show);
  if (next < entries.size())
    std::fprintf(stderr, "vexel: the show ended before entry %d; the sheet is incomplete\n", entries[next]);
  if (!WritePng(options.out, sheet.data(), uint32_t(width), uint32_t(height), uint32_t(width))) {
    std::fprintf(stderr, "vexel: cannot write %s\n", options.out.c_str());
    return 1;
  }
  // An incomplete sheet is still written, but the status tells of it.
  return next < entries.size() ? 1 : 0;
}
