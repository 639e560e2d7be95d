// render_export.h — the whole show recorded to video on a virtual clock: PNG frames and a WAV,
// or a video file encoded by ffmpeg, with the sound exactly as the wave device plays it.
#pragma once
#include <cstdint>
#include <string>

#include "shell/export_stretch.h"
#include "shell/options.h"

struct RenderSettings {
  // A directory (created if missing) for frame000000.png... and audio.wav, or a file ending
  // in .mp4, .mkv or .webm for ffmpeg. Empty: count frames and sound without writing anything.
  std::string out;
  uint32_t fps = 60;
  // Stop at the first tick at or after this many ms after set-up (0: the whole show).
  uint32_t stopAtMs = 0;
  // The progress display on stderr.
  bool progress = true;
  // The size of the recorded frames: the show's 640x480 scaled by the sharp rule (4:3 centred
  // between black bars when the shape differs). Video wants even sizes.
  uint32_t width = 640, height = 480;
  // Video with full colour resolution (4:4:4) instead of the usual 4:2:0.
  bool chroma444 = false;
  // A stretch of the show instead of all of it (either bound may be left open).
  ShowPoint from, to;
};

struct RenderReport {
  uint64_t videoFrames = 0;  // video frames written
  uint64_t firstFrame = 0;   // the whole export's number of the first frame written
  uint64_t audioFrames = 0;  // 16-bit stereo frames written
  uint32_t lengthMs = 0;     // from set-up to the moment the recording ended
  uint32_t songStartMs = 0;  // when entry 2 started the song, after set-up
  bool interrupted = false;  // Ctrl-C
};

// Video frame k shows the last frame presented at or before k*1000/fps ms (floored) after
// set-up; frame count: every k whose moment lies before the end. Exit status: 0 done,
// 1 failure (message on stderr), 130 stopped by Ctrl-C with what was recorded so far kept.
int RenderShow(const RenderSettings& settings, RenderReport* report = nullptr);

// --render OUT [--fps N].
int ExportRender(const Options& options);
