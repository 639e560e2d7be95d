// archive.cpp — the picture archive: read whole, its table checked, cut into entries.
#include "assets/archive.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Loads an offset table and the bytes behind it into one heap buffer, then hands out views into
// that buffer. ArchiveRead fills it, lets ArchiveTableValid judge it and frees it again if the
// table does not hold. ArchiveEntry copies no bytes, so its streams are valid only until
// ArchiveRelease.
std::string DataDirectory;

std::string DataPath(const char* name) {
  if (DataDirectory.empty()) return name;
  return DataDirectory + "/" + name;
}

namespace {
uint32_t Word(const uint8_t* data, uint64_t size, uint64_t index) {
  const uint64_t at = index * 4;
  if (at + 4 > size) return 0;
  const uint8_t* p = data + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t Word(const MemStream* s, uint64_t index) { return Word(s->Data, uint64_t(s->Size), index); }
}  // namespace

bool ArchiveTableValid(const uint8_t* data, uint64_t size, uint32_t minEntries, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  if (size < 4) return fail("file is shorter than the entry count (" + std::to_string(size) + " bytes)");
  const uint64_t count = Word(data, size, 0);
  // The count is held in 64 bits, so this sum cannot wrap even for a count of 0xFFFFFFFF.
  if (4 + 4 * count > size)
    return fail("entry count " + std::to_string(count) + " does not fit a file of " + std::to_string(size) + " bytes");
  if (count < minEntries)
    return fail(std::to_string(count) + " entries where " + std::to_string(minEntries) + " are needed");
  const uint64_t dataSize = size - (4 + 4 * count);
  uint64_t begin = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t end = Word(data, size, 1 + i);
    // Offsets count from the end of the table. Equal ends make an empty entry: ends 10, 10, 25
    // give sizes 10, 0 and 15.
    if (end < begin || end > dataSize)
      return fail("entry " + std::to_string(i) + " ends at " + std::to_string(end) + ", outside " +
                  std::to_string(begin) + ".." + std::to_string(dataSize));
    begin = end;
  }
  if (begin != dataSize) return fail(std::to_string(dataSize - begin) + " bytes after the last entry");
  return true;
}

MemStream* ArchiveRead(const std::string& path, uint32_t minEntries, ArchiveError* error, std::string* reason) {
  *error = ArchiveError::Unreadable;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  MemStream* s = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // Size and Pos are int32_t, so a longer file stays Unreadable. An empty file passes here and
  // becomes Damaged in the table check.
  if (size >= 0 && size < INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
    auto* data = new (std::nothrow) uint8_t[size_t(size) + 1]();
    if (data && std::fread(data, 1, size_t(size), f) == size_t(size)) {
      s = new MemStream{int32_t(size), 0, data};
    } else {
      delete[] data;
    }
  }
  std::fclose(f);
  if (!s) return nullptr;
  if (!ArchiveTableValid(s->Data, uint64_t(s->Size), minEntries, reason)) {
    ArchiveRelease(s);
    *error = ArchiveError::Damaged;
    return nullptr;
  }
  *error = ArchiveError::None;
  return s;
}

void ArchiveRelease(MemStream* archive) {
  if (!archive) return;
  delete[] archive->Data;
  delete archive;
}

MemStream ArchiveEntry(const MemStream* archive, uint32_t entry) {
  MemStream e{0, 0, archive->Data};
  const uint64_t n = Word(archive, 0);
  const uint64_t dataStart = 4 + 4 * n;
  // Must precede the subtraction below, which would wrap if the table ran past the file.
  if (entry >= n || dataStart > uint64_t(archive->Size)) return e;
  const uint64_t avail = uint64_t(archive->Size) - dataStart;
  // Word 0 holds the count, so entry 0 begins at 0 by rule. With two entries ending at 10 and 25,
  // entry 1 is 15 bytes at file offset 12 + 10 = 22.
  const uint64_t begin = entry == 0 ? 0 : Word(archive, entry);
  const uint64_t end = Word(archive, uint64_t(entry) + 1);
  const uint64_t b = begin < avail ? begin : avail;
  const uint64_t en = end < avail ? end : avail;
  e.Data = archive->Data + dataStart + b;
  e.Size = en > b ? int32_t(en - b) : 0;
  return e;
}
