// archive.cpp — building and splitting kwo.dat archives.
#include "tools/vexel_assets/archive.h"

#include "assets/archive.h"

namespace {
// Lowest byte goes first whatever the host's byte order, matching Get32.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// The top byte is widened before its shift because a value of 128 or more would not fit a signed
// int.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
}  // namespace

std::vector<uint8_t> BuildArchive(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> out;
  Put32(out, uint32_t(entries.size()));
  uint32_t end = 0;
  // Offsets are running totals counted from the end of the table: sizes 3, 0, 5 store 3, 3, 8.
  for (const auto& e : entries) Put32(out, end += uint32_t(e.size()));
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

bool SplitArchive(const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& entries,
                  std::string& error) {
  // Cleared before the check, so a refused file leaves no stale entries.
  entries.clear();
  // The show's own check: what it would refuse to play is refused here too.
  if (!ArchiveTableValid(file.data(), file.size(), 0, &error)) return false;
  const uint64_t count = Get32(file.data());
  const uint64_t dataStart = 4 + 4 * count;
  uint64_t begin = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t end = Get32(file.data() + 4 + 4 * i);
    // With ends 3, 3, 8 the data starts at 16, giving bytes 16-18, an empty entry, then 19-23.
    entries.emplace_back(file.begin() + long(dataStart + begin), file.begin() + long(dataStart + end));
    begin = end;
  }
  return true;
}
