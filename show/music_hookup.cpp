// music_hookup.cpp — where the show opens, starts, samples and stops its soundtrack.
#include "show/music_hookup.h"

#include <cstdio>
#include <string>

#include "assets/archive.h"
#include "music/file_layer.h"
#include "music/sound.h"
#include "show/show_state.h"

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
