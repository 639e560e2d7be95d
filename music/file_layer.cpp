// file_layer.cpp — forwards the player's file access to the routines a context has installed,
// and the two sets of routines every host of ours installs: C stdio and a buffer in memory.
// Nothing here is process state: the routines live in the context, each open file carries its own.
#include "music/file_layer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

void FileRoutinesSet(SoundFileRoutines* routines, SoundOpenCallback open, SoundCloseCallback close,
                     SoundReadCallback read, SoundSeekCallback seek, SoundTellCallback tell) {
  // All or nothing: a half-installed set would fail later in a less obvious place.
  const bool all = open && close && read && seek && tell;
  routines->open = all ? open : nullptr;
  routines->close = all ? close : nullptr;
  routines->read = all ? read : nullptr;
  routines->seek = all ? seek : nullptr;
  routines->tell = all ? tell : nullptr;
  routines->servesMemory = false;
}

bool FileRoutinesInstalled(const SoundFileRoutines* routines) {
  return routines->open != nullptr || routines->servesMemory;
}

void SoundFileClose(SoundFile* file) {
  if (!file) return;
  if (file->close) file->close(file->handle);
  delete file;
}

int SoundFileRead(void* buffer, int size, SoundFile* file) {
  if (!file || !file->read) return 0;
  return file->read(buffer, size, file->handle);
}

int SoundFileSeek(SoundFile* file, int offset, int origin) {
  if (!file || !file->seek) return 0;
  return file->seek(file->handle, offset, origin);
}

int SoundFileTell(SoundFile* file) {
  if (!file || !file->tell) return 0;
  return file->tell(file->handle);
}

// ---- C stdio

namespace {

// The loaders read in chunks of their own and seek between them: the C library's buffer would
// only split their reads into 4 KiB calls and read its block again after each seek.
void* StdioOpen(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}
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

void FileRoutinesUseStdio(SoundFileRoutines* routines) {
  FileRoutinesSet(routines, StdioOpen, StdioClose, StdioRead, StdioSeek, StdioTell);
}

// ---- one read-only buffer

namespace {

// Each open handle knows its memory file, so reading needs nothing but the handle.
struct MemoryHandle {
  SoundMemoryFile* file;
  size_t position;
};

void* MemoryOpen(SoundMemoryFile* file, const char* name) {
  if (!name || file->name != name) return nullptr;
  MemoryHandle* handle = new (std::nothrow) MemoryHandle{file, 0};
  if (handle) ++file->openHandles;
  return handle;
}
int MemoryClose(void* handle) {
  auto* h = static_cast<MemoryHandle*>(handle);
  --h->file->openHandles;
  delete h;
  return 0;
}
int MemoryRead(void* buffer, int size, void* handle) {
  auto* h = static_cast<MemoryHandle*>(handle);
  const SoundMemoryFile& file = *h->file;
  if (size <= 0 || h->position >= file.size) return 0;
  const size_t n = std::min(size_t(size), file.size - h->position);
  std::memcpy(buffer, file.data + h->position, n);
  h->position += n;
  return int(n);
}
int MemorySeek(void* handle, int offset, int origin) {
  auto* h = static_cast<MemoryHandle*>(handle);
  const int64_t base =
      origin == 0 ? 0 : origin == 1 ? int64_t(h->position) : origin == 2 ? int64_t(h->file->size) : -1;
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

void FileRoutinesUseMemory(SoundFileRoutines* routines, const char* name, const void* data, size_t size) {
  FileRoutinesSet(routines, nullptr, nullptr, nullptr, nullptr, nullptr);
  routines->memory.name = name ? name : "";
  routines->memory.data = static_cast<const uint8_t*>(data);
  routines->memory.size = data ? size : 0;
  routines->servesMemory = true;
}

SoundFile* FileRoutinesOpen(SoundFileRoutines* routines, const char* name) {
  if (!FileRoutinesInstalled(routines)) return nullptr;
  SoundFile* file = new (std::nothrow) SoundFile{};
  if (!file) return nullptr;
  if (routines->servesMemory) {
    file->handle = MemoryOpen(&routines->memory, name);
    *file = {file->handle, MemoryClose, MemoryRead, MemorySeek, MemoryTell};
  } else {
    file->handle = routines->open(name);
    *file = {file->handle, routines->close, routines->read, routines->seek, routines->tell};
  }
  if (!file->handle) {
    delete file;
    return nullptr;
  }
  return file;
}
