// music_hookup.cpp — where the shell starts, samples and stops the soundtrack.
#include <string>

#include "assets/archive.h"
#include "music/file_layer.h"
#include "music/sound.h"
// After the player's headers: from here on `Song` names the shell's song, not the record.
#include "shell/music_hookup.h"
#include "shell/sequencer.h"

struct Song* Song = nullptr;

void MusicInstallFileRoutines() { SoundUseStdioFiles(); }

const char* MusicOpen() {
  if (!SoundInit(44100, 0)) return "module audio channel not free";
  Song = SongLoad(DataPath("kwo.xm").c_str(), nullptr);
  if (!Song) return "module missing";
  return nullptr;
}

void MusicStart() { SongPlay(Song); }

void MusicSamplePosition() {
  if (!Song) return;
  PrevMusicRow = MusicRow;
  MusicRow = SongGetRow(Song);
  if (PrevMusicRow > MusicRow) PrevMusicRow = -1;  // the row went back: a new pattern began
  MusicOrder = SongGetOrder(Song);
}

void MusicEnd() {
  SongFree(Song);
  Song = nullptr;
  SoundClose();
}
