// mem_stream.h — a read cursor over bytes in memory, with the archive's clamping rules.
#pragma once
#include <cstdint>

struct MemStream {
  int32_t Size;
  int32_t Pos;
  const uint8_t* Data;
};

// Copies up to count bytes; never reads outside [Data, Data + Size): bytes that are not
// there (a negative position, a short range) arrive as 0.
void MemStreamRead(void* destination, int32_t count, MemStream* stream);
void MemStreamSeek(MemStream* stream, int32_t offset, int8_t origin);
// The byte at Pos, then Pos + 1. Outside the range it gives 0 (and still advances).
uint8_t MemStreamGetByte(MemStream* stream);
