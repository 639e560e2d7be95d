// render_sink.h — where a recording of the show goes: PNG frames and a WAV in a directory, a
// video file encoded by ffmpeg, or nowhere (counting only).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class RenderSink {
 public:
  virtual ~RenderSink() = default;
  // One video frame at the size the sink was opened for, pixels 0xXXRRGGBB (X: not colour),
  // rows packed. False once the sink can take no more.
  virtual bool Frame(const uint32_t* pixels) = 0;
  // Sound as the wave device plays it: 16-bit stereo at ShowSoundRate, `count` bytes.
  virtual void Audio(const uint8_t* bytes, size_t count) = 0;
  // Ends the recording; false with a message on stderr when something failed.
  virtual bool Finish() = 0;
};

// Each Open* gives null after saying why on stderr.

// frame000000.png... (width x height) and audio.wav in `dir`, created if missing.
std::unique_ptr<RenderSink> OpenDirectorySink(const std::string& dir, uint32_t width, uint32_t height);

// ffmpeg writing `out` (.mp4/.mkv: H.264 + AAC, .webm: VP9 + Opus) at `fps`. Frames come in at
// the screen's 640x480; ffmpeg scales them to width x height by the sharp rule. chroma444: full
// colour resolution instead of 4:2:0. Ignores SIGPIPE, so that a dead ffmpeg shows up as a
// failed write instead of ending vexel.
std::unique_ptr<RenderSink> OpenFfmpegSink(const std::string& out, uint32_t fps, uint32_t width, uint32_t height,
                                           bool chroma444);

// Takes everything and writes nothing: for runs that only count.
std::unique_ptr<RenderSink> OpenCountingSink();

// True when OUT names a video file for ffmpeg (.mp4, .mkv, .webm) rather than a directory.
bool RenderTargetIsVideo(const std::string& out);
