// ffmpeg_sink_win32.cpp — the video export on Windows. ffmpeg is looked for on PATH as
// ffmpeg.exe; without it the export says so, as on Linux.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/export/render_sink.h"

namespace {
bool FindInPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  const std::string all = path;
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    const std::string dir = all.substr(at, end - at);
    if (!dir.empty())
      if (std::FILE* f = std::fopen((dir + "\\" + name).c_str(), "rb")) return std::fclose(f), true;
    at = end + 1;
  }
  return false;
}
}  // namespace

std::unique_ptr<RenderSink> OpenFfmpegSink(const std::string& out, uint32_t, uint32_t, uint32_t, bool) {
  if (!FindInPath("ffmpeg.exe")) {
    std::fprintf(stderr,
                 "vexel: writing %s needs ffmpeg, which is not installed (ffmpeg.exe on PATH).\n"
                 "       Or give a directory instead: --render DIR writes PNG frames and audio.wav.\n",
                 out.c_str());
    return nullptr;
  }
  std::fprintf(stderr,
               "vexel: this Windows build does not drive ffmpeg yet; give a directory instead: --render DIR\n"
               "       writes PNG frames and audio.wav, which ffmpeg can then encode.\n");
  return nullptr;
}
