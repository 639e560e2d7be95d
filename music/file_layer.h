// file_layer.h — the five host-installed file routines through which the player reads its files.
#pragma once
#include <cstdint>

// The host's routines. Results marked "ignored" are never looked at by the player.
using SoundOpenCallback = void* (*)(const char* name);                      // null on failure
using SoundCloseCallback = int (*)(void* handle);                           // ignored
using SoundReadCallback = int (*)(void* buffer, int size, void* handle);    // ignored
using SoundSeekCallback = int (*)(void* handle, int offset, int origin);    // ignored; origin 0 start, 1 current
using SoundTellCallback = int (*)(void* handle);                            // position from the start

// The player's handle of an open file.
struct SoundFile {
  void* handle;
};

// Installs all five when none is null; otherwise clears all five.
void SoundSetFileCallbacks(SoundOpenCallback open, SoundCloseCallback close, SoundReadCallback read,
                           SoundSeekCallback seek, SoundTellCallback tell);
// True when the five routines are installed.
bool SoundFileCallbacksInstalled();

SoundFile* SoundFileOpen(const char* name);
void SoundFileClose(SoundFile* file);
int SoundFileRead(void* buffer, int size, SoundFile* file);
int SoundFileSeek(SoundFile* file, int offset, int origin);
int SoundFileTell(SoundFile* file);
