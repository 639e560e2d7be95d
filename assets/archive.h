// archive.h — the picture archive "kwo.dat": an entry count, a table of end offsets, then the
// entries' bytes. Read whole into memory, checked, and cut into entries for the decoders.
// The assets layer (archive, decoders, picture table) uses the platform only; the show decides
// what a failure means to the user.
#pragma once
#include <cstdint>
#include <string>

#include "assets/mem_stream.h"

// Where "kwo.dat" and "kwo.xm" are looked for ("" = the current directory).
extern std::string DataDirectory;
std::string DataPath(const char* name);

// True when the table of an archive of `size` bytes holds: at least `minEntries` entries, the
// table inside the file, every entry ending at or after the one before it, and the last one
// ending exactly at the end of the file. Otherwise false, with what is wrong in *reason.
// `vexel-assets` and the show judge archives by this one rule.
bool ArchiveTableValid(const uint8_t* data, uint64_t size, uint32_t minEntries, std::string* reason);

enum class ArchiveError : uint8_t { None, Unreadable, Damaged };
// Reads the whole file and checks its table (ArchiveTableValid with minEntries). Null when it
// cannot be read completely (Unreadable) or its table does not hold (Damaged, the reason in
// *reason); free the result with ArchiveRelease.
MemStream* ArchiveRead(const std::string& path, uint32_t minEntries, ArchiveError* error,
                       std::string* reason);
// Frees an archive from ArchiveRead (null is fine).
void ArchiveRelease(MemStream* archive);

// Cuts entry n out of the archive: Data, Size of the entry and Pos 0. An entry that is not
// in the table, or whose offsets run past the file, gives the part that lies inside it.
MemStream ArchiveEntry(const MemStream* archive, uint32_t entry);
