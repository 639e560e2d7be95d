// ffmpeg_command.cpp — the encoder's command line (ffmpeg_command.h).
#include "shell/export/ffmpeg_command.h"

#include "platform/display.h"
#include "shell/export/export_pipeline.h"
#include "show/music_hookup.h"

bool FfmpegFramesInYuv(uint32_t width, uint32_t height) { return width == ScreenWidth && height == ScreenHeight; }

size_t FfmpegFrameBytes(uint32_t width, uint32_t height, bool chroma444) {
  const size_t plane = size_t(ScreenWidth) * ScreenHeight;
  return !FfmpegFramesInYuv(width, height) ? plane * 4 : chroma444 ? plane * 3 : plane * 3 / 2;
}

std::vector<std::string> FfmpegArguments(const std::string& out, uint32_t fps, uint32_t w, uint32_t h,
                                         bool chroma444, const std::string& soundInput) {
  const bool yuv = FfmpegFramesInYuv(w, h);
  const std::string rate = std::to_string(fps);
  // ffmpeg opens its inputs one after the other and looks into each before it reads the next:
  // both formats are given in full and the look is kept to a packet.
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pix_fmt", !yuv ? "bgr0" : chroma444 ? "yuv444p" : "yuv420p",
                                   "-s", "640x480", "-framerate", rate,
                                   "-probesize", "32", "-analyzeduration", "0",
                                   "-thread_queue_size", "64", "-i", "pipe:0",
                                   "-f", "s16le", "-ar", std::to_string(ShowSoundRate), "-ac", "2",
                                   "-probesize", "32", "-analyzeduration", "0",
                                   "-thread_queue_size", "1024", "-i", soundInput,
                                   "-map", "0:v", "-map", "1:a"};
  if (out.ends_with(".webm")) {
    // WebM carries only VP8/VP9/AV1 and Vorbis/Opus.
    for (const char* a : {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1",
                          "-crf", "30", "-b:v", "0", "-c:a", "libopus", "-b:a", "160k"})
      args.push_back(a);
  } else {
    // Above 640x480 the encoder's work grows with the pixels: superfast keeps a 1920x1440
    // export faster than the show plays, and the enlarged pixel art compresses well anyway.
    const bool large = uint64_t(w) * h > uint64_t(ScreenWidth) * ScreenHeight;
    for (const char* a : {"-c:v", "libx264", "-preset", large ? "superfast" : "veryfast", "-crf", "18", "-c:a", "aac",
                          "-b:a", "192k"})
      args.push_back(a);
    if (out.ends_with(".mp4")) args.push_back("-movflags"), args.push_back("+faststart");
  }
  const std::string filter = CrispFfmpegFilter(ScreenWidth, ScreenHeight, w, h);
  if (!filter.empty()) args.push_back("-vf"), args.push_back(filter);
  // 4:4:4 makes x264 write High 4:4:4 Predictive and libvpx VP9 profile 1.
  for (const std::string& a : {std::string("-pix_fmt"), std::string(chroma444 ? "yuv444p" : "yuv420p"),
                               std::string("-r"), rate, out})
    args.push_back(a);
  return args;
}
