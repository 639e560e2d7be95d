// mem_stream.cpp — reads and seeks within a byte range, never outside it.
#include "assets/mem_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void MemStreamRead(void* destination, int32_t count, MemStream* stream) {
  if (int64_t(stream->Pos) + count >= stream->Size) count = stream->Size - stream->Pos;
  if (count <= 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  // Only the bytes of the range are copied; positions before its start read as 0.
  const int64_t from = stream->Pos, to = int64_t(stream->Pos) + count;
  const int64_t lo = std::max<int64_t>(from, 0), hi = std::min<int64_t>(to, stream->Size);
  if (lo > from) std::memset(out, 0, size_t(std::min(lo, to) - from));
  if (hi > lo) std::memcpy(out + (lo - from), stream->Data + lo, size_t(hi - lo));
  stream->Pos += count;
}

void MemStreamSeek(MemStream* stream, int32_t offset, int8_t origin) {
  int64_t pos;
  switch (origin) {
    case 0: pos = offset; break;
    case 1: pos = int64_t(stream->Pos) + offset; break;
    case 2: pos = int64_t(stream->Size) + offset; break;
    default: return;
  }
  // Clamped at the end only; a position before the start stays where it is put.
  pos = std::clamp<int64_t>(pos, INT32_MIN, stream->Size);
  stream->Pos = int32_t(pos);
}

uint8_t MemStreamGetByte(MemStream* stream) {
  const int32_t pos = stream->Pos;
  if (pos < INT32_MAX) stream->Pos = pos + 1;
  return (pos >= 0 && pos < stream->Size) ? stream->Data[pos] : 0;
}
