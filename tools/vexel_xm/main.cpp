// main.cpp — vexel-xm: reads the options and runs the mode they ask for.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "music/file_layer.h"
#include "music/player_control.h"
#include "music/sound.h"
#include "platform/system.h"
#include "tools/vexel_xm/file_output.h"
#include "tools/vexel_xm/info.h"
#include "tools/vexel_xm/live_play.h"
#include "tools/vexel_xm/options.h"
#include "tools/vexel_xm/song_file.h"
#include "tools/vexel_xm/sound_card.h"

namespace {

// -o, --raw and --info: each song in turn, offline. Returns the exit status.
int RunOffline(const XmOptions& options) {
  FILE* raw = nullptr;
  if (!options.rawPath.empty()) {
    raw = options.rawPath == "-" ? stdout : std::fopen(options.rawPath.c_str(), "wb");
    if (!raw) {
      std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.rawPath.c_str(), std::strerror(errno));
      return 1;
    }
  }
  FILE* positions = nullptr;
  if (!options.positionsPath.empty() && !(positions = std::fopen(options.positionsPath.c_str(), "wb"))) {
    std::fprintf(stderr, "vexel-xm: cannot write %s: %s\n", options.positionsPath.c_str(), std::strerror(errno));
    if (raw && raw != stdout) std::fclose(raw);
    return 1;
  }
  if (!options.output.empty() && options.output.back() == '/') {
    // -o DIR/ names a folder for the songs: made when it is not there yet.
    std::error_code error;
    std::filesystem::create_directories(options.output, error);
    if (error) {
      std::fprintf(stderr, "vexel-xm: cannot make %s: %s\n", options.output.c_str(), error.message().c_str());
      return 1;
    }
  }
  XmRenderRequest request;
  request.rate = options.rate;
  request.loops = options.loops;
  request.seconds = options.seconds;
  request.startOrder = options.startOrder;
  request.positions = positions;
  int status = 0;
  for (size_t i = 0; i < options.songs.size(); ++i) {
    const std::string& path = options.songs[i];
    Song* song = XmLoadSong(path);
    if (!song) {
      status = 1;
      continue;
    }
    int result = 0;
    if (options.info) {
      if (i > 0) std::printf("\n");
      result = XmPrintInfo(path, song, options.rate);
    } else if (raw) {
      result = XmRenderRaw(request, song, raw);
    } else {
      result = XmRenderWav(request, song, XmOutputPath(options, path, int(i)), options.quiet);
    }
    SongFree(song);
    if (result > status) status = result;
    // A stream that cannot be written to any more ends the list.
    if (raw && result != 0 && std::ferror(raw)) break;
  }
  if (raw && raw != stdout && std::fclose(raw) != 0) {
    std::fprintf(stderr, "vexel-xm: writing %s failed\n", options.rawPath.c_str());
    status = 1;
  }
  if (positions) std::fclose(positions);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  SetBinaryMode(stdout);  // PCM and WAV streams go out byte for byte, --info lines end in "\n"
  XmOptions options;
  if (int status = XmParseOptions(argc, argv, &options)) return status < 0 ? 0 : status;
  SoundUseStdioFiles();
  SoundSetMasterVolume(options.volume);
  if (!options.output.empty() || !options.rawPath.empty() || options.info) return RunOffline(options);
  // Playing aloud needs the sound card: on Linux this process becomes the player linked with it.
  if (!options.nullDevice) XmHandOverToSoundCard(argv);

  const XmLiveResult live = XmPlayList(options);
  if (live.signal) {
    // Everything is released and the terminal is back as it was: end as the signal would have.
    std::fflush(nullptr);
    std::signal(live.signal, SIG_DFL);
    std::raise(live.signal);
  }
  return live.status;
}
