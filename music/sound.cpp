// sound.cpp — the host interface: the sound layer's routines on the default player context.
#include "music/sound.h"

#include <new>

#include "music/file_layer.h"
#include "music/voice.h"
#include "music/xm.h"

Player& SoundPlayer() {
  // Made once and never destroyed: a program may still close sound from its own exit path,
  // after the destructors of other files' objects (the wave devices) have run.
  static Player* const player = new Player();
  return *player;
}

bool SoundInit(int rate, int ignored) {
  (void)ignored;
  Player& player = SoundPlayer();
  // The host's songs come through its file routines; a host without them has set nothing up,
  // and an output already open stays open.
  if (!FileRoutinesInstalled(&player.files)) {
    player.initError = "no file routines installed";
    return false;
  }
  return PlayerOpen(&player, rate);
}

const char* SoundError() { return SoundPlayer().initError; }
void SoundClose() { PlayerClose(&SoundPlayer()); }
void SoundReset() { PlayerReset(&SoundPlayer()); }

void SoundSetBlockLayout(int rate) { PlayerSetBlockLayout(&SoundPlayer(), rate); }
void SoundUseThread(bool useThread) { SoundPlayer().useThread = useThread; }
void SoundUseDevice(bool useDevice) { SoundPlayer().useDevice = useDevice; }

bool SoundThreadStep() { return PlayerThreadStep(&SoundPlayer()); }
void SoundPump() { PlayerPump(&SoundPlayer()); }
bool SoundScheduleBlock(int playBlock) { return PlayerScheduleBlock(&SoundPlayer(), playBlock); }
void SoundRenderBlock(int block) { PlayerRenderBlock(&SoundPlayer(), block); }
uint64_t SoundRenderFrame() { return PlayerRenderFrame(&SoundPlayer()); }

// ---- songs

Song* SongLoad(const char* name, SampleDataHook hook) { return PlayerSongLoad(&SoundPlayer(), name, hook); }

bool SongPlay(Song* song) { return PlayerSongPlay(&SoundPlayer(), song); }
bool SongStop(Song* song) { return PlayerSongStop(&SongPlayer(song), song); }
bool SongFree(Song* song) { return PlayerSongFree(&SongPlayer(song), song); }
void SampleFree(Sample* sample) { PlayerSampleFree(&SoundPlayer(), sample); }

int SongGetOrder(Song* song) { return song ? song->orderPosition.load(std::memory_order_relaxed) : 0; }
int SongGetRow(Song* song) { return song ? song->row.load(std::memory_order_relaxed) : 0; }

const char* XmLoadError() { return SoundPlayer().loadError.text; }

// ---- the default context's file routines

void SoundSetFileCallbacks(SoundOpenCallback open, SoundCloseCallback close, SoundReadCallback read,
                           SoundSeekCallback seek, SoundTellCallback tell) {
  FileRoutinesSet(&SoundPlayer().files, open, close, read, seek, tell);
}
bool SoundFileCallbacksInstalled() { return FileRoutinesInstalled(&SoundPlayer().files); }
void SoundUseStdioFiles() { FileRoutinesUseStdio(&SoundPlayer().files); }
void SoundUseMemoryFile(const char* name, const void* data, size_t size) {
  FileRoutinesUseMemory(&SoundPlayer().files, name, data, size);
}
int SoundMemoryFilesOpen() { return SoundPlayer().files.memory.openHandles; }
SoundFile* SoundFileOpen(const char* name) { return FileRoutinesOpen(&SoundPlayer().files, name); }

// ---- the voice commands on the default context's mixer

void MixerSetRate(int32_t rate) { MixerSetRate(&SoundPlayer().mixer, rate); }
bool VoicePoolCreate() { return VoicePoolCreate(&SoundPlayer().mixer); }
void VoicePoolDestroy() { VoicePoolDestroy(&SoundPlayer().mixer); }
Voice* VoiceGet(int32_t index) { return VoiceGet(&SoundPlayer().mixer, index); }
int32_t VoiceStart(int32_t index, const Sample* sample) { return VoiceStart(&SoundPlayer().mixer, index, sample); }
void VoiceStop(int32_t index) { VoiceStop(&SoundPlayer().mixer, index); }
void VoiceSetFrequency(int32_t voice, int32_t frequency) { VoiceSetFrequency(&SoundPlayer().mixer, voice, frequency); }
void VoiceSetVolume(int32_t voice, int32_t volume) { VoiceSetVolume(&SoundPlayer().mixer, voice, volume); }
void VoiceSetPanning(int32_t voice, int32_t panning) { VoiceSetPanning(&SoundPlayer().mixer, voice, panning); }
void MixVoices(float* buffer, Voice* list, int32_t frames) { MixVoices(&SoundPlayer().mixer, buffer, list, frames); }
