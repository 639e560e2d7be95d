// file_layer.cpp — forwards the player's file access to the five routines the host installed,
// and the two sets of routines every host of ours installs: C stdio and a buffer in memory.
#include "music/file_layer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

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
  SoundFile* file = new (std::nothrow) SoundFile{};
  if (!file) return nullptr;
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

// ---- C stdio

namespace {

void* StdioOpen(const char* name) { return std::fopen(name, "rb"); }
int StdioClose(void* handle) { return std::fclose(static_cast<std::FILE*>(handle)); }
int StdioRead(void* buffer, int size, void* handle) {
  if (size <= 0) return 0;
  return int(std::fread(buffer, 1, size_t(size), static_cast<std::FILE*>(handle)));
}
int StdioSeek(void* handle, int offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  return std::fseek(static_cast<std::FILE*>(handle), offset, whence) == 0 ? 0 : -1;
}
int StdioTell(void* handle) {
  const long position = std::ftell(static_cast<std::FILE*>(handle));
  return position < 0 || position > INT_MAX ? -1 : int(position);
}

}  // namespace

void SoundUseStdioFiles() { SoundSetFileCallbacks(StdioOpen, StdioClose, StdioRead, StdioSeek, StdioTell); }

// ---- one read-only buffer

namespace {

struct MemoryFile {
  std::string name;
  const uint8_t* data = nullptr;
  size_t size = 0;
  int openHandles = 0;
};
MemoryFile Memory;

struct MemoryHandle {
  size_t position;
};

void* MemoryOpen(const char* name) {
  if (!name || Memory.name != name) return nullptr;
  MemoryHandle* handle = new (std::nothrow) MemoryHandle{0};
  if (handle) ++Memory.openHandles;
  return handle;
}
int MemoryClose(void* handle) {
  delete static_cast<MemoryHandle*>(handle);
  --Memory.openHandles;
  return 0;
}
int MemoryRead(void* buffer, int size, void* handle) {
  auto* h = static_cast<MemoryHandle*>(handle);
  if (size <= 0 || h->position >= Memory.size) return 0;
  const size_t n = std::min(size_t(size), Memory.size - h->position);
  std::memcpy(buffer, Memory.data + h->position, n);
  h->position += n;
  return int(n);
}
int MemorySeek(void* handle, int offset, int origin) {
  auto* h = static_cast<MemoryHandle*>(handle);
  const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(h->position) : origin == 2 ? int64_t(Memory.size) : -1;
  if (base < 0) return -1;
  const int64_t target = base + offset;
  // Positions stay where tell can report them.
  if (target < 0 || target > INT_MAX) return -1;
  h->position = size_t(target);
  return 0;
}
int MemoryTell(void* handle) {
  const size_t position = static_cast<MemoryHandle*>(handle)->position;
  return position > size_t(INT_MAX) ? -1 : int(position);
}

}  // namespace

void SoundUseMemoryFile(const char* name, const void* data, size_t size) {
  Memory.name = name ? name : "";
  Memory.data = static_cast<const uint8_t*>(data);
  Memory.size = data ? size : 0;
  SoundSetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
}

int SoundMemoryFilesOpen() { return Memory.openHandles; }
