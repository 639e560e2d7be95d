// sound_card_handover.cpp — vexel-xm on Linux: no sound card of its own; live play becomes
// vexel-xm-live, found beside the program (a build tree) or in the library folder it was
// installed with.
#include "tools/vexel_xm/sound_card.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

void XmHandOverToSoundCard(char** argv) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  const std::string exe(self, size_t(n));
  const std::string folder = exe.substr(0, exe.find_last_of('/') + 1);
  const std::string places[] = {
      folder + "vexel-xm-live",
#ifdef VEXEL_XM_LIVE_DIR
      folder + "../" VEXEL_XM_LIVE_DIR "/vexel-xm-live",
#endif
  };
  std::fflush(nullptr);
  for (const std::string& place : places) {
    if (access(place.c_str(), X_OK) != 0) continue;
    execv(place.c_str(), argv);
    // A program there that cannot be run: say why and try the next place.
    std::fprintf(stderr, "vexel-xm: cannot run %s: %s\n", place.c_str(), std::strerror(errno));
  }
}

WaveDevice* XmSoundCard() { return nullptr; }
