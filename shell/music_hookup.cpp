// music_hookup.cpp — where the shell starts, samples and stops the soundtrack.
#include <cstdio>
#include <string>

#include "assets/archive.h"
#include "music/file_layer.h"
#include "music/sound.h"
// After the player's headers: from here on `Song` names the shell's song, not the record.
#include "shell/music_hookup.h"
#include "shell/sequencer.h"

struct Song* Song = nullptr;

void* FileOpen(const char* name) { return std::fopen(name, "rb"); }
int FileClose(void* handle) { return std::fclose(static_cast<std::FILE*>(handle)); }
int FileRead(void* buffer, int count, void* handle) {
  if (count <= 0) return 0;
  return int(std::fread(buffer, 1, size_t(count), static_cast<std::FILE*>(handle)));
}
int FileSeek(void* handle, int offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  return std::fseek(static_cast<std::FILE*>(handle), offset, whence);
}
int FileTell(void* handle) { return int(std::ftell(static_cast<std::FILE*>(handle))); }

void MusicInstallFileRoutines() { SoundSetFileCallbacks(FileOpen, FileClose, FileRead, FileSeek, FileTell); }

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
