// music_hookup.cpp — where the show opens, starts, samples and stops its soundtrack.
#include "show/music_hookup.h"

#include <string>

#include "assets/archive.h"
#include "music/file_layer.h"
#include "music/sound.h"
#include "show/show_state.h"

void MusicInstallFileRoutines() { SoundUseStdioFiles(); }

const char* MusicOpen() {
  if (!SoundInit(ShowSoundRate, 0)) return "module audio channel not free";
  Show.Soundtrack = SongLoad(DataPath("kwo.xm").c_str(), nullptr);
  if (!Show.Soundtrack) return "module missing";
  return nullptr;
}

void MusicStart() { SongPlay(Show.Soundtrack); }

void MusicSamplePosition() {
  if (!Show.Soundtrack) return;
  Show.PrevMusicRow = Show.MusicRow;
  Show.MusicRow = SongGetRow(Show.Soundtrack);
  if (Show.PrevMusicRow > Show.MusicRow) Show.PrevMusicRow = -1;  // the row went back: a new pattern began
  Show.MusicOrder = SongGetOrder(Show.Soundtrack);
}

void MusicEnd() {
  SongFree(Show.Soundtrack);
  Show.Soundtrack = nullptr;
  SoundClose();
}
