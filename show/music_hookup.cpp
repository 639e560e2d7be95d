// music_hookup.cpp — where the show opens, starts, samples and stops its soundtrack.
#include "show/music_hookup.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "assets/archive.h"
#include "music/file_layer.h"
#include "music/sound.h"
#include "music/xm.h"
#include "show/show_state.h"

void MusicInstallFileRoutines() { SoundUseStdioFiles(); }

const char* MusicOpen() {
  if (!SoundInit(ShowSoundRate, 0)) return "module audio channel not free";
  const std::string path = DataPath("kwo.xm");
  Show.Soundtrack = SongLoad(path.c_str(), nullptr);
  if (Show.Soundtrack) return nullptr;
  // "module missing" is the show's word for a song it cannot play. A file that is there but
  // does not load gets the loader's reason and the path as the user gave it on a second line:
  // a damaged download is then not taken for a file that was never there.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return "module missing";
  static std::string text;
  text = "module missing\nThe song " + path + " is damaged (" + XmLoadError() + ") !";
  return text.c_str();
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
