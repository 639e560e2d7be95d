// archive.cpp — the picture archive: loaded whole at the show's start (entry 0), cut into
// entries by the decoders, freed at its end (entry 107).
#include "assets/archive.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "render/render.h"
#include "scenes/scenes.h"
#include "shell/display.h"
#include "shell/sequencer.h"

MemStream* AssetArchive = nullptr;
std::string DataDirectory;

std::string DataPath(const char* name) {
  if (DataDirectory.empty()) return name;
  return DataDirectory + "/" + name;
}

namespace {
uint32_t Word(const MemStream* s, uint64_t index) {
  const uint64_t at = index * 4;
  if (at + 4 > uint64_t(s->Size)) return 0;
  const uint8_t* p = s->Data + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// True when the entry table fits in the file and the data it describes is all there.
bool TableConsistent(const MemStream* s) {
  if (s->Size < 4) return false;
  const uint64_t n = Word(s, 0);
  const uint64_t dataStart = 4 + 4 * n;
  if (n == 0 || dataStart > uint64_t(s->Size)) return false;
  return dataStart + Word(s, n) <= uint64_t(s->Size);
}

// Reads the whole file; null when it cannot be opened or read completely.
MemStream* ReadArchive(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  MemStream* s = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && size < INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
    auto* data = new (std::nothrow) uint8_t[size_t(size)]();
    if (data && std::fread(data, 1, size_t(size), f) == size_t(size)) {
      s = new MemStream{int32_t(size), 0, data};
    } else {
      delete[] data;
    }
  }
  std::fclose(f);
  return s;
}
}  // namespace

MemStream ArchiveEntry(const MemStream* archive, uint32_t entry) {
  MemStream e{0, 0, archive->Data};
  const uint64_t n = Word(archive, 0);
  const uint64_t dataStart = 4 + 4 * n;
  if (entry >= n || dataStart > uint64_t(archive->Size)) return e;
  const uint64_t avail = uint64_t(archive->Size) - dataStart;
  const uint64_t begin = entry == 0 ? 0 : Word(archive, entry);
  const uint64_t end = Word(archive, uint64_t(entry) + 1);
  const uint64_t b = begin < avail ? begin : avail;
  const uint64_t en = end < avail ? end : avail;
  e.Data = archive->Data + dataStart + b;
  e.Size = en > b ? int32_t(en - b) : 0;
  return e;
}

void ArchiveFree() {
  if (!AssetArchive) return;
  delete[] AssetArchive->Data;
  delete AssetArchive;
  AssetArchive = nullptr;
}

void Scene000() {
  ClearSurface(BackBuffer);
  ArchiveFree();
  const std::string path = DataPath("kwo.dat");
  MemStream* archive = ReadArchive(path);
  if (archive && !TableConsistent(archive)) {
    delete[] archive->Data;
    delete archive;
    archive = nullptr;
  }
  SceneDurationMs = 0;
  if (!archive) {
    // Nothing of the show can be drawn without its pictures: say so once and end cleanly.
    const std::string text = "The pictures have gone missing: cannot read all of " + path + " !";
    ShowSetupError(text.c_str());
    return;
  }
  AssetArchive = archive;
}

void Scene107() {
  ArchiveFree();
  SceneDurationMs = 0;
}
