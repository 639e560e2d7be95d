// render_sink.h — where a recording of the show goes: PNG frames and a WAV in a directory, a
// video file encoded by ffmpeg, or nowhere (counting only).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Where frames and sound go.
class RenderSink {
 public:
  virtual ~RenderSink() = default;
  // One video frame: ScreenWidth x ScreenHeight pixels 0xXXRRGGBB (X: not colour). False
  // once the sink can take no more.
  virtual bool Frame(const uint32_t* pixels) = 0;
  virtual void Audio(const uint8_t* bytes, size_t count) = 0;
  // Ends the recording; false with a message on stderr when something failed.
  virtual bool Finish() = 0;
};

// Each Open* gives null after saying why on stderr.
// frame000000.png... and audio.wav in `dir` (created if missing).
std::unique_ptr<RenderSink> OpenDirectorySink(const std::string& dir);
// ffmpeg writing `out` (.mp4/.mkv: H.264 + AAC, .webm: VP9 + Opus) at `fps`.
std::unique_ptr<RenderSink> OpenFfmpegSink(const std::string& out, uint32_t fps);
// Takes everything and writes nothing: for runs that only count.
std::unique_ptr<RenderSink> OpenCountingSink();
