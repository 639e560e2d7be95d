// archive.h — the kwo.dat container: an entry count, a table of end offsets, the entries' bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> BuildArchive(const std::vector<std::vector<uint8_t>>& entries);

// Splits an archive into its entries. False, with a reason in `error`, when its table does not
// hold (ArchiveTableValid: the count or the offsets do not fit the file, or they go backwards).
bool SplitArchive(const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& entries,
                  std::string& error);
