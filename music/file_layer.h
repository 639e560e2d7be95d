// file_layer.h — the five host-installed file routines through which the player reads its
// files, and two ready-made sets of them: C stdio, and one read-only buffer in memory.
//
// What a host's routines must do (the loader depends on every result marked "used"):
// - open(name): a handle for reading the named file from its start, or null when it cannot be
//   opened. The player makes nothing of the name; it passes on what its caller gave SongLoad.
// - close(handle): releases the handle. The result is not used.
// - read(buffer, size, handle): copies up to size bytes from the current position into buffer
//   and moves the position past them. Used: it returns the number of bytes actually read, as
//   fread does; fewer than size means the file ended (or failed) there, and the loader reports
//   such a file as truncated. 0 for size <= 0. Never more than size.
// - seek(handle, offset, origin): moves the position to offset from the start (origin 0), from
//   the current position (origin 1) or from the end (origin 2). A position past the end is
//   allowed and reads give 0 bytes there. Returns 0, or -1 when the position would be negative
//   or the origin is another value, leaving the position as it was. The loader uses origins 0
//   and 1 with positions it has checked, ignores the result, and learns of a position past the
//   end from the short read that follows.
// - tell(handle): used: the current position from the start of the file, or -1 when it cannot
//   be told (or does not fit in an int).
//
// Each player context keeps its own set (player.h); the Sound* forms below work on the default
// context's. An open file carries the routines it was opened with, so installing others while a
// file is open changes nothing for that file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

using SoundOpenCallback = void* (*)(const char* name);
using SoundCloseCallback = int (*)(void* handle);
using SoundReadCallback = int (*)(void* buffer, int size, void* handle);
using SoundSeekCallback = int (*)(void* handle, int offset, int origin);
using SoundTellCallback = int (*)(void* handle);

// The player's handle of an open file, with the routines that opened it.
struct SoundFile {
  void* handle;
  SoundCloseCallback close;
  SoundReadCallback read;
  SoundSeekCallback seek;
  SoundTellCallback tell;
};

// The bytes the memory routines serve as one named file.
struct SoundMemoryFile {
  std::string name;
  const uint8_t* data = nullptr;
  size_t size = 0;
  int openHandles = 0;
};

// One context's file routines: the host's five, or the memory file (servesMemory), or none.
struct SoundFileRoutines {
  SoundOpenCallback open = nullptr;
  SoundCloseCallback close = nullptr;
  SoundReadCallback read = nullptr;
  SoundSeekCallback seek = nullptr;
  SoundTellCallback tell = nullptr;
  bool servesMemory = false;
  SoundMemoryFile memory;
};

// The routines below on a given set (the Sound* forms are these on the default context's).
void FileRoutinesSet(SoundFileRoutines* routines, SoundOpenCallback open, SoundCloseCallback close,
                     SoundReadCallback read, SoundSeekCallback seek, SoundTellCallback tell);
bool FileRoutinesInstalled(const SoundFileRoutines* routines);
void FileRoutinesUseStdio(SoundFileRoutines* routines);
void FileRoutinesUseMemory(SoundFileRoutines* routines, const char* name, const void* data, size_t size);
SoundFile* FileRoutinesOpen(SoundFileRoutines* routines, const char* name);

// Installs all five when none is null; otherwise clears all five.
void SoundSetFileCallbacks(SoundOpenCallback open, SoundCloseCallback close, SoundReadCallback read,
                           SoundSeekCallback seek, SoundTellCallback tell);
// True when the five routines are installed.
bool SoundFileCallbacksInstalled();

// Installs routines on C stdio: open reads the named file in binary mode.
void SoundUseStdioFiles();
// Installs routines that serve size bytes at data as a file called name (copied); opening any
// other name fails. The bytes stay the caller's: they are read, never written or freed, and
// must outlive every load that reads them. Each open has its own position.
void SoundUseMemoryFile(const char* name, const void* data, size_t size);
// Handles of the memory file that are open now: a loader that returns leaves none behind.
int SoundMemoryFilesOpen();

// The player's side: each forwards to the installed routine; without one (or without a file)
// open gives null, read, seek and tell give 0.
SoundFile* SoundFileOpen(const char* name);
void SoundFileClose(SoundFile* file);
int SoundFileRead(void* buffer, int size, SoundFile* file);
int SoundFileSeek(SoundFile* file, int offset, int origin);
int SoundFileTell(SoundFile* file);
