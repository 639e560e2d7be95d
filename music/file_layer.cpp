// file_layer.cpp — forwards the player's file access to the five routines the host installed.
#include "music/file_layer.h"

namespace {
SoundOpenCallback OpenRoutine;
SoundCloseCallback CloseRoutine;
SoundReadCallback ReadRoutine;
SoundSeekCallback SeekRoutine;
SoundTellCallback TellRoutine;
}  // namespace

void SoundSetFileCallbacks(SoundOpenCallback open, SoundCloseCallback close, SoundReadCallback read,
                           SoundSeekCallback seek, SoundTellCallback tell) {
  // All or nothing: a half-installed set would fail later in a less obvious place.
  const bool all = open && close && read && seek && tell;
  OpenRoutine = all ? open : nullptr;
  CloseRoutine = all ? close : nullptr;
  ReadRoutine = all ? read : nullptr;
  SeekRoutine = all ? seek : nullptr;
  TellRoutine = all ? tell : nullptr;
}

bool SoundFileCallbacksInstalled() { return OpenRoutine != nullptr; }

SoundFile* SoundFileOpen(const char* name) {
  if (!OpenRoutine) return nullptr;
  SoundFile* file = new SoundFile{};
  file->handle = OpenRoutine(name);
  if (!file->handle) {
    delete file;
    return nullptr;
  }
  return file;
}

void SoundFileClose(SoundFile* file) {
  if (!file) return;
  if (CloseRoutine) CloseRoutine(file->handle);
  delete file;
}

int SoundFileRead(void* buffer, int size, SoundFile* file) {
  if (!file || !ReadRoutine) return 0;
  return ReadRoutine(buffer, size, file->handle);
}

int SoundFileSeek(SoundFile* file, int offset, int origin) {
  if (!file || !SeekRoutine) return 0;
  return SeekRoutine(file->handle, offset, origin);
}

int SoundFileTell(SoundFile* file) {
  if (!file || !TellRoutine) return 0;
  return TellRoutine(file->handle);
}
