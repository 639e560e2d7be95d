// archive.h — the picture archive "kwo.dat", held in memory from entry 0 to entry 107.
#pragma once
#include <cstdint>
#include <string>

#include "assets/mem_stream.h"

extern MemStream* AssetArchive;

// Where "kwo.dat" and "kwo.xm" are looked for ("" = the current directory).
extern std::string DataDirectory;
std::string DataPath(const char* name);

// Cuts entry n out of the archive: Data, Size of the entry and Pos 0. An entry that is not
// in the table, or whose offsets run past the file, gives the part that lies inside it.
MemStream ArchiveEntry(const MemStream* archive, uint32_t entry);

// Frees the archive if it is loaded (also used between runs in one process).
void ArchiveFree();
